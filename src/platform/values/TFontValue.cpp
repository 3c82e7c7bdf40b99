/*
 * Translates a stored font value to a QFont and back; the colour travels separately, since a QFont
 * has none.
 */
#include "platform/values/TFontValue.h"

QFont TFontValue::ToQFont() const
{
    QFont f(Name);
    if (Size > 0)
        f.setPointSize(Size);
    f.setBold(Bold());
    f.setItalic(Italic());
    f.setUnderline(Underline());
    f.setStrikeOut(StrikeOut());
    return f;
}

TFontValue TFontValue::FromQFont(const QFont& f, TColor color)
{
    TFontValue v;
    v.Name = f.family();
    // A font sized in pixels reports a point size of -1, so 8 is stored.
    v.Size = f.pointSize() > 0 ? f.pointSize() : 8;
    v.Style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
              (f.strikeOut() ? fsStrikeOut : 0);
    v.Color = color;
    return v;
}
