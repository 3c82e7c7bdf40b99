/*
 * Hashes a file's bytes while they are written, and hashes a file on disk to tell whether it has
 * changed since. The device gathers small writes into chunks, then feeds each chunk to the hash
 * and on to the inner device. ChangedOnDisk compares cheap facts first and reads the whole file
 * only when the size still matches.
 */
#include "document/FileStamp.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

struct THashingDevice::TState {
    crypto_generichash_state Hash;
};

namespace {

constexpr qint64 kChunk = 1 << 20;

// Picks the fast implementations; safe to call any number of times.
void InitSodium()
{
    if (sodium_init() < 0)
        return;   // the reference implementations serve as well
}

QByteArray Final(crypto_generichash_state& state)
{
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()));
    return out;
}

} // namespace

THashingDevice::THashingDevice(QIODevice& inner) : FInner(inner), FState(std::make_unique<TState>())
{
    InitSodium();
    crypto_generichash_init(&FState->Hash, nullptr, 0, crypto_generichash_BYTES);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

THashingDevice::~THashingDevice() = default;

bool THashingDevice::Pass(const char* data, qint64 size)
{
    crypto_generichash_update(&FState->Hash, reinterpret_cast<const unsigned char*>(data), quint64(size));
    for (qint64 done = 0; done < size;) {
        // The inner device may take a block in pieces. Zero counts as failure, since the loop
        // would otherwise never end.
        const qint64 n = FInner.write(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

qint64 THashingDevice::writeData(const char* data, qint64 size)
{
    if (FFailed)
        return -1;
    // Flushing first keeps the bytes in order and the buffer within one chunk: with 1,048,000
    // bytes gathered, 1,000 more would pass 1,048,576. It also means the buffer is empty whenever
    // a block of a full chunk or more goes straight through below.
    if (FGathered.size() + size > kChunk && !Flush())
        return -1;
    if (size >= kChunk) {
        if (!Pass(data, size)) {
            FFailed = true;
            return -1;
        }
        return size;
    }
    if (FGathered.capacity() < kChunk)
        FGathered.reserve(kChunk);
    FGathered.append(data, qsizetype(size));
    return size;
}

bool THashingDevice::Flush()
{
    if (!FFailed && !FGathered.isEmpty() && !Pass(FGathered.constData(), FGathered.size()))
        FFailed = true;
    // Emptied after a failure too, so the same bytes are not hashed or sent twice.
    FGathered.resize(0);
    return !FFailed;
}

QByteArray THashingDevice::Hash()
{
    // The last gathered bytes must reach the hash before it is finished; nothing may be written
    // afterwards.
    Flush();
    return Final(FState->Hash);
}

TFileStamp StampOfFile(const QString& path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    InitSodium();
    crypto_generichash_state state;
    // Same digest length and no key, as in THashingDevice, or the two hashes could not be
    // compared.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(chunk.data(), kChunk);
        if (n < 0)
            return {};
        if (n == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(n));
        // Counted from the bytes read, so size and hash describe the same data.
        total += n;
    }
    TFileStamp stamp;
    stamp.Path = path;
    stamp.Size = total;
    stamp.Hash = Final(state);
    return stamp;
}

bool ChangedOnDisk(const TFileStamp& stamp)
{
    if (!stamp.Known())
        return false;
    const QFileInfo info(stamp.Path);
    // A file that is gone counts as unchanged, but one that exists and cannot be read counts as
    // changed.
    if (!info.exists())
        return false;
    if (!info.isFile() || info.size() != stamp.Size)
        return true;
    // The same size: the content decides.
    const TFileStamp now = StampOfFile(stamp.Path);
    return !now.Known() || now.Hash != stamp.Hash;
}
