// Where the editing and formatting commands appear: the Note and Format menus, the editor's
// context menu and the edit bar, with the boxes and colour buttons wired to their handlers.
#include "app/TMainForm.h"

#include "app/LastResort.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/FontNameBox.h"
#include "app/editor/EditBar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>

namespace {

// Describes the editor's commands as rows for two menus, the context menu and the edit bar, then
// wires up the widgets those rows create. EditorControlRows only lists them: a box or colour
// button comes into being when its maker is called, and the maker leaves the pointer in FontName
// or EditControls. ConnectEditorEvents reads those pointers and finds actions by name, so the
// controls must exist before it runs. After that, box and colour events pass through RunBoxEvent
// to the TMainForm handlers, with FontSizeTyped and FontSizeChecking deciding how the size box is
// read.
const QStringList FontSizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                               QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                               QStringLiteral("20"), QStringLiteral("24"), QStringLiteral("28"), QStringLiteral("32"),
                               QStringLiteral("36"), QStringLiteral("40"), QStringLiteral("48"), QStringLiteral("56"),
                               QStringLiteral("64"), QStringLiteral("72")};

// Runs a box's or colour button's handler as a command: not while a long command runs, and with
// its exceptions stopped there.
void RunBoxEvent(TMainForm* f, const std::function<void()>& handler)
{
    // An event that comes while Busy() is true is dropped, not queued: the box keeps showing the
    // new value, but the note does not get it.
    if (!f->Busy())
        RunGuarded(handler);
}

// Hands the Enter key of the size box to its handler; the box itself does nothing with it.
class TFontSizeKeys : public QObject {
public:
    // The form is also the filter's parent, so Qt deletes the filter together with the form and
    // nobody else has to own it.
    TFontSizeKeys(TMainForm* form) : QObject(form), Form(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main key, Key_Enter the one on the keypad; Qt reports them as
            // different keys.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                RunBoxEvent(Form, [this] { Form->FontSizeKeyPress(); });
                // Also true when RunBoxEvent dropped the command. If Enter went on to the box, the
                // combo box could report a matching text as activated and the size would be taken
                // a second time.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
private:
    TMainForm* Form;
};

QWidget* MakeFontName(TMainForm* f)
{
    auto* box = new TFontNameBox(f->EditBar);
    f->EditControls.FontName = box;
    box->setObjectName(QStringLiteral("FontName"));
    box->setEditable(false);
    box->setMinimumContentsLength(14);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMaxVisibleItems(20);
    return box;
}

// The slot is a reference to the pointer in EditControls, so creating the button also registers
// it. ConnectEditorEvents and the colour handlers find the button only through that pointer.
QWidget* MakeColorButton(TMainForm* f, const QString& name, const QString& hint, const QString& icon, TColorButton*& slot)
{
    slot = new TColorButton(f->EditBar);
    slot->setObjectName(name);
    // The right click named in the hint arrives by the MouseUp signal, not by ColorChanged.
    slot->setToolTip(hint + QStringLiteral("\n( Right-click for Automatic )"));
    slot->SetIconName(icon);
    return slot;
}

QWidget* MakeFontSize(TMainForm* f)
{
    auto* box = new QComboBox(f->EditBar);
    box->setObjectName(QStringLiteral("FontSize"));
    // Editable so that sizes missing from the list, such as 13, can be typed; SizeOf later refuses
    // what is not a whole number of 0 or more.
    box->setEditable(true);
    // A typed 13 is used but not added to the list, which stays as FontSizes gives it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);   // "1" stays 1; it does not grow into 10 as it is typed
    box->addItems(FontSizes);
    box->setToolTip(QStringLiteral("Font Size"));
    box->setFixedWidth(52);
    // FontSizes has 18 entries, so the whole list opens without scrolling; a longer list needs
    // this number raised too.
    box->setMaxVisibleItems(18);
    f->EditControls.FontSize = box;
    return box;
}

} // namespace

// A command shown in several places has one row for each, all with the same handler but with
// different names (EditCut, EditCut1, EditCut2). The names are looked up elsewhere:
// ConnectEditorEvents needs the six alignment names and FontProtectedClick needs "FontProtected",
// and a name not found there is passed over silently.
TControlRows EditorControlRows()
{
    // The first character tells the kind of host: & a menu caption, @ the context menu, # a
    // toolbar. The link and object rows use the same strings to join the same hosts.
    const QString note = QStringLiteral("&Note");
    const QString format = QStringLiteral("&Format");
    const QString popup = QStringLiteral("@NotePopup");
    const QString bar = QStringLiteral("#EditBar");
    auto S = [](const char* s) { return QString::fromLatin1(s); };
    using K = QKeySequence;
    TControlRows rows;
    // The number in each row is its place within the host. The gaps leave room for rows supplied
    // by other functions, as with 500 to 530 and 945 to 960 in the context menu.
    auto add = [&rows](TControlRow r) { rows.push_back(std::move(r)); };

    // The Note menu; 60/70 (Copy To File, Paste From File) and 85..100 (Load From File, Save To
    // File) belong to the single-note interchange. The captions of Undo and Redo are the refresh's.
    add(MenuItem(S("Undo"), note, 10, S("Undo "), &TMainForm::UndoClick));
    add(MenuItem(S("Redo"), note, 20, S("Redo "), &TMainForm::RedoClick));
    add(Separator(note, 25));
    // Cut, Copy and Paste have no key here; Ctrl+X, Ctrl+C and Ctrl+V sit on the context menu
    // rows, and so do the keys of Undo and Redo.
    add(MenuItem(S("EditCut"), note, 30, S("Cu&t"), &TMainForm::EditCutClick));
    add(MenuItem(S("EditCopy"), note, 40, S("&Copy"), &TMainForm::EditCopyClick));
    add(MenuItem(S("EditPaste"), note, 50, S("&Paste"), &TMainForm::EditPasteClick));
    // Ctrl+A, like Ctrl+W below, is given to the menu row only, and SelectAll1 and WordWrap1 carry
    // no key. Qt treats one sequence on two active actions as ambiguous and triggers neither.
    add(MenuItem(S("SelectAll"), note, 80, S("Select All"), &TMainForm::SelectAllClick, K(Qt::CTRL | Qt::Key_A)));
    add(Separator(note, 105));
    add(MenuItem(S("WordWrap"), note, 110, S("Word Wrap"), &TMainForm::WordWrapClick, K(Qt::CTRL | Qt::Key_W), true));

    // The editor's context menu: its keys act only while the editor has the focus.
    add(PopupItem(S("Undo1"), popup, 10, S("Undo "), &TMainForm::UndoClick, K(Qt::CTRL | Qt::Key_Z)));
    add(PopupItem(S("Redo1"), popup, 20, S("Redo "), &TMainForm::RedoClick, K(Qt::CTRL | Qt::Key_Y)));
    add(Separator(popup, 25));
    add(PopupItem(S("EditCut1"), popup, 30, S("Cu&t"), &TMainForm::EditCutClick, K(Qt::CTRL | Qt::Key_X)));
    add(PopupItem(S("EditCopy1"), popup, 40, S("&Copy"), &TMainForm::EditCopyClick, K(Qt::CTRL | Qt::Key_C)));
    add(PopupItem(S("EditPaste1"), popup, 50, S("&Paste"), &TMainForm::EditPasteClick, K(Qt::CTRL | Qt::Key_V)));
    add(Separator(popup, 75));
    add(PopupItem(S("SelectAll1"), popup, 80, S("Select All"), &TMainForm::SelectAllClick));
    add(Separator(popup, 105));
    add(PopupItem(S("WordWrap1"), popup, 110, S("Word Wrap"), &TMainForm::WordWrapClick, {}, true));

    // The Format menu.
    add(MenuItem(S("SelectFont"), format, 10, S("Font.."), &TMainForm::SelectFontClick));
    add(Separator(format, 15));
    // Ctrl+B is just caption text and the key sequence is empty: the key reaches FontBoldClick
    // through NoteKeyDown. Ctrl+U works the same way.
    add(MenuItem(S("FontBold"), format, 20, S("Font Bold    (Ctrl+B)"), &TMainForm::FontBoldClick, {}, true));
    add(MenuItem(S("FontItalic"), format, 30, S("Font Italic"), &TMainForm::FontItalicClick, {}, true));
    add(MenuItem(S("FontUnderline"), format, 40, S("Font Underline    (Ctrl+U)"), &TMainForm::FontUnderlineClick, {}, true));
    add(MenuItem(S("FontStrikeOut"), format, 50, S("Font StrikeOut"), &TMainForm::FontStrikeOutClick, {}, true));
    add(Separator(format, 55));
    add(MenuItem(S("FontSuperScript"), format, 60, S("Superscript"), &TMainForm::FontSuperScriptClick, {}, true));
    add(MenuItem(S("FontSubScript"), format, 70, S("Subscript"), &TMainForm::FontSubScriptClick, {}, true));
    add(Separator(format, 75));
    add(MenuItem(S("FontLink"), format, 80, S("Link"), &TMainForm::FontLinkClick, {}, true));
    add(MenuItem(S("FontProtected"), format, 90, S("Protected"), &TMainForm::FontProtectedClick, {}, true));
    add(Separator(format, 95));
    // These three names, and their bar twins ending in 1, are joined into exclusive groups by
    // ConnectEditorEvents.
    add(MenuItem(S("AlignLeft"), format, 100, S("Align Left"), &TMainForm::AlignLeftClick, {}, true));
    add(MenuItem(S("AlignCenter"), format, 110, S("Align Center"), &TMainForm::AlignCenterClick, {}, true));
    add(MenuItem(S("AlignRight"), format, 120, S("Align Right"), &TMainForm::AlignRightClick, {}, true));
    add(Separator(format, 125));
    add(MenuItem(S("Bullets"), format, 130, S("Bullets"), &TMainForm::BulletsClick, {}, true));

    // The edit bar; 900.. belong to Load Note From File and Save Note To File.
    add(Separator(bar, 10));
    add(BarButton(S("EditCut2"), bar, 20, S("Cut [Ctrl+X]"), &TMainForm::EditCutClick, S("edit-cut"), S("Cut")));
    add(BarButton(S("EditCopy2"), bar, 30, S("Copy [Ctrl+C]"), &TMainForm::EditCopyClick, S("edit-copy"), S("Copy")));
    add(BarButton(S("EditPaste2"), bar, 40, S("Paste [Ctrl+V]"), &TMainForm::EditPasteClick, S("edit-paste"), S("Paste")));
    add(Separator(bar, 50));
    add(BarButton(S("SelectFont1"), bar, 60, S("Font"), &TMainForm::SelectFontClick, S("preferences-desktop-font"), S("f")));
    add(BarButton(S("FontBold1"), bar, 70, S("Bold (Ctrl+B)"), &TMainForm::FontBoldClick, S("format-text-bold"), S("B"), true));
    add(BarButton(S("FontItalic1"), bar, 80, S("Italic (Ctrl+I)"), &TMainForm::FontItalicClick, S("format-text-italic"), S("I"), true));
    add(BarButton(S("FontUnderline1"), bar, 90, S("Underline (Ctrl+U)"), &TMainForm::FontUnderlineClick, S("format-text-underline"), S("U"), true));
    add(BarButton(S("FontStrikeOut1"), bar, 100, S("StrikeOut (Ctrl+O)"), &TMainForm::FontStrikeOutClick, S("format-text-strikethrough"), S("S"), true));
    // A widget row carries a maker instead of a click handler, so its events do nothing until
    // ConnectEditorEvents connects them.
    add(BarWidget(S("FontName"), bar, 110, &MakeFontName));
    // MakeColorButton needs a name, hint, icon and slot besides the form, so a small lambda fills
    // them in to fit the maker's one-argument form.
    add(BarWidget(S("FontColor"), bar, 120, [](TMainForm* f) {
        return MakeColorButton(f, QStringLiteral("FontColor"), QStringLiteral("Font Color"),
                               QStringLiteral("format-text-color"), f->EditControls.FontColor);
    }));
    add(BarWidget(S("BackgroundColor"), bar, 130, [](TMainForm* f) {
        return MakeColorButton(f, QStringLiteral("BackgroundColor"), QStringLiteral("Background Color"),
                               QStringLiteral("format-fill-color"), f->EditControls.BackgroundColor);
    }));
    add(BarWidget(S("FontSize"), bar, 140, &MakeFontSize));
    add(BarButton(S("FontSuperScript1"), bar, 150, S("SuperScript"), &TMainForm::FontSuperScriptClick, S("format-text-superscript"), S("x²"), true));
    add(BarButton(S("FontSubScript1"), bar, 160, S("SubScript"), &TMainForm::FontSubScriptClick, S("format-text-subscript"), S("x₂"), true));
    add(BarButton(S("FontLink1"), bar, 170, S("Link"), &TMainForm::FontLinkClick, S("edit-link"), S("Link"), true));
    add(BarButton(S("FontProtected1"), bar, 180, S("Protected"), &TMainForm::FontProtectedClick, S("draw-text+object-locked"), S("Protected"), true));
    add(Separator(bar, 190));
    add(BarButton(S("AlignLeft1"), bar, 200, S("Align Left"), &TMainForm::AlignLeftClick, S("format-justify-left"), S("Left"), true));
    add(BarButton(S("AlignCenter1"), bar, 210, S("Align Center"), &TMainForm::AlignCenterClick, S("format-justify-center"), S("Center"), true));
    add(BarButton(S("AlignRight1"), bar, 220, S("Align Right"), &TMainForm::AlignRightClick, S("format-justify-right"), S("Right"), true));
    add(BarButton(S("Bullets1"), bar, 230, S("Bullets"), &TMainForm::BulletsClick, S("format-list-unordered"), S("Bullets"), true));
    return rows;
}

void TMainForm::ConnectEditorEvents()
{
    // The three alignments are one radio group in the menu and one on the bar.
    auto group = [this](std::initializer_list<const char*> names) {
        auto* g = new QActionGroup(this);
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        for (const char* n : names)
            if (QAction* a = Control(QString::fromLatin1(n)))
                g->addAction(a);
        return g;
    };
    EditControls.AlignItems = group({"AlignLeft", "AlignCenter", "AlignRight"});
    EditControls.AlignButtons = group({"AlignLeft1", "AlignCenter1", "AlignRight1"});

    Note->OnKeyDown = [this](QKeyEvent* e) { NoteKeyDown(e); };

    // A pick from the list counts at once; a name found by typing on Enter or on leaving the box.
    if (EditControls.FontName)
        connect(EditControls.FontName, &TFontNameBox::NameChosen, this,
                [this] { RunBoxEvent(this, [this] { FontNameChange(); }); });
    if (QComboBox* size = EditControls.FontSize) {
        // A size picked from the list counts at once; a typed one on Enter or on leaving the box.
        // The box also reports a typed text that matches an item when it loses the focus; that
        // is the exit, not a pick.
        connect(size, &QComboBox::textActivated, this, [this] {
            RunBoxEvent(this, [this] { EditControls.FontSizeTyped ? FontSizeExit() : FontSizeChange(); });
        });
        connect(size->lineEdit(), &QLineEdit::textEdited, this, [this] { EditControls.FontSizeTyped = true; });
        auto* keys = new TFontSizeKeys(this);
        size->installEventFilter(keys);
        if (size->lineEdit())
            size->lineEdit()->installEventFilter(keys);
        connect(qApp, &QApplication::focusChanged, this, [this, size](QWidget* old, QWidget* now) {
            auto within = [size](QWidget* w) { return w && (w == size || size->isAncestorOf(w)); };
            // Only a move to another control of this window is an exit; a message box or another
            // program taking the focus is not.
            if (within(old) && !within(now) && now && now->window() == this && !EditControls.FontSizeChecking)
                RunBoxEvent(this, [this] { FontSizeExit(); });
        });
    }
    if (TColorButton* b = EditControls.FontColor) {
        connect(b, &TColorButton::ColorChanged, this, [this] { RunBoxEvent(this, [this] { FontColorColorChange(); }); });
        connect(b, &TColorButton::MouseUp, this, [this](Qt::MouseButton button) {
            RunBoxEvent(this, [this, button] { FontColorMouseUp(button); });
        });
    }
    if (TColorButton* b = EditControls.BackgroundColor) {
        connect(b, &TColorButton::ColorChanged, this, [this] { RunBoxEvent(this, [this] { BackgroundColorColorChange(); }); });
        connect(b, &TColorButton::MouseUp, this, [this](Qt::MouseButton button) {
            RunBoxEvent(this, [this, button] { BackgroundColorMouseUp(button); });
        });
    }
}
