/*
 * Watches the application's events and runs the pass when the loop is about to sleep. The event
 * filter marks the driver dirty, AboutToBlock then posts a single event to itself, and its
 * delivery runs the pass.
 */
#include "platform/ui/IdleDriver.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

namespace {
const QEvent::Type IdlePassEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

TIdleDriver::TIdleDriver(std::function<void()> pass, QObject* parent) : QObject(parent), FPass(std::move(pass))
{
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TIdleDriver::AboutToBlock);
}

TIdleDriver::~TIdleDriver()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

// With a pass started at level 1, events at level 1 are its own; a dialog it opens runs at level
// 2, and events there count as new.
bool TIdleDriver::InsideOwnPass() const
{
    // A modal loop opened by a pass runs at a deeper loop level; its events are the user's.
    return FPassDepth > 0 && QThread::currentThread()->loopLevel() <= FPassLoopLevel;
}

bool TIdleDriver::eventFilter(QObject* watched, QEvent* event)
{
    // Counting the driver's own event would make each pass call for another, and the loop would
    // never sleep.
    if (event->type() != IdlePassEvent && !InsideOwnPass())
        FDirty = true;
    return QObject::eventFilter(watched, event);
}

void TIdleDriver::AboutToBlock()
{
    if (!FDirty || FQueued || FSuspended > 0 || InsideOwnPass())
        return;
    FQueued = true;
    QCoreApplication::postEvent(this, new QEvent(IdlePassEvent), Qt::LowEventPriority);
}

bool TIdleDriver::event(QEvent* event)
{
    if (event->type() != IdlePassEvent)
        return QObject::event(event);
    FQueued = false;
    if (FSuspended > 0 || InsideOwnPass())
        return true;   // stays dirty; the next wait brings it back
    RunNow();
    return true;
}

void TIdleDriver::RunNow()
{
    const int outerLevel = FPassLoopLevel;
    FPassLoopLevel = QThread::currentThread()->loopLevel();
    ++FPassDepth;
    // Cleared before the pass, so that events in a modal loop the pass opens can mark it dirty
    // again.
    FDirty = false;
    ++FPasses;
    struct Restore {
        TIdleDriver* D; int Level;
        // The destructor restores depth and level even when the pass throws.
        ~Restore() { --D->FPassDepth; D->FPassLoopLevel = Level; }
    } restore{this, outerLevel};
    FPass();
}
