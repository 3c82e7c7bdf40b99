#pragma once
// Helpers shared by the tests.
#include <QByteArray>
#include <QString>

namespace testsupport {
// Path of a file under tests/ (fixtures live beside the tests that use them).
QString DataPath(const QString& relative);
QByteArray ReadData(const QString& relative);
// Writes bytes to path, replacing what was there (a failed open fails the calling test function).
void WriteBytes(const QString& path, const QByteArray& bytes);
// The bytes of a file; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);
}
