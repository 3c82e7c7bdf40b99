#include "platform/shell/ThemeIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>
#include <array>
#include <iterator>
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

namespace {
// The sizes a badged icon offers: the bars' and menus' and the larger ones some dialogs ask for.
constexpr int BadgedSizes[] = {16, 22, 24, 32, 48};
constexpr int BadgedSizeCount = int(std::size(BadgedSizes));

QPixmap BadgedPixmap(const QIcon& base, const QIcon& badge, int size)
{
    QPixmap pm = base.pixmap(size, size);
    pm.setDevicePixelRatio(1);
    if (pm.isNull())
        return pm;
    QPainter p(&pm);
    const int b = size * 5 / 8;
    p.drawPixmap(size - b, size - b, badge.pixmap(b, b));
    p.end();
    return pm;
}

// A badged icon draws a size only when it is first asked for: each size costs two pictures
// rendered, most sizes are never shown, and many of these icons are in menus only. The sizes drawn
// so far form a pixmap icon that answers every request, so scaling and the disabled look are Qt's
// own. Qt picks the smallest size that covers the request, else the largest; that size is drawn
// before the request is answered, so the answer is the one an icon with every size would give.
// A base that gives any size smaller than asked (a theme of fixed sizes, a screen that scales)
// gets every size drawn, in order, as that icon had them: its sizes then repeat, and Qt's choice
// among equal sizes is its own.
class TBadgedIconEngine : public QIconEngine {
public:
    TBadgedIconEngine(const QIcon& base, const QIcon& badge) : FBase(base), FBadge(badge) {}

    QIconEngine* clone() const override { return new TBadgedIconEngine(*this); }
    QString key() const override { return QStringLiteral("TBadgedIconEngine"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        For(rect.size() * dpr).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return For(size).pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A pixmap icon's answer is the size of the pixmap it gives.
        return For(size).pixmap(size, 1.0, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        DrawAll();
        return FDrawn.availableSizes(mode, state);
    }
    bool isNull() override
    {
        // Asked as soon as a tool button is laid out; a size is drawn wherever the base gives
        // a picture, so the base's pictures answer without drawing a badge.
        for (int size : BadgedSizes)
            if (!FBase.pixmap(size, size).isNull())
                return false;
        return true;
    }

private:
    const QPixmap& Draw(int i)
    {
        if (!FDone[i]) {
            FDone[i] = true;
            FPixmaps[i] = BadgedPixmap(FBase, FBadge, BadgedSizes[i]);
        }
        return FPixmaps[i];
    }
    void DrawAll()
    {
        if (FAll)
            return;
        FAll = true;
        FDrawn = QIcon();
        for (int i = 0; i < BadgedSizeCount; ++i)
            if (!Draw(i).isNull())
                FDrawn.addPixmap(FPixmaps[i]);
    }
    const QIcon& For(const QSize& request)
    {
        if (!FChecked) {
            FChecked = true;
            // The base's own pictures say whether it gives every size in full (its actual
            // sizes are no help: a theme's scalable picture in a folder of one size reports that
            // size). Only the badges are left for later.
            for (int size : BadgedSizes)
                if (FBase.pixmap(size, size).size() != QSize(size, size)) {
                    DrawAll();
                    break;
                }
        }
        if (FAll)
            return FDrawn;
        const qint64 area = qint64(request.width()) * request.height();
        int i = 0;
        while (i < BadgedSizeCount - 1 && qint64(BadgedSizes[i]) * BadgedSizes[i] < area)
            ++i;
        if (!FInIcon[i]) {
            const QPixmap& pm = Draw(i);
            if (pm.size() != QSize(BadgedSizes[i], BadgedSizes[i])) {
                DrawAll();
            } else {
                FDrawn.addPixmap(pm);
                FInIcon[i] = true;
            }
        }
        return FDrawn;
    }

    QIcon FBase;
    QIcon FBadge;
    std::array<QPixmap, BadgedSizeCount> FPixmaps;
    std::array<bool, BadgedSizeCount> FDone{};
    std::array<bool, BadgedSizeCount> FInIcon{};
    QIcon FDrawn;
    bool FAll = false;
    bool FChecked = false;
};
} // namespace

QIcon ThemeIcon(const QString& spec)
{
    if (spec.isEmpty())
        return {};
    const int plus = spec.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return NamedIcon(spec);
    const QIcon base = NamedIcon(spec.left(plus));
    const QIcon badge = NamedIcon(spec.mid(plus + 1));
    if (base.isNull() || badge.isNull())
        return base.isNull() ? badge : base;
    return QIcon(new TBadgedIconEngine(base, badge));
}
