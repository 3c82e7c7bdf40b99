/*
 * Turns Qt text formats into the plain values RTF words carry, a font name, a link target or a
 * list kind from 1 to 6, and turns a list kind back into a Qt list style.
 */
#include "platform/richedit/rtf/RtfFormats.h"

#include "platform/richedit/rtf/Rtf.h"

#include <QStringList>

namespace rtf {

QString FamilyOf(const QTextCharFormat& f)
{
    const QVariant families = f.property(QTextFormat::FontFamilies);
    if (families.isValid()) {
        const QStringList list = families.toStringList();
        if (!list.isEmpty() && !list.first().isEmpty()) return list.first();
    }
    return f.stringProperty(QTextFormat::FontFamily);
}

// An anchor with neither a target nor an href still has to count as a link, so it gets the
// one-character mark "\x01" instead of an empty string.
QString LinkTargetOf(const QTextCharFormat& f)
{
    QString target = f.stringProperty(PropLinkTarget);
    if (target.isEmpty() && f.isAnchor()) target = f.anchorHref();
    if (target.isEmpty() && f.isAnchor()) target = QStringLiteral("\x01");
    return target;
}

int NumberingOfStyle(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return 1;
    case QTextListFormat::ListDecimal: return 2;
    case QTextListFormat::ListLowerAlpha: return 3;
    case QTextListFormat::ListUpperAlpha: return 4;
    case QTextListFormat::ListLowerRoman: return 5;
    case QTextListFormat::ListUpperRoman: return 6;
    default: return 0;
    }
}

// Not a full inverse of NumberingOfStyle: a circle or square goes out as 1 and comes back as a
// disc.
QTextListFormat::Style StyleOfNumbering(int numbering)
{
    switch (numbering) {
    case 1: return QTextListFormat::ListDisc;
    case 3: return QTextListFormat::ListLowerAlpha;
    case 4: return QTextListFormat::ListUpperAlpha;
    case 5: return QTextListFormat::ListLowerRoman;
    case 6: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDecimal;
    }
}

} // namespace rtf
