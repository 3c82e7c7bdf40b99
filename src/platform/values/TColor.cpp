/*
 * Converts between the stored colour number and QColor. System colours are looked up in the
 * palette by the index in their low byte, so they follow the theme, and converting back yields a
 * plain colour rather than an index.
 */
#include "platform/values/TColor.h"

QColor ColorToQColor(TColor c, const QPalette& palette)
{
    const std::uint32_t v = static_cast<std::uint32_t>(c);
    if (IsSystemColor(c)) {
        switch (v & 0xFFu) {
        case 1: return palette.color(QPalette::Window);            // desktop
        case 5: return palette.color(QPalette::Base);              // window
        case 8: return palette.color(QPalette::Text);              // window text
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);           // button face
        case 18: return palette.color(QPalette::ButtonText);
        case 17: return palette.color(QPalette::Disabled, QPalette::Text); // grey text
        case 23: return palette.color(QPalette::ToolTipText);
        case 24: return palette.color(QPalette::ToolTipBase);
        case 4: return palette.color(QPalette::Window);            // menu
        case 7: return palette.color(QPalette::WindowText);        // menu text
        case 9: return palette.color(QPalette::ButtonText);        // caption text
        // Indexes without a case of their own, such as clScrollBar's 0, take the window colour.
        default: return palette.color(QPalette::Window);
        }
    }
    // Red sits in the low byte: 0xFF0000 gives red 0, green 0 and blue 255.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    // Red 255, green 128 and blue 0 pack to 0x0080FF.
    return static_cast<TColor>(std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8) |
                               (std::uint32_t(rgb.blue()) << 16));
}
