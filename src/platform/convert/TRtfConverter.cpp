/*
 * Hosts one converter library at a time and moves RTF between it and the rich editor. Loading
 * fills a table of entry points; a conversion then opens a transfer scope, calls the library, and
 * the library calls back here for each block. The C callbacks take no context argument, so they
 * find the block, the stream and the pump through file-level globals that the scope sets and
 * clears. Failures inside a callback become negative codes, and an exception from the pump is kept
 * until the library has returned. Import collects all RTF before the editor sees it, and export
 * saves the editor's RTF before the library starts.
 */
#include "platform/convert/TRtfConverter.h"

#include "platform/convert/ConverterAbi.h"
#include "platform/richedit/TRxRichEdit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace {

// Shared by every host, hence one host at a time.
bool gInstanceExists = false;

// Entry points of the loaded library. Null means the library lacks one, so the optional ones are
// tested before use; loading guarantees InitConverter32, IsFormatCorrect32 and ForeignToRtf32.
struct TEntryPoints {
    mt_InitConverter32 InitConverter32 = nullptr;
    mt_UninitConverter UninitConverter = nullptr;
    mt_IsFormatCorrect32 IsFormatCorrect32 = nullptr;
    mt_ForeignToRtf32 ForeignToRtf32 = nullptr;
    mt_RtfToForeign32 RtfToForeign32 = nullptr;
    mt_RegisterApp RegisterApp = nullptr;
    mt_CchFetchLpszError CchFetchLpszError = nullptr;
    mt_GetReadNames GetReadNames = nullptr;
    mt_GetWriteNames GetWriteNames = nullptr;
    mt_FRegisterConverter FRegisterConverter = nullptr;
};
TEntryPoints gEntry;

// The transfer state of the one running conversion; both exist only during it.
mt_conv_transfer* gTransferBuffer = nullptr;
QByteArray* gTransferStream = nullptr;
// Used by export only: how much of the stream has been handed over.
qsizetype gTransferReadPos = 0;
// The running host's pump, and what it threw: an exception must not cross the converter's C
// frames, so it waits here until the converter has returned.
const std::function<void()>* gPump = nullptr;
// Outlives Close, because RethrowPumpFailure takes it afterwards.
std::exception_ptr gPumpFailure;
// Set by RequestStop during a conversion; every later callback tells the converter to stop.
bool gStopRequested = false;

// Lets the program breathe on every callback; false once the pump has failed.
bool Breathe()
{
    // After a failure the pump does not run again, so the first exception is the one reported,
    // even if the converter ignores the negative answers.
    if (gPumpFailure)
        return false;
    if (!gPump || !*gPump)
        return true;
    try {
        (*gPump)();
        return true;
    } catch (...) {
        gPumpFailure = std::current_exception();
        return false;
    }
}

// A text block the converter reads (or, for the class name, writes).
struct TTextBlock {
    QByteArray Bytes;
    mt_conv_text Text{nullptr, 0};

    // False when no memory was available.
    bool Make(const QByteArray& text, int capacity = 0)
    {
        try {
            Bytes = text;
            // One byte is added for the closing zero: "abc" gets 4 bytes, and an empty class name
            // with capacity 256 gets 256. Resizing before data() is taken matters, since a later
            // resize could move the block and leave Text.Data dangling.
            const int size = std::max<int>(int(text.size()) + 1, capacity);
            Bytes.resize(size, '\0');
            Text.Data = Bytes.data();
            Text.Capacity = int32_t(size);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // The length is bounded by the block, so a class name written without a zero byte still ends
    // there.
    QByteArray Value() const { return QByteArray(Bytes.constData(), qstrnlen(Bytes.constData(), Bytes.size())); }
};

// The converter's output: count bytes are waiting in the transfer block.
int32_t ForeignToRtfCallback(int32_t count, int32_t)
{
    if (!Breathe())
        return MT_CONV_ERR_MEMORY;
    // Tested after the pump, since the pump may be what handled the user's stop request; the
    // converter then learns of it in this same call.
    if (gStopRequested)
        return MT_CONV_ERR_STOPPED;
    try {
        if (!gTransferBuffer || !gTransferStream || !gTransferBuffer->Data)
            return MT_CONV_ERR_MEMORY;
        // The count comes from the library and is checked before it is used as a length. A count
        // of 0 passes: it appends nothing and serves only to run the pump.
        if (count < 0 || count > gTransferBuffer->Capacity)
            return MT_CONV_ERR_MEMORY;
        gTransferStream->append(reinterpret_cast<const char*>(gTransferBuffer->Data), count);
        return 0;
    } catch (...) {
        return MT_CONV_ERR_MEMORY;
    }
}

// The converter asks for more RTF to export.
int32_t RtfToForeignCallback(int32_t, int32_t)
{
    if (!Breathe())
        return MT_CONV_ERR_READ;
    if (gStopRequested)
        return MT_CONV_ERR_STOPPED;
    try {
        if (!gTransferBuffer || !gTransferStream || !gTransferBuffer->Data)
            return MT_CONV_ERR_MEMORY;
        const qsizetype left = gTransferStream->size() - gTransferReadPos;
        if (left < 0)
            return MT_CONV_ERR_READ;
        // With 40000 bytes of RTF and a 16384-byte block the calls answer 16384, 16384, 7232 and
        // then 0. Further calls keep answering 0, which lets a waiting converter go on calling.
        const int32_t n = int32_t(std::min<qsizetype>(left, gTransferBuffer->Capacity));
        std::memcpy(gTransferBuffer->Data, gTransferStream->constData() + gTransferReadPos, size_t(n));
        gTransferReadPos += n;
        return n;
    } catch (...) {
        return MT_CONV_ERR_READ;
    }
}

// Holds the transfer block and stream for one conversion and clears them on every path.
class TTransferScope {
public:
    // Keeps the address of the pump, not a copy, so the host's function must outlive the scope.
    explicit TTransferScope(const std::function<void()>& pump) { FPump = &pump; }
    // Both allocations come before the globals are set, so a failed Open publishes nothing to the
    // callbacks.
    bool Open(QByteArray initial = {})
    {
        try {
            FBlock.reset(new (std::nothrow) unsigned char[MT_CONV_TRANSFER_SIZE]());
            if (!FBlock)
                return false;
            FStream = std::move(initial);
        } catch (const std::bad_alloc&) {
            return false;
        }
        FTransfer.Data = FBlock.get();
        FTransfer.Capacity = MT_CONV_TRANSFER_SIZE;
        gTransferBuffer = &FTransfer;
        gTransferStream = &FStream;
        gTransferReadPos = 0;
        gPump = FPump;
        // State from an earlier conversion is dropped here, so an old failure or stop cannot end
        // this one.
        gPumpFailure = nullptr;
        gStopRequested = false;
        FOpen = true;
        return true;
    }
    ~TTransferScope() { Close(); }
    // Runs twice on the normal path, once explicitly and once from the destructor; the second call
    // finds nothing left to release. It clears gStopRequested, so callers read that flag first.
    void Close()
    {
        if (FOpen)
            gStopRequested = false;
        FOpen = false;
        gTransferBuffer = nullptr;
        gTransferStream = nullptr;
        gTransferReadPos = 0;
        gPump = nullptr;
        FBlock.reset();
    }
    // Raises what the pump threw during the conversion, if anything.
    static void RethrowPumpFailure()
    {
        // The exchange empties the global before throwing, so the same exception is not raised
        // twice.
        if (std::exception_ptr failure = std::exchange(gPumpFailure, nullptr))
            std::rethrow_exception(failure);
    }
    mt_conv_transfer* Transfer() { return &FTransfer; }
    QByteArray& Stream() { return FStream; }

private:
    const std::function<void()>* FPump = nullptr;
    bool FOpen = false;
    std::unique_ptr<unsigned char[]> FBlock;
    mt_conv_transfer FTransfer{nullptr, 0};
    QByteArray FStream;
};

// Null when the library has no such symbol. The type is taken on trust from the caller: dlsym
// cannot check a signature.
template <typename T>
T Lookup(void* handle, const char* name)
{
    return reinterpret_cast<T>(dlsym(handle, name));
}

} // namespace

// The base class holds the message as UTF-8 for what(), while FMessage keeps the QString.
EConverterError::EConverterError(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message)
{
}

bool TRtfConverter::InstanceExists() { return gInstanceExists; }

TRtfConverter::TRtfConverter(std::uintptr_t owner, const QString& libraryPath)
{
    if (gInstanceExists)
        throw EConverterError(QStringLiteral("Program attempted to create multiple instances of the TRtfConverter class."));
    gInstanceExists = true;
    // A constructor that throws gets no destructor call, so the flag is released here; otherwise
    // no further host could be made.
    try {
        LoadConverterLibrary(owner, libraryPath);
    } catch (...) {
        gInstanceExists = false;
        throw;
    }
}

TRtfConverter::~TRtfConverter()
{
    UnloadConverterLibrary();
    gInstanceExists = false;
}

void TRtfConverter::LoadConverterLibrary(std::uintptr_t owner, const QString& libraryPath)
{
    // Only a named file is loaded, never a library the loader would look for along its paths.
    if (libraryPath.isEmpty() || !QFileInfo(libraryPath).isAbsolute() || !QFileInfo(libraryPath).isFile())
        throw EConverterError(QStringLiteral("Unable to load library"));
    // RTLD_NOW makes a library with unresolved functions fail here instead of in the middle of a
    // conversion. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    LibraryHandle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!LibraryHandle)
        throw EConverterError(QStringLiteral("Unable to load library"));
    gEntry.InitConverter32 = Lookup<mt_InitConverter32>(LibraryHandle, "InitConverter32");
    gEntry.UninitConverter = Lookup<mt_UninitConverter>(LibraryHandle, "UninitConverter");
    gEntry.IsFormatCorrect32 = Lookup<mt_IsFormatCorrect32>(LibraryHandle, "IsFormatCorrect32");
    gEntry.ForeignToRtf32 = Lookup<mt_ForeignToRtf32>(LibraryHandle, "ForeignToRtf32");
    gEntry.RtfToForeign32 = Lookup<mt_RtfToForeign32>(LibraryHandle, "RtfToForeign32");
    gEntry.RegisterApp = Lookup<mt_RegisterApp>(LibraryHandle, "RegisterApp");
    gEntry.CchFetchLpszError = Lookup<mt_CchFetchLpszError>(LibraryHandle, "CchFetchLpszError");
    gEntry.GetReadNames = Lookup<mt_GetReadNames>(LibraryHandle, "GetReadNames");
    gEntry.GetWriteNames = Lookup<mt_GetWriteNames>(LibraryHandle, "GetWriteNames");
    gEntry.FRegisterConverter = Lookup<mt_FRegisterConverter>(LibraryHandle, "FRegisterConverter");
    // Checked before InitConverter32 is called, as that pointer may itself be the missing one.
    if (!gEntry.InitConverter32 || !gEntry.IsFormatCorrect32 || !gEntry.ForeignToRtf32) {
        UnloadConverterLibrary();
        throw EConverterError(QStringLiteral("Unable to initialize library (required entry points missing)"));
    }
    const QByteArray module = QFile::encodeName(QCoreApplication::applicationFilePath());
    if (gEntry.InitConverter32(owner, module.constData()) == 0) {
        UnloadConverterLibrary();
        throw EConverterError(QStringLiteral("Unable to initialize library (initialization failed)"));
    }
}

// The library's own shutdown must run while its code is still mapped, hence before dlclose. The
// table is reset afterwards because its pointers would lead into unmapped memory. With no handle
// this only resets the fields.
void TRtfConverter::UnloadConverterLibrary()
{
    if (LibraryHandle) {
        if (gEntry.UninitConverter)
            gEntry.UninitConverter();
        dlclose(LibraryHandle);
    }
    LibraryHandle = nullptr;
    gEntry = TEntryPoints{};
}

bool TRtfConverter::CanExport() const { return gEntry.RtfToForeign32 != nullptr; }

// Only sets a flag, which the next callback passes on as MT_CONV_ERR_STOPPED; a converter that
// makes no callback runs to its end. Outside a conversion the request is ignored.
void TRtfConverter::RequestStop()
{
    if (gTransferBuffer)
        gStopRequested = true;
}

// Returns the class name the library reports, and throws ERtfConverter for any answer other than
// MT_CONV_FORMAT_OK. An answer of 0 therefore counts as a refusal here, although it means success
// for a conversion.
QString TRtfConverter::IsFormatCorrect(const QString& fileName)
{
    TTextBlock file, cls;
    if (!file.Make(QFile::encodeName(fileName)) || !cls.Make(QByteArray(), MT_CONV_CLASS_SIZE))
        throw ERtfConverter(MT_CONV_ERR_MEMORY, QStringLiteral("Insufficient memory"));
    const int result = int16_t(gEntry.IsFormatCorrect32(&file.Text, &cls.Text));
    if (result == MT_CONV_FORMAT_OK)
        return QString::fromUtf8(cls.Value());
    QString text = QStringLiteral("Format invalid");
    // The general text stays when the library has no error function or knows no text for the code.
    if (gEntry.CchFetchLpszError) {
        char buffer[MT_CONV_ERROR_SIZE] = {};
        if (gEntry.CchFetchLpszError(result, buffer, MT_CONV_ERROR_SIZE) != 0)
            text = QString::fromUtf8(buffer, int(qstrnlen(buffer, MT_CONV_ERROR_SIZE)));
    }
    throw ERtfConverter(result, text);
}

// Returns the converter's code, or throws when the pump threw or when the editor rejects RTF from
// a successful conversion. FReachedEditor tells the caller whether the editor's content may have
// changed.
int TRtfConverter::ForeignToRtf(TRxRichEdit& editor, const QString& fileName, const QString& className)
{
    FReachedEditor = false;
    FStopped = false;
    TTransferScope transfer(OnPump);
    TTextBlock file, cls, subset;
    if (!transfer.Open() || !file.Make(QFile::encodeName(fileName)) || !cls.Make(className.toUtf8()) ||
        !subset.Make(QByteArray()))
        return MT_CONV_ERR_MEMORY;
    const int code = int16_t(gEntry.ForeignToRtf32(&file.Text, nullptr, transfer.Transfer(), &cls.Text,
                                                   &subset.Text, &ForeignToRtfCallback));
    QByteArray rtf = std::move(transfer.Stream());
    // Read before Close, which resets the flag.
    FStopped = gStopRequested;
    transfer.Close();
    // Comes before any use of the result, so a pump failure leaves the editor untouched.
    TTransferScope::RethrowPumpFailure();
    // Stopped by the user: what came so far is not wanted.
    if (FStopped)
        return code == MT_CONV_OK ? MT_CONV_ERR_STOPPED : code;
    // A failed conversion that delivered nothing leaves the editor as it was.
    if (code != MT_CONV_OK && rtf.isEmpty())
        return code;
    QBuffer in(&rtf);
    in.open(QIODevice::ReadOnly);
    FReachedEditor = true;
    // RTF cut short by a failing converter reads as far as it goes; the converter's code is then
    // the failure to report.
    if (!editor.LoadFromStream(in) && code == MT_CONV_OK)
        throw EConverterError(editor.LastError());
    return code;
}

int TRtfConverter::RtfToForeign(TRxRichEdit& editor, const QString& fileName, const QString& className)
{
    FStopped = false;
    if (!gEntry.RtfToForeign32)
        return MT_CONV_ERR_NO_EXPORT;
    // The whole text is taken before the conversion starts, so whatever the pump runs meanwhile
    // cannot alter what is exported.
    QByteArray rtf;
    try {
        QBuffer out(&rtf);
        out.open(QIODevice::WriteOnly);
        if (!editor.SaveToStream(out))
            return MT_CONV_ERR_MEMORY;
    } catch (...) {
        return MT_CONV_ERR_MEMORY;
    }
    TTransferScope transfer(OnPump);
    TTextBlock file, cls;
    if (!transfer.Open(std::move(rtf)) || !file.Make(QFile::encodeName(fileName)) || !cls.Make(className.toUtf8()))
        return MT_CONV_ERR_MEMORY;
    const int code =
        int16_t(gEntry.RtfToForeign32(&file.Text, nullptr, transfer.Transfer(), &cls.Text, &RtfToForeignCallback));
    // The code is returned unchanged even after a stop, so FStopped is the record that one was
    // asked for.
    FStopped = gStopRequested;
    transfer.Close();
    TTransferScope::RethrowPumpFailure();
    return code;
}
