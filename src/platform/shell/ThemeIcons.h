#pragma once
// Icons from the desktop's icon theme by their freedesktop names, with Breeze as the fallback
// theme, so every button has an icon on any desktop.
#include <QIcon>
#include <QString>

// Sets the fallback theme (and the theme itself where the desktop names none). Idempotent.
void InstallIconTheme();

// An icon by its name. "base+badge" draws the badge icon small in the lower right corner of the
// base icon, for commands that would otherwise share a picture. Null when neither the theme nor
// the style has the icon.
QIcon ThemeIcon(const QString& spec);
