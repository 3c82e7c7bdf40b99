/*
 * Installs three files under a data folder and refreshes the desktop caches that depend on them.
 * RegisterFileTypes loads the sources into memory, puts the program path into the desktop entry
 * and hands each target to Install, which compares before it writes. The changed flags then decide
 * which cache tools run, so a repeated call with the same input starts none. A failure at one file
 * is recorded and the loop goes on with the others.
 */
#include "platform/settings/FileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

bool ReadAll(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    // readAll also returns data when reading breaks off, so the error state is what tells an empty
    // file from a failed read.
    return f.error() == QFile::NoError;
}

// Writes bytes to path unless it already holds them. written: whether the file changed.
bool Install(const QString& path, const QByteArray& bytes, bool& written)
{
    written = false;
    QByteArray old;
    if (QFileInfo(path).isFile() && ReadAll(path, old) && old == bytes)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile collects the bytes in a temporary file and replaces the target on commit, so a
    // failed write leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size() || !f.commit())
        return false;
    written = true;
    return true;
}

bool StartDetached(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // True means only that the tool started; its exit code is never seen.
    return p.startDetached();
}

TToolRunner& DefaultRunner()
{
    static TToolRunner runner = &StartDetached;
    return runner;
}

// Runs a cache tool on a folder when the tool is installed.
void Update(const TToolRunner& runner, const QString& tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    runner(program, {folder});
}

} // namespace

// An empty runner restores StartDetached, so the stored one can be called without a check.
void SetDefaultToolRunner(const TToolRunner& runner) { DefaultRunner() = runner ? runner : TToolRunner(&StartDetached); }

QString DesktopExecProgram(const QString& program)
{
    QString inner;
    for (QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
        // Inside double quotes these four keep their meaning only when escaped.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            inner += QLatin1Char('\\');
        inner += c;
    }
    // The order matters: backslashes are doubled last so that those added in the loop are doubled
    // too. A path /opt/a$b first becomes "/opt/a\$b" and ends as "/opt/a\\$b", while one backslash
    // in the path ends as four.
    QString quoted = QLatin1Char('"') + inner + QLatin1Char('"');
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));        // not a field code
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));     // the string escape of the entry
    return quoted;
}

TFileTypeResult RegisterFileTypes(const TFileTypeSources& sources, const QString& dataHome, const TToolRunner& runner)
{
    TFileTypeResult result;
    QString home = dataHome;
    if (home.isEmpty())
        home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (home.isEmpty()) {
        result.Ok = false;
        return result;
    }
    const QDir data(home);
    const TToolRunner run = runner ? runner : DefaultRunner();

    struct TItem {
        QString Target;
        QByteArray Bytes;
        bool Loaded;
    };
    QByteArray mime, desktop, icon;
    const bool mimeLoaded = ReadAll(sources.MimePackage, mime);
    bool desktopLoaded = ReadAll(sources.DesktopTemplate, desktop);
    const QString exec = DesktopExecProgram(sources.Program);
    // A template without the placeholder counts as not loaded, so its target goes to Failed and an
    // entry that names no program is never installed.
    if (desktopLoaded && !exec.isEmpty() && desktop.contains("@MT_EXEC@"))
        desktop.replace("@MT_EXEC@", exec.toUtf8());
    else
        desktopLoaded = false;
    const bool iconLoaded = ReadAll(sources.Icon, icon);

    const TItem items[] = {
        {data.filePath(QStringLiteral("mime/packages/mirtanel2000.xml")), mime, mimeLoaded},
        {data.filePath(QStringLiteral("applications/mirtanel2000.desktop")), desktop, desktopLoaded},
        {data.filePath(QStringLiteral("icons/hicolor/64x64/apps/mirtanel2000.png")), icon, iconLoaded},
    };
    bool changed[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        if (!items[i].Loaded || !Install(items[i].Target, items[i].Bytes, changed[i])) {
            result.Ok = false;
            result.Failed << items[i].Target;
        } else if (changed[i]) {
            result.Written << items[i].Target;
        }
    }
    // The indexes follow the order of items; the icon at index 2 has no tool to run.
    if (changed[0])
        Update(run, QStringLiteral("update-mime-database"), data.filePath(QStringLiteral("mime")));
    if (changed[1])
        Update(run, QStringLiteral("update-desktop-database"), data.filePath(QStringLiteral("applications")));
    return result;
}
