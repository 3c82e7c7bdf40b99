#include "platform/ui/InputBlock.h"

#include <QApplication>
#include <QEvent>

TInputBlock::TInputBlock(QWidget* window) : FWindow(window) { qApp->installEventFilter(this); }

TInputBlock::~TInputBlock() { qApp->removeEventFilter(this); }

bool TInputBlock::Covers(const QWidget* widget) const
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == FWindow)
            return true;
        // A menu or a list dropped down from a control belongs to the control's window; any
        // other window (a dialog, even one the window owns) is a window of its own.
        if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            return false;
    }
    return false;
}

bool TInputBlock::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride: case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: case QEvent::Wheel: case QEvent::ContextMenu:
    case QEvent::DragEnter: case QEvent::DragMove: case QEvent::Drop:
    case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd:
    case QEvent::TabletPress: case QEvent::TabletMove: case QEvent::TabletRelease:
    case QEvent::Gesture: case QEvent::NativeGesture:
        break;
    default:
        return false;
    }
    // The window system's window hands each event on to a widget: that one decides. A shortcut
    // goes to its action or shortcut object: it counts for the widget that owns it.
    if (watched->isWindowType())
        return false;
    QObject* owner = watched;
    while (owner && !owner->isWidgetType())
        owner = owner->parent();
    if (!Covers(static_cast<QWidget*>(owner)))
        return false;
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();   // taken by the focused control: no shortcut fires, the key is dropped next
    else if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
        event->ignore();   // the drag is refused here, so no drop follows
    return true;
}
