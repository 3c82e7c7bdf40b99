/*
 * Lists where converter registrations are looked up and settles the file name a built-in save
 * writes. The places are only composed as paths and not opened here, so a listed file may be
 * absent. NoteFileFilter and NoteFileSaveName depend on the same 1-based order of filter entries,
 * so a change to one needs the other.
 */
#include "app/interchange/NoteInterchange.h"

#include "app/ResourcePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

const QString NoteFileFilter =
    QStringLiteral("Rich Text Format File(*.RTF)|*.RTF|Text File(*.TXT)|*.TXT|All Files(*.*)|*.*");

std::vector<TConverterPlace> ConverterPlaces()
{
    const QString sub = QStringLiteral("Mirtanel 2000/");
    std::vector<TConverterPlace> places;
    places.push_back({ResourcePath(QStringLiteral("converters.ini")), QString(), ConverterDir()});
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    // Empty and relative entries are skipped: "/etc/xdg::conf" yields one place, under /etc/xdg.
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            places.push_back({QDir(dir).absoluteFilePath(sub + QStringLiteral("converters.ini")), QString(), QString()});
    const QDir home(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    places.push_back({home.absoluteFilePath(sub + QStringLiteral("converters-95.ini")), QStringLiteral("Word 95"), QString()});
    places.push_back({home.absoluteFilePath(sub + QStringLiteral("converters-97.ini")), QStringLiteral("Word 97"), QString()});
    return places;
}

QString NoteFileSaveName(const QString& chosen, int filterIndex)
{
    // Only the last path component is searched, so "/a.rtf/note" has no extension and index 1
    // gives "/a.rtf/note.RTF".
    const QString last = QFileInfo(chosen).fileName();
    const int dot = int(last.lastIndexOf(QLatin1Char('.')));
    const QString ext = dot >= 0 ? last.mid(dot).toLower() : QString();
    if (filterIndex == 1 && ext != QLatin1String(".rtf"))
        return chosen + QStringLiteral(".RTF");
    if (filterIndex == 2 && ext != QLatin1String(".txt"))
        return chosen + QStringLiteral(".TXT");
    return chosen;
}
