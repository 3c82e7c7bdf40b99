#pragma once
// Trees of notes for the tree command tests, written as the tree tests write them: "A(B,C*(D))"
// (children in brackets, "*" after a name expands it), built under the main window's root.
#include "../MainFormFixture.h"
#include "../../platform/tree/TreeTestUtil.h"

#include <QAction>
#include <QHash>
#include <QtTest>

struct TreeShapeFixture : MainFormFixture {
    QHash<QString, TTreeNode*> Named;
    int Changing = 0;   // selection changes (body swaps) seen since Build

    TTreeNode* operator[](const QString& name) const { return Named.value(name); }

    // The root is "R" and ends expanded; every note gets a fresh ID.
    void Build(const QString& shape)
    {
        TTreeNode* root = Root();
        root->SetText(QStringLiteral("R"));
        Named.insert(QStringLiteral("R"), root);
        const auto toExpand = treetest::MakeShape(shape, root, [this](TTreeNode* parent, const QString& name) {
            TTreeNode* n = AddChild(parent, name);
            Named.insert(name, n);
            return n;
        });
        root->SetExpanded(true);
        for (TTreeNode* n : toExpand)
            n->SetExpanded(true);
        auto body = Nodes().OnChanging;
        Nodes().OnChanging = [this, body](TTreeNode* n, bool& allow) {
            ++Changing;
            body(n, allow);
        };
    }

    // The root's children as Build takes them; with marks, expanded notes carry a "*".
    QString Shape(bool marks = true)
    {
        std::vector<TTreeNode*> kids;
        for (int i = 0; i < Root()->Count(); ++i)
            kids.push_back(Root()->Item(i));
        return treetest::ShapeOf(kids, marks);
    }

    QString SelectedName() { return Nodes().Selected() ? Nodes().Selected()->Text() : QString(); }

    // Runs a command by its control's name, as a click on it does. The control is enabled first,
    // so that the command's own check is what is tested, not the last refresh.
    void Run(const QString& control)
    {
        QAction* a = Form->Control(control);
        QVERIFY2(a, qPrintable(control));
        a->setEnabled(true);
        a->trigger();
    }
};
