#pragma once
// The tab strip of the bookmark bar: one tab per bookmark of the current group. Unlike a plain
// tab bar it can show no tab as selected (the selected note is not in the group), it changes
// only on a click the program allows, and setting it from code raises no event.
#include <QStringList>
#include <QTabBar>
#include <functional>

class QComboBox;
class QGroupBox;
class QSplitter;
class QToolButton;

class TBookmarkTabs : public QTabBar {
    Q_OBJECT
public:
    explicit TBookmarkTabs(QWidget* parent = nullptr);

    int TabIndex() const { return FNone ? -1 : currentIndex(); }
    void SetTabIndex(int index);           // -1: no tab selected
    QString Title(int index) const;        // as given, not as the caption shows it
    QStringList Titles() const;
    // Replaces the tabs only when their titles differ; then no tab is selected.
    void SetTitles(const QStringList& titles);
    void AddTab(const QString& title);
    void DeleteTab(int index);
    // A click on tab index: asks OnChange, and selects the tab when it allows.
    void ClickTab(int index);

    // The user asks for another tab: set allow to let the change happen.
    std::function<void(int index, bool& allow)> OnChange;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void InsertTitled(const QString& title);
    int TabHeight() const;
    bool FNone = true;
    mutable QString FTabHeightKey;
    mutable int FTabHeight = 0;
};

// The bookmark bar's widgets, held by the main window; only the bookmark handlers use them.
struct TBookmarkBar {
    QGroupBox* GroupPanel = nullptr;
    QComboBox* MarkGroup = nullptr;          // mirrors Bookmarks.Groups and Bookmarks.Current
    QSplitter* Splitter3 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QWidget* Panel2 = nullptr;
    QToolButton* AddGroupButton = nullptr;   // show the AddGroup/RenGroup/DelGroup/Mark1 actions
    QToolButton* RenGroupButton = nullptr;
    QToolButton* DelGroupButton = nullptr;
    QToolButton* Mark1Button = nullptr;
    TBookmarkTabs* TabSet = nullptr;
};
