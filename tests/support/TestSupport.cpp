/*
 * Reads and writes whole files, placing relative names under the MT_TEST_DATA folder set at build
 * time. A read that cannot open its file gives an empty array, just as an empty file does.
 */
#include "TestSupport.h"

#include <QFile>
#include <QtTest>

namespace testsupport {
QString DataPath(const QString& relative) { return QStringLiteral(MT_TEST_DATA "/") + relative; }

QByteArray ReadData(const QString& relative)
{
    QFile f(DataPath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}
