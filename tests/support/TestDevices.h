#pragma once
// Devices for storage tests: one whose writes fail after a given number of bytes, and a
// sequential one that cannot seek or tell its size.
#include <QByteArray>
#include <QIODevice>

namespace testsupport {

// Passes writes on to an inner device until Limit bytes went through, then fails.
class FailAfterDevice : public QIODevice {
public:
    FailAfterDevice(QIODevice& inner, qint64 limit) : Inner(inner), Limit(limit) { open(QIODevice::WriteOnly); }
    qint64 Written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 room = Limit - Written;
        if (room <= 0)
            return -1;
        const qint64 n = Inner.write(data, std::min(size, room));
        if (n > 0)
            Written += n;
        return n;
    }

private:
    QIODevice& Inner;
    qint64 Limit;
};

// Reads from a byte array as a pipe would: no seeking, no size.
class SequentialDevice : public QIODevice {
public:
    explicit SequentialDevice(QByteArray data) : Data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return Data.size() - At + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* out, qint64 size) override
    {
        const qint64 n = std::min<qint64>(size, Data.size() - At);
        memcpy(out, Data.constData() + At, size_t(n));
        At += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray Data;
    qint64 At = 0;
};

} // namespace testsupport
