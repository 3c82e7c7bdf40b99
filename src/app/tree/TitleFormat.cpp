// Title fonts and colours: the caption commands of the selected note or its whole branch, the
// tree bar's caption controls, their refresh, and carrying new tree defaults over to the notes.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FontNames.h"
#include "app/tree/TitleBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <vector>

namespace {

// The record of every note of node's branch (the note first). Every node of the main tree has
// its record, so the walk takes it without a null test.
template <typename F>
void ForBranch(TTreeNode* node, F&& f)
{
    // A null node makes the walk a no-op, so a caller may pass on a missing first node and no
    // record is touched.
    if (node)
        node->ForEachDataInBranch([&f](void* data) { f(static_cast<CNote*>(data)); });
}

// The choice between setting and clearing is made once, outside the walk, so each record takes
// one read-modify-write.
void SetBranchStyleBit(TTreeNode* node, int bit, bool on)
{
    // Only the given bit changes. A branch that mixes italic and plain notes keeps that mix when
    // bold is set or cleared over it.
    if (on)
        ForBranch(node, [bit](CNote* n) { n->TitleFont.Style |= bit; });
    else
        ForBranch(node, [bit](CNote* n) { n->TitleFont.Style &= ~bit; });
}

// A letter drawn in its own style, as the style buttons show it.
QIcon LetterIcon(const QString& letter, int style, const QColor& color)
{
    QPixmap pm(32, 32);
    // A new pixmap starts with undefined pixels, so it is cleared before the letter is drawn;
    // otherwise the icon's background would be random.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(26);
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    p.setFont(f);
    p.setPen(color);
    p.drawText(pm.rect(), Qt::AlignCenter, letter);
    return QIcon(pm);
}

// Shared by the tooltips of both colour buttons. The right click it promises is answered by
// TreeFontColorMouseUp and TreeFontBackColorMouseUp, which put back the document's default colour.
const QString ColorHintTail = QStringLiteral("\n( Right-click for Automatic )");

} // namespace

// Builds only the descriptions of the controls; the font box and the colour buttons come into
// being when their row's factory function is called with the form. The names given here are looked
// up again as plain strings by DecorateTitleControls, UpdateTitleControls and TreeKeyDown, so a
// renamed row must be renamed there too.
TControlRows TitleFormatRows()
{
    const QString m = QStringLiteral("&Tree");
    const QString p = QStringLiteral("@TreePopup");
    const QString b = QStringLiteral("#TreeBar");
    auto S = [](const char* s) { return QString::fromLatin1(s); };
    const QString ms = m + S("|Text Attributes");
    const QString ps = p + S("|Text Attributes");
    TControlRows rows = {
        Separator(m, 75),
        Submenu(m, 80, S("Text Attributes")),
        Separator(p, 75),
        Submenu(p, 80, S("Text Attributes")),
    };
    // One entry yields two rows with the same handler, one in the main menu and one in the context
    // menu. The entry's place in the table also sets its order number, so the sequence matters.
    struct Item { const char* Name; const char* Popup; const char* Caption; TCommandHandler Handler; };
    const Item items[] = {
        {"SelectTreeFont", "SelectTreeFont1", "Select Font", &TMainForm::SelectTreeFontClick},
        {"TreeFontBold", "TreeFontBold2", "Font Bold    (Ctrl+B)", &TMainForm::TreeFontBoldClick},
        {"TreeFontItalic", "TreeFontItalic2", "Font Italic    (Ctrl+I)", &TMainForm::TreeFontItalicClick},
        {"TreeFontUnderline", "TreeFontUnderline2", "Font Underline    (Ctrl+U)", &TMainForm::TreeFontUnderlineClick},
        {"TreeFontStrikeOut", "TreeFontStrikeOut2", "Font StrikeOut", &TMainForm::TreeFontStrikeOutClick},
        {"TreeForeColor", "TreeForeColor1", "Set Fore Color", &TMainForm::TreeForeColorClick},
        {"TreeBackColor", "TreeBackColor1", "Set Back Color", &TMainForm::TreeBackColorClick},
    };
    int order = 10;
    for (const Item& i : items) {
        // Order runs 10, 20, ... 70 along the table: 10 is the font dialog, 20 to 50 are bold,
        // italic, underline and strikeout, 60 and 70 the colours. Only the four styles get a check
        // mark, so a new entry put before or among them shifts this range.
        const bool style = order >= 20 && order <= 50;
        rows.push_back(MenuItem(S(i.Name), ms, order, S(i.Caption), i.Handler, {}, style));
        // The context menu's style items carry no check mark.
        rows.push_back(PopupItem(S(i.Popup), ps, order, S(i.Caption), i.Handler));
        order += 10;
    }
    // 85 falls between the last table entry (70) and the branch switch (90) in both menus.
    rows.push_back(Separator(ms, 85));
    rows.push_back(Separator(ps, 85));
    rows.push_back(MenuItem(S("ChangeAttrWithChildren"), ms, 90, S("Change Attributes With Children"),
                            &TMainForm::ChangeAttrWithChildrenClick, {}, true));
    rows.push_back(PopupItem(S("ChangeAttrWithChildren1"), ps, 90, S("Change Text Attributes With Children"),
                             &TMainForm::ChangeAttrWithChildrenClick, {}, true));

    // The tree bar, between the add buttons (..50) and the expand buttons (200..).
    rows.push_back(BarButton(S("SelectTreeFont2"), b, 60, S("Font"), &TMainForm::SelectTreeFontClick, {}, S("f")));
    // The four style buttons are checkable, and UpdateTitleControls keeps them in step with the
    // selected note through these names ending in 1.
    rows.push_back(BarButton(S("TreeFontBold1"), b, 70, S("Bold (Ctrl+B)"), &TMainForm::TreeFontBoldClick, {}, S("B"), true));
    rows.push_back(BarButton(S("TreeFontItalic1"), b, 80, S("Italic (Ctrl+I)"), &TMainForm::TreeFontItalicClick, {}, S("I"), true));
    rows.push_back(BarButton(S("TreeFontUnderline1"), b, 90, S("Underline (Ctrl+U)"), &TMainForm::TreeFontUnderlineClick, {}, S("U"), true));
    rows.push_back(BarButton(S("TreeFontStrikeOut1"), b, 100, S("StrikeOut (Ctrl+O)"), &TMainForm::TreeFontStrikeOutClick, {}, S("S"), true));
    // The factory leaves its pointer in TitleBar, which is how the fill and refresh code reaches
    // the box. Until it has run the pointer is null, and that code tests for it.
    rows.push_back(BarWidget(S("TreeFontName"), b, 110, [](TMainForm* f) -> QWidget* {
        auto* box = new QComboBox(f);
        box->setObjectName(QStringLiteral("TreeFontName"));
        box->setToolTip(QStringLiteral("Font Name"));
        // As wide as the font names need (a very long one is cut), so that the name can be read.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumWidth(87);
        // Room for 24 average characters plus 40 pixels: at 7 pixels a character the limit is 24 *
        // 7 + 40 = 208.
        box->setMaximumWidth(box->fontMetrics().averageCharWidth() * 24 + 40);
        // The box takes the focus by a click only, so neither Tab nor the mouse wheel moves it
        // away from the tree or the text.
        box->setFocusPolicy(Qt::ClickFocus);
        box->setEditable(false);
        f->TitleBar.TreeFontName = box;
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex.
        // Showing another note's font therefore never writes that font back into a note.
        QObject::connect(box, &QComboBox::activated, f, [f](int index) { f->TreeFontNameChange(index); });
        return box;
    }));
    // Both colour buttons are built here; back picks the TitleBar pointer and the pair of
    // handlers. The row functions below capture this lambda by value because the rows outlive this
    // call.
    auto colorButton = [](TMainForm* f, const char* name, const char* hint, const char* icon, bool back) -> QWidget* {
        auto* button = new TColorButton(f);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromLatin1(hint) + ColorHintTail);
        button->SetIconName(QString::fromLatin1(icon));
        button->setFixedWidth(38);
        (back ? f->TitleBar.TreeFontBackColor : f->TitleBar.TreeFontColor) = button;
        // This signal leads to a handler that ignores it while UpdatingTreeColors is set, which
        // separates the user's choice from a refresh of the button.
        QObject::connect(button, &TColorButton::ColorChanged, f, [f, back] {
            back ? f->TreeFontBackColorColorChange() : f->TreeFontColorColorChange();
        });
        QObject::connect(button, &TColorButton::MouseUp, f, [f, back](Qt::MouseButton which) {
            back ? f->TreeFontBackColorMouseUp(which) : f->TreeFontColorMouseUp(which);
        });
        return button;
    };
    rows.push_back(BarWidget(S("TreeFontColor"), b, 120, [colorButton](TMainForm* f) {
        return colorButton(f, "TreeFontColor", "Font Color", "format-text-color", false);
    }));
    rows.push_back(BarWidget(S("TreeFontBackColor"), b, 130, [colorButton](TMainForm* f) {
        return colorButton(f, "TreeFontBackColor", "Font Back Color", "format-fill-color", true);
    }));
    rows.push_back(BarButton(S("ChangeAttrWithChildren2"), b, 140, S("Change Text Attributes With Children"),
                             &TMainForm::ChangeAttrWithChildrenClick, S("format-indent-less"), {}, true));
    // Added last, yet its number places it before the Font button at 60.
    rows.push_back(Separator(b, 55));
    return rows;
}

void TMainForm::DecorateTitleControls()
{
    const QColor maroon(0x80, 0, 0);
    const struct { const char* Name; const char* Letter; int Style; } letters[] = {
        {"TreeFontBold1", "B", fsBold}, {"TreeFontItalic1", "I", fsItalic},
        {"TreeFontUnderline1", "U", fsUnderline}, {"TreeFontStrikeOut1", "S", fsStrikeOut}};
    // The actions are found by name, so this has an effect only once the controls have been
    // created. A name without an action is skipped.
    for (const auto& l : letters)
        if (QAction* a = Control(QString::fromLatin1(l.Name)))
            a->setIcon(LetterIcon(QString::fromLatin1(l.Letter), l.Style, maroon));
    if (QAction* a = Control(QStringLiteral("SelectTreeFont2")))
        a->setIcon(LetterIcon(QStringLiteral("f"), fsBold | fsItalic, Qt::blue));
}

void TMainForm::FillTreeFontNames()
{
    // The box does not exist before its row's factory has run.
    if (!TitleBar.TreeFontName)
        return;
    // Clearing and refilling moves the current index, since adding to an empty box selects the
    // first name. The blocker keeps these steps from being signalled, the final reset to no
    // selection included.
    const QSignalBlocker block(TitleBar.TreeFontName);
    TitleBar.TreeFontName->clear();
    TitleBar.TreeFontName->addItems(ScreenFontNames());
    // No font is shown until a title's font matches one: the first name would claim a font no
    // title has (a title in Arial, not installed here, showed "C059").
    TitleBar.TreeFontName->setCurrentIndex(-1);
}

// ---- Branch routines ---------------------------------------------------------------------------

void TMainForm::RedrawTitles()
{
    // One relayout and repaint for the whole change, however large the branch.
    Tree->TitlesChanged();
}

// Each of these branch setters writes one attribute to the node's own record and to those below
// it, and leaves the others alone. They neither repaint nor mark the document as modified; the
// caller does that once at the end.
void TMainForm::SetBranchBold(TTreeNode* node, bool on) { SetBranchStyleBit(node, fsBold, on); }
void TMainForm::SetBranchItalic(TTreeNode* node, bool on) { SetBranchStyleBit(node, fsItalic, on); }
void TMainForm::SetBranchUnderline(TTreeNode* node, bool on) { SetBranchStyleBit(node, fsUnderline, on); }
void TMainForm::SetBranchStrikeOut(TTreeNode* node, bool on) { SetBranchStyleBit(node, fsStrikeOut, on); }
void TMainForm::SetBranchFontColor(TTreeNode* node, TColor color)
{
    ForBranch(node, [color](CNote* n) { n->TitleColor = color; });
}
void TMainForm::SetBranchBackColor(TTreeNode* node, TColor color)
{
    ForBranch(node, [color](CNote* n) { n->TitleBackColor = color; });
}
void TMainForm::SetBranchFontName(TTreeNode* node, const QString& name)
{
    ForBranch(node, [&name](CNote* n) { n->TitleFont.Name = name; });
}

// ---- Commands ----------------------------------------------------------------------------------

namespace {
// The end every caption command shares.
void TitleChanged(TMainForm* f, bool focusTree)
{
    // Runs after the records have been written, so that the relayout measures the new fonts.
    // Callers that found no selected note have returned before this, and the document stays
    // unmodified.
    f->RedrawTitles();
    f->Doc.Modified = true;
    if (focusTree)
        f->FocusTree();
}
} // namespace

// Shared by the four style commands, from the menus, the bar and the tree's keys.
void TMainForm::ToggleTitleStyle(int bit)
{
    TTreeNode* node = Nodes().Selected();
    CNote* note = NoteOf(node);
    if (!note)
        return;
    // Only the selected note is toggled. With children included, its new state is then set on the
    // whole branch, not flipped note by note: if the selected note turns bold, a child that was
    // already bold stays bold.
    note->TitleFont.Style ^= bit;
    if (ChangeWithChildren) {
        const bool on = note->TitleFont.Style & bit;
        switch (bit) {
        case fsBold: SetBranchBold(node, on); break;
        case fsItalic: SetBranchItalic(node, on); break;
        case fsUnderline: SetBranchUnderline(node, on); break;
        // Strikeout has no case of its own, so a further style bit would need one or it would end
        // up here.
        default: SetBranchStrikeOut(node, on); break;
        }
    }
    TitleChanged(this, true);
}

void TMainForm::TreeFontBoldClick() { ToggleTitleStyle(fsBold); }
void TMainForm::TreeFontItalicClick() { ToggleTitleStyle(fsItalic); }
void TMainForm::TreeFontUnderlineClick() { ToggleTitleStyle(fsUnderline); }
void TMainForm::TreeFontStrikeOutClick() { ToggleTitleStyle(fsStrikeOut); }

// The common path of the colour buttons, their right click and the colour dialog. Here back
// chooses between the title's background and its text colour, and focusTree is false for the
// dialog commands.
void TMainForm::SetTitleColor(TColor color, bool back, bool focusTree)
{
    TTreeNode* node = Nodes().Selected();
    CNote* note = NoteOf(node);
    if (!note)
        return;
    (back ? note->TitleBackColor : note->TitleColor) = color;
    if (ChangeWithChildren)
        back ? SetBranchBackColor(node, color) : SetBranchFontColor(node, color);
    TitleChanged(this, focusTree);
}

void TMainForm::TreeFontColorColorChange()
{
    // UpdateTitleControls sets the flag while it shows another note's colours. Without this test,
    // merely selecting a note could mark the document as modified and, with children included,
    // recolour the whole branch.
    if (UpdatingTreeColors || !TitleBar.TreeFontColor)
        return;
    SetTitleColor(TitleBar.TreeFontColor->Color(), false, true);
}

void TMainForm::TreeFontBackColorColorChange()
{
    if (UpdatingTreeColors || !TitleBar.TreeFontBackColor)
        return;
    SetTitleColor(TitleBar.TreeFontBackColor->Color(), true, true);
}

void TMainForm::TreeFontColorMouseUp(Qt::MouseButton button)
{
    // The default's present value is stored in the note, not a marker for "automatic". The note
    // still follows later changes, because ApplyTreeDefaults treats a colour equal to the old
    // default as the default.
    if (button == Qt::RightButton)
        SetTitleColor(Doc.TreeFont.Color, false, true);
}

void TMainForm::TreeFontBackColorMouseUp(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        SetTitleColor(Doc.TreeColor, true, true);
}

void TMainForm::ChooseTitleColor(bool back)
{
    // A cancelled dialog changes nothing, Modified included; the focus stays where it is.
    if (SelectedNote() && Dialogs().ChooseColor(TitleBar.ColorDialogColor))
        SetTitleColor(TitleBar.ColorDialogColor, back, false);
}

// Both commands start from the same remembered colour, so a colour just chosen for the text is
// also offered for the background.
void TMainForm::TreeForeColorClick() { ChooseTitleColor(false); }
void TMainForm::TreeBackColorClick() { ChooseTitleColor(true); }

void TMainForm::TreeFontNameChange(int index)
{
    TTreeNode* node = Nodes().Selected();
    CNote* note = NoteOf(node);
    // A negative index stands for no entry, as when the box shows no font; there is no name to
    // apply then.
    if (!note || !TitleBar.TreeFontName || index < 0)
        return;
    const QString name = TitleBar.TreeFontName->itemText(index);
    note->TitleFont.Name = name;
    if (ChangeWithChildren)
        SetBranchFontName(node, name);
    TitleChanged(this, true);
}

void TMainForm::SelectTreeFontClick()
{
    TTreeNode* node = Nodes().Selected();
    CNote* note = NoteOf(node);
    if (!note)
        return;
    // FontDialogFont is both the starting value and the result, so the dialog opens with the last
    // choice and not with the selected note's font. A cancelled dialog leaves the note and
    // Modified as they are.
    if (!Dialogs().ChooseFont(FontDialogFont))
        return;
    const TFontValue font = FontDialogFont;
    // The title's colour is kept apart from its font record, so it has to be copied separately.
    // The selected note takes the whole font, size included.
    note->TitleFont = font;
    note->TitleColor = font.Color;
    // The branch receives styles, colour and name through the single setters. All four styles are
    // set or cleared, so a child's italic goes when the chosen font is not italic.
    if (ChangeWithChildren) {
        SetBranchBold(node, font.Bold());
        SetBranchItalic(node, font.Italic());
        SetBranchUnderline(node, font.Underline());
        SetBranchStrikeOut(node, font.StrikeOut());
        SetBranchFontColor(node, font.Color);
        SetBranchFontName(node, font.Name);
    }
    // The same end as the other caption commands, but the focus is not moved to the tree.
    RedrawTitles();
    Doc.Modified = true;
}

// Only flips the switch. Titles change when the next style, colour or font command reads it.
void TMainForm::ChangeAttrWithChildrenClick() { ChangeWithChildren = !ChangeWithChildren; }

// ---- Preferences --------------------------------------------------------------------------------

void TMainForm::ApplyTreeDefaults(TTreeNode* node, const QString& fontName, int size, TColor fontColor, TColor backColor)
{
    // Every note is compared with the old defaults, which change only at the very end.
    const TFontValue old = Doc.TreeFont;
    const TColor oldBack = Doc.TreeColor;
    ForBranch(node, [&](CNote* note) {
        // Each attribute is judged by itself. With an old default of black and a new one of blue,
        // a black title turns blue and a red one stays red, while its font name may still follow.
        // A title set by hand to the old default's value cannot be told apart and follows too.
        if (note->TitleColor == old.Color)
            note->TitleColor = fontColor;
        if (note->TitleBackColor == oldBack)
            note->TitleBackColor = backColor;
        if (note->TitleFont.Name == old.Name)
            note->TitleFont.Name = fontName;
    });
    // The document's own defaults change only when the walk began at the first node. For a branch
    // further down, only the matching notes are altered. A null node gets this far as well and
    // leads to a mere redraw.
    if (node && node == Nodes().GetFirstNode()) {
        Doc.TreeFont.Name = fontName;
        Doc.TreeFont.Size = size;
        // The defaults carry no style; the bold or italic of existing notes is not touched by this
        // routine.
        Doc.TreeFont.Style = 0;
        Doc.TreeFont.Color = fontColor;
        Doc.TreeColor = backColor;
        ApplyTreeAndNoteFonts();
    }
    RedrawTitles();
}

// ---- Refresh ------------------------------------------------------------------------------------

void TMainForm::UpdateTitleControls(const CNote* note)
{
    // Without a note the style controls are unchecked, while the font box and the colour buttons
    // keep what they last showed.
    const int style = note ? note->TitleFont.Style : 0;
    // The context menu's twin is left out, as it has no check mark to set.
    SetChecked({"TreeFontBold", "TreeFontBold1"}, style & fsBold);
    SetChecked({"TreeFontItalic", "TreeFontItalic1"}, style & fsItalic);
    SetChecked({"TreeFontUnderline", "TreeFontUnderline1"}, style & fsUnderline);
    SetChecked({"TreeFontStrikeOut", "TreeFontStrikeOut1"}, style & fsStrikeOut);
    // An open list is the user's; a name that is not in it leaves the box as it was.
    QComboBox* box = TitleBar.TreeFontName;
    if (box && note && !box->view()->isVisible() &&
        box->currentText().compare(note->TitleFont.Name, Qt::CaseInsensitive) != 0) {
        // MatchFixedString compares whole names without regard to case, so a title in "arial"
        // finds the entry "Arial".
        const int index = box->findText(note->TitleFont.Name, Qt::MatchFixedString);
        if (index >= 0) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(index);
        }
    }
    if (note) {
        // Raised only around the two SetColor calls. The buttons' handlers run directly within
        // those calls, so they see the flag and do not write the colour back to the note.
        UpdatingTreeColors = true;
        if (TitleBar.TreeFontColor && TitleBar.TreeFontColor->Color() != note->TitleColor)
            TitleBar.TreeFontColor->SetColor(note->TitleColor);
        if (TitleBar.TreeFontBackColor && TitleBar.TreeFontBackColor->Color() != note->TitleBackColor)
            TitleBar.TreeFontBackColor->SetColor(note->TitleBackColor);
        UpdatingTreeColors = false;
    }
}
