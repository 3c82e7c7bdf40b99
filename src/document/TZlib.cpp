#include "document/TZlib.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Forgets the devices and buffers on every way out, exceptions from the pump or the event
// handlers included.
struct TRunGuard {
    bool& Running;
    QIODevice*& Source;
    QIODevice*& Destination;
    const char*& MemSource;
    QByteArray*& MemDestination;
    ~TRunGuard()
    {
        Source = nullptr;
        Destination = nullptr;
        MemSource = nullptr;
        MemDestination = nullptr;
        Running = false;
    }
};

} // namespace

TZlib::TZlib() : FZStream(std::make_unique<z_stream>())
{
    *FZStream = z_stream{};  // zalloc, zfree and opaque empty: zlib's own allocation
}

TZlib::~TZlib() { EndState(); }

void TZlib::EndState()
{
    if (FState == TState::Deflate)
        deflateEnd(FZStream.get());
    else if (FState == TState::Inflate)
        inflateEnd(FZStream.get());
    FState = TState::None;
}

// The zlib state is kept from call to call and only reset, which spares its allocation for
// each of thousands of small bodies; the result is the same as a fresh initialisation.
int TZlib::PrepareState(bool compress, int level)
{
    z_stream& zs = *FZStream;
    if (compress && FState == TState::Deflate && FStateLevel == level) {
        if (deflateReset(&zs) == Z_OK)
            return Z_OK;
    } else if (!compress && FState == TState::Inflate) {
        if (inflateReset(&zs) == Z_OK)
            return Z_OK;
    }
    EndState();
    zs = z_stream{};
    const int init = compress ? deflateInit2(&zs, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) : inflateInit(&zs);
    if (init == Z_OK) {
        FState = compress ? TState::Deflate : TState::Inflate;
        FStateLevel = level;
    }
    return init;
}

void TZlib::SetAbort(bool value)
{
    if (value == FAbort)
        return;
    FAbort = value;
    if (value)
        FLastResult = ResultAborted;
}

int TZlib::PercentDone() const
{
    if (FSourceSize <= 0)
        return 100;
    const qint64 done = qint64(FZStream->total_in);
    if (FSourceSize > 10000000)
        return int(done / (FSourceSize / 100));
    return int(done * 100 / FSourceSize);
}

void TZlib::DoProgress(int percent)
{
    if (OnProgress)
        OnProgress(*this, percent);
}

void TZlib::DoMessage(const QString& text, int code)
{
    if (OnMessage)
        OnMessage(*this, text, code);
}

void TZlib::Pump()
{
    if (!OnPump)
        return;
    FPumping = true;
    try {
        OnPump();
    } catch (...) {
        FPumping = false;
        throw;
    }
    FPumping = false;
}

int TZlib::FillInput()
{
    Pump();
    z_stream& zs = *FZStream;
    if (zs.avail_in == 0 && !FDeviceFailed) {
        if (!FSource) {
            const qint64 n = std::min<qint64>(BufferSize, FMemSourceLeft);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(FMemSource));
            zs.avail_in = uInt(n);
            FMemSource += n;
            FMemSourceLeft -= n;
            return int(zs.avail_in);
        }
        zs.next_in = FInBuffer;
        const qint64 r = FSource->read(reinterpret_cast<char*>(FInBuffer), BufferSize);
        if (r < 0) {
            FDeviceFailed = true;
            zs.avail_in = 0;
        } else {
            zs.avail_in = uInt(r);
        }
    }
    return int(zs.avail_in);
}

// The next chunk of output: the inner buffer, or the next BufferSize bytes of the array, which
// inflate fills in place.
void TZlib::StartOutputChunk()
{
    z_stream& zs = *FZStream;
    if (FMemDestination) {
        // Inflating in place needs no bounce buffer, and wider chunks keep zlib on its fast path
        // (it decodes the last 258 bytes of every chunk slowly); the pump still runs per chunk.
        FMemDestination->resize(FMemDestinationSize + MemoryChunkSize);  // grows geometrically
        zs.next_out = reinterpret_cast<Bytef*>(FMemDestination->data() + FMemDestinationSize);
        zs.avail_out = MemoryChunkSize;
    } else {
        zs.next_out = FOutBuffer;
        zs.avail_out = BufferSize;
    }
    FChunkSize = int(zs.avail_out);
}

int TZlib::FlushOutput()
{
    Pump();
    z_stream& zs = *FZStream;
    const int n = FChunkSize - int(zs.avail_out);
    if (n != 0 && !FDeviceFailed) {
        if (FMemDestination) {
            FMemDestinationSize += n;
        } else {
            qint64 done = 0;
            while (done < n) {
                const qint64 w = FDestination->write(reinterpret_cast<const char*>(FOutBuffer) + done, n - done);
                if (w <= 0) {
                    FDeviceFailed = true;
                    break;
                }
                done += w;
            }
        }
        StartOutputChunk();
    }
    return n;
}

// Input read past the end of the zlib stream goes back to the source, so whatever follows
// the stream is read by the next reader.
void TZlib::GiveBackUnusedInput()
{
    z_stream& zs = *FZStream;
    if (zs.avail_in == 0)
        return;
    if (!FSource) {
        FMemSource -= zs.avail_in;
        FMemSourceLeft += zs.avail_in;
    } else if (!FSource->isSequential()) {
        FSource->seek(FSource->pos() - qint64(zs.avail_in));
    } else {
        for (uInt i = zs.avail_in; i > 0; --i)
            FSource->ungetChar(char(zs.next_in[i - 1]));
    }
    zs.avail_in = 0;
}

int TZlib::Compress(QIODevice& source, QIODevice& destination, int level)
{
    return Run(&source, &destination, true, level);
}

int TZlib::Decompress(QIODevice& source, QIODevice& destination)
{
    return Run(&source, &destination, false, 0);
}

int TZlib::Decompress(const char* source, qint64 size, QByteArray& destination)
{
    if (FRunning)
        return ResultBusy;  // before touching the buffers of the running call
    FMemSource = source;
    FMemSourceLeft = std::max<qint64>(0, size);
    FMemDestination = &destination;
    FMemDestinationSize = 0;
    destination.resize(0);
    // Only the committed bytes stay, also when the pump throws.
    struct TCommit {
        QByteArray& Array;
        const qint64& Size;
        ~TCommit() { Array.resize(Size); }
    } commit{destination, FMemDestinationSize};
    return Run(nullptr, nullptr, false, 0);
}
// A null source or destination stands for the memory ones Decompress set up.
int TZlib::Run(QIODevice* source, QIODevice* destination, bool compress, int level)
{
    if (FRunning)
        return ResultBusy;  // the running call keeps its state untouched
    FRunning = true;
    z_stream& zs = *FZStream;
    TRunGuard guard{FRunning, FSource, FDestination, FMemSource, FMemDestination};

    FLastResult = 0;
    SetAbort(false);
    FSource = source;
    FDestination = destination;
    if (!source)
        FSourceSize = FMemSourceLeft;
    else
        FSourceSize = source->isSequential() ? 0 : std::max<qint64>(0, source->size() - source->pos());
    FCompressing = compress;
    FDeviceFailed = false;

    const int init = PrepareState(compress, level);
    if (init != Z_OK) {
        FLastResult = init;
        DoMessage(QStringLiteral("Zlib Error"), init);
        return init;
    }
    zs.next_in = nullptr;
    zs.avail_in = 0;
    StartOutputChunk();

    bool limitHit = false;
    auto outputOverLimit = [&] {
        if (!compress && qint64(zs.total_out) > MaxOutput)
            limitHit = true;
        return limitHit;
    };

    while (!FAbort && FillInput() > 0) {
        FLastResult = compress ? deflate(&zs, Z_NO_FLUSH) : inflate(&zs, Z_NO_FLUSH);
        if (!compress && FLastResult == Z_STREAM_END)
            GiveBackUnusedInput();
        FlushOutput();
        if (FDeviceFailed || outputOverLimit())
            break;
        if (FLastResult != 0)
            break;
        DoProgress(PercentDone());
    }
    if (!FDeviceFailed && !limitHit) {
        while (!FAbort) {
            FLastResult = compress ? deflate(&zs, Z_FINISH) : inflate(&zs, Z_FINISH);
            if (!compress && FLastResult == Z_STREAM_END)
                GiveBackUnusedInput();
            const int written = FlushOutput();
            if (FDeviceFailed || outputOverLimit())
                break;
            // With Z_FINISH inflate answers Z_BUF_ERROR whenever the output buffer filled up
            // before the end, even though it made progress; only a pass that wrote nothing ends it.
            const bool progressing = !compress && FLastResult == Z_BUF_ERROR && written > 0;
            if (written == 0 || (FLastResult != 0 && !progressing))
                break;
        }
    }
    if (FDeviceFailed)
        FLastResult = ResultIoError;
    else if (limitHit)
        FLastResult = ResultOutputLimit;
    DoProgress(PercentDone());

    if (FAbort) {
        DoMessage(QStringLiteral("User Abort"), ResultAborted);
        return ResultAborted;
    }
    if (FLastResult == Z_OK || FLastResult == Z_STREAM_END) {
        FLastResult = 0;
        DoMessage(QStringLiteral("Success"), 0);
        return 0;
    }
    DoMessage(QStringLiteral("Zlib Error"), FLastResult);
    return FLastResult;
}
