#pragma once
// Exact little-endian reads and writes on a QIODevice for the record layouts. Every transfer
// must move the full size asked for; anything less raises EStorageError.
#include "document/StorageError.h"
#include <QByteArray>
#include <QIODevice>
#include <cstdint>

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
