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

qint64 THashingDevice::writeData(const char* data, qint64 size)
{
    const qint64 n = FInner.write(data, size);
    if (n > 0)
        crypto_generichash_update(&FState->Hash, reinterpret_cast<const unsigned char*>(data), quint64(n));
    return n;
}

QByteArray THashingDevice::Hash() { return Final(FState->Hash); }

TFileStamp StampOfFile(const QString& path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    InitSodium();
    crypto_generichash_state state;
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
    if (!info.exists())
        return false;
    if (!info.isFile() || info.size() != stamp.Size)
        return true;
    // The same size: the content decides.
    const TFileStamp now = StampOfFile(stamp.Path);
    return !now.Known() || now.Hash != stamp.Hash;
}
