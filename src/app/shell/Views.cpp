// The View menu and its buttons: they change only the checks; the next idle pass lays out.
#include "app/TMainForm.h"

#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>

// Declares the View menu and its tool bar twins, and carries out their clicks. Each show-or-hide
// handler passes a menu item's name and, where there is one, its button's name to Toggle, which
// looks both up through Control. The menu item's check is the state that counts and the button is
// set from it, so the names in the rows and in the handlers must agree. SwitchWindowClick stands
// apart: it moves the focus between the tree and the note editor and touches no check.
TControlRows ShellControlRows()
{
    const QString v = QStringLiteral("&View");
    TControlRows rows = {
        MenuItem(QStringLiteral("ViewToolBar"), v, 10, QStringLiteral("File Tools Bar"), &TMainForm::ViewToolBarClick, {}, true),
        MenuItem(QStringLiteral("ViewTreeBar"), v, 20, QStringLiteral("Tree Tools Bar"), &TMainForm::ViewTreeBarClick, {}, true),
        MenuItem(QStringLiteral("ViewEditBar"), v, 30, QStringLiteral("Edit Tools Bar"), &TMainForm::ViewEditBarClick, {}, true),
        MenuItem(QStringLiteral("ViewBookmarkBar"), v, 40, QStringLiteral("Bookmark Bar"), &TMainForm::ViewBookmarkBarClick, {}, true),
        MenuItem(QStringLiteral("ViewStatusBar"), v, 50, QStringLiteral("Status Bar"), &TMainForm::ViewStatusBarClick, {}, true),
        Separator(v, 60),
        MenuItem(QStringLiteral("AutoSwitchToolbar"), v, 70, QStringLiteral("Auto Switch Toolbar"), &TMainForm::AutoSwitchToolbarClick, {}, true),
        Separator(v, 80),
        MenuItem(QStringLiteral("SwitchWindow"), v, 90, QStringLiteral("Switch Window"), &TMainForm::SwitchWindowClick,
                 QKeySequence(Qt::CTRL | Qt::Key_Tab)),
    };
    // Orders 900 to 940 put these buttons just ahead of the tray separator and button, which take
    // 950 and 960 on the same bar.
    const QString bar = QStringLiteral("#ToolBar");
    rows.push_back(Separator(bar, 900));
    rows.push_back(BarButton(QStringLiteral("ViewTreeBar1"), bar, 910, QStringLiteral("View TreeBar"), &TMainForm::ViewTreeBarClick, QStringLiteral("view-list-tree"), QStringLiteral("T"), true));
    rows.push_back(BarButton(QStringLiteral("ViewEditBar1"), bar, 920, QStringLiteral("View EditBar"), &TMainForm::ViewEditBarClick, QStringLiteral("draw-text"), QStringLiteral("E"), true));
    rows.push_back(BarButton(QStringLiteral("ViewBookmarkBar1"), bar, 930, QStringLiteral("View Bookmark Bar"), &TMainForm::ViewBookmarkBarClick, QStringLiteral("bookmark-toolbar"), QStringLiteral("M"), true));
    rows.push_back(BarButton(QStringLiteral("ViewToolBar1"), bar, 940, QStringLiteral("Hide File Bar"), &TMainForm::ViewToolBarClick, QStringLiteral("view-close"), QStringLiteral("X"), true));
    return rows;
}

namespace {
// Inverts a menu check; the button twin follows it (the hide button is down while the bar is hidden).
void Toggle(TMainForm* f, const char* item, const char* button, bool buttonDownWhenOn)
{
    // An item that cannot be found ends the call before the button is touched, so the pair never
    // gets out of step here.
    QAction* a = f->Control(QString::fromLatin1(item));
    if (!a)
        return;
    // Triggered from the menu, a checkable item has toggled itself already; from a button it has not.
    if (f->CommandSender() != a)
        a->setChecked(!a->isChecked());
    // The button is set from the item, not flipped, because a checkable button has already toggled
    // itself when clicked. With the tree bar on, a click on ViewTreeBar1 turns the item off and
    // the button is set to off as well.
    if (button)
        if (QAction* b = f->Control(QString::fromLatin1(button)))
            b->setChecked(buttonDownWhenOn ? a->isChecked() : !a->isChecked());
}
}

// With false the button shows the opposite of the item: item on gives button up, item off gives
// button down.
void TMainForm::ViewToolBarClick() { Toggle(this, "ViewToolBar", "ViewToolBar1", false); }
void TMainForm::ViewTreeBarClick() { Toggle(this, "ViewTreeBar", "ViewTreeBar1", true); }
void TMainForm::ViewEditBarClick() { Toggle(this, "ViewEditBar", "ViewEditBar1", true); }
void TMainForm::ViewBookmarkBarClick() { Toggle(this, "ViewBookmarkBar", "ViewBookmarkBar1", true); }
void TMainForm::ViewStatusBarClick() { Toggle(this, "ViewStatusBar", nullptr, true); }
void TMainForm::AutoSwitchToolbarClick() { Toggle(this, "AutoSwitchToolbar", nullptr, true); }

void TMainForm::SwitchWindowClick()
{
    // While a title is edited the focus sits in the editor inside the tree, so hasFocus alone
    // would miss it. From any other place the focus goes to the tree; a disabled target leaves it
    // where it is.
    if (Tree->hasFocus() || Tree->IsEditing()) {
        if (Note->isEnabled())
            Note->setFocus();
    } else if (Tree->isEnabled()) {
        Tree->setFocus();
    }
}

void TMainForm::TrackHomeFocus()
{
    // The in-place title editor is a part of the tree.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == Note)
            FLastHomeFocus = Note;
        else if (now && (now == Tree || Tree->isAncestorOf(now)))
            FLastHomeFocus = Tree;
    });
}

void TMainForm::GiveBackStrandedFocus()
{
    // A menu opened from the in-place title editor closes the editor; when the menu goes, Qt has
    // no control left to give the keyboard back to, and it stays with the menu bar, the closed
    // menu or nothing, where typing goes nowhere. It goes back to the tree or the editor, where
    // it was.
    if (FUserInterfaceDisabled || !isActiveWindow() || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return;
    const QWidget* focus = QApplication::focusWidget();
    const QMenuBar* bar = menuBar();
    if (focus && focus->isVisible() && !(focus == bar && !bar->activeAction()))
        return;
    QWidget* home = FLastHomeFocus ? FLastHomeFocus.data() : static_cast<QWidget*>(Tree);
    if (home->isEnabled() && home->isVisible())
        home->setFocus(Qt::OtherFocusReason);
}
