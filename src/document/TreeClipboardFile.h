#pragma once
// The notes clipboard file, "TreeClip.MC2": one file for every running copy of the program, in
// the user's private runtime folder ($XDG_RUNTIME_DIR/Mirtanel 2000/, or a private folder in
// the user's cache folder when there is no runtime folder). The folder is kept at mode 0700 and
// the file at 0600. A new content goes to a file created exclusively beside it, which is then
// renamed over the old one, so another copy of the program reads either the old or the new
// content whole. A symbolic link planted in the folder's place or the file's is never followed.
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

// The file's full path, fixed once at start-up.
QString TreeClipboardPath();

// Whether a clipboard file (a regular file, not a link) is there now.
bool TreeClipboardExists(const QString& path);

// Replaces the file's content with what write puts on the device (true when it wrote
// everything). False on any failure; the old content is then as it was.
bool WriteTreeClipboard(const QString& path, const std::function<bool(QIODevice&)>& write);

// Opens the file for reading; nullptr when it is absent, a link, not a regular file, or not
// the user's own.
std::unique_ptr<QIODevice> OpenTreeClipboard(const QString& path);

// Deletes the file when it is there (as the program closes).
void RemoveTreeClipboard(const QString& path);
