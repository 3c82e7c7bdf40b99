// Moving the branches of a detached node list into a shown tree in one step.
#include "TreeTestUtil.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeModel.h"
#include <QAbstractItemModelTester>
#include <QtTest>
#include <memory>

using namespace treetest;

// Moves all top-level branches of one TTreeNodes list into another with AdoptTopLevel and checks
// what both sides look like afterwards. Adopt takes its rows from Adopt_data and works on a tree
// in a shown window, with a model tester attached, so node layer, model and view must agree.
// Refused uses bare node lists and shows that a rejected call leaves the source whole, which its
// last step relies on.
class TestTreeAdopt : public QObject {
    Q_OBJECT
private slots:
    void Adopt_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("parent");   // "" for the top level
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("after");
        QTest::newRow("first children") << "R*(A,B)" << "R" << 0 << "R*(X*(X1*(X2)),Y,A,B)";
        QTest::newRow("between") << "R*(A,B)" << "R" << 1 << "R*(A,X*(X1*(X2)),Y,B)";
        // A keeps its collapsed state: adopting children does not expand the parent, while X and
        // X1 bring their own expansion along.
        QTest::newRow("last children of a collapsed note") << "R*(A(A1),B)" << "A" << 1 << "R*(A(A1,X*(X1*(X2)),Y),B)";
        QTest::newRow("top level") << "R" << "" << 1 << "R,X*(X1*(X2)),Y";
    }

    void Adopt()
    {
        QFETCH(QString, target);
        QFETCH(QString, parent);
        QFETCH(int, position);
        QFETCH(QString, after);
        TMirTree tree;
        TTreeNodes& nodes = *tree.Items();
        FreeRecords(nodes);
        Build(nodes, target);
        QAbstractItemModelTester tester(tree.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        tree.resize(200, 300);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        TTreeNode* selected = nodes.GetFirstNode();
        nodes.SetSelected(selected);
        int callbacks = 0;
        // Set after the first SetSelected, so the counter sees only callbacks raised by the
        // adoption itself.
        nodes.OnChanging = [&](TTreeNode*, bool&) { ++callbacks; };
        nodes.OnChange = [&](TTreeNode*) { ++callbacks; };

        TTreeNodes source;
        int freed = 0;
        // This handler only counts and frees no record. A count of 0 after the call shows that the
        // nodes were handed over, not deleted and rebuilt.
        source.OnDeletion = [&](TTreeNode*) { ++freed; };
        Build(source, QStringLiteral("X*(X1*(X2)),Y"));
        const int before = Rec::Live;
        const int count = nodes.Count();
        QVERIFY(nodes.AdoptTopLevel(source, parent.isEmpty() ? nullptr : Find(nodes, parent), position));
        QCOMPARE(Shape(nodes, true), after);
        // The four new nodes are X, X1, X2 and Y; descendants count too.
        QCOMPARE(nodes.Count(), count + 4);
        QCOMPARE(source.Count(), 0);
        QVERIFY(!source.GetFirstNode() && !source.Selected());
        QCOMPARE(nodes.Selected(), selected);
        QCOMPARE(callbacks, 0);
        QCOMPARE(Check(nodes), QString());
        QCOMPARE(freed, 0);
        QCOMPARE(Rec::Live, before);
        // The view shows the adopted branches' states, and they behave as the tree's own.
        QApplication::processEvents();
        for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext())
            QVERIFY2(tree.isExpanded(tree.IndexOf(n)) == n->Expanded(), qPrintable(n->Text()));
        TTreeNode* x1 = Find(nodes, QStringLiteral("X1"));
        QVERIFY(nodes.SetSelected(x1));
        QCOMPARE(tree.currentIndex(), tree.IndexOf(x1));
        // X1 is selected and lies inside X, so this delete also has to move the selection out of
        // an adopted branch.
        nodes.Delete(Find(nodes, QStringLiteral("X")));
        QCOMPARE(Check(nodes), QString());
    }

    void Refused()
    {
        TTreeNodes nodes, source, other;
        FreeRecords(nodes);
        FreeRecords(source);
        FreeRecords(other);
        Build(nodes, QStringLiteral("R(A)"));
        Build(source, QStringLiteral("X"));
        Build(other, QStringLiteral("O"));
        QVERIFY(!nodes.AdoptTopLevel(source, other.GetFirstNode(), 0));
        // R has one child, so positions 0 and 1 are valid and 2 is past the end.
        QVERIFY(!nodes.AdoptTopLevel(source, nodes.GetFirstNode(), 2));
        QVERIFY(!nodes.AdoptTopLevel(source, nodes.GetFirstNode(), -1));
        QVERIFY(!nodes.AdoptTopLevel(nodes, nodes.GetFirstNode(), 0));
        QCOMPARE(Shape(source), QStringLiteral("X"));
        // Into an empty tree: the first adopted node becomes the selected one.
        TTreeNodes empty;
        FreeRecords(empty);
        QVERIFY(empty.AdoptTopLevel(source, nullptr, 0));
        QCOMPARE(NameOf(empty.Selected()), QStringLiteral("X"));
    }
};

// The test shows a widget, so it needs the main function that creates a GUI application.
QTEST_MAIN(TestTreeAdopt)
#include "test_tree_adopt.moc"
