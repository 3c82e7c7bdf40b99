#pragma once
// A flat tool button that shows a colour and drops down a palette of 20 colours (4 columns by 5
// rows) with an "Other" button for the colour dialog. Setting or picking a colour that differs
// from the shown one raises ColorChanged; a released mouse button raises MouseUp, which its owner
// uses for "automatic" on the right button.
#include "platform/values/TColor.h"

#include <QToolButton>
#include <array>

class QMenu;

class TColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr);

    // The palette, column by column, each column from top to bottom.
    static const std::array<TColor, 20>& Palette();
    static constexpr int PaletteColumns = 4;
    static constexpr int PaletteRows = 5;

    TColor Color() const { return FColor; }
    // Shows color; raises ColorChanged when it differs from the shown one.
    void SetColor(TColor color);

    // The theme icon drawn above the colour strip; without one the whole face shows the colour.
    void SetIconName(const QString& name);

    // What a click on a palette swatch does: the colour is taken when it differs.
    void Pick(TColor color);
    // What the "Other" button does: the colour dialog, starting from the shown colour.
    void ChooseOther();

    // The drop-down palette, built when first opened or asked for.
    QMenu* PaletteMenu();

signals:
    void ColorChanged(TColor color);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void BuildPalette();
    void UpdateFace();

    TColor FColor = clBlack;
    QString FIconName;
    QMenu* FMenu = nullptr;
    bool FPaletteBuilt = false;
};
