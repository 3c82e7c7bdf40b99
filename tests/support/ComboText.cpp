/*
 * Measures the text in the box's own font against the edit field the style gives for its present
 * size; an exact fit counts as whole.
 */
#include "ComboText.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace testsupport {
bool ComboShowsWhole(const QComboBox* box, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = text;
    option.rect = box->rect();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    return box->fontMetrics().horizontalAdvance(text) <= field.width();
}
}
