#pragma once
// What a combo box shows of its current text.
#include <QString>

class QComboBox;

namespace testsupport {
// True when text fits into the box's text field as the style lays it out at the box's width.
bool ComboShowsWhole(const QComboBox* box, const QString& text);
}
