// Cut, Copy and Paste of branches through the notes clipboard file, on a main window.
#include "../tree/TreeShapes.h"

#include "RecordBuilder.h"
#include "document/TreeClip.h"
#include "document/TreeClipboardFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QToolBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::RecordBuilder;

namespace {

// Every note of the tree in pre-order: level, title, ID, expanded state and body.
QString Describe(TTreeNodes& nodes)
{
    QStringList lines;
    for (TTreeNode* n = nodes.GetFirstNode(); n; n = n->GetNext()) {
        const CNote* note = NoteOf(n);
        lines << QStringLiteral("%1 %2 #%3 %4 %5")
                     .arg(n->Level())
                     .arg(n->Text())
                     .arg(note->ID)
                     .arg(n->HasChildren() ? (n->Expanded() ? "open" : "shut") : "leaf")
                     .arg(QString::fromLatin1(note->Content.toHex()));
    }
    return lines.join(QLatin1Char('\n'));
}

int Mode(const QString& path)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Puts bytes into the clipboard file as another copy of the program would.
void PutClipboard(const QString& path, const QByteArray& bytes)
{
    QVERIFY(WriteTreeClipboard(path, [&](QIODevice& d) { return d.write(bytes) == bytes.size(); }));
}

QStringList Messages(ScriptedDialogs& d)
{
    QStringList out;
    for (const auto& c : d.Calls)
        out << c.Text;
    return out;
}

// A small clip of two records: "P" with one child "Q", then a leaf "S".
QByteArray TwoRecords()
{
    RecordBuilder b;
    b.V2(501, "P", testsupport::EmptyBody(), 1, true).V2(502, "Q", testsupport::EmptyBody(), 0);
    b.V2(503, "S", testsupport::EmptyBody(), 0);
    return b.Bytes;
}

} // namespace

class TestTreeClipboard : public QObject {
    Q_OBJECT
private slots:
    // Each test starts without a clipboard file (a window destroyed here never closed).
    void init() { RemoveTreeClipboard(TreeClipboardPath()); }

    void CutCopyPaste_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("first");    // the Cut or Copy command
        QTest::addColumn<QString>("target");   // selected for the paste ("" = as the first left it)
        QTest::addColumn<QString>("paste");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("selected");

        QTest::newRow("copy, paste after") << "A,B*(B1,B2),C" << "B" << "CopySelected" << "A" << "PasteAfter"
                                           << "A,B*(B1,B2),B*(B1,B2),C" << "A";
        QTest::newRow("copy, paste before") << "A,B(B1),C" << "B" << "CopySelected" << "C" << "PasteBefore"
                                            << "A,B(B1),B(B1),C" << "C";
        QTest::newRow("copy, paste as children") << "A,B(B1)" << "B" << "CopySelected" << "A" << "PasteAsChildren"
                                                 << "A*(B(B1)),B(B1)" << "A";
        // Several records: after reverses them, before and as children keep their order.
        QTest::newRow("children after") << "X,B(N1,N2,N3)" << "B" << "CopyChildren" << "X" << "PasteAfter"
                                        << "X,N3,N2,N1,B(N1,N2,N3)" << "X";
        QTest::newRow("children before") << "X,B(N1,N2,N3)" << "B" << "CopyChildren" << "X" << "PasteBefore"
                                         << "N1,N2,N3,X,B(N1,N2,N3)" << "X";
        QTest::newRow("children as children") << "X(Y),B(N1,N2,N3)" << "B" << "CopyChildren" << "X"
                                              << "PasteAsChildren" << "X*(Y,N1,N2,N3),B(N1,N2,N3)" << "X";
        // Cut: the next sibling takes the selection; the branch comes back whole.
        QTest::newRow("cut, paste as children") << "A,B*(B1(Z),B2),C" << "B" << "CutSelected" << ""
                                                << "PasteAsChildren" << "A,C*(B*(B1(Z),B2))" << "C";
        QTest::newRow("cut the last, previous selected") << "A,B" << "B" << "CutSelected" << "" << "PasteBefore"
                                                         << "B,A" << "A";
        QTest::newRow("cut children") << "A,B*(B1,B2)" << "B" << "CutChildren" << "A" << "PasteAfter"
                                      << "A,B2,B1,B" << "A";
        QTest::newRow("popup twins") << "A,B" << "B" << "CopySelected1" << "A" << "PasteBefore1" << "B,A,B" << "A";
        // The root: copied whole; it gets no siblings.
        QTest::newRow("copy the root") << "A" << "R" << "CopySelected" << "A" << "PasteAsChildren"
                                       << "A*(R*(A))" << "A";
        QTest::newRow("no paste beside the root") << "A" << "A" << "CopySelected" << "R" << "PasteAfter" << "A" << "R";
        QTest::newRow("no cut of the root") << "A" << "R" << "CutSelected" << "R" << "PasteAsChildren" << "A" << "R";
        QTest::newRow("no cut of no children") << "A,B" << "A" << "CutChildren" << "A" << "PasteAsChildren" << "A,B"
                                               << "A";
    }

    void CutCopyPaste()
    {
        QFETCH(QString, shape);
        QFETCH(QString, source);
        QFETCH(QString, first);
        QFETCH(QString, target);
        QFETCH(QString, paste);
        QFETCH(QString, after);
        QFETCH(QString, selected);
        TreeShapeFixture f;
        QVERIFY(!TreeClipboardExists(f.Form->TreeClipFile));
        f.Build(shape);
        f.Nodes().SetSelected(f[source]);
        f.Form->Doc.Modified = false;
        f.Run(first);
        f.Idle();   // ends busy mode, as the next pass does
        const bool cut = first.startsWith(QLatin1String("Cut"));
        const bool wrote = TreeClipboardExists(f.Form->TreeClipFile);
        QCOMPARE(f.Form->Doc.Modified, cut && wrote);
        if (!target.isEmpty())
            f.Nodes().SetSelected(f[target]);
        f.Form->Doc.Modified = false;
        f.Run(paste);
        QCOMPARE(f.Shape(), after);
        QCOMPARE(f.SelectedName(), selected);
        QVERIFY(f.Dialogs->Calls.empty());
        QCOMPARE(treetest::Check(f.Nodes()), QString());
    }

    // Pasted notes keep their IDs and bodies; the editor's unsaved text is what is copied.
    void IdsBodiesAndTheEditor()
    {
        TreeShapeFixture f;
        f.Build(QStringLiteral("A(A1),B"));
        NoteOf(f["A1"])->Content = "{\\rtf1 child}";
        f.Nodes().SetSelected(f["A"]);
        f.Form->Note->setFocus();
        f.Form->Note->insertPlainText(QStringLiteral("typed, not stored yet"));
        const std::int32_t idA = NoteOf(f["A"])->ID, idA1 = NoteOf(f["A1"])->ID;
        f.Form->Doc.LastNodeID = 1;   // as if the IDs came from another document
        f.Run(QStringLiteral("CopySelected"));
        f.Idle();
        f.Nodes().SetSelected(f["B"]);
        f.Run(QStringLiteral("PasteAsChildren"));
        TTreeNode* copy = f["B"]->Item(0);
        QVERIFY(copy);
        QCOMPARE(copy->Text(), QStringLiteral("A"));
        QCOMPARE(NoteOf(copy)->ID, idA);
        QCOMPARE(NoteOf(copy->Item(0))->ID, idA1);
        QCOMPARE(NoteOf(copy->Item(0))->Content, QByteArray("{\\rtf1 child}"));
        QVERIFY(NoteOf(copy)->Content.contains("typed, not stored yet"));
        QCOMPARE(f.Form->Doc.LastNodeID, std::max(idA, idA1));
        // A lookup by ID finds the first in tree order: the original.
        QCOMPARE(f.Form->FindNodeByID(idA, f.Root()), f["A"]);
        // Pasting twice inserts twice, with the same IDs.
        f.Idle();
        f.Run(QStringLiteral("PasteAsChildren"));
        QCOMPARE(f.Shape(false), QStringLiteral("A(A1),B(A(A1),A(A1))"));
        QCOMPARE(NoteOf(f["B"]->Item(1))->ID, idA);
    }

    void PasteFromIndependentRecords()
    {
        TreeShapeFixture f;
        f.Build(QStringLiteral("A"));
        PutClipboard(f.Form->TreeClipFile, TwoRecords());
        f.Idle();
        QVERIFY(f.Form->Control(QStringLiteral("PasteAsChildren"))->isEnabled());
        f.Nodes().SetSelected(f["A"]);
        f.Form->Control(QStringLiteral("PasteAsChildren"))->trigger();
        QCOMPARE(f.Shape(), QStringLiteral("A*(P*(Q),S)"));
        QCOMPARE(NoteOf(f["A"]->Item(0))->ID, 501);
        QCOMPARE(NoteOf(f["A"]->Item(1))->ID, 503);
        QCOMPARE(f.Form->Doc.LastNodeID, 503);
        QVERIFY(f.Form->Doc.Modified);
        // The paste leaves the file as it was.
        QFile file(f.Form->TreeClipFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), TwoRecords());
    }

    // Cut into one window, paste in another: the file is shared by every running copy.
    void SharedBetweenWindows()
    {
        TreeShapeFixture one;
        one.Build(QStringLiteral("A(A1),B"));
        MainFormFixture two;
        QCOMPARE(two.Form->TreeClipFile, one.Form->TreeClipFile);
        one.Nodes().SetSelected(one["A"]);
        one.Run(QStringLiteral("CutSelected"));
        QCOMPARE(one.Shape(false), QStringLiteral("B"));
        two.Idle();
        QVERIFY(two.Form->Control(QStringLiteral("PasteAsChildren"))->isEnabled());
        two.Form->Control(QStringLiteral("PasteAsChildren"))->trigger();
        TTreeNode* root = two.Root();
        QCOMPARE(root->Count(), 1);
        QCOMPARE(root->Item(0)->Text(), QStringLiteral("A"));
        QCOMPARE(root->Item(0)->Item(0)->Text(), QStringLiteral("A1"));
        // Closing either window deletes the file.
        two.Form->FormClose();
        QVERIFY(!TreeClipboardExists(one.Form->TreeClipFile));
    }

    // Every truncation of a small clip: either whole records (0 or 1 byte after the last one is
    // ignored), or refused with the tree, Modified and the expansion as they were.
    void TruncatedClipChangesNothing()
    {
        const QByteArray clip = TwoRecords();
        RecordBuilder first;
        first.V2(501, "P", testsupport::EmptyBody(), 1, true).V2(502, "Q", testsupport::EmptyBody(), 0);
        const int boundary = int(first.Bytes.size());
        TreeShapeFixture f;
        f.Build(QStringLiteral("A(A1)"));
        const QString before = Describe(f.Nodes());
        const std::int32_t lastID = f.Form->Doc.LastNodeID;
        for (int size = 0; size < clip.size(); ++size) {
            PutClipboard(f.Form->TreeClipFile, clip.left(size));
            f.Nodes().SetSelected(f["A"]);
            f.Form->Doc.Modified = false;
            f.Dialogs->Calls.clear();
            const bool whole = size <= 1 || size == boundary || size == boundary + 1;
            if (!whole)
                f.Dialogs->AnswerOk();
            f.Form->PasteAsChildrenClick();
            if (whole) {
                QVERIFY2(f.Dialogs->Calls.empty(), qPrintable(QString::number(size)));
                QVERIFY(f.Form->Doc.Modified);
                f.Nodes().SetSelected(f["A"]);
                while (f["A"]->Count() > 1)
                    f["A"]->GetLastChild()->Delete();
                f["A"]->Collapse(false);
                f.Form->Doc.LastNodeID = lastID;
                continue;
            }
            QCOMPARE(Messages(*f.Dialogs), QStringList{QStringLiteral("Clipboard error!")});
            QCOMPARE(Describe(f.Nodes()), before);
            QVERIFY2(!f.Form->Doc.Modified, qPrintable(QString::number(size)));
            QCOMPARE(f.Form->Doc.LastNodeID, lastID);
        }
    }

    void TooDeepOrDamagedIsRefused()
    {
        TreeShapeFixture f;
        f.Build(QStringLiteral("A"));
        const QString before = Describe(f.Nodes());
        // 4096 levels fit under the root only if the top note sits at level 0; under A it is 2.
        RecordBuilder deep;
        for (int i = 0; i < 4095; ++i)
            deep.V2(1000 + i, "D", testsupport::EmptyBody(), i < 4094 ? 1 : 0);
        PutClipboard(f.Form->TreeClipFile, deep.Bytes);
        f.Nodes().SetSelected(f["A"]);
        f.Dialogs->AnswerOk();
        f.Form->PasteAsChildrenClick();
        QCOMPARE(Messages(*f.Dialogs), QStringList{QStringLiteral("Clipboard error!")});
        QCOMPARE(Describe(f.Nodes()), before);
        // A body that is not a zlib stream.
        RecordBuilder bad;
        bad.V2(7, "ok", testsupport::EmptyBody(), 0).V2(8, "bad", QByteArray("not zlib"), 0);
        PutClipboard(f.Form->TreeClipFile, bad.Bytes);
        f.Dialogs->Calls.clear();
        f.Dialogs->AnswerOk();
        f.Form->PasteAfterClick();
        QCOMPARE(Messages(*f.Dialogs), QStringList{QStringLiteral("Clipboard error!")});
        QCOMPARE(Describe(f.Nodes()), before);
    }

    void RefreshFollowsTheFile()
    {
        TreeShapeFixture f;
        f.Build(QStringLiteral("A(A1)"));
        const QStringList paste = {"PasteAfter", "PasteAfter1", "PasteBefore", "PasteBefore1", "PasteAsChildren",
                                   "PasteAsChildren1"};
        auto enabled = [&](const QString& name) { return f.Form->Control(name)->isEnabled(); };
        f.Nodes().SetSelected(f["A"]);
        f.Idle();
        for (const QString& n : paste)
            QVERIFY2(!enabled(n), qPrintable(n));
        QVERIFY(enabled(QStringLiteral("CopySelected")) && enabled(QStringLiteral("CutSelected")));
        QVERIFY(enabled(QStringLiteral("CutChildren")) && enabled(QStringLiteral("CopyChildren1")));
        f.Run(QStringLiteral("CopySelected"));
        f.Idle();
        for (const QString& n : paste)
            QVERIFY2(enabled(n), qPrintable(n));
        f.Nodes().SetSelected(f.Root());
        f.Idle();
        QVERIFY(!enabled(QStringLiteral("PasteAfter")) && !enabled(QStringLiteral("PasteBefore1")));
        QVERIFY(!enabled(QStringLiteral("CutSelected1")));
        QVERIFY(enabled(QStringLiteral("PasteAsChildren")) && enabled(QStringLiteral("CopySelected")));
        f.Nodes().SetSelected(f["A1"]);
        f.Idle();
        QVERIFY(!enabled(QStringLiteral("CutChildren")) && !enabled(QStringLiteral("CopyChildren")));
        QVERIFY(!enabled(QStringLiteral("ExportChildren1")));
        f.Idle();
        // Busy mode and "Ready" again on the next pass.
        f.Run(QStringLiteral("CopySelected"));
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Copying notes..."));
        QCOMPARE(InputReaching(f.Form->Tree), 0);
        f.Idle();
        QCOMPARE(f.Form->StatusActivity->text(), QStringLiteral("Ready"));
        QCOMPARE(InputReaching(f.Form->Tree), 2);
    }

    void PrivateFolderAndFile()
    {
        TreeShapeFixture f;
        f.Build(QStringLiteral("A"));
        const QString path = f.Form->TreeClipFile;
        const QString folder = QFileInfo(path).absolutePath();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("TreeClip.MC2"));
        QCOMPARE(QFileInfo(folder).fileName(), QStringLiteral("Mirtanel 2000"));
        QCOMPARE(QFileInfo(folder).absolutePath(), QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath());
        f.Run(QStringLiteral("CopySelected"));
        QCOMPARE(Mode(folder), 0700);
        QCOMPARE(Mode(path), 0600);
        // A folder others may read is made private again.
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        f.Idle();
        f.Run(QStringLiteral("CopySelected"));
        QCOMPARE(Mode(folder), 0700);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TreeClip.MC2")});
    }

    // A link planted in the file's place is neither read nor written through.
    void PlantedLinkIsNotFollowed()
    {
        TreeShapeFixture f;
        f.Build(QStringLiteral("A"));
        const QString path = f.Form->TreeClipFile;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        {
            QFile v(victim);
            QVERIFY(v.open(QIODevice::WriteOnly));
            v.write(TwoRecords());
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(QFile::link(victim, path));
        f.Idle();
        QVERIFY(!f.Form->Control(QStringLiteral("PasteAsChildren"))->isEnabled());
        f.Form->PasteAsChildrenClick();
        QCOMPARE(f.Shape(false), QStringLiteral("A"));
        // Copy replaces the link with a file of its own; the link's target stays as it was.
        f.Nodes().SetSelected(f["A"]);
        f.Idle();
        f.Run(QStringLiteral("CopySelected"));
        QVERIFY(f.Dialogs->Calls.empty());
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(Mode(path), 0600);
        QFile v(victim);
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), TwoRecords());
        // Closing removes the file, never a link's target.
        QFile::remove(path);
        QVERIFY(QFile::link(victim, path));
        f.Form->FormClose();
        QVERIFY(QFileInfo::exists(victim));
    }

    // A folder that is a link (or not ours) is refused: Copy reports its failure.
    void LinkedFolderIsRefused()
    {
        TreeShapeFixture f;
        f.Build(QStringLiteral("A"));
        const QString folder = QFileInfo(f.Form->TreeClipFile).absolutePath();
        QTemporaryDir elsewhere;
        QDir(folder).removeRecursively();
        QVERIFY(QFile::link(elsewhere.path(), folder));
        f.Nodes().SetSelected(f["A"]);
        f.Form->Doc.Modified = false;
        f.Dialogs->AnswerOk();
        f.Run(QStringLiteral("CutSelected"));
        QCOMPARE(Messages(*f.Dialogs), QStringList{QStringLiteral("Error when cutting the selected notes!")});
        QCOMPARE(f.Shape(false), QStringLiteral("A"));
        QVERIFY(!f.Form->Doc.Modified);
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QFile::remove(folder);
    }
};

QTEST_MAIN(TestTreeClipboard)
#include "test_treeclipboard.moc"
