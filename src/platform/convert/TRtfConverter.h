#pragma once
// The host of one text converter library: loads it, tests a file's format, converts a file into
// RTF for the note editor and the editor's RTF into a file, and unloads it again. The callbacks
// the converter calls reach the transfer state through module variables (the interface passes
// them no context), so at most one host is alive at a time.
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

class TRxRichEdit;

// A converter host failure: the library could not be loaded or initialised, or a second host was
// asked for.
class EConverterError : public std::runtime_error {
public:
    explicit EConverterError(const QString& message);
    QString Message() const { return FMessage; }
private:
    QString FMessage;
};

// A converter's own error: its code (a 16-bit value widened with its sign) and text.
class ERtfConverter : public EConverterError {
public:
    ERtfConverter(int code, const QString& message) : EConverterError(message), ErrorCode(code) {}
    int ErrorCode;
};

class TRtfConverter {
public:
    // owner: native id of the main window (0: none); libraryPath: absolute path of the library.
    // Raises EConverterError when the library cannot be loaded or initialised.
    TRtfConverter(std::uintptr_t owner, const QString& libraryPath);
    ~TRtfConverter();
    TRtfConverter(const TRtfConverter&) = delete;
    TRtfConverter& operator=(const TRtfConverter&) = delete;

    // The converter's class name for the file; raises ERtfConverter when the file is not in the
    // converter's format.
    QString IsFormatCorrect(const QString& fileName);
    // Converts the file and streams the RTF into the editor with its current stream settings
    // (with smSelection only the selection is replaced). Returns the converter's code; the RTF
    // delivered before a failure still reaches the editor.
    int ForeignToRtf(TRxRichEdit& editor, const QString& fileName, const QString& className);
    // Streams the editor's RTF (the selection with smSelection) out and has the converter write
    // the file. Returns the converter's code; -14 when the library cannot export.
    int RtfToForeign(TRxRichEdit& editor, const QString& fileName, const QString& className);

    static bool InstanceExists();
    bool CanExport() const;
    // Whether the last ForeignToRtf streamed anything into the editor.
    bool ReachedEditor() const { return FReachedEditor; }

    // Asks the running conversion to stop (from OnPump, say, on the user's Escape): the
    // converter is told so on its next callback and returns MT_CONV_ERR_STOPPED; an import then
    // leaves the editor as it was. Nothing happens when no conversion runs.
    void RequestStop();
    // Whether the last conversion ended because a stop was asked for.
    bool Stopped() const { return FStopped; }

    // Called on every callback of a conversion, also the converter's calls while it waits on
    // something slow, so the program can process pending events. What it throws stops the
    // converter and is raised again once the converter has returned.
    std::function<void()> OnPump;

private:
    void LoadConverterLibrary(std::uintptr_t owner, const QString& libraryPath);
    void UnloadConverterLibrary();

    void* LibraryHandle = nullptr;
    bool FReachedEditor = false;
    bool FStopped = false;
};
