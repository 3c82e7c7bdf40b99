/*
 * Adds 140 to the title's width in the window's own font, made bold.
 */
#include "platform/ui/TitleWidth.h"

#include <QFontMetrics>
#include <QWidget>

int WholeTitleWidth(const QWidget& window)
{
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 140;
}
