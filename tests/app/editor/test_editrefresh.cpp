// The idle refresh of the edit commands: every check, radio item, box and colour button follows
// the selection, starting from the opposite state, without feeding anything back into the note.
#include "../MainFormFixture.h"
#include "EditorBody.h"
#include "platform/ui/FontNameBox.h"
#include "platform/richedit/TRxTextAttributes.h"
#include "platform/ui/ColorButton.h"
#include "app/editor/EditBar.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QMimeData>
#include <QtTest>
#include <functional>
#include <map>

using testsupport::LoadBody;
using testsupport::Rtf;

namespace {

// Each command stands beside its twin, the same name with a 1 at the end, and the two are compared
// separately, so a Case has to list both. The alignment items are missing here because one of the
// three is checked at a time; Case::Align covers them.
const char* const StyleChecks[] = {"FontBold", "FontBold1", "FontItalic", "FontItalic1", "FontUnderline",
                                   "FontUnderline1", "FontStrikeOut", "FontStrikeOut1", "FontSuperScript",
                                   "FontSuperScript1", "FontSubScript", "FontSubScript1", "FontLink", "FontLink1",
                                   "FontProtected", "FontProtected1", "Bullets", "Bullets1"};

} // namespace

// Each slot builds its own MainFormFixture, puts the note in a known state, calls Idle() and reads
// the controls back. The slots share no form; the clipboard is the one thing that outlives them.
class TestEditRefresh : public QObject {
    Q_OBJECT
private slots:
    void ChecksFollowTheSelection()
    {
        using Fn = std::function<void(TRxRichEdit*)>;
        struct Case {
            const char* Name;
            Fn Setup;                          // on the whole of "alpha"
            std::vector<const char*> Checked;  // of StyleChecks, the ones checked (twins too)
            // Null means that none of the three items fits the paragraph, so the item checked
            // before the refresh has to stay checked.
            const char* Align;                 // the alignment item checked afterwards
        };
        // The lambda holds s by value because it runs long after style() has returned.
        auto style = [](int s) { return Fn([s](TRxRichEdit* e) { e->SelAttributes().SetStyle(s); }); };
        // Script 1 is subscript and 2 superscript; alignment 1 is right, 2 centre and 3 justified.
        // Numbering 1 (bullet) and 2 (numbers) both check the Bullets pair.
        const std::vector<Case> cases = {
            {"plain", [](TRxRichEdit*) {}, {}, "AlignLeft"},
            {"bold italic", style(fsBold | fsItalic), {"FontBold", "FontBold1", "FontItalic", "FontItalic1"}, "AlignLeft"},
            {"underline strikeout", style(fsUnderline | fsStrikeOut),
             {"FontUnderline", "FontUnderline1", "FontStrikeOut", "FontStrikeOut1"}, "AlignLeft"},
            {"superscript", [](TRxRichEdit* e) { e->SelAttributes().SetSubscriptStyle(2); },
             {"FontSuperScript", "FontSuperScript1"}, "AlignLeft"},
            {"subscript", [](TRxRichEdit* e) { e->SelAttributes().SetSubscriptStyle(1); },
             {"FontSubScript", "FontSubScript1"}, "AlignLeft"},
            {"link", [](TRxRichEdit* e) { e->SelAttributes().SetLink(true); }, {"FontLink", "FontLink1"}, "AlignLeft"},
            {"protected", [](TRxRichEdit* e) { e->SelAttributes().SetProtected(true); },
             {"FontProtected", "FontProtected1"}, "AlignLeft"},
            {"centred", [](TRxRichEdit* e) { e->Paragraph().SetAlignment(2); }, {}, "AlignCenter"},
            {"right", [](TRxRichEdit* e) { e->Paragraph().SetAlignment(1); }, {}, "AlignRight"},
            {"justified keeps the last alignment", [](TRxRichEdit* e) { e->Paragraph().SetAlignment(3); }, {}, nullptr},
            {"bullet", [](TRxRichEdit* e) { e->Paragraph().SetNumbering(1); }, {"Bullets", "Bullets1"}, "AlignLeft"},
            {"numbers", [](TRxRichEdit* e) { e->Paragraph().SetNumbering(2); }, {"Bullets", "Bullets1"}, "AlignLeft"},
        };
        for (const Case& c : cases) {
            // A new form for each case, so that no formatting or check carries over from the case
            // before.
            MainFormFixture f;
            TMainForm* form = f.Form.get();
            LoadBody(form, QStringLiteral("alpha beta"));
            form->Note->SetSelStart(0);
            form->Note->SetSelLength(5);
            {
                TMainForm::TEditorScope scope(form, TMainForm::TEditorScope::Protect);
                c.Setup(form->Note);
            }
            // Setting attributes counts as an edit, so the flag is cleared after Setup; what line
            // is found set at the end can then come only from the refresh.
            form->Doc.Modified = false;
            const QByteArray before = Rtf(*form->Note);

            // Every control starts from the opposite of what it should show.
            auto expected = [&](const char* name) {
                // The names are compared by content, since two equal literals need not share one
                // address.
                for (const char* n : c.Checked)
                    if (qstrcmp(n, name) == 0)
                        return true;
                return false;
            };
            // In the "bold italic" case FontBold starts unchecked and FontUnderline starts
            // checked, so a refresh that skipped either one would fail. setChecked() emits
            // toggled() but not triggered(), unlike a click.
            for (const char* name : StyleChecks)
                form->Control(QString::fromLatin1(name))->setChecked(!expected(name));
            // Picks an alignment that is wrong for the case: AlignCenter when right is wanted,
            // otherwise AlignRight. For the justified case, where Align is null, this is also the
            // item expected to survive.
            const char* other = c.Align && qstrcmp(c.Align, "AlignRight") == 0 ? "AlignCenter" : "AlignRight";
            for (const char* suffix : {"", "1"})
                form->Control(QString::fromLatin1(other) + QLatin1String(suffix))->setChecked(true);

            f.Idle();
            for (const char* name : StyleChecks)
                QVERIFY2(form->Control(QString::fromLatin1(name))->isChecked() == expected(name),
                         qPrintable(QStringLiteral("%1: %2").arg(c.Name, name)));
            const char* align = c.Align ? c.Align : other;
            // For each suffix one item must be checked and the other two clear, which makes six
            // comparisons for a case.
            for (const char* item : {"AlignLeft", "AlignCenter", "AlignRight"}) {
                for (const char* suffix : {"", "1"}) {
                    const QString name = QString::fromLatin1(item) + QLatin1String(suffix);
                    QVERIFY2(form->Control(name)->isChecked() == (qstrcmp(item, align) == 0),
                             qPrintable(QStringLiteral("%1: %2").arg(c.Name, name)));
                }
            }
            // Setting the controls changed nothing in the note.
            QCOMPARE(Rtf(*form->Note), before);
            QVERIFY2(!form->Doc.Modified, c.Name);
            // Left true, the flag would make the command handlers ignore every later click.
            QVERIFY(!form->UpdatingControls);
        }
    }

    void BoxesAndColourButtonsFollowTheSelection()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        QComboBox* names = form->EditControls.FontName;
        // Item 0 is the wrong starting choice and the last item the right one, so the list needs
        // at least two entries for them to differ.
        QVERIFY(names && names->count() >= 2);
        const QString font = names->itemText(names->count() - 1);
        LoadBody(form, QStringLiteral("alpha beta"));
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        // The reference is taken once and used again at the end of the slot, after the selection
        // has moved away and come back.
        TRxTextAttributes& a = form->Note->SelAttributes();
        a.SetName(font.toUpper());   // the box's item matches without regard to case
        a.SetSize(18);
        // Colours keep red in the low byte and blue in the high one, so this is red, and 0x00FFFF
        // below is yellow.
        a.SetColor(0x0000FF);
        a.SetBackColor(0x00FFFF);
        // Wrapping is off in the note while both WordWrap items are checked below, so the refresh
        // has to clear them.
        form->Note->setLineWrapMode(QTextEdit::NoWrap);
        form->Doc.Modified = false;
        const QByteArray before = Rtf(*form->Note);

        // (Setting a colour button raises its change event, as a pick does.)
        form->UpdatingControls = true;
        // While the flag is up the change handlers return without acting; without it these wrong
        // values would be written into the selected text.
        names->setCurrentIndex(0);
        form->EditControls.FontSize->setEditText(QStringLiteral("12"));
        form->EditControls.FontColor->SetColor(0x00FF00);
        form->EditControls.BackgroundColor->SetColor(clWindow);
        // Lowered before the idle pass, so that the pass has to guard its own changes to the
        // controls.
        form->UpdatingControls = false;
        form->Control(QStringLiteral("WordWrap"))->setChecked(true);
        form->Control(QStringLiteral("WordWrap1"))->setChecked(true);
        f.Idle();
        // The last item is chosen although the text carries the font's name in capitals.
        QCOMPARE(names->currentIndex(), names->count() - 1);
        QCOMPARE(form->EditControls.FontSize->currentText(), QStringLiteral("18"));
        QCOMPARE(form->EditControls.FontColor->Color(), TColor(0x0000FF));
        QCOMPARE(form->EditControls.BackgroundColor->Color(), TColor(0x00FFFF));
        QVERIFY(!form->Control(QStringLiteral("WordWrap"))->isChecked());
        QVERIFY(!form->Control(QStringLiteral("WordWrap1"))->isChecked());
        QCOMPARE(Rtf(*form->Note), before);
        QVERIFY(!form->Doc.Modified);

        // Unformatted text shows the automatic colours; wrapping shows as checked.
        form->Note->SetSelStart(7);
        form->Note->setLineWrapMode(QTextEdit::WidgetWidth);
        f.Idle();
        // Position 7 lies in "beta", outside the range 0 to 4 that was coloured, so both buttons
        // have to go back from red and yellow to the note's own colours.
        QCOMPARE(form->EditControls.FontColor->Color(), form->Note->DefaultTextColor());
        QCOMPARE(form->EditControls.BackgroundColor->Color(), form->Note->BackgroundColor());
        QVERIFY(form->Control(QStringLiteral("WordWrap"))->isChecked());
        QVERIFY(form->Control(QStringLiteral("WordWrap1"))->isChecked());

        // A font the box does not list leaves its choice as it was.
        names->setCurrentIndex(1);
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        // With no matching item the index has to stay at 1; it must not drop to -1, which would
        // empty the box.
        a.SetName(QStringLiteral("No Such Font Anywhere"));
        f.Idle();
        QCOMPARE(names->currentIndex(), 1);
    }

    void EnablingOfTheEditCommands()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        auto enabled = [&](const char* name) { return form->Control(QString::fromLatin1(name))->isEnabled(); };
        // The clipboard belongs to the whole session, and text left in it would enable the paste
        // commands that are expected to be disabled next.
        QGuiApplication::clipboard()->clear();
        LoadBody(form, QString());
        f.Idle();
        // An empty note has nothing to select, cut or copy, and loading a body must leave nothing
        // to undo or redo.
        for (const char* name : {"SelectAll", "SelectAll1", "EditCut", "EditCut1", "EditCut2", "EditCopy",
                                 "EditCopy1", "EditCopy2", "EditPaste", "EditPaste1", "EditPaste2", "Undo", "Redo"})
            QVERIFY2(!enabled(name), name);
        QCOMPARE(Child<QLabel>(*form, "StatusLine")->text(), QStringLiteral("Ln 1"));
        QCOMPARE(Child<QLabel>(*form, "StatusColumn")->text(), QStringLiteral("Col 1"));
        QCOMPARE(Child<QLabel>(*form, "StatusLineCount")->text(), QStringLiteral("0 Line(s)"));

        LoadBody(form, QStringLiteral("alpha\nbeta"));
        f.Idle();
        QVERIFY(enabled("SelectAll") && enabled("SelectAll1"));
        // Text alone enables Select All; cutting and copying also need a selection.
        QVERIFY(!enabled("EditCut2") && !enabled("EditCopy2"));
        // The line break takes one position, so "beta" starts at 6 and the selection covers 6 and
        // 7.
        form->Note->SetSelStart(6);
        form->Note->SetSelLength(2);
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        f.Idle();
        for (const char* name : {"EditCut", "EditCut1", "EditCut2", "EditCopy", "EditCopy1", "EditCopy2",
                                 "EditPaste", "EditPaste1", "EditPaste2"})
            QVERIFY2(enabled(name), name);
        QCOMPARE(Child<QLabel>(*form, "StatusLine")->text(), QStringLiteral("Ln 2"));
        // The column is taken at the end of the selection: position 8 less the line start 6,
        // counted from 1, gives 3.
        QCOMPARE(Child<QLabel>(*form, "StatusColumn")->text(), QStringLiteral("Col 3"));
        QCOMPARE(Child<QLabel>(*form, "StatusLineCount")->text(), QStringLiteral("2 Line(s)"));
    }

    // The edit bar's controls are laid out in their order, each tool button with an icon of
    // its own.
    void EditBarLayout()
    {
        MainFormFixture f;
        QStringList order;
        for (QAction* a : f.Form->EditBar->actions()) {
            // A plain action also has a widget in the bar, its tool button. The widget's name is
            // therefore used only when the action itself has none, as for the boxes and colour
            // buttons.
            if (a->isSeparator()) {
                order << QStringLiteral("|");
            } else if (QWidget* w = f.Form->EditBar->widgetForAction(a); w && !a->objectName().size()) {
                order << w->objectName();
            } else {
                order << a->objectName();
            }
        }
        const QString want = QStringLiteral(
            "| EditCut2 EditCopy2 EditPaste2 | SelectFont1 FontBold1 FontItalic1 FontUnderline1 FontStrikeOut1 "
            "FontName FontColor BackgroundColor FontSize FontSuperScript1 FontSubScript1 FontLink1 FontProtected1 | "
            "AlignLeft1 AlignCenter1 AlignRight1 Bullets1");
        // Only the beginning is compared, so further controls may follow Bullets1; a failure
        // prints the whole order.
        QVERIFY2(order.join(QLatin1Char(' ')).startsWith(want), qPrintable(order.join(QLatin1Char(' '))));
        // Icons by their theme names: none missing, none shared with another command.
        std::map<QString, TCommandHandler> users;
        // emplace() keeps the first handler met for an icon. Sharing among these other tables is
        // not checked, only whether an edit command takes an icon already in use.
        for (const TControlRows& rows : {ShellControlRows(), DocumentControlRows(), BookmarkControlRows(),
                                         TreeCommandRows(), LinkControlRows()})
            for (const TControlRow& r : rows)
                if (!r.Icon.isEmpty())
                    users.emplace(r.Icon, r.Handler);
        for (const TControlRow& r : EditorControlRows()) {
            // Only the command rows whose place starts with # need an icon; other rows may go
            // without.
            if (r.Kind != TRowKind::Command || !r.Place.startsWith(QLatin1Char('#')))
                continue;
            QVERIFY2(!r.Icon.isEmpty(), qPrintable(r.Name));
            // When the icon is already in the map, fresh is false and it points to the earlier
            // entry. Two rows with the same handler may share an icon, while a different handler
            // fails the check.
            const auto [it, fresh] = users.emplace(r.Icon, r.Handler);
            QVERIFY2(fresh || it->second == r.Handler, qPrintable(r.Name + QLatin1Char(' ') + r.Icon));
        }
        QCOMPARE(f.Form->EditControls.FontColor->toolTip(), QStringLiteral("Font Color\n( Right-click for Automatic )"));
        QCOMPARE(f.Form->EditControls.FontSize->count(), 18);
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs the slots. The moc file
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEditRefresh)
#include "test_editrefresh.moc"
