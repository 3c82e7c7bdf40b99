/*
 * Finds the program's files by probing for the installed data folder relative to the executable,
 * falling back on paths compiled in by the build. ResourceDir probes once and keeps the answer;
 * ConverterDir and GuidePath repeat the probe on each call.
 */
#include "app/ResourcePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ResourceDir()
{
    // The first call needs a living QCoreApplication, because applicationDirPath takes the folder
    // from it.
    static const QString dir = [] {
        const QDir exe(QCoreApplication::applicationDirPath());
        const QString installed = exe.absoluteFilePath(QStringLiteral("../" MT_INSTALL_DATADIR));
        if (QFileInfo(installed).isDir())
            return QDir(installed).absolutePath();
        return QStringLiteral(MT_SOURCE_RESOURCES);
    }();
    return dir;
}

QString ResourcePath(const QString& relative) { return QDir(ResourceDir()).absoluteFilePath(relative); }

QString ConverterDir()
{
    const QDir exe(QCoreApplication::applicationDirPath());
    if (QFileInfo(exe.absoluteFilePath(QStringLiteral("../" MT_INSTALL_DATADIR))).isDir())
        return QDir::cleanPath(exe.absoluteFilePath(QStringLiteral("../" MT_INSTALL_CONVERTERS_DIR)));
    return QStringLiteral(MT_BUILD_CONVERTERS_DIR);
}

QString GuidePath()
{
    const QDir exe(QCoreApplication::applicationDirPath());
    if (QFileInfo(exe.absoluteFilePath(QStringLiteral("../" MT_INSTALL_DATADIR))).isDir())
        return ResourcePath(QStringLiteral("Guide.MT2"));
    return QStringLiteral(MT_BUILD_GUIDE);
}
