// The node layer on its own (no view): insertion, moves, deletion, selection and expansion rules,
// reordering, and the model it drives, checked with QAbstractItemModelTester.
#include "TreeTestUtil.h"
#include "platform/tree/TTreeModel.h"
#include "platform/tree/TTreeNode.h"
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <random>

using namespace treetest;

namespace {
// A tree with records, a callback log and a model tester watching every change.
struct Fixture {
    // Held by pointer so that a test can destroy the tree at a chosen moment while the logs still
    // exist.
    std::unique_ptr<TTreeNodes> Nodes = std::make_unique<TTreeNodes>();
    QStringList Log;       // selection and expansion callbacks
    QStringList Deleted;   // OnDeletion, in order
    std::unique_ptr<QAbstractItemModelTester> Tester;

    explicit Fixture(const QString& shape = {})
    {
        // Installed before any node exists, so each later deletion frees its record and is logged
        // in Deleted.
        FreeRecords(*Nodes, &Deleted);
        if (!shape.isEmpty())
            Build(*Nodes, shape);
        // Created after Build, so it starts from the finished tree. Fatal mode aborts at the first
        // inconsistent model signal, which points at the operation that caused it.
        Tester = std::make_unique<QAbstractItemModelTester>(
            Nodes->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Comes after Build so that the selection made while building does not show up in Log.
        Watch();
    }
    ~Fixture()
    {
        // The tester goes first because it watches the model of Nodes. Nodes is then destroyed by
        // hand while Deleted is still alive: as a later member, Deleted would otherwise be
        // destroyed before the tree that logs into it.
        Tester.reset();
        Nodes.reset();
    }
    // Installs the logging handlers; a test that has replaced some of them can call it again to
    // get them back. OnChanging runs before the switch, so Selected() is still the node being
    // left: "changing A>-" means that A is left and nothing is selected next.
    void Watch()
    {
        // A plain pointer is captured because unique_ptr::reset stores null before it deletes, so
        // a callback raised during destruction could not reach the tree through Nodes.
        TTreeNodes* nodes = Nodes.get();
        nodes->OnChanging = [this, nodes](TTreeNode* n, bool&) {
            Log << "changing " + NameOf(nodes->Selected()) + ">" + NameOf(n);
        };
        nodes->OnChange = [this](TTreeNode* n) { Log << "change " + NameOf(n); };
        nodes->OnExpanded = [this](TTreeNode* n) { Log << "expanded " + NameOf(n); };
        nodes->OnCollapsed = [this](TTreeNode* n) { Log << "collapsed " + NameOf(n); };
    }
    // The name is the only key, so names must be unique within a test's tree. Each use searches
    // the tree as it is at that moment.
    TTreeNode* operator[](const QString& name) const { return Find(*Nodes, name); }
};
}

// Each slot builds its own tree from a shape string: commas separate siblings, parentheses hold
// children and "*" marks an expanded node. A slot with a _data partner runs once per row of that
// table. Most slots end with Check, which returns an empty string when it finds no problem, so a
// failure prints the problem itself.
class TestTreeNodes : public QObject {
    Q_OBJECT
private slots:
    void insertion_data();
    void insertion();
    void firstAddSelects();
    void selectionCallbacks();
    void moveTo_data();
    void moveTo();
    void deletion_data();
    void deletion();
    void neighbourSelection_data();
    void neighbourSelection();
    void expansion();
    void collapseHidingSelection_data();
    void collapseHidingSelection();
    void reorder();
    void reorderRejects_data();
    void reorderRejects();
    void walks();
    void updateNeverResets();
    void randomOperationsKeepModelConsistent();
    void deepTree();
};

// One row per attach mode and kind of anchor; an empty anchor becomes a null node. naAdd appends
// at the end of the anchor's siblings, not right behind the anchor: adding N at B in A(B,C) gives
// A(B,C,N). With a null anchor each mode works on the top level.
void TestTreeNodes::insertion_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("expected");
    // Start: A(B,C),D
    QTest::newRow("add after sibling") << int(naAdd) << "B" << "A(B,C,N),D";
    QTest::newRow("add top level") << int(naAdd) << "" << "A(B,C),D,N";
    QTest::newRow("add first") << int(naAddFirst) << "C" << "A(N,B,C),D";
    QTest::newRow("add first top level") << int(naAddFirst) << "" << "N,A(B,C),D";
    QTest::newRow("child of leaf") << int(naAddChild) << "B" << "A(B(N),C),D";
    QTest::newRow("last child") << int(naAddChild) << "A" << "A(B,C,N),D";
    QTest::newRow("child of nothing") << int(naAddChild) << "" << "A(B,C),D,N";
    QTest::newRow("first child") << int(naAddChildFirst) << "A" << "A(N,B,C),D";
    QTest::newRow("first child of nothing") << int(naAddChildFirst) << "" << "N,A(B,C),D";
    QTest::newRow("insert before") << int(naInsert) << "C" << "A(B,N,C),D";
    QTest::newRow("insert before top") << int(naInsert) << "A" << "N,A(B,C),D";
    // With nothing to insert before, the node goes to the end of the top level, the same result as
    // naAdd.
    QTest::newRow("insert before nothing") << int(naInsert) << "" << "A(B,C),D,N";
}

// Runs each row twice, once through the named method and once through AddObjectAt with the
// matching mode, so the two ways in cannot drift apart.
void TestTreeNodes::insertion()
{
    QFETCH(int, mode);
    QFETCH(QString, anchor);
    QFETCH(QString, expected);
    for (bool byMode : {false, true}) {
        Fixture f("A(B,C),D");
        TTreeNode* a = anchor.isEmpty() ? nullptr : f[anchor];
        const bool anchorExpanded = a && a->Expanded();
        // The node carries this record as its data, and the fixture's deletion handler frees it
        // with the node.
        auto* rec = new Rec("N");
        TTreeNode* n = nullptr;
        if (byMode) {
            n = f.Nodes->AddObjectAt(a, TNodeAttachMode(mode), "N", rec);
        } else {
            switch (mode) {
            case naAdd: n = f.Nodes->AddObject(a, "N", rec); break;
            case naAddFirst: n = f.Nodes->AddObjectFirst(a, "N", rec); break;
            case naAddChild: n = f.Nodes->AddChildObject(a, "N", rec); break;
            case naAddChildFirst: n = f.Nodes->AddChildObjectFirst(a, "N", rec); break;
            case naInsert: n = f.Nodes->InsertObject(a, "N", rec); break;
            }
        }
        QVERIFY(n);
        QCOMPARE(n->Data(), static_cast<void*>(rec));
        QCOMPARE(Shape(*f.Nodes), expected);
        QCOMPARE(Check(*f.Nodes), QString());
        // An add neither selects (something is selected) nor expands.
        QCOMPARE(f.Nodes->Selected(), f["A"]);
        QVERIFY(f.Log.isEmpty());
        if (a)
            QCOMPARE(a->Expanded(), anchorExpanded);
    }
}

// The first node added to an empty tree is selected with the usual callbacks; later adds leave the
// selection alone. The rule applies again once Clear has emptied the tree.
void TestTreeNodes::firstAddSelects()
{
    Fixture f;
    TTreeNode* a = f.Nodes->AddChildObject(nullptr, "A", new Rec("A"));
    QCOMPARE(f.Nodes->Selected(), a);
    // In "changing ->A" the "-" stands for no node: nothing was selected before A.
    QCOMPARE(f.Log, QStringList({"changing ->A", "change A"}));
    f.Log.clear();
    f.Nodes->AddChildObject(a, "B", new Rec("B"));
    f.Nodes->AddObject(a, "C", new Rec("C"));
    QVERIFY(f.Log.isEmpty());
    QCOMPARE(f.Nodes->Selected(), a);

    f.Nodes->Clear();
    QCOMPARE(f.Log, QStringList({"changing A>-", "change -"}));
    QCOMPARE(f.Nodes->Selected(), nullptr);
    f.Log.clear();
    TTreeNode* d = f.Nodes->AddObject(nullptr, "D", new Rec("D"));
    QCOMPARE(f.Nodes->Selected(), d);
    QCOMPARE(f.Log, QStringList({"changing ->D", "change D"}));
}

// The steps build on each other: the selection goes from A to D, then to C, stays at C after the
// refusal and ends at none. Their order therefore matters.
void TestTreeNodes::selectionCallbacks()
{
    Fixture f("A(B(C)),D");
    f.Log.clear();
    // OnChanging sees the node being left as Selected(), OnChange the new one.
    TTreeNode* seenInChanging = nullptr;
    TTreeNode* seenInChange = nullptr;
    f.Nodes->OnChanging = [&](TTreeNode* n, bool&) {
        seenInChanging = f.Nodes->Selected();
        f.Log << "changing " + NameOf(n);
    };
    f.Nodes->OnChange = [&](TTreeNode* n) {
        seenInChange = f.Nodes->Selected();
        f.Log << "change " + NameOf(n);
    };
    QVERIFY(f.Nodes->SetSelected(f["D"]));
    QCOMPARE(seenInChanging, f["A"]);
    QCOMPARE(seenInChange, f["D"]);
    QCOMPARE(f.Log, QStringList({"changing D", "change D"}));

    // The same node again: no callbacks.
    f.Log.clear();
    QVERIFY(f.Nodes->SetSelected(f["D"]));
    QVERIFY(f.Log.isEmpty());

    // Selecting a hidden node reveals it.
    QVERIFY(!f["C"]->IsVisible());
    QVERIFY(f.Nodes->SetSelected(f["C"]));
    // C lies under the collapsed A and B, so both ancestors have to open; expanding B alone would
    // leave C hidden.
    QVERIFY(f["A"]->Expanded() && f["B"]->Expanded());
    QVERIFY(f["C"]->Selected());

    // A refusal keeps the selection and raises no OnChange.
    f.Log.clear();
    f.Nodes->OnChanging = [&](TTreeNode* n, bool& allow) {
        f.Log << "changing " + NameOf(n);
        allow = false;
    };
    // The false result tells the caller that the handler refused, and the next checks show that
    // nothing moved.
    QVERIFY(!f.Nodes->SetSelected(f["A"]));
    QCOMPARE(f.Nodes->Selected(), f["C"]);
    QCOMPARE(f.Log, QStringList({"changing A"}));

    // Selecting none stores the node being left through OnChanging.
    f.Watch();
    f.Log.clear();
    QVERIFY(f.Nodes->SetSelected(nullptr));
    QCOMPARE(f.Log, QStringList({"changing C>-", "change -"}));
    QCOMPARE(Check(*f.Nodes, false), QString());

    // A node of another tree is not taken.
    TTreeNodes other;
    FreeRecords(other);
    Build(other, "X");
    QVERIFY(!f.Nodes->SetSelected(other.GetFirstNode()));
    // A parent from another tree is refused with null, and no node is created.
    QCOMPARE(f.Nodes->AddChildObject(other.GetFirstNode(), "Y", nullptr), nullptr);
}

// Each row moves one node and gives the whole tree afterwards with its expansion marks. Unlike an
// add, a move to a new child position also expands the destination.
void TestTreeNodes::moveTo_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");  // "*" marks expanded nodes

    // C is collapsed but its child C1 is expanded, so the rows also show that a hidden expansion
    // state survives a move.
    const QString tree = "R*(A*(A1,A2(A21)),B,C(C1*(C11)))";
    // In the first five rows the result equals the start: a node cannot go into its own branch or
    // be placed relative to itself, and A already stands right before B.
    QTest::newRow("into own child") << tree << "A" << "A2" << int(naAddChild) << tree;
    QTest::newRow("into own grandchild") << tree << "A" << "A21" << int(naInsert) << tree;
    QTest::newRow("onto itself") << tree << "A" << "A" << int(naAddChild) << tree;
    QTest::newRow("after itself") << tree << "B" << "B" << int(naAdd) << tree;
    QTest::newRow("before next sibling") << tree << "A" << "B" << int(naInsert) << tree;
    QTest::newRow("up one") << tree << "B" << "A" << int(naInsert)
                            << "R*(B,A*(A1,A2(A21)),C(C1*(C11)))";
    // C has index 2 before the move, but taking A out shifts it to 1. A must land at 1, between B
    // and C; using the old index would put it behind C.
    QTest::newRow("down one") << tree << "A" << "C" << int(naInsert)
                              << "R*(B,A*(A1,A2(A21)),C(C1*(C11)))";
    QTest::newRow("to the end") << tree << "A" << "C" << int(naAdd) << "R*(B,C(C1*(C11)),A*(A1,A2(A21)))";
    QTest::newRow("to the front") << tree << "C" << "A" << int(naAddFirst)
                                  << "R*(C(C1*(C11)),A*(A1,A2(A21)),B)";
    // B was a leaf and ends up expanded, so the moved branch is visible in its new place.
    QTest::newRow("child of a leaf") << tree << "A" << "B" << int(naAddChild)
                                     << "R*(B*(A*(A1,A2(A21))),C(C1*(C11)))";
    QTest::newRow("child of collapsed") << tree << "B" << "A2" << int(naAddChild)
                                        << "R*(A*(A1,A2*(A21,B)),C(C1*(C11)))";
    QTest::newRow("first child") << tree << "B" << "A2" << int(naAddChildFirst)
                                 << "R*(A*(A1,A2*(B,A21)),C(C1*(C11)))";
    // C loses its only child and becomes a leaf, while C1 stays expanded at its new level.
    QTest::newRow("last child leaves parent") << tree << "C1" << "B" << int(naInsert)
                                              << "R*(A*(A1,A2(A21)),C1*(C11),B,C)";
    QTest::newRow("move left") << tree << "A21" << "A2" << int(naAdd) << "R*(A*(A1,A2,A21),B,C(C1*(C11)))";
    QTest::newRow("to top level") << tree << "C" << "R" << int(naAdd) << "R*(A*(A1,A2(A21)),B),C(C1*(C11))";
    // A null destination means the top level, so A2 becomes its first node.
    QTest::newRow("to top level front") << tree << "A2" << "" << int(naAddChildFirst)
                                        << "A2(A21),R*(A*(A1),B,C(C1*(C11)))";
    // The order stays the same, but R is still expanded. B is hidden at the start, so this row
    // runs only with R selected.
    QTest::newRow("already last child") << "R(A,B)" << "B" << "R" << int(naAddChild) << "R*(A,B)";
}

void TestTreeNodes::moveTo()
{
    QFETCH(QString, start);
    QFETCH(QString, node);
    QFETCH(QString, destination);
    QFETCH(int, mode);
    QFETCH(QString, expected);

    // Each start node selected in turn: whichever it is, the move keeps it.
    const QStringList names = {node, "R", destination.isEmpty() ? node : destination};
    for (const QString& selectedName : names) {
        Fixture f(start);
        TTreeNode* moved = f[node];
        void* data = moved->Data();
        TTreeNode* dest = destination.isEmpty() ? nullptr : f[destination];
        TTreeNode* selected = f[selectedName];
        if (!selected->IsVisible())
            continue;  // selecting it would expand its ancestors
        TTreeNodes& nodes = *f.Nodes;
        QVERIFY(nodes.SetSelected(selected));
        // Confirms that selecting has not changed any expansion, so later differences come from
        // the move alone.
        QCOMPARE(Shape(nodes, true), start);
        f.Log.clear();

        const int count = nodes.Count();
        moved->MoveTo(dest, TNodeAttachMode(mode));

        QCOMPARE(Shape(nodes, true), expected);
        // The same object must be found under the name: a move may not delete the node and create
        // a new one.
        QCOMPARE(f[node], moved);
        QCOMPARE(moved->Data(), data);
        QCOMPARE(nodes.Selected(), selected);
        QCOMPARE(nodes.Count(), count);
        QVERIFY(f.Deleted.isEmpty());
        // A move may expand or collapse nodes, so those entries are allowed. The prefix "chang"
        // matches both "changing" and "change", neither of which may occur.
        for (const QString& entry : std::as_const(f.Log))
            QVERIFY2(!entry.startsWith("chang"), qPrintable(entry));
        QCOMPARE(Check(nodes), QString());
    }
}

// The order column fixes that children are reported before their parent. For A(A1,A2(A21,A22))
// this gives A1, then A21 and A22 ahead of A2, and A last.
void TestTreeNodes::deletion_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("order");   // OnDeletion calls
    QTest::addColumn<QString>("remains");
    // Start: R(A(A1,A2(A21,A22)),B),T
    QTest::newRow("leaf") << "delete" << "B" << "B" << "R(A(A1,A2(A21,A22))),T";
    QTest::newRow("branch") << "delete" << "A" << "A1,A21,A22,A2,A" << "R(B),T";
    QTest::newRow("through layer") << "delete-nodes" << "A2" << "A21,A22,A2" << "R(A(A1),B),T";
    QTest::newRow("children") << "children" << "A" << "A1,A21,A22,A2" << "R(A,B),T";
    QTest::newRow("children of leaf") << "children" << "B" << "" << "R(A(A1,A2(A21,A22)),B),T";
    QTest::newRow("clear") << "clear" << "" << "A1,A21,A22,A2,A,B,R,T" << "";
    QTest::newRow("destructor") << "destroy" << "" << "A1,A21,A22,A2,A,B,R,T" << "";
}

// Runs one way of deleting per row and compares the callback order, the live records and the
// remaining tree.
void TestTreeNodes::deletion()
{
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QString, order);
    QFETCH(QString, remains);
    // The counter is shared by all tests, so a record leaked by an earlier one would show here and
    // not distort the sums below.
    QCOMPARE(Rec::Live, 0);
    {
        Fixture f("R(A(A1,A2(A21,A22)),B),T");
        TTreeNodes* nodes = f.Nodes.get();
        TTreeNode* t = target.isEmpty() ? nullptr : f[target];
        const int before = nodes->Count();
        // Splitting an empty string yields one empty entry, so a row without deletions needs its
        // own case to get 0.
        const int expectedGone = order.isEmpty() ? 0 : int(order.split(',').size());
        // During each call the record is still alive and the tree already without the branch.
        int countSeen = -1;
        nodes->OnDeletion = [&](TTreeNode* n) {
            QVERIFY(RecOf(n) && RecOf(n)->Name == n->Text());
            // In the destroy case the callback runs inside the destructor, so the tree is not
            // asked for its count.
            if (action != "destroy")
                countSeen = nodes->Count();
            f.Deleted << n->Text();
            delete RecOf(n);
            // The record is gone, so the node must not keep a pointer to it.
            n->SetData(nullptr);
        };
        if (action == "delete")
            t->Delete();
        else if (action == "delete-nodes")
            nodes->Delete(t);
        else if (action == "children")
            t->DeleteChildren();
        else if (action == "clear")
            nodes->Clear();
        else if (action == "destroy")
            f.Tester.reset(), f.Nodes.reset();

        QCOMPARE(f.Deleted.join(','), order);
        // The start tree has 8 nodes with one record each. Deleting branch A removes 5 of them and
        // leaves R, B and T.
        QCOMPARE(Rec::Live, before - expectedGone);
        if (action != "destroy") {
            // Without a deletion the callback never ran and countSeen is still -1, so there is
            // nothing to compare.
            if (expectedGone)
                QCOMPARE(countSeen, before - expectedGone);
            QCOMPARE(Shape(*nodes), remains);
            QCOMPARE(nodes->Count(), before - expectedGone);
            QCOMPARE(Check(*nodes), QString());
            if (t && action == "children")
                QVERIFY(!t->Expanded());
        }
    }
    // The fixture has left its scope by now, so the records of the remaining nodes must be freed
    // as well.
    QCOMPARE(Rec::Live, 0);
}

// When the selected node is about to go, the selection moves to the next sibling of the deleted
// branch, else to the previous one, else to the parent, else to none. Deleting only the children
// selects their parent.
void TestTreeNodes::neighbourSelection_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("log");
    const QString tree = "R(A(A1,A2(A21)),B,C),T";
    QTest::newRow("next sibling") << tree << "A" << "delete" << "A" << "changing A>B,change B";
    QTest::newRow("previous sibling") << tree << "C" << "delete" << "C" << "changing C>B,change B";
    QTest::newRow("parent") << tree << "A21" << "delete" << "A21" << "changing A21>A2,change A2";
    // The neighbour is sought from the deleted node A, not from the selected A21, whose parent A2
    // goes too.
    QTest::newRow("inside branch") << tree << "A21" << "delete" << "A" << "changing A21>B,change B";
    QTest::newRow("top level") << tree << "A1" << "delete" << "R" << "changing A1>T,change T";
    QTest::newRow("last node") << "R(A)" << "A" << "delete" << "R" << "changing A>-,change -";
    // B is not in the deleted branch, so neither callback is raised.
    QTest::newRow("outside branch") << tree << "B" << "delete" << "A" << "";
    QTest::newRow("children") << tree << "A21" << "children" << "A" << "changing A21>A,change A";
    QTest::newRow("children, outside") << tree << "B" << "children" << "A" << "";
    QTest::newRow("clear") << tree << "A2" << "clear" << "" << "changing A2>-,change -";
}

void TestTreeNodes::neighbourSelection()
{
    QFETCH(QString, start);
    QFETCH(QString, selected);
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QString, log);
    // The second pass refuses each change. Its expected log is the same, because the old node
    // disappears whatever the handler answers.
    for (bool refuse : {false, true}) {
        Fixture f(start);
        QVERIFY(f.Nodes->SetSelected(f[selected]));
        f.Log.clear();
        TTreeNodes* nodes = f.Nodes.get();
        // The callbacks run while every node is still there (the one being left too).
        nodes->OnChanging = [&](TTreeNode* n, bool& allow) {
            QVERIFY(f.Deleted.isEmpty());
            f.Log << "changing " + NameOf(nodes->Selected()) + ">" + NameOf(n);
            allow = !refuse;  // a refusal cannot keep a node that goes
        };
        if (action == "delete")
            f[target]->Delete();
        else if (action == "children")
            f[target]->DeleteChildren();
        else
            nodes->Clear();
        QCOMPARE(f.Log.join(','), log);
        QCOMPARE(Check(*nodes), QString());
    }
}

// Follows one tree through expanding, collapsing and losing children. Each step starts from the
// expansion state that the one before it left.
void TestTreeNodes::expansion()
{
    Fixture f("R(A(A1),B)");
    TTreeNode* r = f["R"];
    TTreeNode* a = f["A"];
    f.Log.clear();

    // A leaf cannot be expanded.
    f["B"]->SetExpanded(true);
    QVERIFY(!f["B"]->Expanded());
    QVERIFY(f.Log.isEmpty());

    // The recursive call reports the parent before its children; the leaves A1 and B raise
    // nothing.
    r->Expand(true);
    QVERIFY(r->Expanded() && a->Expanded());
    QCOMPARE(f.Log, QStringList({"expanded R", "expanded A"}));
    f.Log.clear();
    r->Expand(true);  // nothing changes, nothing is raised
    QVERIFY(f.Log.isEmpty());

    // OnCollapsing may refuse, for calls too.
    f.Nodes->OnCollapsing = [&](TTreeNode* n, bool& allow) { allow = n != a; };
    // Only A refuses. R still collapses, and A stays expanded inside it, hidden from view.
    r->Collapse(true);
    QVERIFY(!r->Expanded());
    QVERIFY(a->Expanded());
    QCOMPARE(f.Log, QStringList({"collapsed R"}));
    // Without this, A would refuse the full collapse below as well.
    f.Nodes->OnCollapsing = nullptr;

    f.Log.clear();
    f.Nodes->FullExpand();
    // A kept its expansion through the refusal, so only R changes and is reported.
    QCOMPARE(f.Log, QStringList({"expanded R"}));
    f.Nodes->FullCollapse();
    QVERIFY(!r->Expanded() && !a->Expanded());

    // A node that loses its last child is no longer expanded, whether by delete or move.
    a->Expand(false);
    f["A1"]->Delete();
    QVERIFY(!a->Expanded());
    f.Nodes->AddChildObject(a, "A2", new Rec("A2"));
    // The expanded state was dropped with the last child, so a new child does not bring it back.
    QVERIFY(!a->Expanded());
    a->Expand(false);
    // Inserting before B makes A2 a sibling of A and leaves A empty, this time through a move.
    f["A2"]->MoveTo(f["B"], naInsert);
    QVERIFY(!a->Expanded());
    QCOMPARE(Check(*f.Nodes), QString());
}

// When a collapse hides the selected node, the collapsed node takes over the selection; otherwise
// the selection stays.
void TestTreeNodes::collapseHidingSelection_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expectSelected");
    // Start: R*(A*(A1*(A11)),B)
    QTest::newRow("parent") << "A11" << "collapse" << "A1" << "A1";
    // A1 is the nearer ancestor of A11, but it is hidden as well, so A has to be selected.
    QTest::newRow("grandparent") << "A11" << "collapse" << "A" << "A";
    QTest::newRow("recursive") << "A11" << "collapse-all" << "A" << "A";
    QTest::newRow("whole tree") << "A11" << "full" << "" << "R";
    QTest::newRow("not hidden") << "B" << "collapse" << "A" << "B";
    QTest::newRow("itself") << "A" << "collapse" << "A" << "A";
}

void TestTreeNodes::collapseHidingSelection()
{
    QFETCH(QString, selected);
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QString, expectSelected);
    Fixture f("R*(A*(A1*(A11)),B)");
    // Each ancestor is expanded in the start shape, so selecting reveals nothing and changes no
    // state.
    QVERIFY(f.Nodes->SetSelected(f[selected]));
    f.Log.clear();
    if (action == "collapse")
        f[target]->Collapse(false);
    else if (action == "collapse-all")
        f[target]->Collapse(true);
    else
        f.Nodes->FullCollapse();
    QCOMPARE(NameOf(f.Nodes->Selected()), expectSelected);
    // Expansion entries may appear in the log too, so only the presence of "changing" is checked,
    // and that "change" comes last.
    if (expectSelected != selected) {
        QVERIFY(f.Log.contains("changing " + selected + ">" + expectSelected));
        QCOMPARE(f.Log.last(), "change " + expectSelected);
    }
    QVERIFY(f.Nodes->Selected()->IsVisible());
}

// Checks that reordering siblings is a layout change and not a reset, so that persistent indexes,
// and with them a view's state, survive.
void TestTreeNodes::reorder()
{
    Fixture f("R*(A*(A1),B,C*(C1),D)");
    TTreeNodes& nodes = *f.Nodes;
    TTreeModel* model = nodes.Model();
    QVERIFY(nodes.SetSelected(f["C1"]));
    f.Log.clear();
    const QPersistentModelIndex pc(model->IndexOf(f["C"]));
    // C1 does not change its row, but its parent does. Its index has to stay valid under the moved
    // C.
    const QPersistentModelIndex pc1(model->IndexOf(f["C1"]));
    const QPersistentModelIndex pb(model->IndexOf(f["B"]));
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);

    TTreeNode* r = f["R"];
    QVERIFY(nodes.Reorder(r, {f["D"], f["C"], f["B"], f["A"]}));
    QCOMPARE(Shape(nodes, true), QString("R*(D,C*(C1),B,A*(A1))"));
    QCOMPARE(nodes.Selected(), f["C1"]);
    QVERIFY(f.Log.isEmpty());
    QCOMPARE(resets.count(), 0);
    // One call emits one layout change, however many siblings it moves.
    QCOMPARE(layouts.count(), 1);
    QCOMPARE(model->NodeOf(pc), f["C"]);
    // Reversing A,B,C,D takes C from row 2 to row 1 and B from row 1 to row 2.
    QCOMPARE(pc.row(), 1);
    QCOMPARE(model->NodeOf(pc1), f["C1"]);
    QCOMPARE(pc1.parent(), QModelIndex(pc));
    QCOMPARE(model->NodeOf(pb), f["B"]);
    QCOMPARE(pb.row(), 2);
    QCOMPARE(Check(nodes), QString());

    // The same order is no change at all; top level works too.
    QVERIFY(nodes.Reorder(r, {f["D"], f["C"], f["B"], f["A"]}));
    // Still 1 from the first call: an unchanged order succeeds without a signal.
    QCOMPARE(layouts.count(), 1);
    nodes.AddObject(r, "S", new Rec("S"));
    // A null parent reorders the top level, where S was appended behind R.
    QVERIFY(nodes.Reorder(nullptr, {f["S"], r}));
    QCOMPARE(Shape(nodes), QString("S,R(D,C(C1),B,A(A1))"));
    QCOMPARE(Check(nodes), QString());
}

// A valid list names each child of R exactly once. The last four rows have the right length of 3,
// so comparing the counts alone would let them through.
void TestTreeNodes::reorderRejects_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("missing") << "C,B";
    QTest::newRow("extra") << "A,B,C,A1";
    QTest::newRow("duplicate") << "A,B,B";
    QTest::newRow("grandchild") << "A,B,A1";
    QTest::newRow("null") << "A,B,-";
    QTest::newRow("other tree") << "A,B,X";
}

void TestTreeNodes::reorderRejects()
{
    QFETCH(QString, order);
    Fixture f("R(A(A1),B,C)");
    TTreeNodes other;
    FreeRecords(other);
    Build(other, "X");
    std::vector<TTreeNode*> list;
    for (const QString& name : order.split(','))
        list.push_back(name == "X" ? other.GetFirstNode() : f[name]);
    // Watches the signal sent before a change: a rejected list must be noticed before the model
    // announces anything.
    QSignalSpy layouts(f.Nodes->Model(), &QAbstractItemModel::layoutAboutToBeChanged);
    QVERIFY(!f.Nodes->Reorder(f["R"], list));
    QCOMPARE(Shape(*f.Nodes), QString("R(A(A1),B,C)"));
    QCOMPARE(layouts.count(), 0);
}

// Checks the read-only navigation against one fixed tree, then the sibling indexes after a change.
void TestTreeNodes::walks()
{
    Fixture f("R(A(A1,A2(A21)),B),T(T1)");
    QStringList order;
    // GetNext visits a parent before its children and goes on to the next top-level branch, so it
    // reaches each node.
    for (TTreeNode* n = f.Nodes->GetFirstNode(); n; n = n->GetNext())
        order << n->Text();
    QCOMPARE(order.join(','), QString("R,A,A1,A2,A21,B,T,T1"));
    order.clear();
    TTreeNode* a = f["A"];
    // The walk ends after the last descendant of A, although GetNext would continue with B.
    for (TTreeNode* n = a; n; n = n->GetNextInBranch(a))
        order << n->Text();
    QCOMPARE(order.join(','), QString("A,A1,A2,A21"));
    QCOMPARE(f["A21"]->GetNextInBranch(f["A21"]), nullptr);

    QCOMPARE(f["A2"]->GetPrevSibling(), f["A1"]);
    QCOMPARE(f["A1"]->GetPrevSibling(), nullptr);
    QCOMPARE(f["A2"]->GetNextSibling(), nullptr);
    QCOMPARE(f["R"]->GetNextSibling(), f["T"]);
    // A has the children 0 and 1; an index outside that range gives null.
    QCOMPARE(a->Item(2), nullptr);
    QCOMPARE(a->Item(-1), nullptr);
    QCOMPARE(a->GetLastChild(), f["A2"]);
    // Top-level nodes have level 0, so R, A, A2 and A21 count up to 3.
    QCOMPARE(f["A21"]->Level(), 3);
    QVERIFY(f["A21"]->HasAsParent(f["R"]));
    // A node does not count as its own ancestor.
    QVERIFY(!f["A21"]->HasAsParent(f["A21"]));
    QVERIFY(!f["A21"]->HasAsParent(f["B"]));
    // The depth counts the levels below the node: A, A2 and A21 make 3 for R, and a leaf has 0.
    QCOMPARE(f["R"]->BranchDepth(), 3);
    QCOMPARE(f["T"]->BranchDepth(), 1);
    QCOMPARE(f["B"]->BranchDepth(), 0);
    QCOMPARE(f.Nodes->TopItem(1), f["T"]);
    QCOMPARE(f.Nodes->TopItem(2), nullptr);

    // Indexes stay exact when siblings come and go in front.
    TTreeNode* first = f.Nodes->AddChildObjectFirst(a, "A0", new Rec("A0"));
    // A0 in front pushes A2 from index 1 to 2, and deleting A0 takes it back to 1.
    QCOMPARE(f["A2"]->Index(), 2);
    first->Delete();
    QCOMPARE(f["A2"]->Index(), 1);
    QCOMPARE(Check(*f.Nodes), QString());
}

// Changes inside an update block still reach the model one by one; the block is only announced
// through UpdatingChanged.
void TestTreeNodes::updateNeverResets()
{
    Fixture f("R(A,B)");
    QSignalSpy resets(f.Nodes->Model(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy updating(f.Nodes->Model(), &TTreeModel::UpdatingChanged);
    f.Nodes->BeginUpdate();
    // Blocks nest, so the first EndUpdate below leaves the tree updating and only the second one
    // ends it.
    f.Nodes->BeginUpdate();
    QVERIFY(f.Nodes->Updating());
    f.Nodes->AddChildObject(f["A"], "A1", new Rec("A1"));
    // A1 leaves A before A is deleted and therefore survives under B, as the final shape shows.
    f["A1"]->MoveTo(f["B"], naAddChild);
    f["A"]->Delete();
    f.Nodes->EndUpdate();
    QVERIFY(f.Nodes->Updating());
    f.Nodes->EndUpdate();
    QVERIFY(!f.Nodes->Updating());
    f.Nodes->EndUpdate();  // unbalanced: ignored
    QVERIFY(!f.Nodes->Updating());
    QCOMPARE(resets.count(), 0);
    // The outer begin and the outer end signal once each; the nested pair and the extra end add
    // nothing.
    QCOMPARE(updating.count(), 2);
    QCOMPARE(updating.at(0).at(0).toBool(), true);
    QCOMPARE(updating.at(1).at(0).toBool(), false);
    QCOMPARE(Shape(*f.Nodes), QString("R(B(A1))"));
}

// Applies 1,500 random operations to one tree and checks it after each one, with the model tester
// watching the signals in between.
void TestTreeNodes::randomOperationsKeepModelConsistent()
{
    Fixture f("R(A,B(B1,B2),C)");
    TTreeNodes& nodes = *f.Nodes;
    // A fixed seed makes the engine give the same numbers in each run, so a reported step can be
    // reached again.
    std::mt19937 rng(20240611);
    for (int step = 0; step < 1500; ++step) {
        QVERIFY(RandomOperation(nodes, rng, step));
        const QString problem = Check(nodes);
        QVERIFY2(problem.isEmpty(), qPrintable(QString("step %1: %2").arg(step).arg(problem)));
    }
    QVERIFY(f.Deleted.filter("twice").isEmpty());
    // Each node owns one record: a higher count would mean a leak, a lower one a record freed
    // under a living node.
    QCOMPARE(Rec::Live, nodes.Count());
}

// Builds a single chain of 10,000 nodes and runs the main operations on it. Code that called
// itself once per level would need as many nested calls and could exhaust the stack.
void TestTreeNodes::deepTree()
{
    const int depth = 10000;
    {
        QStringList deleted;  // outlives the nodes: the destructor logs too
        TTreeNodes nodes;
        FreeRecords(nodes, &deleted);
        TTreeNode* last = nullptr;
        // Each node becomes the only child of the one before it; the first has a null parent and
        // starts the top level.
        for (int i = 0; i < depth; ++i)
            last = nodes.AddChildObject(last, QString::number(i), new Rec(QString::number(i)));
        TTreeNode* root = nodes.GetFirstNode();
        QCOMPARE(nodes.Count(), depth);
        QCOMPARE(last->Level(), depth - 1);
        QCOMPARE(root->BranchDepth(), depth - 1);
        QCOMPARE(Check(nodes), QString());
        int walked = 0;
        for (TTreeNode* n = root; n; n = n->GetNext())
            ++walked;
        QCOMPARE(walked, depth);
        root->MoveTo(last, naAddChild);  // into its own branch: nothing
        QCOMPARE(last->Level(), depth - 1);
        QVERIFY(nodes.SetSelected(last));  // reveals: expands 9,999 ancestors
        QVERIFY(root->Expanded());
        nodes.FullCollapse();
        // Collapsing hides the selected last node, and the root is the only node still visible.
        QCOMPARE(nodes.Selected(), root);
        TTreeNode* middle = root;
        // Half the depth in steps leads to node 5000. Deleting it removes 5000 to 9999 and leaves
        // 5,000 nodes, with 9999 reported first as the deepest.
        for (int i = 0; i < depth / 2; ++i)
            middle = middle->GetFirstChild();
        middle->Delete();
        QCOMPARE(nodes.Count(), depth / 2);
        QCOMPARE(deleted.size(), depth / 2);
        QCOMPARE(deleted.first(), QString::number(depth - 1));  // children first
        QCOMPARE(Rec::Live, depth / 2);
    }
    QCOMPARE(Rec::Live, 0);
}

// No widget is used here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestTreeNodes)
#include "test_tree_nodes.moc"
