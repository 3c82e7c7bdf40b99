#pragma once
// Saving a file the user keeps without ever leaving it half-written: the new content goes to
// a temporary file in the same folder, which is flushed, synced and checked; then the old file
// becomes path + ".bak" (replacing an older one) and the new file takes its name. An existing
// file's permissions are kept.
#include <QIODevice>
#include <QString>
#include <functional>

enum class TBackup { Keep, None };

// write gets the open temporary file and returns whether it wrote everything. False on any
// failure; the old file and its ".bak" are then as they were, and no temporary file is left.
bool SafeSaveFile(const QString& path, const std::function<bool(QIODevice&)>& write, TBackup backup = TBackup::Keep);
