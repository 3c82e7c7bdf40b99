// The tree view over the node layer: selection and expansion mirrored both ways, in-place title
// editing, the custom draw events and painting, equal rows, and deep trees with a view attached.
#include "TreeTestUtil.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeModel.h"
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QtTest>
#include <memory>
#include <random>

using namespace treetest;

namespace {
// A shown tree with records, a callback log and a model tester.
struct ViewFixture {
    // Declared before the tree, so it outlives it: the callbacks set below append to this list
    // through the captured fixture.
    QStringList Log;
    // Held by pointer so that a test can destroy the tree early and look at what its destruction
    // did.
    std::unique_ptr<TMirTree> Tree = std::make_unique<TMirTree>();
    std::unique_ptr<QAbstractItemModelTester> Tester;

    // The order matters. FreeRecords comes before Build so that each record has a handler to free
    // it from the start, and the logging handlers come after Build, so the log does not hold the
    // events of the building itself.
    explicit ViewFixture(const QString& shape, bool show = true)
    {
        FreeRecords(*Tree->Items());
        Build(*Tree->Items(), shape);
        // Attached once the shape stands, so it watches the changes the test makes. In Fatal mode
        // a broken model rule aborts the run at the change that caused it.
        Tester = std::make_unique<QAbstractItemModelTester>(
            Tree->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        TTreeNodes* nodes = Tree->Items();
        // Called while Selected() is still the old node, so an entry reads "old>new", as in
        // "changing R>B". The bool is left alone, which lets the change through.
        nodes->OnChanging = [this, nodes](TTreeNode* n, bool&) {
            Log << "changing " + NameOf(nodes->Selected()) + ">" + NameOf(n);
        };
        nodes->OnChange = [this](TTreeNode* n) { Log << "change " + NameOf(n); };
        nodes->OnExpanded = [this](TTreeNode* n) { Log << "expanded " + NameOf(n); };
        nodes->OnCollapsed = [this](TTreeNode* n) { Log << "collapsed " + NameOf(n); };
        Tree->resize(240, 300);
        if (show) {
            Tree->show();
            QVERIFY(QTest::qWaitForWindowExposed(Tree.get()));
        }
    }
    // The tester watches the tree's model, so it goes first. Both resets are harmless after a test
    // has already reset them.
    ~ViewFixture()
    {
        Tester.reset();
        Tree.reset();
    }
    // Looks the node up by its current title on each call, so a renamed node answers only to its
    // new name. The result is null when no node has it, and the first in pre-order when several
    // do.
    TTreeNode* operator[](const QString& name) const { return Find(*Tree->Items(), name); }
    QModelIndex Index(const QString& name) const { return Tree->IndexOf((*this)[name]); }
    // In viewport coordinates, the ones the mouse helpers take; the value changes when the tree
    // scrolls or rows move, so it is asked for just before each use.
    QPoint Centre(const QString& name) const { return Tree->visualRect(Index(name)).center(); }
};

// The view shows exactly the layer's selection and expanded states.
QString CheckView(const TMirTree& tree, bool requireSelection = true)
{
    // Compares in three steps, expansion, current item and selected rows, then hands over to Check
    // for the layer and the model. An empty string means all agree.
    const TTreeNodes& nodes = *tree.Items();
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext()) {
        // Nodes under collapsed parents are compared too: the view must remember their state
        // although they are not on screen.
        if (tree.isExpanded(tree.IndexOf(n)) != n->Expanded())
            return "expanded state of " + n->Text();
    }
    // With nothing selected this must be an invalid index, which then has to equal the view's own
    // current index.
    const QModelIndex selected = tree.IndexOf(nodes.Selected());
    if (tree.currentIndex() != selected)
        return "current item " + NameOf(tree.NodeOf(tree.currentIndex()));
    // The current item and the selected rows are separate in Qt and can drift apart, so both are
    // compared: exactly one row for a selection, none without.
    const QModelIndexList rows = tree.selectionModel()->selectedRows();
    if (selected.isValid() ? rows != QModelIndexList{selected} : !rows.isEmpty())
        return "selected rows";
    return Check(nodes, requireSelection);
}

// The point is in widget pixels, the image in device pixels: at a ratio of 2, (10, 5) reads the
// image at (20, 10).
QColor PixelAt(const QImage& image, QPoint p) { return image.pixelColor(p * image.devicePixelRatio()); }

// The style may shade a fill by a step or two.
bool Near(const QColor& a, const QColor& b)
{
    // Each channel may differ by 3 at most: 0xC0 matches 0xBD but not 0xBC.
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}
}

// Qt Test runs the private slots in the order they are declared, with initTestCase once before the
// rest. Each test builds its own tree, so none relies on what another left behind.
class TestMirTree : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layerSelectionShows();
    void userSelection();
    void expansionBothWays();
    void branchIndicatorClick_data();
    void branchIndicatorClick();
    void movesKeepViewState();
    void randomOperationsKeepViewInStep();
    void editing();
    void titleEditorGivesUpWindowShortcuts();
    void drawEvents();
    void plainPainting();
    void lines();
    void selectionStaysHighlighted();
    void equalRowHeights();
    void updateSuspendsPainting();
    void dropTarget();
    void destructionFreesRecords();
    void deepTreeWithView();
};

void TestMirTree::initTestCase()
{
    // One fixed style keeps the pixel tests independent of the desktop's own.
    QApplication::setStyle("Fusion");
    QCOMPARE(Rec::Live, 0);
}

void TestMirTree::layerSelectionShows()
{
    // R starts collapsed with A, B and the leaves S0 to S99 below it, enough rows to run far past
    // the 300 pixel window once it opens.
    QString shape = "R(A(A1(A11)),B";
    for (int i = 0; i < 100; ++i)
        shape += QString(",S%1").arg(i);
    shape += ")";
    ViewFixture f(shape);
    QCOMPARE(CheckView(*f.Tree), QString());
    f.Log.clear();

    // Selecting a hidden node expands its ancestors in the layer and the view.
    QVERIFY(f.Tree->SetSelected(f["A11"]));
    // The question comes first, then the ancestors open from the outermost inwards, and the change
    // is reported last. R is the old selection although the test never selected it.
    QCOMPARE(f.Log, QStringList({"changing R>A11", "expanded R", "expanded A", "expanded A1", "change A11"}));
    QCOMPARE(CheckView(*f.Tree), QString());

    // Far down the list: the view scrolls to it.
    QVERIFY(f.Tree->SetSelected(f["S95"]));
    // The view may put off its layout and scrolling, so pending events run before the row's place
    // is read.
    QApplication::processEvents();
    QVERIFY(f.Tree->viewport()->rect().contains(f.Tree->visualRect(f.Index("S95"))));
    QCOMPARE(CheckView(*f.Tree), QString());

    // An empty selection is legal here, so the check is told not to demand one; selecting B
    // afterwards shows that the view recovers from it.
    QVERIFY(f.Tree->SetSelected(nullptr));
    QCOMPARE(CheckView(*f.Tree, false), QString());
    QVERIFY(f.Tree->SetSelected(f["B"]));
    QCOMPARE(CheckView(*f.Tree), QString());
}

void TestMirTree::userSelection()
{
    ViewFixture f("R*(A,B,C)");
    f.Log.clear();
    QTest::mouseClick(f.Tree->viewport(), Qt::LeftButton, {}, f.Centre("B"));
    QCOMPARE(NameOf(f.Tree->Selected()), QString("B"));
    QCOMPARE(f.Log, QStringList({"changing R>B", "change B"}));
    QCOMPARE(CheckView(*f.Tree), QString());

    f.Log.clear();
    // The click has put the view's current item on B, so Down has to land on C.
    f.Tree->setFocus();
    QTest::keyClick(f.Tree.get(), Qt::Key_Down);
    QCOMPARE(NameOf(f.Tree->Selected()), QString("C"));
    QCOMPARE(f.Log, QStringList({"changing B>C", "change C"}));
    QCOMPARE(CheckView(*f.Tree), QString());

    // Refused by OnChanging: the view goes back to the kept selection.
    f.Log.clear();
    // Replaces the fixture's handler, so from here on the log holds "refused" entries instead of
    // "changing" ones.
    f.Tree->Items()->OnChanging = [&](TTreeNode* n, bool& allow) {
        f.Log << "refused " + NameOf(n);
        allow = false;
    };
    QTest::mouseClick(f.Tree->viewport(), Qt::LeftButton, {}, f.Centre("A"));
    QTest::keyClick(f.Tree.get(), Qt::Key_Up);
    QCOMPARE(NameOf(f.Tree->Selected()), QString("C"));
    // The second entry proves the view went back after the first refusal: Up from C asks for B,
    // while Up from a current item left on A would have asked for R.
    QCOMPARE(f.Log, QStringList({"refused A", "refused B"}));
    QCOMPARE(CheckView(*f.Tree), QString());

    // Dragging the pressed mouse over other items leaves the selection where the click put it.
    f.Tree->Items()->OnChanging = nullptr;
    f.Log.clear();
    QTest::mousePress(f.Tree->viewport(), Qt::LeftButton, {}, f.Centre("A"));
    for (const char* name : {"B", "C"}) {
        const QPoint at = f.Centre(name);
        // Built by hand because the event must say that the left button is still held; without
        // that it would be a plain hover, not a drag.
        QMouseEvent move(QEvent::MouseMove, at, f.Tree->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Tree->viewport(), &move);
    }
    QTest::mouseRelease(f.Tree->viewport(), Qt::LeftButton, {}, f.Centre("C"));
    QCOMPARE(NameOf(f.Tree->Selected()), QString("A"));
    // One change for the whole gesture, from the press. No "changing" entry can appear, as
    // OnChanging is now empty.
    QCOMPARE(f.Log, QStringList({"change A"}));
    QCOMPARE(CheckView(*f.Tree), QString());

    // A click on empty space keeps the selection.
    QTest::mouseClick(f.Tree->viewport(), Qt::LeftButton, {}, QPoint(20, f.Tree->viewport()->height() - 5));
    QCOMPARE(CheckView(*f.Tree), QString());
}

void TestMirTree::expansionBothWays()
{
    ViewFixture f("R*(A*(A1,A2),B(B1))");
    // The pointer stays good through the test, since nothing here deletes a node.
    TTreeNode* a = f["A"];
    QCOMPARE(CheckView(*f.Tree), QString());

    // Layer to view.
    f["B"]->Expand(false);
    QVERIFY(f.Tree->isExpanded(f.Index("B")));
    f["B"]->Collapse(false);
    QVERIFY(!f.Tree->isExpanded(f.Index("B")));

    // View to layer, by the keyboard.
    QVERIFY(f.Tree->SetSelected(a));
    f.Log.clear();
    f.Tree->setFocus();
    // Left closes an open item, but on a closed one it would move to the parent. A therefore has
    // to be both selected and open at this point.
    QTest::keyClick(f.Tree.get(), Qt::Key_Left);
    QVERIFY(!a->Expanded());
    QCOMPARE(f.Log, QStringList({"collapsed A"}));
    QTest::keyClick(f.Tree.get(), Qt::Key_Right);
    QVERIFY(a->Expanded());
    QCOMPARE(f.Log, QStringList({"collapsed A", "expanded A"}));
    QCOMPARE(CheckView(*f.Tree), QString());

    // The view's own expand-all key.
    QVERIFY(f.Tree->SetSelected(f["R"]));
    // Closes A so that the key has work at both children; B is already closed. The key opens the
    // branch of the current item, which is why R was selected first.
    f["A"]->Collapse(false);
    QTest::keyClick(f.Tree.get(), Qt::Key_Asterisk);
    QVERIFY(a->Expanded() && f["B"]->Expanded());
    QCOMPARE(CheckView(*f.Tree), QString());
    QVERIFY(f.Tree->SetSelected(a));

    // OnCollapsing refuses: the view opens the node again.
    f.Tree->Items()->OnCollapsing = [](TTreeNode*, bool& allow) { allow = false; };
    QTest::keyClick(f.Tree.get(), Qt::Key_Left);
    // The layer's state alone would not show whether the view reopened the row; the CheckView that
    // follows compares the two.
    QVERIFY(a->Expanded());
    QCOMPARE(CheckView(*f.Tree), QString());
    f.Tree->Items()->OnCollapsing = nullptr;

    // A collapse in the view that hides the selection selects the collapsed node.
    QVERIFY(f.Tree->SetSelected(f["A2"]));
    f.Log.clear();
    f.Tree->collapse(f.Index("A"));
    QCOMPARE(NameOf(f.Tree->Selected()), QString("A"));
    // The collapse is finished and reported before the selection leaves the hidden A2 for A, so a
    // handler of the selection events already sees A closed.
    QCOMPARE(f.Log, QStringList({"collapsed A", "changing A2>A", "change A"}));
    QCOMPARE(CheckView(*f.Tree), QString());
}

void TestMirTree::branchIndicatorClick_data()
{
    QTest::addColumn<int>("indent");
    QTest::newRow("default") << 20;
    // An indent below the buttons' size still leaves them room: they show and take clicks.
    QTest::newRow("zero") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("wide") << 60;
}

void TestMirTree::branchIndicatorClick()
{
    QFETCH(int, indent);
    ViewFixture f("R*(A(A1),B)");
    f.Tree->SetIndent(indent);
    QCOMPARE(f.Tree->Indent(), indent);
    // Indent() gives back the value as set, while the view works with at least MinimumIndent: a
    // set 0 is still read as 0, but the columns are MinimumIndent wide.
    QCOMPARE(f.Tree->indentation(), std::max(indent, TMirTree::MinimumIndent));
    f.Log.clear();
    const QRect rect = f.Tree->visualRect(f.Index("A"));
    QVERIFY(rect.left() >= 2 * TMirTree::MinimumIndent);   // the root's column and A's own
    // The middle of the column just left of the title. With an indentation of 60 and a title
    // starting at 120, x is 90.
    const QPoint indicator(rect.left() - f.Tree->indentation() / 2, rect.center().y());
    QTest::mouseClick(f.Tree->viewport(), Qt::LeftButton, {}, indicator);
    QVERIFY(f["A"]->Expanded());
    // The whole log is compared, so a selection event caused by the click would fail here.
    QCOMPARE(f.Log, QStringList({"expanded A"}));
    QTest::mouseClick(f.Tree->viewport(), Qt::LeftButton, {}, indicator);
    QVERIFY(!f["A"]->Expanded());
    QCOMPARE(NameOf(f.Tree->Selected()), QString("R"));  // the click only toggled
    QCOMPARE(CheckView(*f.Tree), QString());
}

void TestMirTree::movesKeepViewState()
{
    ViewFixture f("R*(A*(A1*(A11),A2(A21)),B,C*(C1))");
    // The selected node lies two levels below A, so most of the moves carry it along inside a
    // branch rather than moving it directly.
    QVERIFY(f.Tree->SetSelected(f["A11"]));
    f.Log.clear();
    QCOMPARE(CheckView(*f.Tree), QString());

    // Nodes are named by title and looked up when their move comes, so the table needs no
    // pointers.
    struct Move {
        const char* Node;
        const char* Destination;
        TNodeAttachMode Mode;
    };
    const Move moves[] = {
        {"A", "C", naInsert},       {"A", "C1", naAddChild}, {"A1", "B", naAddChildFirst},
        {"A", "R", naAdd},          {"B", "A", naAddFirst},  {"A1", "A2", naAddChild},
        {"A", "A11", naAddChild},   // into its own branch: nothing
    };
    for (const Move& m : moves) {
        // Kept only as the failure message, to show the tree the failing move started from.
        const QString before = Shape(*f.Tree->Items(), true);
        f[m.Node]->MoveTo(f[m.Destination], m.Mode);
        QApplication::processEvents();  // let the view lay out again
        QCOMPARE(CheckView(*f.Tree), QString());
        QCOMPARE(NameOf(f.Tree->Selected()), QString("A11"));
        // "chang" matches both "changing" and "change". Expansion entries are allowed, because a
        // move may have to open the new parent to keep the selection in sight.
        QVERIFY2(f.Log.filter("chang").isEmpty(), qPrintable(before));
    }
    // A2 began closed and is open now because the selected A11 came to lie under it. C1 carries no
    // mark: it lost its only child when A moved on, and a leaf is never expanded.
    QCOMPARE(Shape(*f.Tree->Items(), true), QString("B,R*(C*(C1)),A*(A2*(A21,A1*(A11)))"));

    // A null parent stands for the top level.
    QVERIFY(f.Tree->Items()->Reorder(nullptr, {f["A"], f["B"], f["R"]}));
    QApplication::processEvents();
    QCOMPARE(CheckView(*f.Tree), QString());
    QCOMPARE(f.Tree->currentIndex(), f.Index("A11"));
    QVERIFY(f.Log.filter("chang").isEmpty());
}

void TestMirTree::randomOperationsKeepViewInStep()
{
    ViewFixture f("R*(A,B(B1,B2),C)");
    // The fixed seed makes a failing step come up again on the next run with the same library.
    std::mt19937 rng(77);
    for (int step = 0; step < 800; ++step) {
        // Only a refused Reorder gives false. A refused move is an expected outcome and passes as
        // true.
        QVERIFY(RandomOperation(*f.Tree->Items(), rng, step));
        // Between these steps the checks run with layout work still pending, so the view has to
        // agree in both conditions.
        if (step % 7 == 0)
            QApplication::processEvents();  // the view lays out now and then, as in use
        const QString problem = CheckView(*f.Tree);
        QVERIFY2(problem.isEmpty(), qPrintable(QString("step %1: %2").arg(step).arg(problem)));
    }
}

void TestMirTree::editing()
{
    ViewFixture f("R*(A,B)");
    TTreeNodes* nodes = f.Tree->Items();
    QStringList edits;
    bool allowEdit = true;
    // Reads allowEdit through a reference, so the test can switch refusals on and off later
    // without setting a new handler.
    nodes->OnEditing = [&](TTreeNode* n, bool& allow) {
        edits << "editing " + n->Text();
        allow = allowEdit;
    };
    nodes->OnEdited = [&](TTreeNode* n, QString& text) {
        edits << "edited " + n->Text() + ">" + text;
        text = text.toUpper();  // the handler may change what is taken
    };
    // Searched anew on every call, because the line edit exists only while a title is being
    // edited. The result is null when there is none.
    auto editor = [&]() { return f.Tree->viewport()->findChild<QLineEdit*>(); };

    // EditText selects the node and opens the editor with its title.
    f.Log.clear();
    f["A"]->EditText();
    QCOMPARE(NameOf(nodes->Selected()), QString("A"));
    QCOMPARE(f.Log, QStringList({"changing R>A", "change A"}));
    QVERIFY(f.Tree->IsEditing());
    QVERIFY(editor());
    QCOMPARE(editor()->text(), QString("A"));
    editor()->setText("first");
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_VERIFY(!f.Tree->IsEditing());  // the commit is queued
    QCOMPARE(edits, QStringList({"editing A", "edited A>first"}));
    // "first" was typed, but OnEdited turned it into "FIRST", and that is the title the node took.
    QCOMPARE(f["FIRST"], nodes->Selected());

    // Escape drops the edit without OnEdited.
    edits.clear();
    f["FIRST"]->EditText();
    QVERIFY(f.Tree->IsEditing());
    editor()->setText("dropped");
    QTest::keyClick(editor(), Qt::Key_Escape);
    QTRY_VERIFY(!f.Tree->IsEditing());
    // No "edited" entry follows, so the handler never saw the dropped text, and the lookup below
    // finds the old title still in place.
    QCOMPARE(edits, QStringList({"editing FIRST"}));
    QVERIFY(f["FIRST"]);

    // The edit key asks too; a refusal opens nothing.
    edits.clear();
    allowEdit = false;
    f.Tree->setFocus();
    QTest::keyClick(f.Tree.get(), Qt::Key_F2);
    QCOMPARE(edits, QStringList({"editing FIRST"}));
    QVERIFY(!f.Tree->IsEditing());
    f["B"]->EditText();
    QVERIFY(!f.Tree->IsEditing());
    allowEdit = true;
    // The same key that was refused above now opens the editor, so a refusal leaves nothing behind
    // that blocks the next attempt.
    QTest::keyClick(f.Tree.get(), Qt::Key_F2);
    QVERIFY(f.Tree->IsEditing());
    QTest::keyClick(editor(), Qt::Key_Escape);
}

void TestMirTree::titleEditorGivesUpWindowShortcuts()
{
    QWidget window;
    // The window owns the tree, so there is no delete here.
    auto* tree = new TMirTree(&window);
    FreeRecords(*tree->Items());
    Build(*tree->Items(), "A");
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    tree->Items()->GetFirstNode()->EditText();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Qt sends ShortcutOverride to the focused widget before it tries shortcuts. Accepting it
    // keeps the key for the widget; leaving it unaccepted lets the shortcut have it. The event is
    // sent directly, so no command actually runs.
    auto overrideAccepted = [&](QKeyCombination key) {
        QKeyEvent event(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
        QApplication::sendEvent(editor, &event);
        return event.isAccepted();
    };
    const QKeyCombination shiftDel(Qt::ShiftModifier, Qt::Key_Delete);  // Cut in a line edit
    QVERIFY(overrideAccepted(shiftDel));  // the line edit's own key while no command has it

    QAction menuCommand(&window);  // as a main-menu item: a window shortcut
    menuCommand.setShortcut(QKeySequence(shiftDel));
    window.addAction(&menuCommand);
    QVERIFY(!overrideAccepted(shiftDel));
    // A disabled command cannot use the key, so the editor must claim it again.
    menuCommand.setEnabled(false);
    QVERIFY(overrideAccepted(shiftDel));

    QAction contextCommand(tree);  // a context-menu twin acts only on its control
    // Ctrl+Left moves by a word in a line edit, and an action with this narrower context must not
    // take that away.
    contextCommand.setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Left));
    contextCommand.setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QVERIFY(overrideAccepted(QKeyCombination(Qt::ControlModifier, Qt::Key_Left)));
}

void TestMirTree::drawEvents()
{
    ViewFixture f("A,B,C");
    TMirTree& tree = *f.Tree;
    QPalette p = tree.palette();
    // These colours differ from each other and are unlikely in a system theme, so a sampled pixel
    // tells which source it came from.
    p.setColor(QPalette::Base, QColor(0x20, 0x30, 0x40));
    p.setColor(QPalette::Highlight, QColor(0xC0, 0x80, 0x00));
    p.setColor(QPalette::HighlightedText, Qt::white);
    tree.setPalette(p);
    QVERIFY(tree.SetSelected(f["B"]));

    QStringList fonts, colors;
    // The handler answers by writing to the tree's DrawFont, and the one below to DrawTextColor
    // and DrawBackColor, rather than by returning a value.
    tree.OnGetDrawFont = [&](TMirTree* sender, TTreeNode* n) {
        QCOMPARE(sender, &tree);
        fonts << n->Text();
        sender->DrawFont.Style = fsBold;
    };
    tree.OnGetDrawColors = [&](TMirTree* sender, TTreeNode* n) {
        colors << n->Text();
        sender->DrawTextColor = 0x00FF00;                                // green
        sender->DrawBackColor = n->Text() == "A" ? clRed : clWindow;     // clWindow: the system's Base
    };
    const QImage image = tree.viewport()->grab().toImage();
    // Only which items were asked about matters here, not how often or in what order.
    fonts.removeDuplicates();
    colors.removeDuplicates();
    fonts.sort();
    colors.sort();
    QCOMPARE(fonts, QStringList({"A", "B", "C"}));
    QCOMPARE(colors, QStringList({"A", "C"}));  // never for the selected item

    // Near the right edge, past the short titles, so the sample meets the row's background and no
    // text.
    const int x = tree.viewport()->width() - 4;
    auto rowPixel = [&](const QString& name) { return PixelAt(image, QPoint(x, f.Centre(name).y())); };
    QCOMPARE(rowPixel("A"), QColor(Qt::red));
    QVERIFY(Near(rowPixel("B"), QColor(0xC0, 0x80, 0x00)));
    // The tree's own palette carries the document's colours; the window colour is the system's.
    const QColor systemBase = QGuiApplication::palette().color(QPalette::Base);
    // If the two colours were equal, the next comparison could not tell the system's colour from
    // the tree's.
    QVERIFY(systemBase != QColor(0x20, 0x30, 0x40));
    QCOMPARE(rowPixel("C"), systemBase);
    // The title text of A is drawn in the colour from the event.
    const QRect textArea = tree.visualRect(f.Index("A"));
    // Counts strongly green pixels in the first 40 columns of the title. The red background fails
    // both limits, and so do the letters' edges where they blend too far into it.
    int green = 0;
    for (int y = textArea.top(); y <= textArea.bottom(); ++y) {
        for (int xx = textArea.left(); xx < textArea.left() + 40; ++xx) {
            const QColor c = PixelAt(image, QPoint(xx, y));
            if (c.green() > 200 && c.red() < 80)
                ++green;
        }
    }
    QVERIFY(green > 0);

    // Once the selection moves, B shows its own colours and A the highlight.
    QVERIFY(tree.SetSelected(f["A"]));
    // Emptied after the selection has moved, so the names come from the second picture.
    colors.clear();
    const QImage second = tree.viewport()->grab().toImage();
    QVERIFY(colors.contains("B") && !colors.contains("A"));
    QVERIFY(Near(PixelAt(second, QPoint(x, f.Centre("A").y())), QColor(0xC0, 0x80, 0x00)));
    QCOMPARE(PixelAt(second, QPoint(x, f.Centre("B").y())), systemBase);
}

void TestMirTree::plainPainting()
{
    ViewFixture f("R*(A*(A1),B),T");
    TMirTree& tree = *f.Tree;
    const QImage ours = tree.viewport()->grab().toImage();

    // The same tree painted by the plain delegate of a QTreeView.
    QStyledItemDelegate plain;
    // A view does not own its delegate, so the tree's own one is kept here and put back before the
    // local one is destroyed.
    QAbstractItemDelegate* own = tree.itemDelegate();
    tree.setItemDelegate(&plain);
    const QImage reference = tree.viewport()->grab().toImage();
    tree.setItemDelegate(own);
    QCOMPARE(ours, reference);

    // Events that hand back the tree's own font and the default colours change nothing either.
    int fontCalls = 0;
    // Set alone first, so that a difference caused by the colours shows up apart from one caused
    // by the font.
    tree.OnGetDrawColors = [](TMirTree* t, TTreeNode*) {
        t->DrawTextColor = clWindowText;
        t->DrawBackColor = clWindow;
    };
    const QImage colorsOnly = tree.viewport()->grab().toImage();
    QCOMPARE(colorsOnly, reference);
    tree.OnGetDrawFont = [&](TMirTree* t, TTreeNode*) {
        ++fontCalls;
        t->DrawFont = TFontValue::FromQFont(t->font());
        t->DrawFont.Size = 99;  // never used: items take the tree's size
    };
    const QImage both = tree.viewport()->grab().toImage();
    QCOMPARE(fontCalls, 5);  // every painted item: R, A, A1, B, T
    QCOMPARE(both, reference);
}

void TestMirTree::lines()
{
    ViewFixture f("R*(A*(A1),B)");
    TMirTree& tree = *f.Tree;
    QPalette p = tree.palette();
    // The lines take the palette's Mid colour; magenta makes them countable by exact match.
    p.setColor(QPalette::Mid, QColor(0xFF, 0x00, 0xFF));
    tree.setPalette(p);
    // Counts line pixels only left of the title, in the indentation, so nothing in the title
    // itself can add to the number.
    auto linePixels = [&](const QString& name) {
        const QImage image = tree.viewport()->grab().toImage();
        const QRect row = tree.visualRect(f.Index(name));
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = 0; x < row.left(); ++x)
                count += PixelAt(image, QPoint(x, y)) == QColor(0xFF, 0x00, 0xFF);
        }
        return count;
    };
    QVERIFY(tree.ShowLines());
    QVERIFY(linePixels("A1") > 0);
    QVERIFY(linePixels("B") > 0);
    tree.SetShowLines(false);
    QCOMPARE(linePixels("A1"), 0);
}

void TestMirTree::selectionStaysHighlighted()
{
    ViewFixture f("A,B");
    TMirTree& tree = *f.Tree;
    QPalette p = tree.palette();
    // The two groups get different colours on purpose: the tree must carry the active highlight
    // over to the inactive group, which reading the palette back confirms.
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(0x10, 0x70, 0x30));
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xDD, 0xDD, 0xDD));
    tree.setPalette(p);
    QCOMPARE(tree.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0x10, 0x70, 0x30));

    // Painted without the focus (and in a window that is not active).
    tree.clearFocus();
    QVERIFY(!tree.hasFocus());
    const QImage image = tree.viewport()->grab().toImage();
    // A is sampled without having been selected by the test: the first node of a tree is selected
    // by itself.
    const QPoint pixel(tree.viewport()->width() - 4, f.Centre("A").y());
    QVERIFY(Near(PixelAt(image, pixel), QColor(0x10, 0x70, 0x30)));
}

void TestMirTree::equalRowHeights()
{
    ViewFixture f("A,B,C,D");
    TMirTree& tree = *f.Tree;
    // Measured before any font handler is set, as the height that all rows must keep.
    const int plainHeight = tree.visualRect(f.Index("A")).height();
    tree.OnGetDrawFont = [](TMirTree* t, TTreeNode* n) {
        const QString name = n->Text();
        t->DrawFont.Name = name == "A" ? "DejaVu Serif" : name == "B" ? "DejaVu Sans Mono" : "Liberation Sans";
        t->DrawFont.Size = name == "A" ? 40 : 4;
        t->DrawFont.Style = name == "C" ? fsBold | fsItalic | fsUnderline | fsStrikeOut : 0;
    };
    // Painting calls the handler for the rows; the events then give a wrong height the chance to
    // reach the layout before it is measured.
    tree.viewport()->grab();
    QApplication::processEvents();
    for (const char* name : {"A", "B", "C", "D"})
        QCOMPARE(tree.visualRect(f.Index(name)).height(), plainHeight);

    // The paint font follows the tree font's size and the title font's name and style.
    tree.OnGetDrawFont(&tree, f["C"]);
    QFont drawn = tree.DrawQFont();
    QCOMPARE(drawn.pointSizeF(), tree.font().pointSizeF());
    QVERIFY(drawn.bold() && drawn.italic() && drawn.underline() && drawn.strikeOut());
    QCOMPARE(drawn.family(), QString("Liberation Sans"));
    QFont bigger = tree.font();
    bigger.setPointSize(bigger.pointSize() * 2);
    tree.setFont(bigger);
    // The handler is not called again, so the new size can only come from the tree's font at the
    // time of the call.
    drawn = tree.DrawQFont();
    QCOMPARE(drawn.pointSizeF(), bigger.pointSizeF());
    tree.OnGetDrawFont(&tree, f["A"]);
    QCOMPARE(tree.DrawQFont().pointSizeF(), bigger.pointSizeF());
    // A sets no style, so the bold left over from C must be gone.
    QVERIFY(!tree.DrawQFont().bold());
}

void TestMirTree::updateSuspendsPainting()
{
    ViewFixture f("R*(A,B)");
    // Counts full resets. The changes have to reach the view as single row changes, since a reset
    // makes a view forget which items are open.
    QSignalSpy resets(f.Tree->Model(), &QAbstractItemModel::modelReset);
    TTreeNodes* nodes = f.Tree->Items();
    nodes->BeginUpdate();
    QVERIFY(!f.Tree->updatesEnabled());
    // Updates nest: after two calls, the first EndUpdate must leave painting off and only the
    // second turns it on again.
    nodes->BeginUpdate();
    nodes->AddChildObject(f["A"], "A1", new Rec("A1"));
    f["B"]->MoveTo(f["A"], naAddChildFirst);
    nodes->EndUpdate();
    QVERIFY(!f.Tree->updatesEnabled());
    nodes->EndUpdate();
    QVERIFY(f.Tree->updatesEnabled());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(CheckView(*f.Tree), QString());
}

void TestMirTree::dropTarget()
{
    ViewFixture f("R*(A*(A1),B)");
    f.Tree->SetDropTarget(f["A1"]);
    QCOMPARE(f.Tree->DropTarget(), f["A1"]);
    // Deleting an unrelated node keeps the target, while deleting A takes the target A1 with it
    // and must clear it, though A1 was not the node named.
    f["B"]->Delete();
    QCOMPARE(f.Tree->DropTarget(), f["A1"]);
    f["A"]->Delete();
    QCOMPARE(f.Tree->DropTarget(), nullptr);
    QCOMPARE(f.Tree->GetNodeAt(f.Centre("R")), f["R"]);
    QCOMPARE(f.Tree->GetNodeAt(QPoint(5, f.Tree->viewport()->height() - 2)), nullptr);
}

void TestMirTree::destructionFreesRecords()
{
    QCOMPARE(Rec::Live, 0);
    {
        ViewFixture f("R*(A*(A1),B),T");
        QCOMPARE(Rec::Live, 5);
        QStringList order;
        // A raw pointer for the handler, because the smart pointer is already empty while reset()
        // destroys the tree.
        TMirTree* tree = f.Tree.get();
        // Replaces the fixture's freeing handler, so it has to delete the record itself. It also
        // notes Count() at the time of each call.
        tree->Items()->OnDeletion = [&order, tree](TTreeNode* n) {
            order << n->Text() + ":" + QString::number(tree->Items()->Count());
            delete RecOf(n);
        };
        f.Tester.reset();
        f.Tree.reset();
        // Children come before their parent and siblings in order. The count is 0 from the first
        // call on, so a handler finds the tree already empty while it still gets each node.
        QCOMPARE(order.join(','), QString("A1:0,A:0,B:0,R:0,T:0"));
    }
    QCOMPARE(Rec::Live, 0);
}

void TestMirTree::deepTreeWithView()
{
    // Deep enough that work done by one nested call per level would put a heavy load on the stack.
    const int depth = 10000;
    {
        TMirTree tree;
        FreeRecords(*tree.Items());
        tree.resize(200, 200);
        tree.show();
        TTreeNodes* nodes = tree.Items();
        TTreeNode* last = nullptr;
        nodes->BeginUpdate();
        // Each node becomes the child of the one before, which makes a single chain; the first has
        // a null parent and so lands at the top level.
        for (int i = 0; i < depth; ++i)
            last = nodes->AddChildObject(last, QString::number(i), new Rec(QString::number(i)));
        nodes->EndUpdate();
        QApplication::processEvents();
        QCOMPARE(nodes->Count(), depth);
        QCOMPARE(Rec::Live, depth);
        TTreeNode* root = nodes->GetFirstNode();
        // The last node lies in the root's own branch, so the move would cut the chain off into a
        // ring.
        root->MoveTo(last, naAddChild);  // refused
        // Takes node 2 out with everything below it. The root keeps only nodes 0 and 1, so
        // deleting it later removes 2 and leaves 9998.
        root->Item(0)->Item(0)->MoveTo(root, naAdd);  // a deep branch to the top level
        QCOMPARE(nodes->TopCount(), 2);
        QApplication::processEvents();
        QCOMPARE(Check(*nodes), QString());
        root->Delete();
        QCOMPARE(nodes->Count(), depth - 2);
        QCOMPARE(Rec::Live, depth - 2);
        // This call also demands a selection, so another node must have taken it over if the
        // deleted branch held it.
        QCOMPARE(CheckView(tree), QString());
    }
    // Checked after the inner scope, once the tree's destructor has released the remaining
    // records.
    QCOMPARE(Rec::Live, 0);
}

// Supplies main() with the application object that widgets need. The generated file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMirTree)
#include "test_mir_tree.moc"
