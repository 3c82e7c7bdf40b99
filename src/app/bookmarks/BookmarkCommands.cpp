// Bookmark groups: the Bookmark menu, the bar's buttons and tabs, and their idle refresh.
#include "app/TMainForm.h"

#include "app/bookmarks/BookmarkBar.h"
#include "document/CNote.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>

// Handles the bookmark commands by changing Doc.Bookmarks and then bringing the group list and tab
// strip into line with it. Menu items and bar buttons share handlers, so both routes to a command
// behave alike. Tab positions are slot numbers of the current group, and clicks and toggles rely
// on that match. RebuildBookmarkTabs refills list and tabs from the document, and SyncBookmarkMark
// then selects the tab of the selected note.
TControlRows BookmarkControlRows()
{
    const QString m = QStringLiteral("Bookmark");
    const QString bar = QStringLiteral("%BookmarkBar");   // placed by BuildBookmarkBar
    // The names in the bar rows are keys: BuildBookmarkBar fetches its actions by "AddGroup",
    // "RenGroup", "DelGroup" and "Mark1", and the enabling and checking code below uses them too,
    // so rename them everywhere together.
    TControlRows rows = {
        MenuItem(QStringLiteral("Mark"), m, 10, QStringLiteral("Mark"), &TMainForm::MarkClick, QKeySequence(Qt::Key_F9), true),
        MenuItem(QStringLiteral("ClearAllMarks"), m, 20, QStringLiteral("Clear Current Group"), &TMainForm::ClearAllMarksClick),
        Separator(m, 30),
        MenuItem(QStringLiteral("AddAGroup"), m, 40, QStringLiteral("Add A Group"), &TMainForm::AddAGroupClick),
        MenuItem(QStringLiteral("RenameCurrentGroup"), m, 50, QStringLiteral("Rename Current Group"), &TMainForm::RenameCurrentGroupClick),
        MenuItem(QStringLiteral("DeleteCurrentGroup"), m, 60, QStringLiteral("Delete Current Group"), &TMainForm::DeleteCurrentGroupClick),
        MenuItem(QStringLiteral("DeleteAll"), m, 70, QStringLiteral("Delete All"), &TMainForm::DeleteAllClick),
        BarButton(QStringLiteral("AddGroup"), bar, 10, QStringLiteral("Add A Group"), &TMainForm::AddAGroupClick, QStringLiteral("list-add"), QStringLiteral("Add")),
        BarButton(QStringLiteral("RenGroup"), bar, 20, QStringLiteral("Rename Current Group"), &TMainForm::RenameCurrentGroupClick, QStringLiteral("edit-rename"), QStringLiteral("Ren")),
        BarButton(QStringLiteral("DelGroup"), bar, 30, QStringLiteral("Delete Current Group"), &TMainForm::DeleteCurrentGroupClick, QStringLiteral("list-remove"), QStringLiteral("Del")),
        BarButton(QStringLiteral("Mark1"), bar, 40, QStringLiteral("Mark"), &TMainForm::MarkClick, QStringLiteral("bookmark-new"), QStringLiteral("Mark"), true),
    };
    return rows;
}

void TMainForm::MarkClick()
{
    TTreeNode* node = Nodes().Selected();
    if (!Doc.Bookmarks.HasCurrent() || !node)
        return;
    int slot = -1;
    // Toggle reports the slot it freed, and the tab at that same index goes; an added mark gets
    // its tab at the end of the strip. Full and NoGroup leave the strip and the Modified flag
    // alone.
    switch (Doc.Bookmarks.Toggle(node, &slot)) {
    case TBookmarkTables::TToggle::Removed:
        BookmarkBar.TabSet->DeleteTab(slot);
        Doc.Modified = true;
        break;
    case TBookmarkTables::TToggle::Added:
        BookmarkBar.TabSet->AddTab(node->Text());
        Doc.Modified = true;
        break;
    case TBookmarkTables::TToggle::Full:
        Dialogs().ShowMessage(QStringLiteral("Too many bookmarks!"));
        break;
    case TBookmarkTables::TToggle::NoGroup:
        break;
    }
}

void TMainForm::ClearAllMarksClick()
{
    BookmarkBar.TabSet->SetTitles({});
    if (Doc.Bookmarks.HasCurrent())
        Doc.Bookmarks.ClearGroup(Doc.Bookmarks.Current);
    Doc.Modified = true;
}

void TMainForm::AddAGroupClick()
{
    // Say so at once rather than after the name has been typed.
    if (Doc.Bookmarks.GroupCount() >= MaxBookmarkGroups) {
        Dialogs().ShowMessage(QStringLiteral("Too many bookmark groups!"));
        return;
    }
    QString name;
    if (!Dialogs().InputQuery(AppTitle, QStringLiteral("Enter Group Name"), name) || name.isEmpty())
        return;
    // AddGroup can still refuse the name; the list and the Modified flag then stay as they were.
    if (!Doc.Bookmarks.AddGroup(name))
        return;
    SyncMarkGroupBox();
    Doc.Modified = true;
}

void TMainForm::RenameCurrentGroupClick()
{
    if (!Doc.Bookmarks.HasCurrent())
        return;
    QString name;
    if (!Dialogs().InputQuery(AppTitle, QStringLiteral("Enter A New Group Name"), name) || name.isEmpty())
        return;
    if (!Doc.Bookmarks.HasCurrent())   // an idle pass inside the input box could not change it, but be sure
        return;
    Doc.Bookmarks.Groups[Doc.Bookmarks.Current] = name;
    SyncMarkGroupBox();
    Doc.Modified = true;
}

void TMainForm::DeleteCurrentGroupClick()
{
    if (!Doc.Bookmarks.HasCurrent())
        return;
    if (Dialogs().MessageBox(QStringLiteral("Are you sure to delete?"), QStringLiteral("Confirm"), mbYesNo, mrNo,
                             miQuestion) != mrYes)
        return;
    Doc.Bookmarks.DeleteGroup(Doc.Bookmarks.Current);
    SyncMarkGroupBox();
    Doc.Modified = true;
}

void TMainForm::DeleteAllClick()
{
    SetActivity(QStringLiteral("Deleting marks..."));
    Doc.Bookmarks.DeleteAll();
    SyncMarkGroupBox();
    Doc.Modified = true;
}

void TMainForm::TabSetChange(int newTab, bool& allowChange)
{
    // Refusal is the default, so each early return leaves the strip's selection where it was. On
    // success the node is selected first, and ClickTab moves the tab once this returns.
    allowChange = false;
    if (newTab < 0 || !Doc.Bookmarks.HasCurrent() || newTab >= Doc.Bookmarks.MarkCount[Doc.Bookmarks.Current])
        return;
    Nodes().SetSelected(Doc.Bookmarks.Marks[Doc.Bookmarks.Current][newTab]);
    allowChange = true;
}

void TMainForm::MarkGroupChange(int index)
{
    // An index outside the group list becomes -1, meaning no current group. The tabs are not
    // refilled here; RebuildBookmarkTabs does that from Current.
    Doc.Bookmarks.Current = index >= 0 && index < Doc.Bookmarks.GroupCount() ? index : -1;
    if (Note->isEnabled() && Note->isVisible())
        Note->setFocus();
}

void TMainForm::ResetBookmarks()
{
    Doc.Bookmarks.Reset();
    SyncMarkGroupBox();
    BookmarkBar.TabSet->SetTitles({});
}

void TMainForm::SyncMarkGroupBox()
{
    QStringList items;
    for (int i = 0; i < BookmarkBar.MarkGroup->count(); ++i)
        items << BookmarkBar.MarkGroup->itemText(i);
    // Refilling and reselecting would otherwise emit the combo box's change signals as if the
    // choice had changed.
    const QSignalBlocker block(BookmarkBar.MarkGroup);
    if (items != Doc.Bookmarks.Groups) {
        BookmarkBar.MarkGroup->clear();
        BookmarkBar.MarkGroup->addItems(Doc.Bookmarks.Groups);
    }
    // Compared after the refill because adding items to an empty combo box selects the first one:
    // with two groups and Current 1, the box stands at 0 and is moved to 1 here.
    const int current = Doc.Bookmarks.HasCurrent() ? Doc.Bookmarks.Current : -1;
    if (BookmarkBar.MarkGroup->currentIndex() != current)
        BookmarkBar.MarkGroup->setCurrentIndex(current);
}

void TMainForm::RebuildBookmarkTabs()
{
    // Falls back to the first group when none is current, so -1 with three groups becomes 0, and
    // with no groups it stays -1.
    if (!Doc.Bookmarks.HasCurrent())
        Doc.Bookmarks.Current = Doc.Bookmarks.GroupCount() > 0 ? 0 : -1;
    SyncMarkGroupBox();
    const bool has = Doc.Bookmarks.HasCurrent();
    SetEnabled({"RenameCurrentGroup", "DeleteCurrentGroup", "RenGroup", "DelGroup"}, has);
    QStringList titles;
    if (has) {
        const int g = Doc.Bookmarks.Current;
        // An empty slot still yields a title, an empty one, so that tab index and slot number stay
        // equal.
        for (int i = 0; i < Doc.Bookmarks.MarkCount[g]; ++i)
            titles << (Doc.Bookmarks.Marks[g][i] ? Doc.Bookmarks.Marks[g][i]->Text() : QString());
    }
    BookmarkBar.TabSet->SetTitles(titles);
}

void TMainForm::SyncBookmarkMark()
{
    if (!Doc.Bookmarks.HasCurrent()) {
        // Not left down from the group that was current before: no note is marked in no group.
        SetEnabled({"Mark", "Mark1"}, false);
        SetChecked({"Mark", "Mark1"}, false);
        return;
    }
    SetEnabled({"Mark", "Mark1"}, true);
    const int slot = Doc.Bookmarks.SlotOf(Doc.Bookmarks.Current, Nodes().Selected());
    // A negative slot, or one past the last tab, shows no tab as selected. Run this after the tabs
    // are refilled, since SetTitles drops the selection whenever the number of tabs changes.
    BookmarkBar.TabSet->SetTabIndex(slot);
    SetChecked({"Mark", "Mark1"}, slot >= 0);
}
