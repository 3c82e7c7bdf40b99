#pragma once
// Helpers shared by the tests.
#include <QByteArray>
#include <QString>

namespace testsupport {
// Path of a file under tests/ (fixtures live beside the tests that use them).
QString DataPath(const QString& relative);
QByteArray ReadData(const QString& relative);
}
