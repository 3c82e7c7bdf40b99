#pragma once
// A colour as the files and settings store it: 0x00BBGGRR, or 0x80000000 | index for a system colour.
#include <QColor>
#include <QPalette>
#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clSystemFlag = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = clSystemFlag | 0;
constexpr TColor clBackground = clSystemFlag | 1;
constexpr TColor clWindow = clSystemFlag | 5;
constexpr TColor clWindowText = clSystemFlag | 8;
constexpr TColor clHighlight = clSystemFlag | 13;
constexpr TColor clHighlightText = clSystemFlag | 14;
constexpr TColor clBtnFace = clSystemFlag | 15;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

inline bool IsSystemColor(TColor c) { return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0x80000000u; }

// Resolves a system colour against the palette; a plain colour is taken as it stands.
QColor ColorToQColor(TColor c, const QPalette& palette);
// The stored form of a plain colour (alpha dropped).
TColor QColorToColor(const QColor& c);
