// The sort commands on a main window: title order, the selection and expanded states kept.
#include "TreeShapes.h"
#include "app/search/SearchState.h"

#include <QLabel>
#include <QtTest>

class TestTreeSortCommands : public QObject {
    Q_OBJECT
private slots:
    void SortsChildren_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("case only") << QStringList{"Note", "note", "NOTE"} << QStringList{"Note", "note", "NOTE"};
        // Titles are compared only over the length of the shorter one, so "10" and "1" tie and
        // keep their order, while "9" goes behind both.
        QTest::newRow("prefixes are equal") << QStringList{"9", "10", "1"} << QStringList{"10", "1", "9"};
        // Lowered first bytes decide: space 0x20, underscore 0x5F, a 0x61, z 0x7A. Unlowered, Z
        // (0x5A) would come before the underscore.
        QTest::newRow("bytes after lowering") << QStringList{"Zeta", "alpha", "_tmp", " blank"}
                                              << QStringList{" blank", "_tmp", "alpha", "Zeta"};
        // "ab" ties with both others, yet "abc" is less than "abd", so ties are not transitive and
        // the result depends on the starting order, as the next row shows with the same titles.
        // std::sort and std::stable_sort require a strict weak ordering, which such a comparison
        // does not give.
        QTest::newRow("order decides prefixes") << QStringList{"abd", "ab", "abc"} << QStringList{"abc", "abd", "ab"};
        QTest::newRow("order decides prefixes 2") << QStringList{"ab", "abd", "abc"} << QStringList{"ab", "abc", "abd"};
        QTest::newRow("mixed") << QStringList{"c1", "B2", "a3", "b1", "A9"} << QStringList{"a3", "A9", "b1", "B2", "c1"};
        // An empty title is a prefix of any other and ties with it; "a" still has to pass "b",
        // which leaves the empty one last.
        QTest::newRow("empty title moves nothing") << QStringList{"b", "", "a"} << QStringList{"a", "b", ""};
        // Windows-1252: accented capitals lower to their small letters, above the ASCII ones.
        QTest::newRow("1252") << QStringList{"\u00E9b", "\u00C9a", "ea", "\u0160x", "\u0161w"}
                              << QStringList{"ea", "\u0161w", "\u0160x", "\u00C9a", "\u00E9b"};
    }

    void SortsChildren()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, sorted);
        TreeShapeFixture f;
        f.Build("P*");
        TTreeNode* p = f["P"];
        std::vector<TTreeNode*> made;
        for (const QString& t : titles)
            made.push_back(f.AddChild(p, t));
        f.Nodes().SetSelected(p);
        f.Run("SortSelectedOneLevel");
        QStringList got;
        for (int i = 0; i < p->Count(); ++i)
            got << p->Item(i)->Text();
        QCOMPARE(got, sorted);
        // Equal titles keep their order: the nodes themselves, not only their titles.
        if (titles == sorted)
            for (int i = 0; i < p->Count(); ++i)
                QCOMPARE(p->Item(i), made[size_t(i)]);
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Sorting notes..."));
        QVERIFY(f.Form->Doc.Modified);
    }

    void SortingKeepsSelectionAndStates_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");

        // Only P's own children are reordered; 2 and 1 under x keep their places.
        QTest::newRow("one level") << "P*(c*(z,y),b(x*(2,1)),a)" << "P" << "SortSelectedOneLevel1"
                                   << "P*(a,b(x*(2,1)),c*(z,y))";
        // Sorting reaches every depth below P but not P's siblings: A stays behind P, though by
        // title it would go first.
        QTest::newRow("all levels") << "P*(c*(z,y),b(x*(2,1)),a),A" << "P" << "SortSelectedAllLevels"
                                    << "P*(a,b(x*(1,2)),c*(y,z)),A";
        // The top level is sorted too, and the selected x stays selected while its parents move.
        QTest::newRow("all in the tree, a deep note selected") << "Q*(c,b*(y,x)),A" << "x" << "SortAllInTheTree1"
                                                               << "A,Q*(b*(x,y),c)";
        // A leaf has nothing below it to sort, and its sibling a is left where it is.
        QTest::newRow("a leaf") << "b,a" << "b" << "SortSelectedAllLevels1" << "b,a";
        QTest::newRow("button") << "P*(b,a)" << "P" << "SortSelectedOneLevel2" << "P*(a,b)";
    }

    void SortingKeepsSelectionAndStates()
    {
        QFETCH(QString, shape);
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(QString, after);
        TreeShapeFixture f;
        f.Build(shape);
        f.Nodes().SetSelected(f[selected]);
        f.Form->Note->insertPlainText(QStringLiteral("typed"));
        f.Changing = 0;
        f.Form->Doc.Modified = false;
        f.Run(command);
        QCOMPARE(f.Shape(), after);
        QCOMPARE(f.SelectedName(), selected);
        QCOMPARE(f.Changing, 0);
        QCOMPARE(f.Form->Note->toPlainText(), QStringLiteral("typed"));
        QVERIFY(f.Form->Doc.Modified);   // also when nothing moved
    }

    // A sort that moves notes leaves the saved states of the sorted branch as the tree shows
    // them, as saving them around each move did; a search that starts inside the branch and climbs
    // out of it applies them, so it keeps the ancestors it climbs through expanded.
    void SortingWritesSavedStates_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("written");   // notes whose saved state the sort wrote
        QTest::newRow("one level") << "SortSelectedOneLevel" << "R" << "R,B,x,A,D";
        QTest::newRow("all levels") << "SortSelectedAllLevels" << "R" << "R,B,x,A,D";
        QTest::newRow("all in the tree") << "SortAllInTheTree" << "x2" << "R,B,x,A,D";
        // Nothing moved: nothing written.
        QTest::newRow("sorted already") << "SortSelectedAllLevels" << "x" << "";
        // Only the branch whose children moved.
        QTest::newRow("a lower level") << "SortSelectedAllLevels" << "B" << "B,x";
        QTest::newRow("another lower level") << "SortSelectedOneLevel1" << "A" << "A,D";
    }
    void SortingWritesSavedStates()
    {
        QFETCH(QString, command);
        QFETCH(QString, selected);
        QFETCH(QString, written);
        TreeShapeFixture f;
        f.Build("B*(x*(x1,x2),a),A(D*(d),C)");
        for (const char* n : {"R", "B", "x", "A", "D"})
            NoteOf(f[n])->WasExpanded = QByteArray(n) == "A";   // each the opposite of the tree
        f.Nodes().SetSelected(f[selected]);
        f.Run(command);
        QStringList got;
        for (const char* n : {"R", "B", "x", "A", "D"})
            if (NoteOf(f[n])->WasExpanded == f[n]->Expanded())
                got << n;
        QCOMPARE(got.join(','), written);
    }

    void SearchAfterASortKeepsTheAncestorsOpen()
    {
        TreeShapeFixture f;
        f.Build("b*(b1),a(a1)");
        f.Nodes().SetSelected(f["R"]);
        f.Run("SortSelectedOneLevel");
        QCOMPARE(f.Shape(), QStringLiteral("a(a1),b*(b1)"));
        // From b1 the search climbs through b and R and finds nothing: both stay open.
        f.Nodes().SetSelected(f["b1"]);
        QVERIFY(!f.Form->SearchNotes(QStringLiteral("needle"), f["b1"], {}));
        QCOMPARE(f.Shape(), QStringLiteral("a(a1),b*(b1)"));
        QVERIFY(f.Root()->Expanded());
    }

    void SavedStatesComeBack()
    {
        TreeShapeFixture f;
        // C is expanded inside the collapsed B, so its state must be saved even though it is out
        // of sight.
        f.Build("A*(B(C*(D)),E*(F))");
        f.Form->SaveExpandedStates(f["A"]);
        QVERIFY(NoteOf(f["A"])->WasExpanded);
        QVERIFY(!NoteOf(f["B"])->WasExpanded);
        QVERIFY(NoteOf(f["C"])->WasExpanded);
        // The states are upset both ways, B opened and E closed, so restoring has to collapse as
        // well as expand.
        f.Nodes().FullExpand();
        f["E"]->Collapse(false);
        f.Form->RestoreExpandedStates(f["A"]);
        QCOMPARE(f.Shape(), QStringLiteral("A*(B(C*(D)),E*(F))"));
        // A leaf stores nothing.
        NoteOf(f["D"])->WasExpanded = true;
        // D has no children and is not expanded; saving its state would turn the true set above
        // into false.
        f.Form->SaveExpandedStates(f["D"]);
        QVERIFY(NoteOf(f["D"])->WasExpanded);
    }
};

QTEST_MAIN(TestTreeSortCommands)
#include "test_treesortcommands.moc"
