#pragma once
// Stream-to-stream zlib (RFC 1950) compression in 4096-byte chunks. Between chunks it calls
// OnPump, which the application sets to process pending events, so the window keeps painting
// during a long load or save. One call at a time: a call made while another runs (from inside
// the pump, say) fails with ResultBusy and leaves the running one alone.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct z_stream_s;

class TZlib {
public:
    static constexpr int ResultOk = 0;
    static constexpr int ResultAborted = -7;      // SetAbort(true) during the call
    static constexpr int ResultBusy = -8;         // another call of this object is running
    static constexpr int ResultOutputLimit = -9;  // the inflated bytes would exceed MaxOutput
    static constexpr int ResultIoError = -1;      // the source or destination failed (zlib's Z_ERRNO)
    static constexpr int BufferSize = 4096;
    static constexpr int MemoryChunkSize = 16 * BufferSize;  // output chunk when inflating into memory
    static constexpr qint64 DefaultMaxOutput = qint64(256) * 1024 * 1024;

    TZlib();
    virtual ~TZlib();
    TZlib(const TZlib&) = delete;
    TZlib& operator=(const TZlib&) = delete;

    // Reads source from its position to its end and writes one complete zlib stream (window
    // bits 15, memory level 8, default strategy) to destination. 0 on success, -7 aborted,
    // else the zlib result (or one of the codes above).
    int Compress(QIODevice& source, QIODevice& destination, int level);
    // Reads one zlib stream from source and writes its inflated bytes to destination. Stops at
    // the end of the stream: source is left just behind its last byte.
    int Decompress(QIODevice& source, QIODevice& destination);
    // The same from memory into a byte array: destination ends up holding exactly the inflated
    // bytes, its memory reused (a scratch buffer kept from call to call allocates only as it
    // grows). Bytes after the end of the stream are left unread.
    int Decompress(const char* source, qint64 size, QByteArray& destination);

    int PercentDone() const;
    bool Abort() const { return FAbort; }
    void SetAbort(bool value);
    int LastResult() const { return FLastResult; }
    bool Running() const { return FRunning; }
    bool Pumping() const { return FPumping; }  // inside OnPump now

    // Decompress fails with ResultOutputLimit beyond this many inflated bytes.
    qint64 MaxOutput = DefaultMaxOutput;

    std::function<void()> OnPump;
    std::function<void(TZlib& sender, int percent)> OnProgress;
    std::function<void(TZlib& sender, const QString& text, int code)> OnMessage;

protected:
    virtual void DoProgress(int percent);
    virtual void DoMessage(const QString& text, int code);

private:
    int Run(QIODevice* source, QIODevice* destination, bool compress, int level);
    void StartOutputChunk();
    void Pump();
    int FillInput();
    int FlushOutput();
    void GiveBackUnusedInput();
    int PrepareState(bool compress, int level);
    void EndState();

    enum class TState { None, Deflate, Inflate };
    TState FState = TState::None;
    int FStateLevel = 0;

    std::unique_ptr<z_stream_s> FZStream;
    QIODevice* FSource = nullptr;
    QIODevice* FDestination = nullptr;
    // The memory source and destination, used when FSource / FDestination are empty.
    const char* FMemSource = nullptr;
    qint64 FMemSourceLeft = 0;
    QByteArray* FMemDestination = nullptr;
    qint64 FMemDestinationSize = 0;  // bytes of FMemDestination committed so far
    qint64 FSourceSize = 0;
    int FLastResult = 0;
    bool FAbort = false;
    bool FRunning = false;
    bool FPumping = false;
    bool FCompressing = false;
    bool FDeviceFailed = false;
    int FChunkSize = BufferSize;    // room of the output chunk being filled
    unsigned char FInBuffer[BufferSize];
    unsigned char FOutBuffer[BufferSize];
};
