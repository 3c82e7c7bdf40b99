/*
 * Keeps one colour value and draws it as the button's icon, as a full swatch or as a strip over a
 * theme icon. A swatch click and the colour dialog both end in SetColor, which redraws the face
 * and raises ColorChanged only for a different value. The menu is attached at construction, but
 * its contents are made once, on the first opening or PaletteMenu call.
 */
#include "platform/ui/ColorButton.h"

#include "platform/shell/ThemeIcons.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// System colours are resolved against the application's palette, so a palette set on one button
// does not change them.
QColor Shown(TColor c) { return ColorToQColor(c, QApplication::palette()); }

QPixmap SwatchPixmap(const QColor& color, const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The fill leaves the outermost pixels to the border: at 16 by 16 it covers 1 to 14, and the
    // border runs along 0 and 15.
    p.fillRect(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1), color);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    return pm;
}

} // namespace

const std::array<TColor, 20>& TColorButton::Palette()
{
    // 0x00BBGGRR, column by column.
    static const std::array<TColor, 20> colors = {
        0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xBFD7BF,
        0x000000, 0x00007F, 0x007F00, 0x7F0000, 0xEFBF9F,
        0xBFBFBF, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0xEFF7FF,
        0x7F7F7F, 0x007F7F, 0x7F7F00, 0x7F007F, 0x9F9F9F,
    };
    return colors;
}

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setPopupMode(QToolButton::InstantPopup);
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("ColorPalette"));
    // Its swatches are made when it first opens: a window with several of these buttons shows
    // sooner.
    connect(FMenu, &QMenu::aboutToShow, this, &TColorButton::BuildPalette);
    setMenu(FMenu);
    UpdateFace();
}

QMenu* TColorButton::PaletteMenu()
{
    BuildPalette();
    return FMenu;
}

void TColorButton::BuildPalette()
{
    // aboutToShow comes at every opening; the flag keeps a second panel from being added.
    if (FPaletteBuilt)
        return;
    FPaletteBuilt = true;
    auto* panel = new QWidget(FMenu);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const auto& colors = Palette();
    for (int i = 0; i < int(colors.size()); ++i) {
        const TColor c = colors[size_t(i)];
        auto* swatch = new QToolButton(panel);
        swatch->setObjectName(QStringLiteral("Swatch%1").arg(i));
        swatch->setAutoRaise(true);
        swatch->setIconSize(QSize(16, 16));
        swatch->setIcon(QIcon(SwatchPixmap(Shown(c), QSize(16, 16))));
        swatch->setToolTip(Shown(c).name().toUpper());
        connect(swatch, &QToolButton::clicked, this, [this, c] {
            FMenu->close();
            Pick(c);
        });
        // Fills downwards first: index 7 goes to row 7 % 5 = 2, column 7 / 5 = 1.
        grid->addWidget(swatch, i % PaletteRows, i / PaletteRows);
    }
    outer->addLayout(grid);
    auto* other = new QPushButton(QStringLiteral("&Other"), panel);
    other->setObjectName(QStringLiteral("Other"));
    connect(other, &QPushButton::clicked, this, [this] {
        FMenu->close();
        ChooseOther();
    });
    outer->addWidget(other);
    auto* action = new QWidgetAction(FMenu);
    action->setDefaultWidget(panel);
    FMenu->addAction(action);
}

void TColorButton::SetColor(TColor color)
{
    // Values are compared, not looks: a system colour and a plain one that appear the same still
    // differ. FColor is stored before the signal, so a receiver reading Color() gets the new
    // value.
    if (color == FColor)
        return;
    FColor = color;
    UpdateFace();
    emit ColorChanged(FColor);
}

void TColorButton::SetIconName(const QString& name)
{
    FIconName = name;
    UpdateFace();
}

void TColorButton::Pick(TColor color) { SetColor(color); }

void TColorButton::ChooseOther()
{
    // Works on a copy, so cancelling leaves FColor as it was. A system colour starts as the RGB it
    // shows now, and accepting the dialog replaces it with a fixed colour.
    TColor c = IsSystemColor(FColor) ? QColorToColor(Shown(FColor)) : FColor;
    if (Dialogs().ChooseColor(c))
        SetColor(c);
}

void TColorButton::UpdateFace()
{
    const QSize size = iconSize().isValid() ? iconSize() : QSize(16, 16);
    const QColor color = Shown(FColor);
    const QIcon themed = FIconName.isEmpty() ? QIcon() : ThemeIcon(FIconName);
    if (themed.isNull()) {
        setIcon(QIcon(SwatchPixmap(color, size)));
        return;
    }
    // The theme's picture with the colour as a strip along its foot.
    const qreal dpr = devicePixelRatioF();
    QPixmap pm = themed.pixmap(size, dpr);
    pm.setDevicePixelRatio(dpr);
    QPainter p(&pm);
    // A quarter of the height but at least 3: height 16 gives a strip of 4 starting at y 12,
    // height 8 gives 3.
    const int strip = qMax(3, size.height() / 4);
    const QRect r(0, size.height() - strip, size.width(), strip);
    p.fillRect(r, color);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(pm));
}

void TColorButton::mousePressEvent(QMouseEvent* e)
{
    // The right button opens nothing, but its release belongs to this button.
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    QToolButton::mousePressEvent(e);
}

void TColorButton::mouseReleaseEvent(QMouseEvent* e)
{
    const Qt::MouseButton button = e->button();
    const Qt::KeyboardModifiers modifiers = e->modifiers();
    const QPoint pos = e->position().toPoint();
    QToolButton::mouseReleaseEvent(e);
    // Sent for every button, the left included, once the base class has handled the release; pos
    // is in the button's own coordinates.
    emit MouseUp(button, modifiers, pos);
}

void TColorButton::changeEvent(QEvent* e)
{
    QToolButton::changeEvent(e);
    // System colours follow the palette.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange)
        UpdateFace();
}
