/*
 * Keeps search hits as rows of a tree widget and, beside it, a vector of note pointers under the
 * same indexes. AddRow and Clear change both together, and NodeDeleted only nulls pointers, so the
 * indexes stay in step. A double click goes out through OnLocate, whose receiver can ask for the
 * row with FirstSelectedRow and Row.
 */
#include "app/search/TResultForm.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TResultForm::TResultForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), FOwner(owner)
{
    setObjectName(QStringLiteral("ResultForm"));
    setWindowTitle(QStringLiteral("Search Result  (double click to locate)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ResultList = new QTreeWidget(this);
    ResultList->setObjectName(QStringLiteral("ResultList"));
    // Sorting stays off, the default of QTreeWidget: reordered rows would no longer match FNodes.
    ResultList->setColumnCount(4);
    ResultList->setHeaderLabels({QStringLiteral("Note"), QStringLiteral("Line No."), QStringLiteral("Position"),
                                 QStringLiteral("Content")});
    ResultList->setRootIsDecorated(false);
    ResultList->setItemsExpandable(false);
    ResultList->setUniformRowHeights(true);
    ResultList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ResultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultList->setAllColumnsShowFocus(true);
    ResultList->header()->setStretchLastSection(true);
    const int widths[4] = {100, 60, 50, 400};
    for (int i = 0; i < 4; ++i)
        ResultList->setColumnWidth(i, widths[i]);
    layout->addWidget(ResultList);
    connect(ResultList, &QTreeWidget::itemDoubleClicked, this, [this] { ResultListDblClick(); });
    PlaceOnScreen();
}

void TResultForm::Clear()
{
    ResultList->clear();
    FNodes.clear();
    FReferenced = 0;
}

void TResultForm::AddRow(const TRow& row)
{
    // The cells are the only store of line and column. Row reads them back with toInt, so they
    // have to stay plain decimal numbers.
    auto* item = new QTreeWidgetItem({row.Note, QString::number(row.Line), QString::number(row.Position), row.Content});
    ResultList->addTopLevelItem(item);
    FNodes.push_back(row.Node);
    if (row.Node)
        ++FReferenced;
}

int TResultForm::RowCount() const { return ResultList->topLevelItemCount(); }

TResultForm::TRow TResultForm::Row(int index) const
{
    TRow r;
    const QTreeWidgetItem* item = ResultList->topLevelItem(index);
    // An index out of range gives a default row, whose null Node looks like that of a deleted
    // note.
    if (!item)
        return r;
    r.Note = item->text(0);
    r.Line = item->text(1).toInt();
    r.Position = item->text(2).toInt();
    r.Content = item->text(3);
    r.Node = FNodes.at(size_t(index));
    return r;
}

int TResultForm::FirstSelectedRow() const
{
    for (int i = 0; i < RowCount(); ++i)
        if (ResultList->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

void TResultForm::SelectRow(int index, bool selected)
{
    if (QTreeWidgetItem* item = ResultList->topLevelItem(index))
        item->setSelected(selected);
}

void TResultForm::NodeDeleted(const TTreeNode* node)
{
    // Most deletions concern no row; a tree of thousands of notes is cleared on every open.
    if (FReferenced == 0 || !node)
        return;
    // Runs through to the end, since a note with several hits has several rows.
    for (TTreeNode*& n : FNodes)
        if (n == node) {
            n = nullptr;
            --FReferenced;
        }
}

void TResultForm::PlaceOnScreen()
{
    QScreen* screen = FOwner && FOwner->screen() ? FOwner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    // On a 1920 by 1080 screen at 0,0 the strip starts at 20,930 and its bottom is 1049. With a 40
    // pixel panel below, the available bottom is 1039, so the strip moves up by 10.
    QRect r(s.left() + 20, s.top() + s.height() - 150, s.width() - 40, 120);
    // A panel along the bottom must not cover it.
    const QRect avail = screen->availableGeometry();
    if (r.bottom() > avail.bottom())
        r.moveBottom(avail.bottom());
    setGeometry(r);
}

void TResultForm::ShowResults()
{
    // The constructor's placement does not set the flag. Later showings skip this, so a window the
    // user has moved stays where it was put.
    if (!FPlaced) {
        PlaceOnScreen();   // the owner is on its screen by now
        FPlaced = true;
    }
    show();
    raise();
}

void TResultForm::ResultListDblClick()
{
    if (OnLocate)
        OnLocate();
}
