/*
 * Finds and reads test fixtures below the directory that MT_TEST_DATA names at build time.
 */
#include "TestSupport.h"

#include <QFile>

namespace testsupport {
QString DataPath(const QString& relative) { return QStringLiteral(MT_TEST_DATA "/") + relative; }

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray ReadData(const QString& relative)
{
    QFile f(DataPath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
}
