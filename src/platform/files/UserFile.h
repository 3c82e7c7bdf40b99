#pragma once
// Reading a file the user named (a dialog, a drop, a template folder, the command line): only a
// regular file is read. A pipe would block the window until something writes to it, a device
// such as /dev/zero would never end, and a folder holds no data.
#include <QByteArray>
#include <QFile>
#include <QString>

// Opens path for reading into file when it names a regular file (a symbolic link to one
// included); false, with nothing opened, for anything else or when it cannot be opened. Never
// waits on the file: a pipe is not even opened.
bool OpenUserFile(QFile& file, const QString& path);

// The whole content of a regular file of at most maxBytes; false when it is not one, cannot be
// read whole, or holds more (out is then empty).
bool ReadUserFile(const QString& path, qint64 maxBytes, QByteArray& out);
