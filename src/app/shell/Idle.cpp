// The idle pass: after each burst of events the window is made to agree with the state.
#include "app/TMainForm.h"

#include "app/LastResort.h"

#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/ui/CaptionGroupBox.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/InputBlock.h"
#include "platform/ui/TTimer.h"
#include "app/shell/StatusNotice.h"

#include <QApplication>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <utility>

void TMainForm::SetEnabled(std::initializer_list<const char*> names, bool enabled)
{
    for (const char* n : names)
        if (QAction* a = Control(QString::fromLatin1(n)); a && a->isEnabled() != enabled)
            a->setEnabled(enabled);
}

void TMainForm::SetChecked(std::initializer_list<const char*> names, bool checked)
{
    for (const char* n : names)
        if (QAction* a = Control(QString::fromLatin1(n)); a && a->isCheckable() && a->isChecked() != checked)
            a->setChecked(checked);
}

void TMainForm::SetVisible(QAction* action, bool visible)
{
    if (action && action->isVisible() != visible)
        action->setVisible(visible);
}

void TMainForm::SetText(QLabel* label, const QString& text)
{
    if (label && label->text() != text)
        label->setText(text);
}

void TMainForm::ApplicationIdle()
{
    // A due auto-save waits while a load, a save or another file command is still running, or a
    // modal window is open (a pass inside its loop); the flag is cleared first so the save's own
    // passes start no second one.
    if (AutoSavePending && AutoSaveMayRun()) {
        AutoSavePending = false;
        RunGuarded([this] { SaveClick(); });
    }
    // A pass inside a long command's own modal window leaves busy mode on: the command has not
    // returned yet, and its input must stay blocked until it has.
    if (!Busy())
        EnableUserInterface();
    UpdateEditCommands();
    UpdateTreeCommands();
    UpdateTitleAndRecentFiles();
    RebuildBookmarkTabs();
    SyncBookmarkMark();
    UpdateViewState();
    UpdateHelpCommands();
    if (!Busy())
        SetText(StatusActivity, Notice.Text.isEmpty() ? QStringLiteral("Ready") : Notice.Text);
}

void TMainForm::ShowNotice(const QString& text)
{
    if (!Notice.Timer) {
        Notice.Timer = new QTimer(this);
        Notice.Timer->setSingleShot(true);
        Notice.Timer->setInterval(5000);
        connect(Notice.Timer, &QTimer::timeout, this, [this] { Notice.Text.clear(); });
    }
    Notice.Text = text;
    Notice.Timer->start();
    SetActivity(text);
}

void TMainForm::DisableUserInterface()
{
    // Only an entry from outside knows where the focus was: a nested one (a save inside Open,
    // a load after its password prompt) finds busy mode on already.
    if (FUserInterfaceDisabled)
        return;
    QWidget* focus = QApplication::focusWidget();
    // Just after a file dialog closes no window has the keyboard yet: the control that had
    // it in this window is the one to give it back to.
    if (!focus)
        focus = focusWidget();
    // The in-place title editor closes, keeping what was typed, as the command may change the
    // tree; the tree has the focus then.
    if (focus && focus != Tree && Tree->isAncestorOf(focus)) {
        focus = Tree;
        Tree->setFocus();
    }
    FFocusBeforeBusy = focus;
    FUserInterfaceDisabled = true;
    // Input is refused at once; greying the controls would repaint the whole window, so only a
    // command still running after a while shows it (ShowBusyLookWhenDue, from its pumps).
    FInputBlock = std::make_unique<TInputBlock>(this);
    FBusySince.start();
}

void TMainForm::ShowBusyLookWhenDue()
{
    if (!FUserInterfaceDisabled || FBusyLook || FBusySince.elapsed() < BusyLookDelay)
        return;
    FBusyLook = true;
    SetControlsEnabled(false);
}

void TMainForm::SetControlsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(ToolBar), static_cast<QWidget*>(TreeBar),
                       static_cast<QWidget*>(EditBar), BackPanel})
        w->setEnabled(enabled);
    for (QMenu* m : FTopMenus)
        m->menuAction()->setEnabled(enabled);
}

void TMainForm::RefuseQueuedInput()
{
    // What the user typed or clicked while a command ran without pumping waits in the window
    // system's queue: it is delivered now, while busy mode still refuses it, not after the next
    // pass has ended busy mode.
    if (!FUserInterfaceDisabled || Busy())
        return;
    TIdleDriver::TSuspend suspend(FIdle);
    QCoreApplication::processEvents();
}

void TMainForm::EnableUserInterface()
{
    if (!FUserInterfaceDisabled)
        return;
    FUserInterfaceDisabled = false;
    FInputBlock.reset();
    if (std::exchange(FBusyLook, false))
        SetControlsEnabled(true);
    // Greying took the focus away, or the command asked for it meanwhile: it goes where it belongs.
    if (FFocusBeforeBusy && FFocusBeforeBusy->isEnabled() && FFocusBeforeBusy->isVisible())
        FFocusBeforeBusy->setFocus();
    FFocusBeforeBusy = nullptr;
}

bool TMainForm::GiveFocus(QWidget* control)
{
    if (!isEnabled())
        return false;
    // Busy mode keeps input from the controls: the control takes the focus when busy mode ends.
    if (FUserInterfaceDisabled && BackPanel->isAncestorOf(control)) {
        FFocusBeforeBusy = control;
        return false;
    }
    if (!control->isEnabled())
        return false;
    control->setFocus();
    return true;
}

void TMainForm::UpdateTitleAndRecentFiles()
{
    const QString caption = AppTitle + QStringLiteral(" - [ ") + Doc.DocumentName +
                            (Doc.Modified ? QStringLiteral(" *]") : QStringLiteral(" ]"));
    if (windowTitle() != caption)
        setWindowTitle(caption);
    SetEnabled({"Save", "Save1"}, Doc.Modified);
    // Passes inside a save's own dialogs leave the timer off: the next attempt is one full
    // interval after the save has returned.
    Timer->SetEnabled(Doc.Modified && SavesRunning == 0);

    SetVisible(RecentFile[0], false);
    // Entries whose file has gone are dropped; the ones below move up.
    for (int p = 1; p < 9; ++p) {
        while (!RecentFilePath(p).isEmpty() && !QFileInfo::exists(RecentFilePath(p))) {
            for (int q = p; q < 8; ++q)
                SetRecentFilePath(q, RecentFilePath(q + 1));
            SetRecentFilePath(8, QString());
        }
    }
    for (int p = 1; p < 9; ++p)
        SetVisible(RecentFile[p], !RecentFilePath(p).isEmpty());
    SetVisible(RecentFiles, !RecentFilePath(1).isEmpty());
}

void TMainForm::UpdateViewState()
{
    const TLockKeys keys = LockKeys ? LockKeys() : TLockKeys{};
    SetText(StatusCaps, keys.CapsLock ? QStringLiteral("CAP") : QString());
    SetText(StatusNum, keys.NumLock ? QStringLiteral("NUM") : QStringLiteral("   "));
    SetChecked({"ChangeAttrWithChildren", "ChangeAttrWithChildren1", "ChangeAttrWithChildren2"}, ChangeWithChildren);

    auto checked = [this](const char* name) {
        QAction* a = Control(QString::fromLatin1(name));
        return a && a->isChecked();
    };
    auto setBarHeight = [](QToolBar* bar, int h) {
        if (bar->height() != h || bar->minimumHeight() != h)
            bar->setFixedHeight(h);
    };
    setBarHeight(ToolBar, checked("ViewToolBar") ? 24 : 1);
    GiveBackStrandedFocus();   // before the bars and captions that follow the focus
    const bool autoSwitch = checked("AutoSwitchToolbar");
    const bool treeFocus = Tree->hasFocus() || Tree->IsEditing();
    if (!autoSwitch) {
        setBarHeight(TreeBar, checked("ViewTreeBar") ? 24 : 1);
        setBarHeight(EditBar, checked("ViewEditBar") ? 24 : 1);
    } else {
        if (treeFocus) {
            setBarHeight(TreeBar, 24);
            setBarHeight(EditBar, 1);
        }
        if (Note->hasFocus()) {
            setBarHeight(TreeBar, 1);
            setBarHeight(EditBar, 24);
        }
    }
    SetEnabled({"ViewTreeBar", "ViewEditBar", "ViewTreeBar1", "ViewEditBar1"}, !autoSwitch);
    const bool bookmarks = checked("ViewBookmarkBar");
    if (BookmarkPanel->isVisibleTo(BackPanel) != bookmarks)
        BookmarkPanel->setVisible(bookmarks);
    SetChecked({"ViewBookmarkBar1"}, bookmarks);
    const bool status = checked("ViewStatusBar");
    if (statusBar()->isVisibleTo(this) != status)
        statusBar()->setVisible(status);
    // The main window's layout leaves the status bar's width out of its minimum: the panels
    // would overlap in a narrow window.
    const int minWidth = std::max(layout()->minimumSize().width(), status ? statusBar()->minimumSizeHint().width() : 0);
    if (minimumWidth() != minWidth)
        setMinimumWidth(minWidth);

    TreeGroup->SetCaptionHighlighted(treeFocus);
    NoteGroup->SetCaptionHighlighted(Note->hasFocus());
    SetChecked({"ChangeAttrWithChildren", "ChangeAttrWithChildren1", "ChangeAttrWithChildren2"}, ChangeWithChildren);
    SetChecked({"EnableDataCompression"}, Doc.CompressionEnabled);
}
