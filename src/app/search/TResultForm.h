#pragma once
// The search result window: a strip along the bottom of the screen listing the hits of list-mode
// searches. Each row remembers the note of its hit; when that note is deleted the row stays but
// points at nothing, and a double click on it does nothing.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TTreeNode;

class TResultForm : public QWidget {
    Q_OBJECT
public:
    explicit TResultForm(QWidget* owner);

    QTreeWidget* ResultList = nullptr;

    struct TRow {
        QString Note;        // the title when the hit was found
        int Line = 0;        // 0-based line of the hit's end
        int Position = 0;    // 0-based column just after the hit
        QString Content;     // the whole line
        TTreeNode* Node = nullptr;   // nullptr once the note is deleted
    };

    void Clear();
    void AddRow(const TRow& row);
    int RowCount() const;
    TRow Row(int index) const;
    // The first selected row, or -1.
    int FirstSelectedRow() const;
    void SelectRow(int index, bool selected = true);
    // The tree drops a note: rows that point at it point at nothing from now on.
    void NodeDeleted(const TTreeNode* node);

    // Sets the strip's bounds along the bottom of the screen that holds the owner window.
    void PlaceOnScreen();
    // Shows the window without taking it from the owner; placed on its first showing.
    void ShowResults();

    std::function<void()> OnLocate;   // a row was double-clicked

public slots:
    void ResultListDblClick();

private:
    QWidget* FOwner;
    std::vector<TTreeNode*> FNodes;   // per row, in row order
    int FReferenced = 0;              // rows whose note still exists
    bool FPlaced = false;
};
