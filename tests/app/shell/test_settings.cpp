// The settings of the main window: read at start-up, written when the window closes.
#include "../MainFormFixture.h"

#include "app/ResourcePaths.h"
#include "app/shell/SettingsValues.h"
#include "platform/ui/TTimer.h"
#include "app/shell/HelpState.h"
#include "app/bookmarks/BookmarkBar.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QtTest>
#include <limits>

namespace {

// Chooses which TRegistry call writes and reads a value. Float is used for the colours.
enum TKind { String, Integer, Bool, Float };

// One stored setting. Name is null for the recent files, whose names depend on their place in the
// list; NameOf works them out.
struct TValue {
    const char* Name;
    TKind Kind;
    QVariant Stored;   // a value other than the default
};

// The 47 values in the order they are read, each with a value other than its default.
QList<TValue> AllValues(const QString& docs)
{
    // The recent files must stay the first nine entries, running from 9 down to 1, because NameOf
    // derives their number from the index.
    QList<TValue> v;
    // "Untitled" on top, so no document (with fonts of its own) is opened at start.
    for (int i = 9; i >= 2; --i)
        v.push_back({nullptr, String, docs + QStringLiteral("/doc%1.mt2").arg(i)});
    v.push_back({nullptr, String, QStringLiteral("Untitled")});
    // The template path has a blank and a comma in it on purpose, as a bare comma separates list
    // items in a QSettings INI file. The tree's background is a symbolic system colour, negative
    // as a 32-bit number (-2147483633), so the sign has to survive too.
    v += QList<TValue>{
        {"Form Left", Integer, 31}, {"Form Width", Integer, 712}, {"Form Top", Integer, 42},
        {"Form Height", Integer, 433}, {"Tree Width", Integer, 211}, {"Group Panel Width", Integer, 233},
        {"View ToolBar", Bool, false}, {"View EditBar", Bool, false}, {"View StatusBar", Bool, false},
        {"View BookmarkBar", Bool, false}, {"Change With Children", Bool, true},
        {"Enable Data Compression", Bool, false}, {"Auto Switch Toolbar", Bool, false},
        {"Auto Minimize At Startup", Bool, false}, {"Save Interval", Integer, 180000},
        {"Template Path", String, QStringLiteral("/tmp/my templates, old/")}, {"Show Tip On Start", Bool, false},
        {"Current Tip Number", Integer, 6}, {"Auto URL Detection", Bool, false}, {"Word Wrap", Bool, false},
        {"Disable Links", Bool, true}, {"Print With Title", Bool, false},
        {"Note Font Name", String, QStringLiteral("Courier New")}, {"Note Font Size", Integer, 15},
        {"Note Font Color", Float, qint64(0x00123456)}, {"Note Font Bold", Bool, true},
        {"Note Font Italic", Bool, true}, {"Note Background Color", Float, qint64(0x00F0E0D0)},
        {"Tree Font Name", String, QStringLiteral("Times New Roman")}, {"Tree Font Size", Integer, 9},
        {"Tree Font Color", Float, qint64(0x000000FF)}, {"Tree Font Bold", Bool, true},
        {"Tree Font Italic", Bool, true}, {"Tree Background Color", Float, qint64(qint32(0x8000000F))},
        {"Show Lines", Bool, false}, {"Show Root", Bool, false}, {"Show Buttons", Bool, false},
        {"Tree Indent", Integer, 25},
    };
    return v;
}

// Index 0 gives "Recent File 9" and index 8 "Recent File 1". From index 9 on the entries carry
// their own names.
QString NameOf(const TValue& v, int index)
{
    return v.Name ? QString::fromLatin1(v.Name) : QStringLiteral("Recent File %1").arg(9 - index);
}

void WriteAll(const QList<TValue>& values)
{
    TRegistry reg;
    for (int i = 0; i < values.size(); ++i) {
        const TValue& v = values.at(i);
        const QString name = NameOf(v, i);
        switch (v.Kind) {
        case String: reg.WriteString(name, v.Stored.toString()); break;
        case Integer: reg.WriteInteger(name, v.Stored.toInt()); break;
        case Bool: reg.WriteBool(name, v.Stored.toBool()); break;
        // Narrowed to TColor just as Expected does it, so both sides of the later comparison have
        // the same sign.
        case Float: reg.WriteFloat(name, TColor(v.Stored.toLongLong())); break;
        }
    }
    // The values must be in the file before a window is built, since it reads them as it is
    // constructed. A failure here returns from this helper only.
    QVERIFY(reg.Flush());
}

// The stored value read back with its own type; a string form for comparing.
QString ReadBack(TRegistry& reg, const TValue& v, const QString& name)
{
    // Each fallback is a value the test does not expect, so an absent entry cannot pass for a good
    // one. For a flag that means the opposite of the stored one.
    switch (v.Kind) {
    case String: return reg.ReadString(name, QStringLiteral("<absent>"));
    case Integer: return QString::number(reg.ReadInteger(name, -12345));
    case Bool: return reg.ReadBool(name, !v.Stored.toBool()) ? "1" : "0";
    case Float: return QString::number(reg.ReadFloat(name, 0x7777));
    }
    return {};
}

// The text ReadBack gives for a value that came through unchanged; the two must format each kind
// alike.
QString Expected(const TValue& v)
{
    switch (v.Kind) {
    case Bool: return v.Stored.toBool() ? "1" : "0";
    case Float: return QString::number(TColor(v.Stored.toLongLong()));
    // Strings and integers: QVariant writes an integer in the same decimal form as
    // QString::number.
    default: return v.Stored.toString();
    }
}

bool Checked(TMainForm& w, const char* name) { return w.Control(QString::fromLatin1(name))->isChecked(); }

} // namespace

// Each test starts with its own SettingsIsolation, before any window is built, because TMainForm
// reads the settings in its constructor. Values a test wants read are therefore written first.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void FirstStartTakesTheDefaults()
    {
        SettingsIsolation settings;
        // QFile::remove fails when there is nothing to remove, so this also shows that
        // SettingsIsolation had left a file in place.
        QVERIFY(QFile::remove(TRegistry::Location()));   // no settings file at all
        ScriptedDialogsScope dialogs;
        TMainForm w(TStartup{});
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.pos(), QPoint(10, 10));
        // The default leaves 20 pixels of the screen's width and 50 of its height, and is then cut
        // to the area free of panels. A screen of 800 by 600 without panels gives 780 by 550.
        QCOMPARE(w.size(), QSize(screen.width() - 20, screen.height() - 50).boundedTo(
                               QGuiApplication::primaryScreen()->availableGeometry().size()));
        QCOMPARE(Child<QSplitter>(w, "Splitter1")->sizes().value(0), 180);
        // The group box is as wide as the default, or as its list and captioned buttons need.
        QCOMPARE(w.BookmarkBar.Splitter3->sizes().value(0), std::max(180, w.BookmarkBar.GroupPanel->minimumWidth()));
        // The name is passed to QVERIFY2 as the message, or a failure would not tell which command
        // was unticked.
        for (const char* name : {"ViewToolBar", "ViewEditBar", "ViewStatusBar", "ViewBookmarkBar", "AutoSwitchToolbar",
                                 "EnableDataCompression"})
            QVERIFY2(Checked(w, name), name);
        QVERIFY(!Checked(w, "ViewTreeBar"));
        QVERIFY(w.Doc.CompressionEnabled);
        QVERIFY(!w.ChangeWithChildren);
        QVERIFY(w.AutoMinimize);
        QVERIFY(w.ShowTipOnStart);
        QCOMPARE(w.Timer->Interval(), 600000);
        QCOMPARE(w.TemplateDir, ResourcePath(QStringLiteral("templates")) + QLatin1Char('/'));
        QCOMPARE(w.Help.TipIndex, 0);
        QVERIFY(w.Note->AutoURLDetect());
        QCOMPARE(w.Note->lineWrapMode(), QTextEdit::WidgetWidth);
        QVERIFY(!w.LinksDisabled);
        QVERIFY(w.PrintTitleEnabled);
        QCOMPARE(w.Doc.NoteFont, (TFontValue{"Arial", 12, 0, clBlack}));
        QCOMPARE(w.Doc.TreeFont, (TFontValue{"Arial", 12, 0, clBlack}));
        QCOMPARE(w.Doc.NoteColor, clWindow);
        QCOMPARE(w.Doc.TreeColor, clWindow);
        QVERIFY(w.Tree->ShowLines());
        QVERIFY(w.Tree->rootIsDecorated());
        QVERIFY(w.Tree->ShowButtons());
        QCOMPARE(w.Tree->Indent(), 20);
        // A first start opens the guide document, the one entry of a fresh recent-file list.
        const QString guide = GuidePath();
        // Checked first with its path as the message, so a missing guide file is not mistaken for
        // a fault in the start-up.
        QVERIFY2(QFileInfo(guide).isFile(), qPrintable(guide));
        QCOMPARE(w.Doc.DocumentName, guide);
        QCOMPARE(w.RecentFilePath(0), guide);
        QCOMPARE(w.RecentFilePath(1), QString());
        // Opening the guide must not count as a change to it.
        QVERIFY(!w.Doc.Modified);
        QCOMPARE(w.Nodes().GetFirstNode()->Text(), QStringLiteral("Mirtanel 2000 Guide"));
        QCOMPARE(w.Nodes().Selected(), w.Nodes().GetFirstNode());
        QVERIFY(w.Note->toPlainText().startsWith(QStringLiteral("Welcome to Mirtanel 2000")));
    }

    // Every value is read into the window and written back unchanged at close.
    void AllValuesSurviveARun()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        QTemporaryDir docs;
        {
            // The nine recent documents exist, so none drops out of the list as gone.
            TMainForm w0(TStartup{});
            for (int i = 2; i <= 9; ++i)
                QVERIFY(w0.SaveDocument(docs.filePath(QStringLiteral("doc%1.mt2").arg(i))));
        }
        const QList<TValue> values = AllValues(docs.path());
        WriteAll(values);

        TMainForm w(TStartup{});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Doc.DocumentName, QStringLiteral("Untitled"));
        // The stored names count from 1 and RecentFilePath from 0, so "Recent File 2" is found at
        // 1.
        QCOMPARE(w.RecentFilePath(1), docs.filePath("doc2.mt2"));
        QCOMPARE(w.pos(), QPoint(31, 42));
        QCOMPARE(w.size(), QSize(712, 433));
        QCOMPARE(Child<QSplitter>(w, "Splitter1")->sizes().value(0), 211);
        QCOMPARE(w.Timer->Interval(), 180000);
        QCOMPARE(w.Help.TipIndex, 7);   // the next tip after the stored one
        QCOMPARE(w.Doc.NoteFont, (TFontValue{"Courier New", 15, fsBold | fsItalic, 0x00123456}));
        QCOMPARE(w.Doc.TreeFont, (TFontValue{"Times New Roman", 9, fsBold | fsItalic, 0x000000FF}));
        // The negative colour number came back as the symbolic colour and was not turned into a
        // plain one.
        QCOMPARE(w.Doc.TreeColor, clBtnFace);
        QCOMPARE(w.Tree->Indent(), 25);
        QVERIFY(!w.Tree->ShowLines());
        QVERIFY(!w.Doc.CompressionEnabled);
        QVERIFY(!Checked(w, "EnableDataCompression"));
        QCOMPARE(w.Note->lineWrapMode(), QTextEdit::NoWrap);
        QVERIFY(!w.Note->AutoURLDetect());
        QVERIFY(w.LinksDisabled);
        QVERIFY(!w.PrintTitleEnabled);
        QVERIFY(w.ChangeWithChildren);
        QCOMPARE(w.TemplateDir, QStringLiteral("/tmp/my templates, old/"));

        // Closing asks one question. AllAnswered at the end shows that it was really put.
        dialogs->Answer(mrYes);
        QVERIFY(w.close());
        // Opened after the close, which is when the window writes its settings.
        TRegistry reg;
        for (int i = 0; i < values.size(); ++i) {
            const QString name = NameOf(values.at(i), i);
            // The one value a run changes: the start moved on from tip 6 to 7, and that is what
            // gets stored.
            const QString expected = name == "Current Tip Number" ? QStringLiteral("7") : Expected(values.at(i));
            // The name is added to both sides so that a failure tells which of the values it was.
            QCOMPARE(ReadBack(reg, values.at(i), name) + " " + name, expected + " " + name);
        }
        QVERIFY(reg.Unreadable().isEmpty());
        QVERIFY(dialogs->AllAnswered());
    }

    // A hand-edited file: each value that is not of its type takes its default; the rest are read.
    void WronglyTypedValuesTakeTheirDefaults()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        QFile ini(TRegistry::Location());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Written as raw text because TRegistry would only store proper types. QSettings writes a
        // blank in a key as %20. Good and bad values are mixed, so one bad entry is seen not to
        // spoil its neighbours.
        ini.write("[General]\n"
                  "Recent%20File%201=Untitled\n"   // no guide: its fonts would replace the ones read
                  "Form%20Left=far left\n"
                  "Form%20Top=55\n"
                  "View%20ToolBar=maybe\n"
                  "View%20EditBar=0\n"
                  "Save%20Interval=150000\n"
                  "Current%20Tip%20Number=-5\n"
                  "Note%20Font%20Color=1e400\n"
                  "Note%20Font%20Size=twelve\n"
                  "Tree%20Font%20Color=255.9\n"
                  "Tree%20Indent=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\bQPolygon)\n"
                  "Show%20Lines=false\n"
                  "Tree%20Font%20Name=Courier New\n");
        // Closed here so the text is on disk before the window reads it.
        ini.close();
        TMainForm w(TStartup{});
        // The left edge was no number and falls back to 10; the top edge beside it is still read.
        QCOMPARE(w.pos(), QPoint(10, 55));
        QVERIFY(Checked(w, "ViewToolBar"));
        QVERIFY(!Checked(w, "ViewEditBar"));
        // 150000 ms are two and a half minutes, and the half is dropped.
        QCOMPARE(w.Timer->Interval(), 120000);   // whole minutes only
        QCOMPARE(w.Help.TipIndex, 0);
        // 1e400 is beyond the range of a double, so it counts as unreadable. 255.9 below is
        // readable and loses its fraction.
        QCOMPARE(w.Doc.NoteFont.Color, clBlack);
        QCOMPARE(w.Doc.NoteFont.Size, 12);
        QCOMPARE(w.Doc.TreeFont.Color, TColor(255));
        QCOMPARE(w.Tree->Indent(), 20);
        QVERIFY(!w.Tree->ShowLines());
        QCOMPARE(w.Doc.TreeFont.Name, QStringLiteral("Courier New"));
        // Bad values are replaced without telling the user.
        QVERIFY(dialogs->Calls.empty());
    }

    // Geometry values past what any screen holds: the window fits the screen, the note keeps room
    // beside the tree, and the tabs beside the group box.
    void GeometryIsClampedToTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("side");   // tree and group panel width
        // The ends of the int range are used because sums such as left plus width would overflow
        // if they were formed before the values are limited.
        const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
        QTest::newRow("widest") << most << 400 << 180;
        QTest::newRow("lowest height") << 700 << least << 180;
        QTest::newRow("both ends") << least << most << most;
        QTest::newRow("wide sides") << 700 << 400 << 99999999;
        QTest::newRow("negative sides") << 700 << 400 << least;
    }
    void GeometryIsClampedToTheScreen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, side);
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        {
            TRegistry reg;
            reg.WriteInteger("Form Width", width);
            reg.WriteInteger("Form Height", height);
            // One column feeds both side panels, as the same limits hold for the two splitters.
            reg.WriteInteger("Tree Width", side);
            reg.WriteInteger("Group Panel Width", side);
            QVERIFY(reg.Flush());
        }
        TMainForm w(TStartup{});
        // Switched off before the window is shown, so that no tip dialog opens on the first paint.
        w.ShowTipOnStart = false;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Whatever was stored, the window ends up at least 200 by 150 and no larger than the free
        // area of the screen.
        QVERIFY(w.width() >= 200 && w.width() <= screen.width());
        QVERIFY(w.height() >= 150 && w.height() <= screen.height());
        for (QSplitter* splitter : {Child<QSplitter>(w, "Splitter1"), w.BookmarkBar.Splitter3}) {
            const QList<int> sizes = splitter->sizes();
            QVERIFY(sizes.value(0) >= 0);
            // The right-hand part keeps 150 pixels. The other case accepted is a left-hand part of
            // width 0, which takes no room from it.
            QVERIFY2(sizes.value(1) >= 150 || sizes.value(0) == 0, qPrintable(QString::number(sizes.value(1))));
        }
        // The remembered widths are limited as well, not just what the splitters show. In a window
        // 700 wide neither may be more than 550.
        QVERIFY(w.Settings.TreeWidth <= w.width() - 150);
        QVERIFY(w.Settings.GroupPanelWidth <= w.width() - 150);
    }

    // An indent of 0 is kept as the setting while the tree draws with room for its buttons.
    void ZeroIndentKeepsTheButtons()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        {
            TRegistry reg;
            reg.WriteInteger("Tree Indent", 0);
            QVERIFY(reg.Flush());
        }
        TMainForm w(TStartup{});
        QCOMPARE(w.Tree->Indent(), 0);
        QCOMPARE(w.Tree->indentation(), TMirTree::MinimumIndent);
        w.SaveSettings();
        // The fallback of -1 tells a stored 0 from a value that was not written.
        QCOMPARE(TRegistry().ReadInteger("Tree Indent", -1), 0);
    }

    void IntervalBelowAMinuteSwitchesAutoSaveOff()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        {
            TRegistry reg;
            // One millisecond short of a minute: 59999 / 60000 is 0 whole minutes, and an interval
            // of 0 means no automatic saving.
            reg.WriteInteger("Save Interval", 59999);
            QVERIFY(reg.Flush());
        }
        TMainForm w(TStartup{});
        QCOMPARE(w.Timer->Interval(), 0);
    }

    // A settings file that is no INI file, or cannot be written, costs only the settings.
    void UnusableSettingsFile()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        QFile ini(TRegistry::Location());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        static const char garbage[] = "\0\x01\xff[[[=\n\x80garbage";
        // The length is given explicitly because the data begins with a zero byte, where a C
        // string would end. The 1 taken off is the terminator the compiler adds.
        ini.write(garbage, sizeof garbage - 1);
        ini.close();
        {
            TMainForm w(TStartup{});
            // Content that cannot be read leads to the same start as no file at all, guide
            // included.
            QCOMPARE(w.Doc.DocumentName, GuidePath());   // as at a first start
            QCOMPARE(w.Tree->Indent(), 20);
            QVERIFY(w.Doc.CompressionEnabled);
        }
        // A folder in the file's place: nothing can be written, and the window still closes.
        QVERIFY(QFile::remove(TRegistry::Location()));
        // A folder now has the file's name, so opening it for writing fails whatever the user's
        // rights are.
        QVERIFY(QDir().mkpath(TRegistry::Location()));
        TMainForm w(TStartup{});
        w.show();
        dialogs->Answer(mrYes);
        // The close has to be accepted although the settings cannot be stored.
        QVERIFY(w.close());
        QVERIFY(dialogs->AllAnswered());
    }

    // Closing keeps the window's place and the document; the next start opens it there again.
    void RestartKeepsGeometryAndTheRecentDocument()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        QTemporaryDir docs;
        const QString path = docs.filePath("kept.mt2");
        {
            TMainForm w(TStartup{});
            w.ShowTipOnStart = false;   // no tip of the day on the first paint
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.move(40, 30);
            w.resize(760, 480);
            // An interval unlike the default of ten minutes, so the restart can only have it from
            // the settings.
            w.Timer->SetInterval(5 * 60000);
            // Queued before SaveClick, which asks where to save; the document then takes this path
            // as its name.
            dialogs->AnswerFile(path);
            w.Doc.Modified = true;
            w.SaveClick();
            QCOMPARE(w.Doc.DocumentName, path);
            // For the question put at the close. It is queued after the save so that the answers
            // are used in the right order.
            dialogs->Answer(mrYes);
            QVERIFY(w.close());
        }
        // The first window was destroyed with the block above, so this one knows the place, size
        // and document only from what was stored.
        TMainForm w(TStartup{});
        QCOMPARE(w.Doc.DocumentName, path);
        QCOMPARE(w.RecentFilePath(0), path);
        QCOMPARE(w.pos(), QPoint(40, 30));
        QCOMPARE(w.size(), QSize(760, 480));
        QCOMPARE(w.Timer->Interval(), 5 * 60000);
        QVERIFY(dialogs->AllAnswered());
        QVERIFY2(dialogs->Failures.isEmpty(), qPrintable(dialogs->Failures.join("; ")));
    }

    // A window stored off every screen comes back on the primary one.
    void OffScreenWindowComesBack()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        {
            TRegistry reg;
            // Too far left and too far down at once, so both directions have to be corrected.
            reg.WriteInteger("Form Left", -5000);
            reg.WriteInteger("Form Top", 9000);
            reg.WriteInteger("Form Width", 720);
            reg.WriteInteger("Form Height", 400);
            QVERIFY(reg.Flush());
        }
        TMainForm w(TStartup{});
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The whole rectangle must be inside, not just a corner. Only the position is changed: the
        // size stays as stored, which takes a screen with at least 720 by 400 free.
        QVERIFY(available.contains(QRect(w.pos(), w.size())));
        QCOMPARE(w.size(), QSize(720, 400));
    }

    // File types that cannot be registered are skipped: start-up and the settings go on.
    void FailedRegistrationIsSkipped()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        QTemporaryDir data;
        // A plain file where a folder is expected: nothing can be created below it, so each
        // attempt to register fails.
        const QString blocker = data.filePath("not-a-folder");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        {
            TRegistry reg;
            reg.WriteInteger("Tree Indent", 33);
            reg.WriteBool("Show Tip On Start", false);   // the window is shown below
            QVERIFY(reg.Flush());
        }
        const QByteArray old = qgetenv("XDG_DATA_HOME");
        // Set before the window is built and put back only after it has been painted, since the
        // registration looks up the folder at that later time.
        qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
        TMainForm w(TStartup{});
        QCOMPARE(w.Tree->Indent(), 33);
        QCOMPARE(w.Doc.DocumentName, QStringLiteral("Untitled"));
        // The registration runs once the window is painted, and fails quietly.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Runs the event loop a little longer so that work started by the first paint is done
        // before the variable is restored.
        QTest::qWait(50);
        qputenv("XDG_DATA_HOME", old);
        QVERIFY(!QFileInfo::exists(blocker + "/applications"));
        // The failure must not show itself in a message box either.
        QVERIFY(dialogs->Calls.empty());
    }

    // Start-up registers the file types in the user's data folder, once the window is painted.
    void StartUpRegistersTheFileTypes()
    {
        SettingsIsolation settings;
        ScriptedDialogsScope dialogs;
        QTemporaryDir data;
        const QByteArray old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        TMainForm w(TStartup{});
        // Building the window alone registers nothing, which keeps the registration out of the
        // tests that do not show theirs.
        QVERIFY(!QFileInfo::exists(data.filePath("mime/packages/mirtanel2000.xml")));
        w.show();
        // The paint comes through the event loop at a time the test does not control, so the check
        // is repeated until the file is there.
        QTRY_VERIFY(QFileInfo::exists(data.filePath("mime/packages/mirtanel2000.xml")));
        qputenv("XDG_DATA_HOME", old);
        // No waiting here: by the time the type description is found, the desktop entry and the
        // icon are expected to be there too.
        QVERIFY(QFileInfo::exists(data.filePath("applications/mirtanel2000.desktop")));
        QVERIFY(QFileInfo::exists(data.filePath("icons/hicolor/64x64/apps/mirtanel2000.png")));
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
