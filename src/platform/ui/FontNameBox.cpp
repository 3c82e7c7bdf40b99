#include "platform/ui/FontNameBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

TFontNameBox::TFontNameBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, &TFontNameBox::Activated);
}

void TFontNameBox::Activated()
{
    // The closed box's keyboard search reports its finds as activations too.
    if (FInKey) {
        FTyping = true;
        return;
    }
    FTyping = false;
    emit NameChosen();
}

void TFontNameBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (FTyping && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        FTyping = false;
        event->accept();
        emit NameChosen();
        return;
    }
    if (FTyping && key == Qt::Key_Escape) {
        FTyping = false;
        event->accept();
        return;
    }
    FInKey = true;
    QComboBox::keyPressEvent(event);
    FInKey = false;
}

void TFontNameBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Only a move to another control of this window is leaving the box: its own list, a message
    // box or another program taking the focus is not.
    QWidget* now = QApplication::focusWidget();
    if (FTyping && now && now != this && !isAncestorOf(now) && now->window() == window()) {
        FTyping = false;
        emit NameChosen();
    }
}
