#include "document/RecordIO.h"

#include <algorithm>

namespace {
constexpr qint64 kChunk = 1 << 16;
}

void TRecordReader::ReadInto(char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        // A device may deliver less than asked, so reading goes on from done; 0 must fail like -1,
        // or the loop would spin at the end of the data.
        const qint64 r = FDevice.read(data + done, size - done);
        if (r <= 0)
            throw EStorageError();
        done += r;
    }
}

std::int32_t TRecordReader::ReadInt32()
{
    char b[4];
    ReadInto(b, 4);
    return Int32At(b);
}

bool TRecordReader::ReadFlag()
{
    char b[2];
    ReadInto(b, 2);
    return b[0] != 0;
}

qint64 TRecordReader::Remaining() const
{
    if (FSize < 0)
        return -1;
    const qint64 left = FSize - FDevice.pos();
    return left < 0 ? 0 : left;
}

void TRecordReader::Require(qint64 size) const
{
    if (size < 0)
        throw EStorageError();
    const qint64 left = Remaining();
    // An unknown size (-1) passes; a shortfall then shows only when the read itself runs dry.
    if (left >= 0 && size > left)
        throw EStorageError();
}

QByteArray TRecordReader::ReadBytes(qint64 size)
{
    QByteArray out;
    ReadInto(out, size);
    return out;
}

void TRecordReader::ReadInto(QByteArray& out, qint64 size)
{
    Require(size);
    out.resize(0);
    if (Remaining() >= 0) {
        // Reserved first: a plain resize rounds the allocation up to a power of two, and a
        // document keeps thousands of these.
        out.reserve(size);
        out.resize(size);
        ReadInto(out.data(), size);
        return;
    }
    // A stream that cannot tell its size: grow with what really arrives, so a hostile length
    // cannot make us allocate more than the input holds.
    while (out.size() < size) {
        const qint64 n = std::min(kChunk, size - qint64(out.size()));
        const qsizetype at = out.size();
        out.resize(at + n);
        ReadInto(out.data() + at, n);
    }
}

void TRecordWriter::WriteBytes(const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 w = FDevice.write(data + done, size - done);
        if (w <= 0)
            throw EStorageError();
        done += w;
    }
}

void TRecordWriter::WriteBytes(const QByteArray& bytes) { WriteBytes(bytes.constData(), bytes.size()); }

void TRecordWriter::WriteInt32(std::int32_t value)
{
    // Unsigned shifts give the two's complement bytes: -2 is written as FE FF FF FF.
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    WriteBytes(b, 4);
}

void TRecordWriter::WriteFlag(bool value)
{
    const char b[2] = {char(value ? 1 : 0), 0};
    WriteBytes(b, 2);
}
