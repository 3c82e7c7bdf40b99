/*
 * Sends hand-made events with QCoreApplication::sendEvent and checks which of them arrive while a
 * TInputBlock on a window lives. Recording widgets serve as targets for input and for other
 * events, and signal spies on actions do the same for shortcuts. The input and shortcut tests
 * repeat their sends once the block is destroyed, so a held event is shown to be the block's doing
 * and not a fault of the event itself.
 */
#include "platform/ui/InputBlock.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// A widget that notes each event that gets to it (drags only go to widgets that take drops).
struct TRecorder : QWidget {
    explicit TRecorder(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }
    QList<QEvent::Type> Seen;
    // The type is noted before QWidget::event runs, so an event the widget then ignores still
    // counts as arrived. One stopped on the way, as by an event filter, never gets here.
    bool event(QEvent* e) override
    {
        Seen << e->type();
        return QWidget::event(e);
    }
};

struct TEventCase {
    const char* Name;
    // A factory rather than a ready event: delivery changes an event's accepted flag, so each send
    // needs a fresh one.
    std::function<std::unique_ptr<QEvent>()> Make;
};

QMimeData* FileUrl()
{
    // A drag event keeps only the pointer to its data and does not own it, so the data has to
    // outlive every event made from it.
    static QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/dropped.mc2"))});
    return &data;
}

const QList<TEventCase>& InputEvents()
{
    static const QList<TEventCase> cases = {
        {"key press", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); }},
        {"key release", [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"); }},
        {"shortcut check", [] { return std::make_unique<QKeyEvent>(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier); }},
        {"mouse press", [] { return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }},
        {"mouse release", [] { return std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier); }},
        {"double click", [] { return std::make_unique<QMouseEvent>(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); }},
        {"mouse move", [] { return std::make_unique<QMouseEvent>(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier); }},
        {"wheel", [] { return std::make_unique<QWheelEvent>(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false); }},
        {"context menu", [] { return std::make_unique<QContextMenuEvent>(QContextMenuEvent::Mouse, QPoint(2, 2)); }},
        {"drag enter", [] { return std::make_unique<QDragEnterEvent>(QPoint(2, 2), Qt::CopyAction, FileUrl(), Qt::LeftButton, Qt::NoModifier); }},
    };
    return cases;
}
} // namespace

class TestInputBlock : public QObject {
    Q_OBJECT
private slots:
    // Every kind of input to the window, its controls or its popups is held back while the block
    // lives; a dialog the window owns and another window take it all.
    void InputReachesOnlyOtherWindows()
    {
        QWidget window;
        TRecorder inWindow(&window);
        TRecorder popup(&window);
        // The flag makes the popup a window of its own although its parent stays the same. For
        // inPopup, window() therefore gives the popup, and only the parent chain leads on to the
        // blocked window.
        popup.setWindowFlags(Qt::Popup);
        TRecorder inPopup(&popup);
        QDialog dialog(&window);
        TRecorder inDialog(&dialog);
        QWidget other;
        TRecorder inOther(&other);
        struct Target { const char* Name; TRecorder* Widget; bool Blocked; };
        const Target targets[] = {{"control", &inWindow, true}, {"popup", &popup, true}, {"control in popup", &inPopup, true},
                                  {"dialog's control", &inDialog, false}, {"other window", &inOther, false}};
        // Pass 0 runs with the block and pass 1 with a null pointer. Ten events go to five targets
        // in each pass: the first must hold back 30 of the 50, the second none.
        for (int pass = 0; pass < 2; ++pass) {
            std::unique_ptr<TInputBlock> block;
            if (pass == 0)
                block = std::make_unique<TInputBlock>(&window);
            for (const TEventCase& c : InputEvents()) {
                for (const Target& t : targets) {
                    const QString where = QStringLiteral("%1 to %2%3").arg(c.Name, t.Name, block ? "" : " after the block");
                    std::unique_ptr<QEvent> e = c.Make();
                    // Qt passes an ignored key or mouse event on to the parent, so popup may
                    // already have noted what was sent to inPopup. Clearing just before the send
                    // leaves only this delivery to judge.
                    t.Widget->Seen.clear();
                    QCoreApplication::sendEvent(t.Widget, e.get());
                    const bool held = block && t.Blocked;
                    // Arrived and held must differ: a key press to the popup in pass 0 is held, so
                    // its type must be missing from Seen; in pass 1 it must be there.
                    QVERIFY2(t.Widget->Seen.contains(e->type()) != held, qPrintable(where));
                    if (held && e->type() == QEvent::ShortcutOverride)
                        QVERIFY2(e->isAccepted(), "the key is taken, so no shortcut fires");
                    if (held && e->type() == QEvent::DragEnter)
                        QVERIFY2(!e->isAccepted(), "the drag is refused");
                }
            }
        }
    }

    // A shortcut goes to its action: the window's own do not fire, a dialog's do.
    void ShortcutsOfTheWindowDoNotFire()
    {
        QWidget window;
        QDialog dialog(&window);
        auto* own = new QAction(&window);
        auto* dialogs = new QAction(&dialog);
        QSignalSpy ownFired(own, &QAction::triggered), dialogFired(dialogs, &QAction::triggered);
        {
            TInputBlock block(&window);
            for (QAction* a : {own, dialogs}) {
                // QAction triggers on a shortcut event sent straight to it, without comparing the
                // key sequence, so neither action needs a shortcut set.
                QShortcutEvent e(QKeySequence(Qt::CTRL | Qt::Key_S), 0);
                QCoreApplication::sendEvent(a, &e);
            }
            QCOMPARE(ownFired.count(), 0);
            QCOMPARE(dialogFired.count(), 1);
        }
        // The block went with the scope above. The same kind of event now takes the count from 0
        // to 1.
        QShortcutEvent e(QKeySequence(Qt::CTRL | Qt::Key_S), 0);
        QCoreApplication::sendEvent(own, &e);
        QCOMPARE(ownFired.count(), 1);
    }

    // Events that are not input pass, so the window still paints and lays out.
    void OtherEventsPass()
    {
        QWidget window;
        TRecorder inWindow(&window);
        TInputBlock block(&window);
        const std::function<std::unique_ptr<QEvent>()> make[] = {
            [] { return std::make_unique<QPaintEvent>(QRect(0, 0, 2, 2)); },
            [] { return std::make_unique<QResizeEvent>(QSize(20, 20), QSize(10, 10)); },
            [] { return std::make_unique<QFocusEvent>(QEvent::FocusIn); },
            [] { return std::make_unique<QEnterEvent>(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2)); },
            [] { return std::make_unique<QEvent>(QEvent::LayoutRequest); },
        };
        for (const auto& m : make) {
            std::unique_ptr<QEvent> e = m();
            inWindow.Seen.clear();
            QCoreApplication::sendEvent(&inWindow, e.get());
            QVERIFY2(inWindow.Seen.contains(e->type()), qPrintable(QString::number(int(e->type()))));
        }
    }
};

QTEST_MAIN(TestInputBlock)
#include "test_inputblock.moc"
