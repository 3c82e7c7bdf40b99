// The guide document as the build makes it, and the tool that builds it from one RTF file per note.
#include "app/ResourcePaths.h"
#include "document/AnsiText.h"
#include "document/CNote.h"
#include "document/DocumentFile.h"
#include "document/TDocument.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// A document read whole, as mt-dump reads it.
struct ReadBack {
    TDocument Doc;
    TReadResult Result = TReadResult::Failed;
    explicit ReadBack(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        int version = DocumentVersionFromPath(path);
        Result = ReadDocument(f, Doc, version, path);
    }
    TTreeNode* Top() const { return Doc.Nodes.GetFirstNode(); }
};

QStringList ChildTitles(const TTreeNode* node)
{
    QStringList titles;
    for (int i = 0; i < node->Count(); ++i)
        titles << node->Item(i)->Text();
    return titles;
}

// Every link target of a body ("file:here12.3" and web links alike).
QStringList LinkTargets(const QByteArray& rtf)
{
    QTextDocument doc;
    rtf::ReadRtf(rtf, &doc);
    QStringList targets;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString target = f.anchorHref().isEmpty() ? f.stringProperty(rtf::PropLinkTarget) : f.anchorHref();
            if (!target.isEmpty() && !targets.contains(target))
                targets << target;
        }
    return targets;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Note(const QByteArray& text) { return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + text + "\\par}"; }

// Runs the tool; its exit code, with what it said on stderr.
int RunTool(const QString& source, const QString& out, QString* said = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(MT_TOOLS_DIR "/mt-guide"), {source, out});
    if (!p.waitForFinished(60000))
        return -1;
    if (said)
        *said = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestGuide : public QObject {
    Q_OBJECT
private slots:
    // The guide a first start opens: a tree of notes on every subject, each with text the
    // program reads cleanly, its links leading to notes of the guide.
    void GuideDocumentHoldsEveryChapter()
    {
        const QString path = GuidePath();
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        ReadBack guide(path);
        QCOMPARE(guide.Result, TReadResult::Ok);
        QVERIFY(guide.Doc.PasswordVerifier.isEmpty());
        TTreeNode* top = guide.Top();
        QVERIFY(top);
        QCOMPARE(guide.Doc.Nodes.TopCount(), 1);
        QCOMPARE(top->Text(), QStringLiteral("Mirtanel 2000 Guide"));
        QVERIFY(top->Expanded());
        QCOMPARE(ChildTitles(top),
                 (QStringList{"Getting Started", "The Tree", "Editing and Formatting", "Search", "Bookmarks",
                              "The Notes Clipboard", "Branch Files", "Templates and Dropped Files",
                              "Links Between Notes", "Single-Note Files and Converters", "Printing",
                              "Saving, Passwords and Auto-Save", "Preferences", "Views and the Tray", "Keys"}));
        QCOMPARE(ChildTitles(top->Item(1)), (QStringList{"Adding Notes", "Moving and Sorting",
                                                           "Expanding, Collapsing and Deleting", "Titles and Their Looks"}));
        QCOMPARE(top->Item(2)->Count(), 3);

        // Opening the guide leaves the fonts and colours of a first start as they are.
        const TFontValue arial{QStringLiteral("Arial"), 12, 0, clBlack};
        QCOMPARE(guide.Doc.TreeFont, arial);
        QCOMPARE(guide.Doc.NoteFont, arial);
        QCOMPARE(guide.Doc.TreeColor, clWindow);
        QCOMPARE(guide.Doc.NoteColor, clWindow);

        QSet<int> ids;
        for (TTreeNode* n = top; n; n = n->GetNext())
            ids.insert(NoteOf(n)->ID);
        QCOMPARE(ids.size(), guide.Doc.Nodes.Count());
        QCOMPARE(guide.Doc.LastNodeID, guide.Doc.Nodes.Count());

        static const QRegularExpression noteLink(QStringLiteral("^file:here(\\d+)\\.(\\d+)$"));
        int links = 0;
        for (TTreeNode* n = top; n; n = n->GetNext()) {
            const CNote* note = NoteOf(n);
            QVERIFY2(AnsiToString(StringToAnsi(n->Text())) == n->Text(), qPrintable(n->Text()));
            QTextDocument body;
            QVERIFY2(rtf::ReadRtf(note->Content, &body).Ok, qPrintable(n->Text()));
            // Each note opens with its own title as its heading, and says more than that.
            QCOMPARE(body.begin().text(), n->Text() == "Mirtanel 2000 Guide" ? QStringLiteral("Welcome to Mirtanel 2000")
                                                                             : n->Text());
            QVERIFY2(body.toPlainText().size() > 200, qPrintable(n->Text()));
            for (const QString& target : LinkTargets(note->Content)) {
                const QRegularExpressionMatch m = noteLink.match(target);
                QVERIFY2(m.hasMatch(), qPrintable(n->Text() + ": " + target));
                QVERIFY2(ids.contains(m.captured(1).toInt()), qPrintable(n->Text() + ": " + target));
                ++links;
            }
        }
        QVERIFY(links >= 15);   // the welcome note leads to every chapter
    }

    // Notes in the order of their names, the leading number dropped from the titles, children from
    // the folder of their note's name, and links by title resolved to the notes' numbers.
    void ToolBuildsTheTreeFromTheFolders()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("src");
        WriteFile(src + "/Top.rtf", Note("top text"));
        WriteFile(src + "/Top/02 Second.rtf",
                  Note("see {\\field{\\*\\fldinst{HYPERLINK \"file:here[Child].2\"}}{\\fldrslt{\\ul the child}}}"));
        WriteFile(src + "/Top/01 First.rtf", Note("first {\\b bold} text"));
        WriteFile(src + "/Top/01 First/Child.rtf", Note("child text"));
        const QString out = dir.filePath("out/Guide.MT2");
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        QString said;
        QCOMPARE(RunTool(src, out, &said), 0);
        QCOMPARE(said, QString());
        QVERIFY(!QFileInfo::exists(out + ".bak"));

        ReadBack doc(out);
        QCOMPARE(doc.Result, TReadResult::Ok);
        QStringList shape;
        for (TTreeNode* n = doc.Top(); n; n = n->GetNext())
            shape << QStringLiteral("%1:%2#%3").arg(n->Level()).arg(n->Text()).arg(NoteOf(n)->ID);
        QCOMPARE(shape, (QStringList{"0:Top#1", "1:First#2", "2:Child#3", "1:Second#4"}));
        QCOMPARE(LinkTargets(NoteOf(doc.Top()->Item(1))->Content), QStringList{"file:here3.2"});
        QTextDocument first;
        QVERIFY(rtf::ReadRtf(NoteOf(doc.Top()->Item(0))->Content, &first).Ok);
        QCOMPARE(first.toPlainText(), QStringLiteral("first bold text"));
    }

    // Sources the tool cannot make a sound document of stop the build, naming the file; nothing
    // is written.
    void ToolRefusesBadSources_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("named");
        QTest::newRow("two top notes") << "Other.rtf" << Note("x") << "src";
        QTest::newRow("a link to no note") << "Top/Bad.rtf"
                                           << Note("{\\field{\\*\\fldinst{HYPERLINK \"file:here[Nobody].0\"}}{\\fldrslt x}}")
                                           << "Bad.rtf";
        QTest::newRow("cut short") << "Top/Bad.rtf" << QByteArray("{\\rtf1\\ansi half a note") << "Bad.rtf";
        QTest::newRow("no RTF") << "Top/Bad.rtf" << QByteArray("plain words") << "Bad.rtf";
        QTest::newRow("no text") << "Top/Bad.rtf" << Note("") << "Bad.rtf";
        QTest::newRow("a title twice") << "Top/02 Child.rtf" << Note("again") << "Child";
        QTest::newRow("a folder without its note") << "Top/Lost/Orphan.rtf" << Note("x") << "Lost";
    }
    void ToolRefusesBadSources()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString src = dir.filePath("src");
        WriteFile(src + "/Top.rtf", Note("top"));
        WriteFile(src + "/Top/01 Child.rtf", Note("child"));
        WriteFile(src + "/" + file, content);
        const QString out = dir.filePath("Guide.MT2");
        QString said;
        QCOMPARE(RunTool(src, out, &said), 1);
        QVERIFY2(said.startsWith("mt-guide: ") && said.contains(named), qPrintable(said));
        QVERIFY(!QFileInfo::exists(out));
    }
};

QTEST_MAIN(TestGuide)
#include "test_guide.moc"
