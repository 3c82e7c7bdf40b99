#pragma once
// Character and paragraph attributes as the RTF words see them, shared by the reader and the writer.
#include <QTextFormat>

namespace rtf {

// Vertical position of characters: none, subscript, superscript (the old control's order).
enum VerticalPosition { VertNone = 0, VertSub = 1, VertSuper = 2 };

inline int VerticalOf(const QTextCharFormat& f)
{
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript: return VertSub;
    case QTextCharFormat::AlignSuperScript: return VertSuper;
    default: return VertNone;
    }
}

// The font name a character format names, or empty when it names none.
QString FamilyOf(const QTextCharFormat& f);

// The HYPERLINK target of a character, empty when it is no link; a link without a target of its own
// gives "\x01" so the writer uses its text.
QString LinkTargetOf(const QTextCharFormat& f);

} // namespace rtf
