#include "document/BodyCodec.h"

#include "document/TZlib.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

// Below this many bytes in all, handing the work to other threads costs more than it saves.
constexpr qint64 kParallelWeight = 256 * 1024;
// Bodies up to this size are inflated through a buffer each thread keeps.
constexpr qint64 kScratch = 256 * 1024;

} // namespace

int DeflateBody(QByteArrayView body, int level, QByteArray& packed)
{
    z_stream zs{};
    int result = deflateInit2(&zs, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (result != Z_OK)
        return result;
    const uLong bound = deflateBound(&zs, uLong(body.size()));
    packed.resize(qsizetype(bound));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    zs.avail_in = uInt(body.size());
    zs.next_out = reinterpret_cast<Bytef*>(packed.data());
    zs.avail_out = uInt(packed.size());
    result = deflate(&zs, Z_FINISH);
    const qsizetype written = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (result != Z_STREAM_END) {
        packed.clear();
        return result == Z_OK ? Z_BUF_ERROR : result;
    }
    packed.resize(written);
    packed.squeeze();
    return Z_OK;
}

namespace {

// Each thread keeps one inflate state from body to body: making and freeing one (about 40 KiB)
// per body costs more than a small body's inflate.
struct TInflater {
    z_stream Stream{};
    bool Ready = false;
    ~TInflater()
    {
        if (Ready)
            inflateEnd(&Stream);
    }
    z_stream* Get()
    {
        if (Ready)
            return inflateReset(&Stream) == Z_OK ? &Stream : nullptr;
        Stream = z_stream{};
        Ready = inflateInit(&Stream) == Z_OK;
        return Ready ? &Stream : nullptr;
    }
};

} // namespace

int InflateBody(QByteArrayView packed, qint64 maxOutput, QByteArray& body, std::atomic<qint64>* shared,
                qint64 sharedLimit)
{
    thread_local TInflater inflater;
    z_stream* zsp = inflater.Get();
    if (!zsp)
        return Z_MEM_ERROR;
    z_stream& zs = *zsp;
    // A body that fits is inflated into the thread's scratch buffer and then copied into an
    // array of its exact size: a guessed array shrunk afterwards leaves its tail behind as a gap
    // too small for the next body, and a document keeps thousands of bodies.
    thread_local QByteArray scratch;
    if (scratch.size() < kScratch)
        scratch.resize(kScratch);
    int result = Z_OK;
    // One byte beyond the limit tells a body of exactly maxOutput bytes from a larger one.
    const qint64 cap = maxOutput + 1;
    qint64 room = std::min<qint64>(cap, kScratch);
    bool inScratch = true;
    char* out = scratch.data();
    body.clear();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = uInt(packed.size());
    qint64 counted = 0;   // bytes added to shared so far
    for (;;) {
        const qint64 done = qint64(zs.total_out);
        if (done > maxOutput) {
            result = TZlib::ResultOutputLimit;
            break;
        }
        if (done == room) {
            // A large body grows in place; reserved, not just resized, since a resize rounds
            // the allocation up to a power of two.
            room = std::min<qint64>(cap, room + std::max<qint64>(4096, room / 4));
            body.reserve(qsizetype(room));
            body.resize(qsizetype(room));
            if (inScratch) {
                std::memcpy(body.data(), scratch.constData(), size_t(done));
                inScratch = false;
            }
            out = body.data();
        }
        zs.next_out = reinterpret_cast<Bytef*>(out) + done;
        zs.avail_out = uInt(std::min<qint64>(room - done, 1 << 30));
        result = inflate(&zs, Z_NO_FLUSH);
        if (shared) {
            const qint64 grown = qint64(zs.total_out) - counted;
            counted += grown;
            if (shared->fetch_add(grown) + grown > sharedLimit) {
                result = TZlib::ResultOutputLimit;
                break;
            }
        }
        if (result == Z_STREAM_END) {
            result = qint64(zs.total_out) > maxOutput ? TZlib::ResultOutputLimit : Z_OK;
            break;
        }
        if (result != Z_OK)
            break;
        if (zs.avail_in == 0 && zs.avail_out != 0) {
            result = Z_DATA_ERROR;   // the input ends before the stream does
            break;
        }
    }
    const qsizetype size = qsizetype(zs.total_out);
    if (result != Z_OK) {
        body.clear();
        return result;
    }
    if (inScratch) {
        body = QByteArray(scratch.constData(), size);
        return Z_OK;
    }
    body.resize(size);
    // Shrinking gives the tail back in place; a large body's memory is then its size.
    if (body.capacity() - size > 64)
        body.squeeze();
    return Z_OK;
}

void RunBodyJobs(int count, qint64 weight, const std::function<void(int)>& job, const std::function<void()>& pump)
{
    if (count <= 0)
        return;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int workers = std::min(count, std::max(1, pool->maxThreadCount()));
    if (count == 1 || weight < kParallelWeight || workers < 2) {
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::atomic<int> next{0};
    QSemaphore finished;
    auto work = [&] {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            job(i);
        finished.release();
    };
    for (int w = 0; w < workers; ++w)
        pool->start(work);
    AwaitJobs(finished, workers, pump, [&] { next.store(count); });
}

void AwaitJobs(QSemaphore& done, int count, const std::function<void()>& pump, const std::function<void()>& stop)
{
    if (!pump) {
        done.acquire(count);
        return;
    }
    QElapsedTimer sincePump;
    sincePump.start();
    while (count > 0) {
        if (done.tryAcquire(1, 10)) {
            --count;
            if (sincePump.elapsed() < 10)
                continue;
        }
        try {
            pump();
        } catch (...) {
            stop();
            done.acquire(count);
            throw;
        }
        sincePump.restart();
    }
}
