// A text converter that does its work through LibreOffice: the file is converted to RTF (import)
// or from RTF (export) by "soffice --headless --convert-to" in a private temporary profile and
// folder, with a time limit. Only soffice is ever run, with arguments built here, never a shell.
// Without LibreOffice the library still loads and says that LibreOffice is needed.
#include "platform/convert/ConverterAbi.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <functional>
#include <signal.h>
#include <unistd.h>

// C linkage keeps the function names unmangled, and default visibility exports them even when the
// library is built with hidden symbols, so a loader can find them by name.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Counted from the moment soffice has started, so the wait for the start itself is not part of it.
constexpr int TimeLimitMs = 120000;

// One row per format. ClassName is the key that IsFormatCorrect32 hands out and the two conversion
// functions take back; Extension names both the copy given to soffice on import and the result
// looked for on export.
struct TFormat {
    const char* ClassName;
    const char* Extension;
    const char* ExportFilter;   // --convert-to argument when writing this format
};

// Sniff returns rows by index, so a new format goes at the end or the indexes there must change
// too.
const TFormat Formats[] = {
    {"LibreOfficeDoc", "doc", "doc:MS Word 97"},
    {"LibreOfficeDocx", "docx", "docx:MS Word 2007 XML"},
    {"LibreOfficeOdt", "odt", "odt:writer8"},
    {"LibreOfficeHtml", "html", "html:HTML (StarWriter)"},
};

// The match is exact and case-sensitive. A null name gives nullptr, as an unknown one does.
const TFormat* FormatByClass(const char* name)
{
    for (const TFormat& f : Formats)
        if (name && std::strcmp(f.ClassName, name) == 0)
            return &f;
    return nullptr;
}

QString Soffice()
{
    // PATH comes first; the fixed path is tried only when PATH has no soffice. An empty result
    // means that neither place has it, and callers turn that into MT_CONV_ERR_TOOL_MISSING.
    QString path = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (path.isEmpty()) {
        const QString debian = QStringLiteral("/usr/lib/libreoffice/program/soffice");
        if (QFileInfo(debian).isExecutable())
            path = debian;
    }
    return path;
}

QString FileName(const mt_conv_text* text)
{
    // A missing text becomes an empty name, which then fails at opening like any other unreadable
    // file.
    return text && text->Data ? QFile::decodeName(text->Data) : QString();
}

// What the file's first and last bytes say it is; nullptr when it is none of ours.
const TFormat* Sniff(const QString& path, int16_t& code)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        code = MT_CONV_ERR_OPEN_INPUT;
        return nullptr;
    }
    const QByteArray head = f.read(65536);
    QByteArray tail;
    // The tail starts no earlier than where the head ended, so the two never overlap: in a file of
    // 100,000 bytes it starts at 65,536 and has 34,464 bytes, in one of 200,000 it starts at
    // 134,464.
    if (f.size() > 65536 && f.seek(std::max<qint64>(65536, f.size() - 65536)))
        tail = f.read(65536);
    // From here on the file could be read, so every nullptr below means an unknown format, not a
    // failure to open.
    code = MT_CONV_ERR_WRONG_FORMAT;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return &Formats[0];
    if (head.startsWith("PK\x03\x04")) {
        // A ZIP entry header has 30 fixed bytes before the entry's name. OpenDocument stores an
        // uncompressed entry called mimetype first, so its name (8 bytes) and content (39 bytes)
        // stand together as the 47 bytes compared here.
        if (head.mid(30, 47) == "mimetypeapplication/vnd.oasis.opendocument.text")
            return &Formats[2];
        // ZIP entries may come in any order, but the directory at the end of the archive lists all
        // names, which is why the tail is searched as well.
        if (head.contains("word/") || tail.contains("word/document.xml"))
            return &Formats[1];
        return nullptr;
    }
    // A UTF-8 byte order mark and leading white space are dropped before the test. The text must
    // begin with a tag, so plain text that merely mentions <html is not taken for HTML.
    QByteArray text = head;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.mid(3);
    text = text.trimmed().left(4096).toLower();
    if (text.startsWith('<') && (text.contains("<html") || text.startsWith("<!doctype html")))
        return &Formats[3];
    return nullptr;
}

// Runs soffice on input, converting into outDir; MT_CONV_OK when it ended well in time. While
// it runs, breathe() is called every tenth of a second (the program keeps its window painted
// through it); a negative answer ends soffice and is returned.
int16_t Convert(const QString& soffice, const QTemporaryDir& work, const QString& input, const QString& target,
                const QStringList& extra, const std::function<int32_t()>& breathe)
{
    // soffice takes the profile as a URL and fails on a raw blank or other unencoded character.
    const QString profile =
        QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);
    QStringList args = {QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                        QStringLiteral("--nologo"), QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                        QStringLiteral("-env:UserInstallation=") + profile};
    args << extra << QStringLiteral("--convert-to") << target << QStringLiteral("--outdir")
         << work.filePath(QStringLiteral("out")) << input;
    QProcess p;
    p.setProgram(soffice);
    p.setArguments(args);
    p.setWorkingDirectory(work.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), work.path());
    p.setProcessEnvironment(env);
    // Its own process group, so a time-out ends every process it started.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    if (!p.waitForStarted(30000))
        return MT_CONV_ERR_TOOL_MISSING;
    auto stop = [&p] {
        if (p.processId() > 0)
            ::kill(-pid_t(p.processId()), SIGKILL);
        p.kill();
        p.waitForFinished(5000);
    };
    QElapsedTimer clock;
    clock.start();
    // waitForFinished is false also when soffice had already ended before the call.
    while (!p.waitForFinished(100) && p.state() != QProcess::NotRunning) {
        const int32_t answer = breathe();
        if (answer < 0) {
            stop();
            return int16_t(answer);
        }
        if (clock.elapsed() > TimeLimitMs) {
            stop();
            return MT_CONV_ERR_TOOL_TIMEOUT;
        }
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return MT_CONV_ERR_TOOL_FAILED;
    return MT_CONV_OK;
}

// A plain folder name of our own: QTemporaryDir's default is named after the application.
QString WorkFolderTemplate() { return QDir::tempPath() + QStringLiteral("/mirtanel2000-soffice-XXXXXX"); }

bool MakeWorkFolders(const QTemporaryDir& work)
{
    QDir d(work.path());
    // The subfolders are made in a fresh temporary folder. A caller must keep the QTemporaryDir
    // alive until it has read the result, because its destructor deletes everything inside.
    return work.isValid() && d.mkdir(QStringLiteral("in")) && d.mkdir(QStringLiteral("out")) &&
           d.mkdir(QStringLiteral("profile"));
}

} // namespace

EXPORT int32_t InitConverter32(uintptr_t, const char*) { return 1; }

EXPORT void UninitConverter(void) {}

EXPORT int16_t IsFormatCorrect32(const mt_conv_text* fileName, mt_conv_text* className)
{
    try {
        // The tool is looked for before the file, so without LibreOffice every file gets the same
        // answer, whatever its format.
        if (Soffice().isEmpty())
            return MT_CONV_ERR_TOOL_MISSING;
        int16_t code = MT_CONV_ERR_WRONG_FORMAT;
        const TFormat* f = Sniff(FileName(fileName), code);
        if (!f)
            return code;
        if (className && className->Data && className->Capacity > 0)
            std::snprintf(className->Data, size_t(className->Capacity), "%s", f->ClassName);
        return MT_CONV_FORMAT_OK;
    } catch (...) {
        // Exceptions stop here, as in the two conversion functions, because they must not cross
        // the C interface.
        return MT_CONV_ERR_MEMORY;
    }
}

EXPORT int16_t ForeignToRtf32(const mt_conv_text* fileName, void*, mt_conv_transfer* buffer,
                              const mt_conv_text* className, const mt_conv_text*, mt_conv_callback output)
{
    try {
        const QString soffice = Soffice();
        if (soffice.isEmpty())
            return MT_CONV_ERR_TOOL_MISSING;
        const QString source = FileName(fileName);
        int16_t code = MT_CONV_ERR_WRONG_FORMAT;
        const TFormat* f = className && className->Data && *className->Data ? FormatByClass(className->Data) : nullptr;
        if (!f)
            f = Sniff(source, code);
        if (!f)
            return code;
        QTemporaryDir work(WorkFolderTemplate());
        if (!MakeWorkFolders(work))
            return MT_CONV_ERR_WRITE_OUTPUT;
        // A copy under a plain name: LibreOffice sees no odd characters and no option-like name.
        const QString input = work.filePath(QStringLiteral("in/source.") + QLatin1String(f->Extension));
        if (!QFile::copy(source, input))
            return MT_CONV_ERR_OPEN_INPUT;
        QStringList extra;
        if (std::strcmp(f->Extension, "html") == 0)
            extra << QStringLiteral("--infilter=HTML (StarWriter)");
        code = Convert(soffice, work, input, QStringLiteral("rtf:Rich Text Format"), extra,
                       [output] { return output(0, 0); });
        if (code != MT_CONV_OK)
            return code;
        QFile out(work.filePath(QStringLiteral("out/source.rtf")));
        if (!out.open(QIODevice::ReadOnly))
            return MT_CONV_ERR_TOOL_FAILED;
        const QByteArray rtf = out.readAll();
        for (qsizetype pos = 0; pos < rtf.size();) {
            const qsizetype n = std::min<qsizetype>(rtf.size() - pos, buffer->Capacity);
            std::memcpy(buffer->Data, rtf.constData() + pos, size_t(n));
            const int32_t r = output(int32_t(n), int32_t(pos * 100 / rtf.size()));
            if (r != 0)
                return int16_t(r);
            pos += n;
        }
        return MT_CONV_OK;
    } catch (...) {
        return MT_CONV_ERR_MEMORY;
    }
}

EXPORT int16_t RtfToForeign32(const mt_conv_text* fileName, void*, mt_conv_transfer* buffer,
                              const mt_conv_text* className, mt_conv_callback input)
{
    try {
        const TFormat* f = FormatByClass(className ? className->Data : nullptr);
        if (!f)
            return MT_CONV_ERR_WRONG_FORMAT;
        const QString soffice = Soffice();
        if (soffice.isEmpty())
            return MT_CONV_ERR_TOOL_MISSING;
        QByteArray rtf;
        for (;;) {
            const int32_t n = input(0, 0);
            if (n < 0)
                return int16_t(n);
            if (n == 0)
                break;
            if (n > buffer->Capacity)
                return MT_CONV_ERR_READ;
            rtf.append(reinterpret_cast<const char*>(buffer->Data), n);
        }
        QTemporaryDir work(WorkFolderTemplate());
        if (!MakeWorkFolders(work))
            return MT_CONV_ERR_WRITE_OUTPUT;
        const QString source = work.filePath(QStringLiteral("in/source.rtf"));
        QFile in(source);
        if (!in.open(QIODevice::WriteOnly) || in.write(rtf) != rtf.size() || !in.flush())
            return MT_CONV_ERR_WRITE_OUTPUT;
        in.close();
        // All RTF is handed over: further calls of input answer 0 and only let the program breathe.
        const int16_t code = Convert(soffice, work, source, QLatin1String(f->ExportFilter), {},
                                     [input] { return input(0, 0); });
        if (code != MT_CONV_OK)
            return code;
        QFile result(work.filePath(QStringLiteral("out/source.") + QLatin1String(f->Extension)));
        if (!result.open(QIODevice::ReadOnly))
            return MT_CONV_ERR_TOOL_FAILED;
        const QByteArray bytes = result.readAll();
        // The target is replaced whole or not at all.
        QSaveFile target(FileName(fileName));
        if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
            return MT_CONV_ERR_WRITE_OUTPUT;
        return MT_CONV_OK;
    } catch (...) {
        return MT_CONV_ERR_MEMORY;
    }
}

// Returns 1 when a message was written, and 0 for a code not listed here or when there is no room
// for text.
EXPORT int32_t CchFetchLpszError(int32_t code, char* text, int32_t size)
{
    const char* message = nullptr;
    switch (code) {
    case MT_CONV_ERR_TOOL_MISSING:
        message = "LibreOffice is needed for this format, but its program soffice was not found. "
                  "Install LibreOffice and try again.";
        break;
    case MT_CONV_ERR_WRONG_FORMAT:
        message = "The file is not a Word, OpenDocument or HTML document.";
        break;
    case MT_CONV_ERR_OPEN_INPUT:
        message = "The file cannot be opened.";
        break;
    case MT_CONV_ERR_TOOL_FAILED:
        message = "LibreOffice could not convert the file.";
        break;
    case MT_CONV_ERR_TOOL_TIMEOUT:
        message = "LibreOffice took too long to convert the file.";
        break;
    default:
        return 0;
    }
    if (!text || size <= 0)
        return 0;
    // A long message is cut to fit and still ends in a null: with size 10, nine characters are
    // kept.
    std::snprintf(text, size_t(size), "%s", message);
    return 1;
}
