/*
 * Builds the sorted list of text converters for one direction and the dialog filter made from it.
 * The constructor scans the places in turn; a scan collects the class groups of the INI file,
 * reads their values, turns the extensions into masks and the path into an absolute one, and
 * inserts what is complete and new at its sorted place. The five lists run in parallel, so an
 * insertion has to touch them at the same index. The filter is put together last, since a later
 * place may still insert in front of earlier entries.
 */
#include "platform/convert/TRtfConverterList.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace {

// A value as text; false when it is of another kind (the whole entry is then left out).
bool ReadText(QSettings& ini, const QString& key, QString& out)
{
    const QVariant v = ini.value(key);
    // A missing key counts as empty text and not as a failure, so the reading goes on; whether the
    // entry can do without it is decided in ScanConverters.
    if (!v.isValid()) {
        out.clear();
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        out = v.toString();
        return true;
    case QMetaType::QStringList:
        // An unquoted comma splits an INI value into a list; it was meant as one text.
        out = v.toStringList().join(QStringLiteral(", "));
        return true;
    default:
        return false;
    }
}

QString ResolvePath(const QString& path, const TConverterPlace& place)
{
    if (path.isEmpty())
        return path;
    if (QFileInfo(path).isAbsolute())
        return QDir::cleanPath(path);
    // The INI file's own directory comes first: with /a/conv.ini, "lib/x.so" becomes /a/lib/x.so.
    // If nothing is there and a fallback directory is set, the path under that directory is
    // returned without checking that it exists.
    const QString beside = QFileInfo(place.IniFile).absoluteDir().absoluteFilePath(path);
    if (!place.FallbackDir.isEmpty() && !QFileInfo::exists(beside))
        return QDir::cleanPath(QDir(place.FallbackDir).absoluteFilePath(path));
    return QDir::cleanPath(beside);
}

} // namespace

TRtfConverterList::TRtfConverterList(bool import, const std::vector<TConverterPlace>& places)
{
    for (const TConverterPlace& place : places)
        ScanConverters(place, import);
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            Filter += QLatin1Char('|');
        Filter += Descriptions.at(i) + QStringLiteral(" (") + Masks.at(i) + QStringLiteral(")|") + Masks.at(i);
    }
}

// For "rtf  doc" the calls from cursor 0 give "rtf" (cursor 3), then "doc" (cursor 8), then empty.
// Repeated blanks yield no empty token, so the caller's loop can take an empty one as the end.
QString TRtfConverterList::NextToken(const QString& text, int& cursor)
{
    const int n = int(text.size());
    while (cursor < n && text.at(cursor) == QLatin1Char(' '))
        ++cursor;
    if (cursor >= n) {
        cursor = n;
        return {};
    }
    const int start = cursor;
    while (cursor < n && text.at(cursor) != QLatin1Char(' '))
        ++cursor;
    return text.mid(start, cursor - start);
}

void TRtfConverterList::ScanConverters(const TConverterPlace& place, bool import)
{
    if (place.IniFile.isEmpty() || !QFileInfo(place.IniFile).isFile())
        return;
    QSettings ini(place.IniFile, QSettings::IniFormat);
    const QString key = import ? QStringLiteral("Import") : QStringLiteral("Export");
    // The class names from the keys themselves: a fresh QSettings answers childGroups() inside a
    // group with nothing.
    QStringList classes;
    for (const QString& k : ini.allKeys()) {
        const QStringList parts = k.split(QLatin1Char('/'));
        // QSettings gives full keys such as "Import/X/Name"; three parts under the right direction
        // make X a class, listed once however many values it has.
        if (parts.size() == 3 && parts.at(0) == key && !classes.contains(parts.at(1)))
            classes << parts.at(1);
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };

    for (const QString& s : classes) {
        QString name, path, extensions, masks;
        const QString group = key + QLatin1Char('/') + s + QLatin1Char('/');
        // A value of another kind ends the reading; what was not read stays empty.
        if (ReadText(ini, group + QStringLiteral("Name"), name) && ReadText(ini, group + QStringLiteral("Path"), path) &&
            ReadText(ini, group + QStringLiteral("Extensions"), extensions)) {
            int cursor = 0;
            for (QString t = NextToken(extensions, cursor); !t.isEmpty(); t = NextToken(extensions, cursor)) {
                if (!masks.isEmpty())
                    masks += QLatin1Char(';');
                masks += QStringLiteral("*.") + t;
            }
        }
        path = ResolvePath(path, place);

        bool duplicate = false;
        // The label is not compared, so the same converter found in two places is kept once, under
        // the label of the earlier place.
        for (int j = 0; j < Count() && !duplicate; ++j)
            duplicate = same(Names.at(j), name) && same(Paths.at(j), path) && same(ClassNames.at(j), s) &&
                        same(Masks.at(j), masks);
        if (duplicate || name.isEmpty() || masks.isEmpty() || path.isEmpty())
            continue;

        const QString description = place.Label.isEmpty() ? name : name + QStringLiteral(" - ") + place.Label;
        // Sorted place, before any equal description already there.
        int at = 0;
        while (at < Count() && collator.compare(Descriptions.at(at).toCaseFolded(), description.toCaseFolded()) < 0)
            ++at;
        Descriptions.insert(at, description);
        Names.insert(at, name);
        Paths.insert(at, path);
        ClassNames.insert(at, s);
        Masks.insert(at, masks);
    }
}
