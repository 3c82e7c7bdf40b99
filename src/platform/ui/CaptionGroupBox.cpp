/*
 * Lets the current style draw the whole group box and, while the highlight flag is set, hands it
 * blue as the caption colour.
 */
#include "platform/ui/CaptionGroupBox.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

TCaptionGroupBox::TCaptionGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void TCaptionGroupBox::SetCaptionHighlighted(bool on)
{
    if (FHighlighted == on)
        return;
    FHighlighted = on;
    update();
}

QColor TCaptionGroupBox::CaptionColor() const
{
    return FHighlighted ? QColor(Qt::blue) : palette().color(QPalette::WindowText);
}

void TCaptionGroupBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    if (FHighlighted) {
        // Styles take the caption colour from one or the other.
        option.textColor = CaptionColor();
        // The option carries its own copy of the palette, so the widget's palette and the controls
        // inside keep their colours.
        option.palette.setColor(QPalette::WindowText, option.textColor);
    }
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
