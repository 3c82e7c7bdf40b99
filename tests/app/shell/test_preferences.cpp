// The preferences dialog: filled from the window, OK applies every value (kept through the
// settings), Cancel applies nothing; the indent and interval boxes; the live preview.
#include "../MainFormFixture.h"

#include "app/shell/OptionsForm.h"
#include "platform/shell/LinkOpener.h"
#include "platform/ui/DirectoryEdit.h"
#include "platform/ui/DropDownComboBox.h"
#include "platform/ui/TTimer.h"
#include "platform/ui/UpDownEdit.h"
#include "app/interchange/Templates.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {

// Runs PreferenceClick with act working the dialog; then queues the answers of the dialogs that
// act opens from it (they come after the dialog itself).
void RunPreferences(MainFormFixture& f, const std::function<void(TOptionsForm&)>& act,
                    const std::function<void(ScriptedDialogs&)>& answers = {})
{
    // The handler goes into the queue before PreferenceClick is called, because the command runs
    // its dialog to the end inside that call. By the time RunPreferences returns, the dialog has
    // been answered and the window can be checked.
    f.Dialogs->AnswerForm([act](QDialog& d) {
        auto* form = qobject_cast<TOptionsForm*>(&d);
        // A dialog of another class is answered as cancelled and act does not run.
        if (!form)
            return int(QDialog::Rejected);
        // A failed QCOMPARE or QVERIFY inside act returns from act alone. The dialog then closes
        // with the result it has so far, and the test function goes on after RunPreferences.
        act(*form);
        // Clicking OK or Cancel in act has set the result. If act clicks neither, it is still
        // QDialog's initial 0, which is Rejected, so a test that only looks at the dialog changes
        // nothing in the window.
        return d.result();
    });
    // The default is an empty std::function, and calling one throws std::bad_function_call.
    if (answers)
        answers(*f.Dialogs);
    f.Form->PreferenceClick();
}

bool Checked(TMainForm& w, const char* name) { return w.Control(QString::fromLatin1(name))->isChecked(); }

// Every value the dialog shows, as text, read from the dialog or from the window.
QStringList DialogValues(const TOptionsForm& d)
{
    // Both value readers turn a flag into "1" or "0" and a font into name/size/style/colour, with
    // the colour in hex without leading zeros. The texts must be built alike on both sides:
    // Courier New, 13, no style, 0x00004080 gives "Courier New/13/0/4080".
    auto b = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    auto font = [](const TFontValue& v) {
        return QStringLiteral("%1/%2/%3/%4").arg(v.Name).arg(v.Size).arg(v.Style).arg(v.Color, 0, 16);
    };
    // The values are told apart by position alone. A new one has to go to the same place here, in
    // WindowValues and in ValueNames, and in the literal list of
    // OkAppliesEveryValueAndARestartKeepsThem.
    return {b(d.ShowButtons), b(d.ShowRoot), b(d.ShowLines), d.Indent->Text(), font(d.FontDialog1Font),
            QString::number(d.ColorDialog1Color, 16), b(d.AutoURLDetect), b(d.DisableLinks), b(d.WordWrap),
            b(d.PrintWithTitle), font(d.FontDialog2Font), QString::number(d.ColorDialog2Color, 16),
            d.SaveInterval->Text(), b(d.DataCompression), b(d.AutoSwitch), d.TemplatePath->Text()};
}

// The same sixteen values in the same order as DialogValues, taken from where the window holds
// them: the tree, the note, the document, the timer, an action and plain fields.
QStringList WindowValues(TMainForm& w)
{
    auto b = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    auto font = [](const TFontValue& v) {
        return QStringLiteral("%1/%2/%3/%4").arg(v.Name).arg(v.Size).arg(v.Style).arg(v.Color, 0, 16);
    };
    // Word wrap counts as on for any mode but NoWrap. The interval is divided as an integer, so
    // 150000 ms gives "2", the same whole minutes as the dialog's box.
    return {b(w.Tree->ShowButtons()), b(w.Tree->rootIsDecorated()), b(w.Tree->ShowLines()),
            QString::number(w.Tree->Indent()), font(w.Doc.TreeFont), QString::number(w.Doc.TreeColor, 16),
            b(w.Note->AutoURLDetect()), b(w.LinksDisabled), b(w.Note->lineWrapMode() != QTextEdit::NoWrap),
            b(w.PrintTitleEnabled), font(w.Doc.NoteFont), QString::number(w.Doc.NoteColor, 16),
            QString::number(w.Timer->Interval() / 60000), b(w.Doc.CompressionEnabled), b(Checked(w, "AutoSwitchToolbar")),
            w.TemplateDir};
}

// Labels for the failure messages, by position. CompareValues reads them with value(), which gives
// an empty text past the end, so a missing label spoils a message and not the run.
const QStringList ValueNames = {"ShowButtons", "ShowRoot", "ShowLines", "Indent", "tree font", "tree colour",
                                "AutoURLDetect", "DisableLinks", "WordWrap", "PrintWithTitle", "note font",
                                "note colour", "SaveInterval", "DataCompression", "AutoSwitch", "TemplatePath"};

// Compares two value lists and puts the label on both sides, so that a failure reads "Indent=33"
// against "Indent=20" and not just two numbers. QCOMPARE returns from this helper only; the
// calling test carries on.
void CompareValues(const QStringList& actual, const QStringList& expected)
{
    // The size goes first, as at() in the loop needs both lists to reach the same index.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        QCOMPARE(ValueNames.value(i) + "=" + actual.at(i), ValueNames.value(i) + "=" + expected.at(i));
}

// Non-default values given to the window the way the commands and settings give them.
void SetWindowValues(TMainForm& w)
{
    // Each flag is set to the opposite of what a first start gives, so a box the dialog left at
    // its default would show up in the comparison.
    w.Tree->SetShowButtons(false);
    w.Tree->setRootIsDecorated(false);
    w.Tree->SetShowLines(false);
    w.Tree->SetIndent(130);   // past the spin range: shown as it is
    w.Doc.TreeFont = TFontValue{"Courier New", 14, 0, 0x000080};
    w.Doc.TreeColor = 0x00E0F0F0;
    w.Note->SetAutoURLDetect(false);
    w.LinksDisabled = true;
    w.Note->setLineWrapMode(QTextEdit::NoWrap);
    w.PrintTitleEnabled = false;
    w.Doc.NoteFont = TFontValue{"Times New Roman", 11, fsItalic, 0x008000};
    w.Doc.NoteColor = 0x00D0E0FF;
    w.Timer->SetInterval(150000);   // two and a half minutes show as 2
    w.Doc.CompressionEnabled = false;
    w.Control("AutoSwitchToolbar")->setChecked(false);
    w.TemplateDir = QStringLiteral("/tmp/some templates/");
    // The fonts and colours above were written straight into the document's fields. This call
    // comes last so that the tree and the note take up all four.
    w.ApplyTreeAndNoteFonts();
}

// What the dialog shows on a page: after its preview timer has run.
void WaitForPreview(TOptionsForm& d) { QTRY_VERIFY(!d.Timer->Enabled()); }

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The tests build their own window, dialog or control, so they do not
// depend on the order they run in.
class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void CommandsAreInTheViewMenuAndOnTheToolBar()
    {
        MainFormFixture f;
        QAction* item = f.Form->Control("Preference");
        QAction* button = f.Form->Control("Preference1");
        QVERIFY(item && button);
        QCOMPARE(item->text(), QStringLiteral("Preference"));
        QCOMPARE(button->toolTip(), QStringLiteral("Preference"));
        // The command is expected at the very end of the menu with a separator just before it, so
        // adding an item after it breaks this test.
        const QList<QAction*> view = f.Form->TopMenu("&View")->actions();
        QCOMPARE(view.last(), item);
        QVERIFY(view.at(view.size() - 2)->isSeparator());
        // An icon theme need not have "configure". A button without an icon is accepted only when
        // the theme has none to give.
        QVERIFY(!button->icon().isNull() || QIcon::fromTheme("configure").isNull());
    }

    void DialogIsFilledFromTheWindow()
    {
        MainFormFixture f;
        SetWindowValues(*f.Form);
        QStringList shown;
        RunPreferences(f, [&](TOptionsForm& d) {
            // The values are copied out while the dialog is alive and compared after it is gone.
            // Nothing is clicked, so the window still holds what SetWindowValues gave it.
            shown = DialogValues(d);
            QCOMPARE(d.windowTitle(), QStringLiteral("Preference"));
            QCOMPARE(d.Pages->count(), 3);
            QCOMPARE(d.Pages->tabText(0) + d.Pages->tabText(1) + d.Pages->tabText(2), QStringLiteral("TreeEditorOther"));
            // Qt takes a single ampersand in a button text as the mark of a shortcut key; the
            // doubled one is drawn as one.
            QCOMPARE(d.Button1->text(), QStringLiteral("Use System Default Font&&Color"));
        });
        QStringList expected = WindowValues(*f.Form);
        // Position 12 is the save interval. Checking it by itself makes sure the comparison really
        // covers an interval with a part of a minute cut off.
        QCOMPARE(expected.at(12), QStringLiteral("2"));
        CompareValues(shown, expected);
    }

    // OK gives the window every value; a restart reads them back from the settings.
    void OkAppliesEveryValueAndARestartKeepsThem()
    {
        MainFormFixture f;
        // The tree font has no style because the window keeps the tree's default font without one;
        // a bold font here would not come back as given. The note font does keep its bold.
        const TFontValue treeFont{"Courier New", 13, 0, 0x00004080};
        const TFontValue noteFont{"Times New Roman", 15, fsBold, 0x00800000};
        auto answers = [&](ScriptedDialogs& s) {
            // The answers are used up in order, so they must stand in the order of the four clicks
            // below: tree font, tree colour, note font, note colour.
            s.AnswerFont(true, treeFont).AnswerColor(true, 0x00C0FFFF).AnswerFont(true, noteFont).AnswerColor(true, 0x00FFE0E0);
        };
        RunPreferences(f, [&](TOptionsForm& d) {
            d.ShowButtons->setChecked(false);
            d.ShowRoot->setChecked(false);
            d.ShowLines->setChecked(false);
            d.Indent->SetText("33");
            d.TreeDefaultFont->click();
            d.TreeBackColor->click();
            d.AutoURLDetect->setChecked(false);
            d.DisableLinks->setChecked(true);
            d.WordWrap->setChecked(false);
            d.PrintWithTitle->setChecked(false);
            d.EditorDefaultFont->click();
            d.EditorBackColor->click();
            d.SaveInterval->SetText("25");
            d.DataCompression->setChecked(false);
            d.AutoSwitch->setChecked(false);
            d.TemplatePath->SetText("/tmp/other templates");
            d.OK->click();
        }, answers);
        QVERIFY(f.Dialogs->Failures.isEmpty());
        TMainForm& w = *f.Form;
        // The colours read as hex, so 0x00C0FFFF is "c0ffff", and bold counts as 1. The last entry
        // is taken from the window itself, since the folder is stored with a slash added to what
        // was typed; the startsWith check below covers the path.
        const QStringList expected = {"0", "0", "0", "33", "Courier New/13/0/4080", "c0ffff", "0", "1", "0", "0",
                                      "Times New Roman/15/1/800000", "ffe0e0", "25", "0", "0", WindowValues(w).last()};
        CompareValues(WindowValues(w), expected);
        QVERIFY(w.TemplateDir.startsWith("/tmp/other templates"));
        QCOMPARE(w.Timer->Interval(), 25 * 60000);
        // Compression is held twice, in the document and as the tick of the menu command. The list
        // above reads the document, so the tick is checked here.
        QVERIFY(!Checked(w, "EnableDataCompression"));
        QVERIFY(w.Doc.Modified);
        // The tree and editor show the new values.
        QCOMPARE(w.Tree->font().family(), QFont("Courier New").family());
        QCOMPARE(w.Note->BackgroundColor(), TColor(0x00FFE0E0));

        // The second window is built after the save and can have these values only from the
        // settings.
        w.SaveSettings();
        TMainForm again(TStartup{});
        CompareValues(WindowValues(again), expected);
        QVERIFY(!again.Tree->ShowButtons());
    }

    void CancelAppliesNothingButMarksTheDocument()
    {
        MainFormFixture f;
        SetWindowValues(*f.Form);
        // Cleared just before the dialog runs, so that the mark found afterwards can only have
        // come from the cancelled dialog.
        f.Form->Doc.Modified = false;
        const QStringList before = WindowValues(*f.Form);
        auto answers = [](ScriptedDialogs& s) { s.AnswerFont(true, TFontValue{"Courier New", 20, fsBold, 0x0000FF}); };
        RunPreferences(f, [](TOptionsForm& d) {
            // Every change differs from what SetWindowValues set, so a value that slipped through
            // would be seen. An empty interval, for one, would turn the timer off if it were
            // applied.
            d.ShowButtons->setChecked(true);
            d.Indent->SetText("5");
            d.TreeDefaultFont->click();
            d.SaveInterval->SetText("");
            d.TemplatePath->SetText("/elsewhere");
            d.Cancel->click();
        }, answers);
        CompareValues(WindowValues(*f.Form), before);
        QVERIFY(f.Form->Doc.Modified);
        // The title bar's close box is a Cancel too.
        RunPreferences(f, [](TOptionsForm& d) {
            // Link opening was disabled by SetWindowValues, so unticking the box is a real change
            // that closing must drop.
            d.DisableLinks->setChecked(false);
            d.close();
        });
        CompareValues(WindowValues(*f.Form), before);
    }

    // Enter presses the button that has the focus: on Cancel the dialog is cancelled (it pressed
    // OK, so the changes were applied), on Set Default Font the font dialog opens.
    void EnterPressesTheFocusedButton()
    {
        MainFormFixture f;
        // One cancelled font dialog is queued for the Enter on the font button.
        f.Dialogs->AnswerFont(false);
        TOptionsForm d(f.Form.get());
        // Shown with show() and not run as a modal loop, so the test keeps control and can send
        // keys between its checks.
        d.show();
        d.activateWindow();
        // Keyboard focus belongs to the active window, so setFocus below would not take full
        // effect before this.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QSignalSpy fontClicks(d.TreeDefaultFont, &QPushButton::clicked);
        d.TreeDefaultFont->setFocus();
        QTest::keyClick(d.TreeDefaultFont, Qt::Key_Return);
        QCOMPARE(fontClicks.count(), 1);
        // If Enter had also reached OK, the dialog would be hidden by now.
        QVERIFY(d.isVisible());
        d.Cancel->setFocus();
        QTest::keyClick(d.Cancel, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        // The result is what tells Cancel from OK; both hide the dialog.
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // After either answer the template list is filled from the template folder.
    void TemplateListRefreshedAfterEitherAnswer()
    {
        MainFormFixture f;
        QTemporaryDir first, second;
        // The files are empty: the list is filled by what is in the folder. Each is closed as its
        // QFile goes out of scope.
        for (const QString& path : {first.filePath("a.txt"), second.filePath("b.rtf"), second.filePath("c.mc2")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        f.Form->TemplateDir = first.path();
        RunPreferences(f, [](TOptionsForm& d) { d.Cancel->click(); });
        // Even the cancelled dialog leads to a refresh, and it leaves the folder with a slash at
        // its end although it was set without one.
        QCOMPARE(f.Form->TemplateDir, first.path() + "/");
        QCOMPARE(f.Form->Templates.TemplateList->count(), 1);
        RunPreferences(f, [&](TOptionsForm& d) {
            d.TemplatePath->SetText(second.path());
            d.OK->click();
        });
        QCOMPARE(f.Form->TemplateDir, second.path() + "/");
        // Two entries and not three: the refresh replaces the list of the first folder.
        QCOMPARE(f.Form->Templates.TemplateList->count(), 2);
        QVERIFY(f.Form->Control("ApplyTemplate1")->isEnabled());
    }

    void IndentThatIsNoWholeNumberOfZeroOrMoreKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("typed");
        // The two columns differ because OK and the preview judge the text differently: OK can
        // refuse it, while the preview has to draw something.
        QTest::addColumn<int>("applied");   // -1: "Wrong Indent"
        QTest::addColumn<int>("preview");
        // A text with no number in it draws the preview with 18, while -3 is a number and is
        // raised to 0. OK refuses all three.
        QTest::newRow("abc") << "abc" << -1 << 18;
        QTest::newRow("empty") << "" << -1 << 18;
        QTest::newRow("negative") << "-3" << -1 << 0;
        QTest::newRow("zero") << "0" << 0 << 0;
        // Blanks around the number are allowed.
        QTest::newRow("in range") << " 42 " << 42 << 42;
        // The spin buttons stop at 100, but a larger typed number is taken as it is, up to
        // MaxIndent.
        QTest::newRow("past the spin range") << "250" << 250 << 250;
        QTest::newRow("past what the tree takes") << "99999" << TOptionsForm::MaxIndent << TOptionsForm::MaxIndent;
    }
    void IndentThatIsNoWholeNumberOfZeroOrMoreKeepsTheDialogOpen()
    {
        QFETCH(QString, typed);
        QFETCH(int, applied);
        QFETCH(int, preview);
        MainFormFixture f;
        auto answers = [&](ScriptedDialogs& s) {
            // Only the refused rows bring up a message box, so only they queue an answer for one.
            if (applied < 0)
                s.AnswerOk();
        };
        RunPreferences(f, [&](TOptionsForm& d) {
            d.Indent->SetText(typed);
            d.ShowLines->setChecked(false);
            WaitForPreview(d);
            QCOMPARE(d.Tree->Indent(), preview);
            // Indent() is the value asked for and indentation() what is drawn. They part at small
            // values: 0 stays 0 in the first and becomes MinimumIndent in the second.
            QCOMPARE(d.Tree->indentation(), std::max(preview, TMirTree::MinimumIndent));
            d.OK->click();
            if (applied < 0) {
                // The refused OK has left the result at its initial Rejected, since the dialog was
                // not accepted.
                QCOMPARE(d.result(), int(QDialog::Rejected));
                // Everything as the user left it; a good indent then goes through.
                QCOMPARE(d.Indent->Text(), typed);
                QVERIFY(!d.ShowLines->isChecked());
                // The same dialog is used again, which shows that it is still working after the
                // message. The window therefore ends up with 7 in these rows.
                d.Indent->SetText("7");
                d.OK->click();
            }
        }, answers);
        const auto& calls = f.Dialogs->Calls;
        // The log of calls is searched so that the message is known to appear in the refused rows
        // and to stay away in the others.
        const bool wrong = std::any_of(calls.begin(), calls.end(), [](const auto& c) {
            return c.Kind == "ShowMessage" && c.Text == "Wrong Indent";
        });
        QCOMPARE(wrong, applied < 0);
        QCOMPARE(f.Form->Tree->Indent(), applied < 0 ? 7 : applied);
        QVERIFY(!f.Form->Tree->ShowLines());
        QVERIFY(f.Dialogs->Failures.isEmpty());
    }

    void AutoSaveIntervalInWholeMinutes_data()
    {
        QTest::addColumn<int>("interval");   // the timer's before
        // A null QString and an empty one mean different things here: null leaves the box alone,
        // empty clears it.
        QTest::addColumn<QString>("typed");  // null: left as shown
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("after");
        QTest::newRow("10 minutes kept") << 600000 << QString() << "10" << 600000;
        QTest::newRow("empty: off") << 600000 << "" << "10" << 0;
        QTest::newRow("not a number: off") << 600000 << "ten" << "10" << 0;
        QTest::newRow("zero: off") << 600000 << "0" << "10" << 0;
        QTest::newRow("off shows 0") << 0 << "3" << "0" << 180000;
        // 32767 minutes are 1966020000 ms, which still fits in a 32-bit int; the largest one is
        // 2147483647.
        QTest::newRow("past the range: clamped") << 600000 << "99999" << "10" << 32767 * 60000;
        // This number is too large for an int, yet it is held to the upper end of the range and
        // not treated as text that is no number, which would switch the timer off.
        QTest::newRow("far past the range") << 600000 << "123456789012345" << "10" << 32767 * 60000;
        QTest::newRow("negative: clamped to off") << 600000 << "-5" << "10" << 0;
    }
    void AutoSaveIntervalInWholeMinutes()
    {
        QFETCH(int, interval);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, after);
        MainFormFixture f;
        f.Form->Timer->SetInterval(interval);
        RunPreferences(f, [&](TOptionsForm& d) {
            QCOMPARE(d.SaveInterval->Text(), shown);
            // isNull and not isEmpty, or the row that clears the box would be skipped.
            if (!typed.isNull())
                d.SaveInterval->SetText(typed);
            d.OK->click();
        });
        QCOMPARE(f.Form->Timer->Interval(), after);
    }

    void TypedIntervalOutsideTheRangeShowsWhatItIsTakenAs()
    {
        TOptionsForm d;
        d.SaveInterval->SetText("40000");
        // SetText stands for typing and does not finish the edit, so the signal that makes the box
        // correct its text is sent by hand.
        emit d.SaveInterval->editingFinished();
        QCOMPARE(d.SaveInterval->Text(), QStringLiteral("32767"));
        d.SaveInterval->SetText("-2");
        emit d.SaveInterval->editingFinished();
        QCOMPARE(d.SaveInterval->Text(), QStringLiteral("0"));
        // The spin buttons stay inside the range.
        d.SaveInterval->stepBy(-1);
        QCOMPARE(d.SaveInterval->Text(), QStringLiteral("0"));
        // 100 is the upper end for the indent's buttons, so a step up leaves it there.
        d.Indent->SetText("100");
        d.Indent->stepBy(1);
        QCOMPARE(d.Indent->Text(), QStringLiteral("100"));
        d.Indent->SetText("abc");
        // The text has no value to step from. The step gives 99, one below the 100 the box held
        // before.
        d.Indent->stepBy(-1);
        QCOMPARE(d.Indent->Text(), QStringLiteral("99"));
    }

    void PreviewTreeRefusesSelection()
    {
        TOptionsForm d;
        // Called directly so the preview is filled without waiting for the timer.
        d.RefreshPreview();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        TTreeNodes* items = d.Tree->Items();
        QCOMPARE(items->Count(), 5);
        QCOMPARE(items->GetFirstNode()->Text(), QStringLiteral("Root Item"));
        QCOMPARE(items->GetFirstNode()->GetFirstChild()->GetNextSibling()->Text(), QStringLiteral("Item II"));
        QVERIFY(!items->Selected());
        TTreeNode* sub = items->GetFirstNode()->GetFirstChild()->GetFirstChild();
        QCOMPARE(sub->Text(), QStringLiteral("Sub Item I"));
        // A click in the middle of a node's text would select it in an ordinary tree. The click
        // and the call from code below are both refused.
        QTest::mouseClick(d.Tree->viewport(), Qt::LeftButton, {}, d.Tree->NodeRect(sub).center());
        QVERIFY(!items->Selected());
        QVERIFY(!d.Tree->SetSelected(sub));
        QVERIFY(!d.Tree->IsEditing());
    }

    // A burst of changes is shown once its timer has run; the buttons' choices too.
    void PreviewFollowsChangesAfterTheTimer()
    {
        MainFormFixture f;
        const TFontValue bold{"Courier New", 16, fsBold, 0x000000FF};
        // The third answer is a cancelled colour dialog, meant for the editor's colour button.
        auto answers = [&](ScriptedDialogs& s) { s.AnswerFont(true, bold).AnswerColor(true, 0x0000FFFF).AnswerColor(false); };
        RunPreferences(f, [&](TOptionsForm& d) {
            WaitForPreview(d);
            QVERIFY(d.Tree->ShowLines());
            d.ShowLines->setChecked(false);
            d.Indent->SetText("31");
            // The change has only started the timer. The tree keeps its old look until it fires,
            // so several quick changes cost one redraw.
            QVERIFY(d.Timer->Enabled());
            QVERIFY(d.Tree->ShowLines());   // not yet
            WaitForPreview(d);
            QVERIFY(!d.Tree->ShowLines());
            QCOMPARE(d.Tree->Indent(), 31);

            d.TreeDefaultFont->click();
            d.TreeBackColor->click();
            d.EditorBackColor->click();     // cancelled: unchanged
            QVERIFY(d.Timer->Enabled());
            WaitForPreview(d);
            QVERIFY(d.Tree->font().bold());   // a bold default font shows bold here
            QCOMPARE(d.Tree->font().pointSize(), 16);
            QCOMPARE(d.Tree->palette().color(QPalette::Base), ColorToQColor(0x0000FFFF, QPalette()));
            // The cancelled dialog left the note on the window's colour, even though the same
            // refresh brought in the other choices.
            QCOMPARE(d.Note->BackgroundColor(), f.Form->Doc.NoteColor);

            d.WordWrap->setChecked(false);
            d.AutoURLDetect->setChecked(false);
            WaitForPreview(d);
            QCOMPARE(d.Note->lineWrapMode(), QTextEdit::NoWrap);
            QVERIFY(!d.Note->AutoURLDetect());
            QVERIFY(d.Note->toPlainText().startsWith("Our homesite address is:\n"));
            // Lines count from 0, so 3 is the fourth line of the sample, where the mail address
            // would stand.
            QCOMPARE(d.Note->LineText(3), QStringLiteral("(no support mail address is set)"));
            d.OK->click();
        }, answers);
        // After OK the tree's own font has no style.
        QCOMPARE(f.Form->Doc.TreeFont, (TFontValue{"Courier New", 16, 0, 0x000000FF}));
        // The bold of the chosen font was seen in the preview, but OK stores the tree font without
        // its style.
        QVERIFY(!f.Form->Tree->font().bold());
    }

    void SystemDefaultFontAndColor()
    {
        MainFormFixture f;
        // Colours other than the default, so the return to the system colour can be seen.
        f.Form->Doc.TreeColor = 0x00C0C0FF;
        f.Form->Doc.NoteColor = 0x00C0FFC0;
        f.Form->ApplyTreeAndNoteFonts();
        const TFontValue windowFont = TFontValue::FromQFont(f.Form->font(), clBlack);
        RunPreferences(f, [&](TOptionsForm& d) {
            d.Button1->click();
            d.Button2->click();
            WaitForPreview(d);
            QCOMPARE(d.FontDialog1Font, windowFont);
            // The value stored is the symbolic clWindow and not the colour of the moment; the
            // palette turns it into one when it is drawn.
            QCOMPARE(d.ColorDialog1Color, clWindow);
            QCOMPARE(d.Tree->font().family(), f.Form->font().family());
            QCOMPARE(d.Tree->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
            QCOMPARE(d.FontDialog2Font, windowFont);
            QCOMPARE(d.Note->BackgroundColor(), clWindow);
            d.OK->click();
        });
        // Name, size and colour are compared one by one because the tree font loses its style on
        // OK. The note font keeps it and can be compared whole.
        QCOMPARE(f.Form->Doc.TreeFont.Name, windowFont.Name);
        QCOMPARE(f.Form->Doc.TreeFont.Size, windowFont.Size);
        QCOMPARE(f.Form->Doc.TreeFont.Color, clBlack);
        QCOMPARE(f.Form->Doc.TreeColor, clWindow);
        QCOMPARE(f.Form->Doc.NoteFont, windowFont);
        QCOMPARE(f.Form->Doc.NoteColor, clWindow);
        // And the window colour shows at once, not the colours given before.
        const QColor window = QApplication::palette().color(QPalette::Base);
        QCOMPARE(f.Form->Tree->palette().color(QPalette::Base), window);
        QCOMPARE(f.Form->Note->palette().color(QPalette::Base), window);
    }

    // Notes on the old tree defaults follow the new ones; others keep theirs.
    void NewTreeDefaultsReachTheNotesOnTheOldOnes()
    {
        MainFormFixture f;
        TTreeNode* plain = f.AddChild(f.Root(), "plain");
        TTreeNode* own = f.AddChild(f.Root(), "own");
        auto* ownNote = static_cast<CNote*>(own->Data());
        auto* plainNote = static_cast<CNote*>(plain->Data());
        // This note gets the very name and colours of the current tree defaults, which is what
        // makes it follow when they change. The other differs in all three.
        plainNote->TitleFont.Name = f.Form->Doc.TreeFont.Name;
        plainNote->TitleColor = f.Form->Doc.TreeFont.Color;
        plainNote->TitleBackColor = f.Form->Doc.TreeColor;
        ownNote->TitleFont.Name = "Courier New";
        ownNote->TitleColor = 0x00123456;
        ownNote->TitleBackColor = 0x00654321;
        auto answers = [](ScriptedDialogs& s) {
            s.AnswerFont(true, TFontValue{"Times New Roman", 10, fsItalic, 0x00008000}).AnswerColor(true, 0x00EEEEEE);
        };
        RunPreferences(f, [](TOptionsForm& d) {
            d.TreeDefaultFont->click();
            d.TreeBackColor->click();
            d.OK->click();
        }, answers);
        QCOMPARE(plainNote->TitleFont.Name, QStringLiteral("Times New Roman"));
        QCOMPARE(plainNote->TitleColor, TColor(0x00008000));
        QCOMPARE(plainNote->TitleBackColor, TColor(0x00EEEEEE));
        QCOMPARE(ownNote->TitleFont.Name, QStringLiteral("Courier New"));
        QCOMPARE(ownNote->TitleColor, TColor(0x00123456));
        QCOMPARE(ownNote->TitleBackColor, TColor(0x00654321));
        // Italic was chosen, yet the default itself is stored without a style.
        QCOMPARE(f.Form->Doc.TreeFont.Style, 0);
    }

    // A click on a link of the sample note: nothing with Disable Links ticked, else the safe
    // opener (never a shell).
    void PreviewLinkFollowsDisableLinks()
    {
        QList<QUrl> opened;
        const TDesktopOpener previous = SetDesktopOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        ScriptedDialogsScope dialogs;
        TOptionsForm d;
        // The address has to be set before RefreshPreview, which builds the sample text from it.
        d.HomePage = QStringLiteral("https://example.invalid/home");
        d.AutoURLDetect->setChecked(true);
        d.DisableLinks->setChecked(true);
        d.RefreshPreview();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The note is on the second page and must be showing before it can be clicked.
        d.Pages->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(d.Note));
        const int at = d.Note->toPlainText().indexOf("example.invalid");
        QVERIFY(at > 0);
        // Links are recognised after the text is set, so the check is repeated until the address
        // is found at that position.
        QTRY_COMPARE(d.Note->LinkAt(at), d.HomePage);
        QTextCursor c(d.Note->document());
        c.setPosition(at);
        // cursorRect is the narrow caret at the left edge of the character; two pixels to the
        // right lands on the character itself.
        const QPoint p = d.Note->cursorRect(c).center() + QPoint(2, 0);
        QTest::mouseClick(d.Note->viewport(), Qt::LeftButton, {}, p);
        QVERIFY(opened.isEmpty());
        // No refresh is needed after this: the box is looked at when the link is clicked.
        d.DisableLinks->setChecked(false);
        QTest::mouseClick(d.Note->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(opened, QList<QUrl>{QUrl(d.HomePage)});
        // A local path is never opened without the user's say.
        dialogs->Answer(mrNo);
        // Called directly, since the sample text has no such link to click. The No queued above
        // answers the question, and the count stays at 1.
        d.NoteURLClick(QStringLiteral("file:///bin/sh"));
        QCOMPARE(opened.size(), 1);
        SetDesktopOpener(previous);
    }

    void SampleNoteWithAndWithoutTheEndpoints()
    {
        TOptionsForm d;
        QCOMPARE(d.SampleText(), QStringLiteral("Our homesite address is:\n(no home page address is set)\n"
                                                "You can also reach us at:\n(no support mail address is set)\n"));
        d.HomePage = QStringLiteral("https://example.invalid/");
        // The mail address is given bare; SampleText puts the mailto scheme in front.
        d.SupportMail = QStringLiteral("support@example.invalid");
        QCOMPARE(d.SampleText(), QStringLiteral("Our homesite address is:\nhttps://example.invalid/\n"
                                                "You can also reach us at:\nmailto:support@example.invalid\n"));
    }

    void TemplatePathBrowsesThroughTheDialogInterface()
    {
        ScriptedDialogsScope dialogs;
        TDirectoryEdit edit;
        edit.SetText(QStringLiteral("/tmp"));
        // An empty folder name stands for a cancelled dialog, and the second click must then keep
        // the first choice.
        dialogs->AnswerFolder(QStringLiteral("/tmp/chosen")).AnswerFolder(QString());
        edit.Button()->click();
        QCOMPARE(edit.Text(), QStringLiteral("/tmp/chosen"));
        edit.Button()->click();   // cancelled
        QCOMPARE(edit.Text(), QStringLiteral("/tmp/chosen"));
        QCOMPARE(dialogs->Calls.front().Kind, QStringLiteral("BrowseFolder"));
    }

    void HiddenButtonsAreNotDrawnAndDoNotToggle()
    {
        TMirTree tree;
        TTreeNode* root = tree.Items()->AddObject(nullptr, "root", nullptr);
        tree.Items()->AddChildObject(root, "child", nullptr);
        tree.resize(200, 120);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QRect r = tree.NodeRect(root);
        // The button is drawn in the strip left of the node's text, one indentation wide. With an
        // indentation of 20 and the text starting at 20, the point is at x = 10.
        const QPoint button(r.left() - tree.indentation() / 2, r.center().y());
        QVERIFY(!root->Expanded());
        tree.SetShowButtons(false);
        // The same point is clicked twice. That the second click opens the node proves the first
        // one was aimed well and did nothing because the buttons were hidden.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, button);
        QVERIFY(!root->Expanded());
        tree.SetShowButtons(true);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, button);
        QVERIFY(root->Expanded());
    }
};

QTEST_MAIN(TestPreferences)
#include "test_preferences.moc"
