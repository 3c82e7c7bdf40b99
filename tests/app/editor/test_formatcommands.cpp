// The formatting commands on the selection, read back through the control and through the RTF it
// writes; the font, size and colour controls; the editor's keys; undo names.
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
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>
#include <functional>

using testsupport::LoadBody;
using testsupport::Rtf;

namespace {

// Colour values here are never negative, so -1 cannot be mistaken for one. Read() puts it in place
// of the control's default text colour, which lets the tables below do without the actual value.
constexpr TColor Automatic = -1;   // the editor's own text colour
// The high byte is blue and the low byte red, the reverse of the usual RRGGBB notation.
constexpr TColor Blue = 0xFF0000;
constexpr TColor Red = 0x0000FF;

// The cases fill this by position, so the order of the fields matters: {0, 0, false, true, Red} is
// protected red text. Fields left out keep their defaults, and {fsBold} means bold with everything
// else plain.
struct TState {
    int Style = 0;
    // 0 is normal, 1 subscript, 2 superscript.
    int Script = 0;
    bool Link = false;
    bool Protected = false;
    TColor Color = Automatic;
    // 0 is left, 1 right, 2 centre. This and Numbering belong to the paragraph, not to the
    // characters.
    int Align = 0;
    // 0 is none, 1 a bullet, 2 numbers.
    int Numbering = 0;
};

// Reading goes through the selection and leaves [start, start + length) selected. A caller that
// wants another range for its next command has to select it again.
TState Read(TRxRichEdit& e, int start, int length)
{
    // The start goes first because setting it drops the old selection; a length set before it
    // would be lost.
    e.SetSelStart(start);
    e.SetSelLength(length);
    TRxTextAttributes& a = e.SelAttributes();
    TState s;
    s.Style = a.Style();
    s.Script = a.SubscriptStyle();
    s.Link = a.Link();
    s.Protected = a.Protected();
    // Text given the default colour explicitly also reads as Automatic; the two cannot be told
    // apart here.
    s.Color = a.Color() == e.DefaultTextColor() ? Automatic : a.Color();
    s.Align = e.Paragraph().Alignment();
    s.Numbering = e.Paragraph().Numbering();
    return s;
}

QString Describe(const TState& s)
{
    // The colour is printed in hexadecimal so that it can be held against the constants above.
    return QStringLiteral("style %1 script %2 link %3 protected %4 colour %5 align %6 numbering %7")
        .arg(s.Style).arg(s.Script).arg(s.Link).arg(s.Protected).arg(s.Color, 0, 16).arg(s.Align).arg(s.Numbering);
}

bool Same(const TState& a, const TState& b)
{
    // A field added to TState has to be added here and in Read() and Describe() too, otherwise a
    // difference in it goes unnoticed.
    return a.Style == b.Style && a.Script == b.Script && a.Link == b.Link && a.Protected == b.Protected &&
           a.Color == b.Color && a.Align == b.Align && a.Numbering == b.Numbering;
}

// Applies attributes to [start, start + length) of the editor as a loaded body would have them.
void Prepare(TRxRichEdit* e, int start, int length, const std::function<void(TRxRichEdit*)>& fn)
{
    // The range stays selected afterwards and the document may be marked as modified, so callers
    // clear the flag and select again where that matters.
    e->SetSelStart(start);
    e->SetSelLength(length);
    fn(e);
}

} // namespace

// The commands are reached in several ways: by triggering the menu item or bar button, by calling
// the handler, by keys sent to the note and by raising a control's signal. Each slot works on its
// own form or forms.
class TestFormatCommands : public QObject {
    Q_OBJECT
private slots:
    // Each command on a selection: the control's attributes and the written RTF agree with the
    // command's rule, and the change marks the document modified.
    void CommandTable()
    {
        using Fn = std::function<void(TRxRichEdit*)>;
        struct Case {
            const char* Name;
            const char* Control;   // the menu item or its bar button
            Fn Setup;              // applied to the whole of "alpha" first
            // The complete state of "alpha" is compared, not just the attribute the command is
            // about, so a command that disturbs anything else fails.
            TState Want;
            const char* RtfHas;    // a control word the written RTF holds ("" for none)
        };
        const Fn none = [](TRxRichEdit*) {};
        auto style = [](int s) { return Fn([s](TRxRichEdit* e) { e->SelAttributes().SetStyle(s); }); };
        // Some commands change more than their name says. Link also brings underline and blue,
        // Protected brings red, and switching either off takes these away again. Numbered text
        // under Bullets becomes a bullet list first, and only a second click would find a bullet
        // to remove.
        const std::vector<Case> cases = {
            {"bold", "FontBold", none, {fsBold}, "\\b"},
            {"bold from the button", "FontBold1", none, {fsBold}, "\\b"},
            {"bold off keeps italic", "FontBold", style(fsBold | fsItalic), {fsItalic}, "\\i"},
            {"italic", "FontItalic1", none, {fsItalic}, "\\i"},
            {"underline", "FontUnderline", none, {fsUnderline}, "\\ul"},
            {"strikeout", "FontStrikeOut1", none, {fsStrikeOut}, "\\strike"},
            {"superscript", "FontSuperScript", none, {0, 2}, "\\super"},
            {"superscript again", "FontSuperScript1", [](TRxRichEdit* e) { e->SelAttributes().SetSubscriptStyle(2); }, {0, 0}, ""},
            {"subscript over superscript", "FontSubScript", [](TRxRichEdit* e) { e->SelAttributes().SetSubscriptStyle(2); }, {0, 1}, "\\sub"},
            {"link", "FontLink", none, {fsUnderline, 0, true, false, Blue}, "HYPERLINK"},
            {"link removed, underline too", "FontLink1",
             [](TRxRichEdit* e) {
                 // The text starts bold and underlined. Removing the link has to take the
                 // underline with it and leave the bold, so the wanted style is fsBold alone.
                 e->SelAttributes().SetStyle(fsUnderline | fsBold);
                 e->SelAttributes().SetLink(true);
             },
             {fsBold, 0, false, false, Automatic}, "\\b"},
            {"protected", "FontProtected", none, {0, 0, false, true, Red}, "\\protect"},
            {"protected from the button", "FontProtected1", none, {0, 0, false, true, Red}, "\\protect"},
            {"unprotected", "FontProtected",
             [](TRxRichEdit* e) {
                 // Red is what the command itself gives protected text, so this is the state a
                 // first click would have left. Unprotecting has to bring back the automatic
                 // colour as well.
                 e->SelAttributes().SetColor(Red);
                 e->SelAttributes().SetProtected(true);
             },
             {0, 0, false, false, Automatic}, ""},
            {"unprotected from the button", "FontProtected1",
             [](TRxRichEdit* e) {
                 e->SelAttributes().SetColor(Red);
                 e->SelAttributes().SetProtected(true);
             },
             {0, 0, false, false, Automatic}, ""},
            {"centre", "AlignCenter", none, {0, 0, false, false, Automatic, 2}, "\\qc"},
            {"right", "AlignRight1", none, {0, 0, false, false, Automatic, 1}, "\\qr"},
            {"left from centre", "AlignLeft", [](TRxRichEdit* e) { e->Paragraph().SetAlignment(2); }, {}, ""},
            {"bullet", "Bullets", none, {0, 0, false, false, Automatic, 0, 1}, "\\pnlvlblt"},
            {"numbers become a bullet", "Bullets1", [](TRxRichEdit* e) { e->Paragraph().SetNumbering(2); },
             {0, 0, false, false, Automatic, 0, 1}, "\\pnlvlblt"},
            {"bullet removed", "Bullets", [](TRxRichEdit* e) { e->Paragraph().SetNumbering(1); }, {}, ""},
        };
        for (const Case& c : cases) {
            MainFormFixture f;
            TMainForm* form = f.Form.get();
            LoadBody(form, QStringLiteral("alpha beta\nsecond line"));
            {
                // The scope covers the preparation only and ends with this block. The command
                // therefore runs without it and has to get at protected text by its own means.
                TMainForm::TEditorScope scope(form, TMainForm::TEditorScope::Protect);
                Prepare(form->Note, 0, 5, c.Setup);
            }
            // Cleared after the preparation, so that the check below sees the command's own
            // change.
            form->Doc.Modified = false;
            form->Note->SetSelStart(0);
            form->Note->SetSelLength(5);
            f.Idle();   // the checks show the selection, as before any click
            QAction* control = form->Control(QString::fromLatin1(c.Control));
            // Checked before it is used: a wrong name in the table should fail with that name, not
            // crash in trigger().
            QVERIFY2(control, c.Control);
            // trigger() flips a checkable action before it emits triggered(), just as a click
            // does, so the check has to fit the selection by now.
            control->trigger();

            const TState got = Read(*form->Note, 0, 5);
            QVERIFY2(Same(got, c.Want), qPrintable(QStringLiteral("%1: %2").arg(c.Name, Describe(got))));
            QVERIFY2(form->Doc.Modified, c.Name);
            // The rest of the text keeps its attributes.
            const TState rest = Read(*form->Note, 6, 4);
            // Position 6, length 4 is "beta". Alignment and numbering are not compared, because
            // "beta" shares its paragraph with "alpha" and rightly changes along with it.
            QVERIFY2(rest.Style == 0 && !rest.Link && !rest.Protected && rest.Color == Automatic, c.Name);

            const QByteArray rtf = Rtf(*form->Note);
            // An empty string means that the command took an attribute away and left no control
            // word to look for.
            if (*c.RtfHas)
                QVERIFY2(rtf.contains(c.RtfHas), qPrintable(QStringLiteral("%1: %2").arg(c.Name, QString::fromLatin1(rtf))));
            // Finding one control word does not prove that the whole state was written. The RTF is
            // loaded into a second editor and compared with the same wanted state.
            TRxRichEdit reread;
            // Read() recognises Automatic by comparing with the control's default, so both editors
            // need the same one.
            reread.SetDefaultTextColor(form->Note->DefaultTextColor());
            QBuffer in;
            // The data goes in before the buffer is opened, since QBuffer ignores setData() while
            // it is open.
            in.setData(rtf);
            in.open(QIODevice::ReadOnly);
            QVERIFY(reread.LoadFromStream(in));
            const TState back = Read(reread, 0, 5);
            QVERIFY2(Same(back, c.Want), qPrintable(QStringLiteral("%1 (from RTF): %2").arg(c.Name, Describe(back))));
        }
    }

    // A mixed selection toggles by its first character, for the whole selection.
    void MixedSelectionTogglesByItsFirstCharacter()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QStringLiteral("alpha beta"));
        // Only "al" is bold. The first character of the whole selection is bold, so the command
        // has to switch bold off everywhere.
        Prepare(form->Note, 0, 2, [](TRxRichEdit* e) { e->SelAttributes().SetStyle(fsBold); });
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(10);
        form->FontBoldClick();
        // 0 and 1 were bold before, 5 and 9 were not; together they show that the whole selection
        // got one result.
        for (int pos : {0, 1, 5, 9})
            QCOMPARE(Read(*form->Note, pos, 1).Style, 0);
        // Now 3 to 9 are bold and the first character is plain, so the same command has to switch
        // bold on for all ten.
        Prepare(form->Note, 3, 7, [](TRxRichEdit* e) { e->SelAttributes().SetStyle(fsBold); });
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(10);
        form->FontBoldClick();
        for (int pos : {0, 1, 5, 9})
            QCOMPARE(Read(*form->Note, pos, 1).Style, int(fsBold));
    }

    // A style command, and Link's underline, change their own bit only: a partly bold selection
    // made italic or a link keeps its bold where it was.
    void StyleCommandsKeepTheOtherStylesOfEachCharacter()
    {
        // Added is the one style bit the command may set. For Link that is the underline.
        struct TCase { const char* Name; std::function<void(TMainForm*)> Command; int Added; };
        const TCase cases[] = {
            {"Italic", [](TMainForm* f) { f->FontItalicClick(); }, fsItalic},
            {"Underline", [](TMainForm* f) { f->FontUnderlineClick(); }, fsUnderline},
            {"StrikeOut", [](TMainForm* f) { f->FontStrikeOutClick(); }, fsStrikeOut},
            {"Link", [](TMainForm* f) { f->FontLinkClick(); }, fsUnderline},
        };
        for (const TCase& c : cases) {
            MainFormFixture f;
            TMainForm* form = f.Form.get();
            LoadBody(form, QStringLiteral("alpha beta"));
            // Bold covers "alpha" and the command runs over all ten characters, so the selection
            // starts in bold and ends in plain text.
            Prepare(form->Note, 0, 5, [](TRxRichEdit* e) { e->SelAttributes().SetStyle(fsBold); });
            form->Note->SetSelStart(0);
            form->Note->SetSelLength(10);
            c.Command(form);
            // Position 1 keeps its bold and gains the new bit.
            QVERIFY2(Read(*form->Note, 1, 1).Style == (fsBold | c.Added), c.Name);
            // Position 7 is in "beta" and must have the new bit alone. A command that copied the
            // first character's complete style over the selection would make it bold here.
            QVERIFY2(Read(*form->Note, 7, 1).Style == c.Added, c.Name);
        }
    }

    // Typing inside text the Protected command protected is refused; the command itself may
    // change it back.
    void ProtectedTextRefusesTyping()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QStringLiteral("alpha beta"));
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        form->FontProtectedClick();
        // Sets a bare caret inside the protected word, so the keys try to insert and do not
        // replace a selection.
        form->Note->SetSelStart(2);
        QTest::keyClicks(form->Note, QStringLiteral("xyz"));
        QCOMPARE(form->Note->toPlainText(), QStringLiteral("alpha beta"));
        // The command needs leave to change protected text; this shows that it did not keep that
        // leave after it finished.
        QVERIFY(!form->ProtectChangeAllowed());
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        // The pass checks the item for the protected selection, so that the trigger below switches
        // it off.
        f.Idle();
        form->Control(QStringLiteral("FontProtected"))->trigger();
        QVERIFY(!Read(*form->Note, 0, 5).Protected);
        form->Note->SetSelStart(2);
        QTest::keyClicks(form->Note, QStringLiteral("x"));
        // The letter goes in at position 2, after "al", which shows that the text accepts typing
        // again.
        QCOMPARE(form->Note->toPlainText(), QStringLiteral("alxpha beta"));
    }

    // While the refresh sets the controls, no handler touches the selection.
    void HandlersDoNothingWhileTheControlsAreUpdated()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        // An answer is ready in case SelectFontClick opens the dialog after all. The font would
        // then be applied and the call counted, and both are checked at the end.
        f.Dialogs->AnswerFont(true, TFontValue{QStringLiteral("Courier"), 30, fsBold, Red});
        LoadBody(form, QStringLiteral("alpha beta"));
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        const QByteArray before = Rtf(*form->Note);
        form->UpdatingControls = true;
        // The handlers in this list have the same signature, which a braced list in a for loop
        // requires.
        for (auto handler : {&TMainForm::FontBoldClick, &TMainForm::FontItalicClick, &TMainForm::FontUnderlineClick,
                             &TMainForm::FontStrikeOutClick, &TMainForm::FontSuperScriptClick, &TMainForm::FontSubScriptClick,
                             &TMainForm::FontLinkClick, &TMainForm::FontProtectedClick, &TMainForm::AlignCenterClick,
                             &TMainForm::AlignRightClick, &TMainForm::BulletsClick, &TMainForm::SelectFontClick,
                             &TMainForm::FontNameChange, &TMainForm::FontSizeChange, &TMainForm::FontSizeExit,
                             &TMainForm::FontColorColorChange, &TMainForm::BackgroundColorColorChange})
            (form->*handler)();
        // These two take the mouse button as an argument and so cannot be in the list. The right
        // button is used because it is the one that changes a colour.
        form->FontColorMouseUp(Qt::RightButton);
        form->BackgroundColorMouseUp(Qt::RightButton);
        form->UpdatingControls = false;
        QCOMPARE(Rtf(*form->Note), before);
        QVERIFY(!form->Doc.Modified);
        // Not even a dialog may have been opened.
        QCOMPARE(f.Dialogs->Calls.size(), size_t(0));
    }

    void FontDialogAppliesItsFontAndRemembersIt()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        const TFontValue chosen{QStringLiteral("Courier"), 20, fsBold | fsStrikeOut, Red};
        // The answers are used in order: the first dialog is cancelled, the second returns the
        // chosen font.
        f.Dialogs->AnswerFont(false).AnswerFont(true, chosen);
        LoadBody(form, QStringLiteral("alpha beta"));
        // Italic and underline share no bit with the chosen bold and strikeout, so the result
        // shows whether the dialog's style replaces the old one or is merely added to it.
        Prepare(form->Note, 0, 5, [](TRxRichEdit* e) { e->SelAttributes().SetStyle(fsItalic | fsUnderline); });
        form->Doc.Modified = false;
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        form->Control(QStringLiteral("SelectFont"))->trigger();   // cancelled
        QVERIFY(!form->Doc.Modified);
        QCOMPARE(Read(*form->Note, 0, 5).Style, int(fsItalic | fsUnderline));
        form->Control(QStringLiteral("SelectFont1"))->trigger();
        QVERIFY(form->Doc.Modified);
        TRxTextAttributes& a = form->Note->SelAttributes();
        QCOMPARE(a.Name(), QStringLiteral("Courier"));
        QCOMPARE(a.Size(), 20);
        QCOMPARE(a.Color(), Red);
        QCOMPARE(a.Style(), int(fsBold | fsStrikeOut));
        // The form keeps the chosen font in addition to applying it.
        QCOMPARE(form->FontDialogFont, chosen);
        // One command, one undo step.
        form->Note->Undo();
        // A single Undo has to take back name, size, colour and style together. Read() leaves the
        // word selected, so the size below is read from the same text.
        QCOMPARE(Read(*form->Note, 0, 5).Style, int(fsItalic | fsUnderline));
        QCOMPARE(form->Note->SelAttributes().Size(), 12);
    }

    // Letters typed into the font name box search it; the name found is applied on Enter or on
    // leaving the box, and none of the letters reaches the note. Escape drops the typed name.
    void TypedFontNameWaitsForEnterOrLeaving_data()
    {
        // Each row names one way of ending the typing; the first three apply the font, and Escape
        // does not.
        QTest::addColumn<QString>("end");
        QTest::newRow("enter") << "enter";
        QTest::newRow("tab") << "tab";
        QTest::newRow("click into the note") << "click";
        QTest::newRow("escape") << "escape";
    }
    void TypedFontNameWaitsForEnterOrLeaving()
    {
        QFETCH(QString, end);
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        // Keyboard focus exists only in an active window, so the form is shown and activated
        // before anything is typed.
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        LoadBody(form, QStringLiteral("alpha beta"));
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        // Lets the box show the selection's font, which is where the typed search starts from.
        f.Idle();
        const QString before = form->Note->SelAttributes().Name();
        // A name of a few letters that no earlier item starts with, other than the current one.
        QComboBox* box = form->EditControls.FontName;
        QString typed, found;
        // The installed fonts differ between machines, so the name to type is looked up in the box
        // itself.
        for (int i = 0; i < box->count() && found.isEmpty(); ++i) {
            const QString name = box->itemText(i);
            if (name.size() < 3 || !name.at(0).isLetter() || name.compare(before, Qt::CaseInsensitive) == 0)
                continue;
            const QString prefix = name.left(3);
            // findText() returns the first match and ignores case here. If it returns i, no
            // earlier item begins with these three letters, and typing them must end at item i.
            // The current font must not begin with them either, or the box might have no reason to
            // move.
            if (box->findText(prefix, Qt::MatchStartsWith) == i && !before.startsWith(prefix, Qt::CaseInsensitive)) {
                typed = prefix;
                found = name;
            }
        }
        // Fails here, with a clear cause, when the list offers no suitable font.
        QVERIFY(!found.isEmpty());
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // Each key goes where the focus is, as a user's keys do.
        for (const QChar c : typed) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            // A pass between the letters must not put the box back to the selection's font, or the
            // next letter would start the search from there.
            f.Idle();
        }
        // Halfway through, the box already shows the found font while the note's text, its font
        // and the modified flag are untouched.
        QCOMPARE(box->currentText(), found);
        QCOMPARE(form->Note->toPlainText(), QStringLiteral("alpha beta"));
        QCOMPARE(form->Note->SelAttributes().Name(), before);
        QVERIFY(box->hasFocus());
        QVERIFY(!form->Doc.Modified);

        if (end == "enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (end == "tab")
            QTest::keyClick(box, Qt::Key_Tab);
        else if (end == "click")
            QTest::mouseClick(form->Note->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
        else
            QTest::keyClick(box, Qt::Key_Escape);
        f.Idle();
        QCOMPARE(form->Note->toPlainText(), QStringLiteral("alpha beta"));
        // A click into the note moves its caret, so the word is selected again before its font is
        // read.
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        if (end == "escape") {
            QCOMPARE(form->Note->SelAttributes().Name(), before);
            QVERIFY(!form->Doc.Modified);
            f.Idle();   // the box shows the selection's font again
            // The box can show the old font only if it lists it; MatchFixedString looks for the
            // whole name without regard to case.
            if (box->findText(before, Qt::MatchFixedString) >= 0)
                QCOMPARE(box->currentText().toLower(), before.toLower());
        } else {
            QCOMPARE(form->Note->SelAttributes().Name(), found);
            QVERIFY(form->Doc.Modified);
        }
    }

    void FontNameAndColours()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QStringLiteral("alpha beta"));
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        QVERIFY(form->EditControls.FontName && form->EditControls.FontName->count() > 0);
        const int pick = form->EditControls.FontName->count() - 1;
        form->EditControls.FontName->setCurrentIndex(pick);
        // Choosing an item from code does not raise activated(), which Qt keeps for a choice by
        // the user, so the signal is sent by hand.
        emit form->EditControls.FontName->activated(pick);
        QCOMPARE(form->Note->SelAttributes().Name(), form->EditControls.FontName->itemText(pick));
        QVERIFY(form->Doc.Modified);

        // Cleared between the steps, so that the colour has to mark the document as modified by
        // itself.
        form->Doc.Modified = false;
        form->EditControls.FontColor->Pick(0x00FF00);
        QCOMPARE(form->Note->SelAttributes().Color(), TColor(0x00FF00));
        QVERIFY(form->Doc.Modified);
        form->EditControls.BackgroundColor->Pick(0x00FFFF);
        QCOMPARE(form->Note->SelAttributes().BackColor(), TColor(0x00FFFF));

        // The right button gives the automatic colours; the left one does not.
        form->Doc.Modified = false;
        form->FontColorMouseUp(Qt::LeftButton);
        QCOMPARE(form->Note->SelAttributes().Color(), TColor(0x00FF00));
        QVERIFY(!form->Doc.Modified);
        // This goes through the button's own signal and so also covers its connection to the form.
        // The background colour below calls the handler directly.
        emit form->EditControls.FontColor->MouseUp(Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(form->Note->SelAttributes().Color(), form->Note->DefaultTextColor());
        QVERIFY(form->Doc.Modified);
        form->BackgroundColorMouseUp(Qt::RightButton);
        QCOMPARE(form->Note->SelAttributes().BackColor(), form->Note->BackgroundColor());
    }

    // Enter and leaving the box take a typed size; a picked size counts at once; a text that is no
    // whole number of 0 or more is refused with its message and changes nothing.
    void FontSizeBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // The size the text should have afterwards: for a refused entry that is 12, the size it
        // had before.
        QTest::addColumn<int>("size");
        QTest::newRow("14") << "14" << true << 14;
        QTest::newRow("0") << "0" << true << 1;   // the control's smallest size stands in for 0
        QTest::newRow("-2") << "-2" << false << 12;
        QTest::newRow("1a") << "1a" << false << 12;
        QTest::newRow("empty") << "" << false << 12;
    }
    void FontSizeBox()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, size);
        // Each row runs twice on a new form, because Enter and leaving the box take different
        // routes to the same check.
        for (int way = 0; way < 2; ++way) {   // 0: Enter, 1: leaving the box for the tree
            MainFormFixture f;
            TMainForm* form = f.Form.get();
            form->show();
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form));
            LoadBody(form, QStringLiteral("alpha beta"));
            form->Note->SetSelStart(0);
            form->Note->SetSelLength(5);
            f.Idle();
            QComboBox* box = form->EditControls.FontSize;
            QCOMPARE(box->currentText(), QStringLiteral("12"));
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            box->lineEdit()->selectAll();
            // The old text is deleted before typing, since the empty row types nothing and would
            // otherwise leave 12 in the box.
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(box->lineEdit(), typed);
            f.Idle();   // a pass while typing leaves the typed text alone
            QCOMPARE(box->currentText(), typed);
            // Typing alone has no effect on the text; the size waits for Enter or for leaving the
            // box.
            QCOMPARE(form->Note->SelAttributes().Size(), 12);
            // The answer has to be ready beforehand, because the message appears while the key
            // press or the change of focus is still being handled.
            if (!accepted)
                f.Dialogs->AnswerOk();
            if (way == 0)
                QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            else
                form->Tree->setFocus();
            QCOMPARE(form->Note->SelAttributes().Size(), size);
            // Shows that the prepared answer was used, so a refused entry cannot pass without its
            // message.
            QVERIFY(f.Dialogs->AllAnswered());
            if (accepted) {
                QVERIFY(f.Dialogs->Calls.empty());
                // Enter sends the user back to the note, while leaving for the tree must not pull
                // the focus away from it.
                if (way == 0)
                    QTRY_VERIFY(form->Note->hasFocus());
                else
                    QTRY_VERIFY2(form->Tree->hasFocus(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none")));   // the focus stays where the user put it
            } else {
                // One message only: handing the focus back to the box must not refuse the same
                // text a second time.
                QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
                QCOMPARE(f.Dialogs->Calls.at(0).Text, QStringLiteral("Wrong font size"));
                // The box takes the focus back even when the user had moved on to the tree, so
                // that the entry can be corrected.
                QTRY_VERIFY(box->hasFocus());
                f.Idle();
                QCOMPARE(box->currentText(), QStringLiteral("12"));   // the real size again
            }
        }
    }

    void FontSizePickedFromTheList()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QStringLiteral("alpha beta"));
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        QComboBox* box = form->EditControls.FontSize;
        const int i = box->findText(QStringLiteral("36"));
        QVERIFY(i >= 0);
        box->setCurrentIndex(i);
        // setCurrentIndex() does not raise textActivated(), which stands for a choice by the user,
        // so it is sent by hand.
        emit box->textActivated(box->itemText(i));
        QCOMPARE(form->Note->SelAttributes().Size(), 36);
        QVERIFY(form->Doc.Modified);
        // One undo step brings the old size back.
        form->Note->Undo();
        QCOMPARE(form->Note->SelAttributes().Size(), 12);
    }

    // Ctrl+B and Ctrl+U (and Ctrl+I, as its hint says) toggle with either Shift state; other Ctrl
    // keys do not; Ctrl+Up and
    // Ctrl+Down move the view a line and leave the caret.
    void EditorKeys()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QStringLiteral("alpha beta"));
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        // Read() selects 0 to 5 again each time, so the next key finds the same word selected.
        auto style = [&] { return Read(*form->Note, 0, 5).Style; };
        QTest::keyClick(form->Note, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(style(), int(fsBold));
        // The same key with Shift held has to switch off the bold that was set without it.
        QTest::keyClick(form->Note, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(style(), 0);
        QTest::keyClick(form->Note, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(style(), int(fsUnderline));
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(5);
        QTest::keyClick(form->Note, Qt::Key_F6, Qt::ControlModifier);
        QTest::keyClick(form->Note, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(style(), int(fsUnderline | fsItalic));
        form->Note->SetSelStart(form->Note->TextLength());   // what the keypad key types goes at the end
        QTest::keyClick(form->Note, Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(style(), int(fsUnderline | fsItalic));

        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        LoadBody(form, lines.join(QLatin1Char('\n')));
        form->resize(600, 400);
        form->show();
        // The scroll range depends on the real size of the view, so the window has to be on screen
        // before the positions are read.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->Note->SetSelStart(form->Note->LineIndex(50));
        form->Note->ensureCursorVisible();
        QScrollBar* bar = form->Note->verticalScrollBar();
        // The scroll position and the caret are noted after the view has settled, as the base for
        // the comparisons below.
        const int top = bar->value();
        const int caret = form->Note->SelStart();
        QTest::keyClick(form->Note, Qt::Key_Down, Qt::ControlModifier);
        QVERIFY(bar->value() > top);
        // One step down and two up end one line above the starting point. That gives a value below
        // top, where a single step up would only have returned to it.
        QTest::keyClick(form->Note, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(form->Note, Qt::Key_Up, Qt::ControlModifier);
        QVERIFY(bar->value() < top);
        QCOMPARE(form->Note->SelStart(), caret);
    }

    // The refresh names the step that Undo and Redo would take.
    void UndoNames()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QString());
        auto caption = [&](const char* name) { return form->Control(QString::fromLatin1(name))->text(); };
        auto enabled = [&](const char* name) { return form->Control(QString::fromLatin1(name))->isEnabled(); };
        f.Idle();
        // The caption is the word, a blank and the name of the step. With nothing to undo the name
        // is empty and the blank stays.
        QCOMPARE(caption("Undo"), QStringLiteral("Undo "));
        QVERIFY(!enabled("Undo") && !enabled("Undo1") && !enabled("Redo"));

        QTest::keyClicks(form->Note, QStringLiteral("abc def"));
        f.Idle();
        QCOMPARE(caption("Undo"), QStringLiteral("Undo Typing"));
        QCOMPARE(caption("Undo1"), QStringLiteral("Undo Typing"));
        QVERIFY(enabled("Undo") && enabled("Undo1"));

        // Removes the "f", which leaves "abc de" for the cut below.
        QTest::keyClick(form->Note, Qt::Key_Backspace);
        f.Idle();
        QCOMPARE(caption("Undo"), QStringLiteral("Undo Delete"));

        form->Note->SetSelStart(0);
        form->Note->SetSelLength(3);
        // The pass enables the cut for the new selection before the item is triggered.
        f.Idle();
        form->Control(QStringLiteral("EditCut"))->trigger();
        f.Idle();
        QCOMPARE(form->Note->toPlainText(), QStringLiteral(" de"));
        QCOMPARE(caption("Undo1"), QStringLiteral("Undo Cut"));

        // The cut left the caret at the start, so the paste puts "abc" back in front of " de".
        form->Control(QStringLiteral("EditPaste2"))->trigger();
        f.Idle();
        QCOMPARE(form->Note->toPlainText(), QStringLiteral("abc de"));
        QCOMPARE(caption("Undo"), QStringLiteral("Undo Paste"));

        form->Control(QStringLiteral("Undo"))->trigger();
        f.Idle();
        QCOMPARE(form->Note->toPlainText(), QStringLiteral(" de"));
        // The undone paste is now the step that Redo offers, and Undo has moved back to the cut
        // before it.
        QCOMPARE(caption("Redo"), QStringLiteral("Redo Paste"));
        QCOMPARE(caption("Redo1"), QStringLiteral("Redo Paste"));
        QVERIFY(enabled("Redo") && enabled("Redo1"));
        QCOMPARE(caption("Undo"), QStringLiteral("Undo Cut"));
        form->Control(QStringLiteral("Redo1"))->trigger();
        QCOMPARE(form->Note->toPlainText(), QStringLiteral("abc de"));
    }

    // Editing marks the document modified, except while a search walks the notes or a note loads.
    void NoteChangeMarksModified()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QStringLiteral("alpha"));
        // A search sets this flag while it goes through the notes, and changes to the editor's
        // text do not count as the user's edits then.
        form->Searching = true;
        QTest::keyClicks(form->Note, QStringLiteral("x"));
        QVERIFY(!form->Doc.Modified);
        form->Searching = false;
        {
            TMainForm::TEditorScope scope(form, TMainForm::TEditorScope::Load);
            QTest::keyClicks(form->Note, QStringLiteral("y"));
            // Checked inside the block, while the Load scope is still open. The flag is therefore
            // still clear when the alignment changes below.
            QVERIFY(!form->Doc.Modified);
        }
        // An attribute-only change counts.
        form->Note->SetSelStart(0);
        form->Note->SetSelLength(2);
        form->Note->Paragraph().SetAlignment(1);
        QVERIFY(form->Doc.Modified);
    }

    void SelectAllAndWordWrap()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QStringLiteral("alpha\nbeta"));
        // The focus is in the tree, so Select All has to address the note itself and not whichever
        // control has the focus.
        form->Tree->setFocus();
        f.Idle();
        form->Control(QStringLiteral("SelectAll"))->trigger();
        QCOMPARE(form->Note->SelLength(), form->Note->TextLength());
        // The starting mode is read and not assumed. The menu item has to reverse it and its twin
        // has to bring it back.
        const bool wrapped = form->Note->lineWrapMode() != QTextEdit::NoWrap;
        form->Control(QStringLiteral("WordWrap"))->trigger();
        QCOMPARE(form->Note->lineWrapMode() != QTextEdit::NoWrap, !wrapped);
        form->Control(QStringLiteral("WordWrap1"))->trigger();
        QCOMPARE(form->Note->lineWrapMode() != QTextEdit::NoWrap, wrapped);
    }

    // An image another program put on the clipboard is pasted as a picture.
    void PastesAnImage()
    {
        MainFormFixture f;
        TMainForm* form = f.Form.get();
        LoadBody(form, QStringLiteral("ab"));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The clipboard takes ownership of the object, so it is not deleted here. It holds an
        // image and no text, which leaves the picture as the only thing to paste.
        auto* data = new QMimeData;
        data->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(data);
        form->Note->SetSelStart(1);
        // The refresh has to enable Paste for a clipboard that holds nothing but an image.
        f.Idle();
        QVERIFY(form->Control(QStringLiteral("EditPaste"))->isEnabled());
        form->Control(QStringLiteral("EditPaste"))->trigger();
        // The picture takes one position in the text: the two letters and the picture make 3.
        QCOMPARE(form->Note->TextLength(), 3);
        // The picture also has to reach the written RTF, where \pict introduces it.
        QVERIFY(Rtf(*form->Note).contains("\\pict"));
    }
};

// Creates the application object and runs the slots. The moc file below has to follow the class,
// because Q_OBJECT is used in this source file.
QTEST_MAIN(TestFormatCommands)
#include "test_formatcommands.moc"
