/*
 * Puts icon names into pictures from the desktop's icon theme, with Breeze behind it and the
 * widget style's standard pictures as the last resort. InstallIconTheme adjusts QIcon's global
 * search paths and theme names, on which later ThemeIcon lookups rely. ThemeIcon splits a spec at
 * its first plus sign, looks up each half through NamedIcon and paints the two together.
 */
#include "platform/shell/ThemeIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>
#include <map>

void InstallIconTheme()
{
    // Some platform plugins (offscreen, minimal) name no icon folders; the desktop's are the
    // "icons" folders of the data folders.
    QStringList paths = QIcon::themeSearchPaths();
    const int before = int(paths.size());
    for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory))
        if (!paths.contains(dir))
            paths << dir;
    // The list only grows here, so an unchanged size means no folder was added and the paths need
    // no setting.
    if (paths.size() != before)
        QIcon::setThemeSearchPaths(paths);
    if (QIcon::fallbackThemeName() != QLatin1String("breeze"))
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    // A theme the desktop has chosen is kept. Only an empty name or hicolor, the bare base theme
    // other themes fall back on, is replaced.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
}

namespace {
QIcon NamedIcon(const QString& name)
{
    QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull())
        return icon;
    // Without any icon theme the style's own set still covers the commonest ones.
    static const std::map<QString, QStyle::StandardPixmap> standard = {
        {QStringLiteral("document-new"), QStyle::SP_FileIcon},
        {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("go-up"), QStyle::SP_ArrowUp},
        {QStringLiteral("go-down"), QStyle::SP_ArrowDown},
        {QStringLiteral("go-previous"), QStyle::SP_ArrowLeft},
        {QStringLiteral("go-next"), QStyle::SP_ArrowRight},
        {QStringLiteral("edit-delete"), QStyle::SP_TrashIcon},
        {QStringLiteral("help-contents"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("list-add"), QStyle::SP_FileDialogNewFolder},
    };
    const auto it = standard.find(name);
    if (it != standard.end())
        return QApplication::style()->standardIcon(it->second);
    return {};
}
}

QIcon ThemeIcon(const QString& spec)
{
    if (spec.isEmpty())
        return {};
    const int plus = spec.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return NamedIcon(spec);
    const QIcon base = NamedIcon(spec.left(plus));
    const QIcon badge = NamedIcon(spec.mid(plus + 1));
    // With one half missing the other serves alone; with both missing the result is a null icon.
    if (base.isNull() || badge.isNull())
        return base.isNull() ? badge : base;
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pm = base.pixmap(size, size);
        pm.setDevicePixelRatio(1);
        if (pm.isNull())
            continue;
        QPainter p(&pm);
        // Integer division rounds down: size 16 gives b = 10 at offset 6, size 22 gives b = 13 at
        // offset 9.
        const int b = size * 5 / 8;
        p.drawPixmap(size - b, size - b, badge.pixmap(b, b));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
