/*
 * Cleans and filters Qt's font families in one pass, then sorts the names that are left.
 */
#include "platform/ui/FontNames.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

QStringList ScreenFontNames()
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList names;
    // Holds lower-case names, so "Arial [A]" and "ARIAL [B]" give one entry, spelled like
    // whichever came first.
    QSet<QString> seen;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        QString name = family;
        name.remove(foundry);
        if (!name.isEmpty() && !seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            names << name;
        }
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}
