#pragma once
// Exact little-endian reads and writes on a QIODevice for the record layouts. Every transfer
// must move the full size asked for; anything less raises EStorageError.
#include "document/StorageError.h"
#include <QByteArray>
#include <QIODevice>
#include <cstdint>

// The little-endian 32-bit value at p (fields taken out of a block read in one go).
inline std::int32_t Int32At(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                                     (std::uint32_t(b[3]) << 24));
}

class TRecordReader {
public:
    // The size of a random-access device is taken once: asking a file for it costs a system call.
    explicit TRecordReader(QIODevice& device)
        : FDevice(device), FSize(device.isSequential() ? -1 : device.size()) {}

    std::int32_t ReadInt32();
    bool ReadFlag();                        // two bytes; any non-zero first byte is set
    QByteArray ReadBytes(qint64 size);      // size checked against what remains
    void ReadInto(char* data, qint64 size);
    // Reads size bytes into buffer (checked like ReadBytes), reusing its memory.
    void ReadInto(QByteArray& buffer, qint64 size);
    // Bytes left on a random-access device; -1 when the device cannot tell.
    qint64 Remaining() const;
    // Fails unless at least size bytes may still follow.
    void Require(qint64 size) const;
    QIODevice& Device() { return FDevice; }

private:
    QIODevice& FDevice;
    qint64 FSize;
};

class TRecordWriter {
public:
    explicit TRecordWriter(QIODevice& device) : FDevice(device) {}

    void WriteInt32(std::int32_t value);
    void WriteFlag(bool value);
    void WriteBytes(const QByteArray& bytes);
    void WriteBytes(const char* data, qint64 size);
    QIODevice& Device() { return FDevice; }

private:
    QIODevice& FDevice;
};
