/*
 * Sorts a link text into web, local file or refused, then acts on the result. ClassifyLink decides
 * from the text alone; OpenLinkSafely adds the checks on disk and the user's confirmation for
 * local files, and both kinds leave through HandOver. A refusal travels as a Reason text and is
 * shown at the end of OpenLinkSafely. The desktop call sits in one shared function object that
 * SetDesktopOpener swaps.
 */
#include "platform/shell/LinkOpener.h"

#include "platform/ui/Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// Returns a reference so that SetDesktopOpener can replace the stored function in place.
TDesktopOpener& Opener()
{
    static TDesktopOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// A link as a message shows it: a hostile note's link may be any length.
QString Shown(const QString& text)
{
    constexpr int Most = 200;
    return text.size() <= Most ? text : text.left(Most) + QChar(0x2026);
}

// Kind stays at its default, Refused, so only the reason needs setting.
TClassifiedLink Refuse(const QString& reason)
{
    TClassifiedLink t;
    t.Reason = reason;
    return t;
}

// Cleaning works on the text only: "/a/../b" becomes "/b", so the messages show the path without
// detours, but symbolic links are not resolved.
TClassifiedLink LocalFile(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return Refuse(QStringLiteral("The link does not give a full path: %1").arg(Shown(path)));
    TClassifiedLink t;
    t.Kind = TLinkKind::LocalFile;
    t.Path = QDir::cleanPath(path);
    return t;
}

} // namespace

TClassifiedLink ClassifyLink(const QString& rawText)
{
    const QString text = rawText.trimmed();
    if (text.isEmpty())
        return Refuse(QStringLiteral("The link is empty."));
    // Bare paths are taken before the URL parsing, where they would have no scheme and be refused.
    if (text.startsWith(QLatin1Char('/')))
        return LocalFile(text);
    // mid(1) drops just the tilde: "~/a.txt" with the home folder /home/u gives /home/u/a.txt.
    if (text.startsWith(QLatin1String("~/")))
        return LocalFile(QDir::homePath() + text.mid(1));
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        TClassifiedLink t;
        t.Kind = TLinkKind::Web;
        t.Url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
        return t.Url.isValid() ? t : Refuse(QStringLiteral("The link is not a valid address: %1").arg(Shown(text)));
    }

    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative name such as "notes.txt" has no scheme and ends here.
    if (!url.isValid() || scheme.isEmpty())
        return Refuse(QStringLiteral("Links of this kind are not opened: %1").arg(Shown(text)));
    static const QStringList web = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                    QStringLiteral("mailto"), QStringLiteral("news")};
    if (web.contains(scheme)) {
        TClassifiedLink t;
        t.Kind = TLinkKind::Web;
        t.Url = url;
        return t;
    }
    if (scheme == QLatin1String("file")) {
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return Refuse(QStringLiteral("Files on other computers are not opened: %1").arg(Shown(text)));
        return LocalFile(url.path(QUrl::FullyDecoded));
    }
    return Refuse(QStringLiteral("Links of this kind are not opened: %1").arg(Shown(text)));
}

bool IsRunnableFile(const QString& path)
{
    const QFileInfo info(path);
    // This must come before the permission test: folders normally carry the execute bit too, and
    // would count as programs.
    if (info.isDir())
        return false;
    if (info.isExecutable())
        return true;
    static const QStringList runnable = {
        QStringLiteral("application/x-executable"), QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-pie-executable"), QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"), QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"), QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-perl"), QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"), QStringLiteral("application/x-ruby"),
        QStringLiteral("application/javascript"), QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/vnd.appimage"), QStringLiteral("application/x-executable-script"),
    };
    // inherits() also accepts types derived from a listed one, so the list need not name every
    // variant.
    const QMimeDatabase db;
    // By name and by content, so neither a harmless name nor a missing extension hides a program.
    for (const QMimeType& type : {db.mimeTypeForFile(info, QMimeDatabase::MatchExtension),
                                  db.mimeTypeForFile(info, QMimeDatabase::MatchContent)})
        for (const QString& kind : runnable)
            if (type.inherits(kind))
                return true;
    return false;
}

namespace {

// Hands url to the desktop; says so when that is not possible.
bool HandOver(const QUrl& url, const QString& caption)
{
    // Measured in encoded form, which can be much longer than the text: "é" becomes "%C3%A9", six
    // bytes.
    if (url.toEncoded().size() > MaxHandedLinkBytes) {
        Dialogs().MessageBox(QStringLiteral("The link is too long to be opened."), caption, mbOK, mrOk, miWarning);
        return false;
    }
    if (!Opener()(url)) {
        Dialogs().MessageBox(QStringLiteral("The desktop could not open the link:\n%1").arg(Shown(url.toString())), caption,
                             mbOK, mrOk, miWarning);
        return false;
    }
    return true;
}

} // namespace

// For a local file the order matters: existence first, then the program test, and only then the
// question, so a program is turned down without the user being able to confirm it.
bool OpenLinkSafely(const QString& text, const QString& caption)
{
    const TClassifiedLink target = ClassifyLink(text);
    switch (target.Kind) {
    case TLinkKind::Web:
        return HandOver(target.Url, caption);
    case TLinkKind::LocalFile: {
        const QFileInfo info(target.Path);
        if (!info.exists()) {
            Dialogs().MessageBox(QStringLiteral("The linked file does not exist:\n%1").arg(target.Path), caption, mbOK,
                                 mrOk, miWarning);
            return false;
        }
        if (IsRunnableFile(target.Path)) {
            Dialogs().MessageBox(
                QStringLiteral("The link points to a program or script, which is never run from a link:\n%1")
                    .arg(target.Path),
                caption, mbOK, mrOk, miWarning);
            return false;
        }
        // Any answer but mrYes opens nothing.
        if (Dialogs().MessageBox(QStringLiteral("Open this file with its application?\n%1").arg(target.Path), caption,
                                 mbYesNo, mrNo, miQuestion) != mrYes)
            return false;
        // Building the URL from the path keeps characters such as "#" as part of the file name.
        return HandOver(QUrl::fromLocalFile(target.Path), caption);
    }
    case TLinkKind::Refused:
        break;
    }
    // Only refused links get here; the other two kinds have returned above.
    Dialogs().MessageBox(target.Reason, caption, mbOK, mrOk, miWarning);
    return false;
}

// The old function is moved out before the new one is stored, so a caller can keep it and put it
// back later. The new one must hold a callable, since HandOver calls it without a test.
TDesktopOpener SetDesktopOpener(TDesktopOpener opener)
{
    TDesktopOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
