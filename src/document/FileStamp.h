#pragma once
// What this program knows of a file it read or wrote, to tell later whether another program has
// changed it since: its size and a hash of its whole content. Modification times are not trusted
// (two seconds apart on FAT, and a writer may set them back), so the content decides whenever the
// size still matches.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct TFileStamp {
    QString Path;          // empty: nothing known
    qint64 Size = 0;
    QByteArray Hash;       // of the whole content

    bool Known() const { return !Path.isEmpty(); }
};

// The stamp of the file at path as it is now; one without a path when it cannot be read whole.
TFileStamp StampOfFile(const QString& path);

// True when the file at stamp.Path is no longer the one stamp describes. A file that has gone
// holds nothing to lose, so it has not changed in this sense.
bool ChangedOnDisk(const TFileStamp& stamp);

// Passes every write on to an inner device and hashes what went through, so a save learns the
// content it wrote without reading it back. Sequential: a writer that seeks fails. Small writes
// are gathered into large ones: a document is thousands of short records.
class THashingDevice : public QIODevice {
public:
    explicit THashingDevice(QIODevice& inner);
    ~THashingDevice() override;
    bool isSequential() const override { return true; }
    // Hands what is gathered to the inner device; false when it did not take it all.
    bool Flush();
    QByteArray Hash();     // of everything written so far (flushed first); once

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct TState;
    bool Pass(const char* data, qint64 size);

    QIODevice& FInner;
    std::unique_ptr<TState> FState;
    QByteArray FGathered;
    bool FFailed = false;
};
