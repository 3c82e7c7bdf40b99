#pragma once
// One font value for files, settings, dialogs and controls. The name is kept verbatim even when
// another face has to draw it, so a document written back keeps the font its author chose.
#include "platform/values/TColor.h"
#include <QFont>
#include <QString>

enum TFontStyleBit : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFontValue {
    QString Name = QStringLiteral("MS Sans Serif");
    int Size = 8;            // points
    int Style = 0;           // TFontStyleBit bits
    TColor Color = clWindowText;

    bool Bold() const { return Style & fsBold; }
    bool Italic() const { return Style & fsItalic; }
    bool Underline() const { return Style & fsUnderline; }
    bool StrikeOut() const { return Style & fsStrikeOut; }

    // A QFont for drawing; the size in points, the family falling back as Qt decides.
    QFont ToQFont() const;
    static TFontValue FromQFont(const QFont& f, TColor color = clWindowText);
    bool operator==(const TFontValue&) const = default;
};
