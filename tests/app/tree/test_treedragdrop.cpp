// Dragging a note onto another, with the drag's events built by hand (no QDrag, no event loop).
#include "TreeShapes.h"
#include "app/tree/NoteDrag.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QtTest>

namespace {

// Enter, move and drop at the centre of target; returns whether the drop was accepted.
bool DragOnto(TreeShapeFixture& f, const QMimeData* data, TTreeNode* target)
{
    // The events go to the viewport, and the centre of NodeRect is used as a position in it.
    // sendEvent runs the handlers before it returns, so no waiting is needed between the steps.
    QWidget* viewport = f.Form->Tree->viewport();
    const QPoint at = f.Form->Tree->NodeRect(target).center();
    // The enter has to come first: QApplication passes later moves and drops to the widget that
    // accepted the enter, so a refused drag leaves the drop event unaccepted.
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

} // namespace

// Each test plays both ends of a drag: TreeStartDrag supplies the data, hand-made events deliver
// it, and TreeEndDrag closes it where the test needs that. In shapes, commas part siblings,
// brackets hold children, a star marks an expanded note, and R names the unwritten root.
class TestTreeDragDrop : public QObject {
    Q_OBJECT
private slots:
    void Drops_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("after");   // same as shape: nothing may happen

        // A moves with its whole branch and its expanded states, and B opens to show its new
        // child.
        QTest::newRow("onto a sibling") << "A*(A1(X),A2*(Y)),B" << "A" << "B" << "B*(A*(A1(X),A2*(Y)))";
        // A drop on the present parent still counts as a move: A1 goes from first to last.
        QTest::newRow("onto its own parent") << "A*(A1,A2,A3)" << "A1" << "A" << "A*(A2,A3,A1)";
        // A loses its star because its last child has left it.
        QTest::newRow("onto the root") << "A*(A1),B" << "A1" << "R" << "A,B,A1";
        QTest::newRow("onto itself") << "A,B" << "A" << "A" << "A,B";
        // X lies below A, so accepting this would put A inside its own branch and cut both off
        // from the root.
        QTest::newRow("onto a descendant") << "A*(A1*(X)),B" << "A" << "X" << "A*(A1*(X)),B";
    }

    void Drops()
    {
        QFETCH(QString, shape);
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, after);
        TreeShapeFixture f;
        f.Build(shape);
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        // TreeStartDrag takes no argument: it drags the selected note, so the selection must be
        // made first.
        f.Nodes().SetSelected(f[dragged]);
        f.Form->Note->insertPlainText(QStringLiteral("typed"));
        // Cleared after the typing, so that a set flag below can come from the move alone.
        f.Form->Doc.Modified = false;
        f.Form->StatusActivity->setText(QStringLiteral("untouched"));
        f.Changing = 0;

        std::unique_ptr<QMimeData> data(f.Form->TreeStartDrag());
        QVERIFY(data);
        QCOMPARE(f.Form->Drag.Node, f[dragged]);
        // The returned acceptance is not used here; the tree and the form are compared instead.
        DragOnto(f, data.get(), f[target]);
        f.Form->TreeEndDrag();

        QCOMPARE(f.Shape(), after);
        const bool moved = after != shape;
        QCOMPARE(f.Form->Doc.Modified, moved);
        QCOMPARE(f.Form->StatusActivity->text(), moved ? QStringLiteral("Moving notes...") : QStringLiteral("untouched"));
        // The move keeps the selection and adds nothing to Changing, and the typed text survives,
        // so the note was not reloaded.
        QCOMPARE(f.SelectedName(), dragged);
        QCOMPARE(f.Changing, 0);
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("typed"));
        QCOMPARE(f.Form->Tree->DropTarget(), nullptr);
    }

    void OnlyThisDragIsTaken()
    {
        TreeShapeFixture f;
        f.Build("A,B");
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Nodes().SetSelected(f["A"]);
        std::unique_ptr<QMimeData> data(f.Form->TreeStartDrag());

        // Dragged text and a drag of another run of the program are not note moves.
        QMimeData text;
        // The text is the title of an existing note, so it must be refused for its format, not for
        // an unknown name.
        text.setText(QStringLiteral("B"));
        QVERIFY(!DragOnto(f, &text, f["B"]));
        QMimeData stranger;
        // The format is the right one here, so the refusal has to come from comparing the bytes.
        // Neither refusal may use up the drag started above, which still has to work below.
        stranger.setData(TMainForm::NoteDragMimeType, "0123456789abcdef");
        QVERIFY(!DragOnto(f, &stranger, f["B"]));
        QCOMPARE(f.Shape(), QStringLiteral("A,B"));
        QVERIFY(!f.Form->Doc.Modified);

        // The real one moves once; the same data dropped again moves nothing more.
        QVERIFY(DragOnto(f, data.get(), f["B"]));
        QCOMPARE(f.Shape(), QStringLiteral("B*(A)"));
        f.Nodes().SetSelected(f["B"]);
        // B is selected and could legally go under C, so data that wrongly followed the current
        // selection would change the shape.
        f.AddChild(f.Root(), "C");
        QVERIFY(!DragOnto(f, data.get(), f["C"]));
        QCOMPARE(f.Shape(), QStringLiteral("B*(A),C"));

        // A drag that ended without a drop is over too.
        f.Nodes().SetSelected(f["C"]);
        std::unique_ptr<QMimeData> cancelled(f.Form->TreeStartDrag());
        f.Form->TreeEndDrag();
        // C could be dropped on B, so what refuses it is the ended drag.
        QVERIFY(!DragOnto(f, cancelled.get(), f["B"]));
        QCOMPARE(f.Shape(), QStringLiteral("B*(A),C"));
    }

    // Passing over a note, then released below the last one: nothing is highlighted there and
    // nothing moves.
    void ReleaseOverEmptySpaceMovesNothing()
    {
        TreeShapeFixture f;
        f.Build("A,B");
        // Leaves room below B for the point 40 pixels under it; the two checks after it confirm
        // that the point is inside the viewport and over no note.
        f.Form->resize(600, 500);
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Nodes().SetSelected(f["A"]);
        f.Form->Doc.Modified = false;
        std::unique_ptr<QMimeData> data(f.Form->TreeStartDrag());
        QWidget* viewport = f.Form->Tree->viewport();
        const QPoint over = f.Form->Tree->NodeRect(f["B"]).center();
        const QPoint empty(over.x(), f.Form->Tree->NodeRect(f["B"]).bottom() + 40);
        QVERIFY(empty.y() < viewport->height());
        QCOMPARE(f.Form->Tree->GetNodeAt(empty), nullptr);
        // DragOnto uses one point for every event, so this drag, which changes place midway, is
        // built here.
        QDragEnterEvent enter(over, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QCOMPARE(f.Form->Tree->DropTarget(), f["B"]);
        QDragMoveEvent move(empty, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // No note is highlighted where a release moves nothing.
        QCOMPARE(f.Form->Tree->DropTarget(), nullptr);
        QDropEvent drop(QPointF(empty), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        f.Form->TreeEndDrag();
        QCOMPARE(f.Shape(), QStringLiteral("A,B"));
        QVERIFY(!f.Form->Doc.Modified);
        QCOMPARE(f.Form->Tree->DropTarget(), nullptr);
    }

    void DraggedNoteDeletedDuringTheDrag()
    {
        TreeShapeFixture f;
        f.Build("A,B");
        f.Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
        f.Nodes().SetSelected(f["A"]);
        std::unique_ptr<QMimeData> data(f.Form->TreeStartDrag());
        f.Nodes().Delete(f["A"]);
        // Deleting the note must clear the pointer at once, or the drop that follows would use a
        // freed node.
        QCOMPARE(f.Form->Drag.Node, nullptr);
        QVERIFY(!DragOnto(f, data.get(), f["B"]));
        QCOMPARE(f.Shape(), QStringLiteral("B"));
    }
};

QTEST_MAIN(TestTreeDragDrop)
#include "test_treedragdrop.moc"
