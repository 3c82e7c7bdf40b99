#pragma once
// Hands link texts from note bodies to the desktop, in a form that can never run a program: web and
// mail links go to the desktop's handler; a local file is opened with its associated application
// only after the user confirmed its full path, and never when it is itself a program, script or
// desktop entry; anything else is refused. (A note written by someone else must not be able to run
// anything on a click.)
#include <QString>
#include <QUrl>
#include <functional>

enum class TLinkKind {
    Web,        // http, https, ftp, mailto, news (and "www." addresses)
    LocalFile,  // file: URLs with an absolute path, absolute paths, "~/" paths
    Refused,    // any other scheme, relative paths, empty text
};

struct TClassifiedLink {
    TLinkKind Kind = TLinkKind::Refused;
    QUrl Url;        // Web: the URL to open
    QString Path;    // LocalFile: the absolute path
    QString Reason;  // Refused: why, for the message
};

// What a link text points to; looks at nothing but the text.
TClassifiedLink ClassifyLink(const QString& text);

// Whether the file at path is something that runs rather than something that is opened: an
// executable file, a script, a shared library or a desktop entry. Directories are not.
bool IsRunnableFile(const QString& path);

// Opens the link the safe way, asking and refusing through the dialog interface (caption: the
// window's title). Returns whether something was handed to the desktop; a link the desktop
// could not take (too long for a program's command line, no handler) is reported.
bool OpenLinkSafely(const QString& text, const QString& caption);

// The longest link handed to the desktop, in bytes of its encoded form: the desktop's opener
// gets it as one argument of a command line, which the system limits to 128 KiB.
constexpr int MaxHandedLinkBytes = 128 * 1024 - 1;

// The desktop call (QDesktopServices::openUrl); tests replace it with a recorder.
using TDesktopOpener = std::function<bool(const QUrl&)>;
TDesktopOpener SetDesktopOpener(TDesktopOpener opener); // returns the previous one
