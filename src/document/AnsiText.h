#pragma once
// The 8-bit strings of the files (titles, font names, group names, legacy passwords) are
// Windows-1252; a character it cannot hold is written as "?".
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

QString AnsiToString(QByteArrayView bytes);
QByteArray StringToAnsi(const QString& text);
// The bytes before the first NUL, or all of them when there is none.
QByteArray UpToNul(const QByteArray& bytes);
