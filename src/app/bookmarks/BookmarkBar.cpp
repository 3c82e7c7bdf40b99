// The bookmark bar's widgets: the group box with the group list and its buttons, the splitter,
// and the group box with the Mark button and the tab strip.
#include "app/bookmarks/BookmarkBar.h"

#include "app/TMainForm.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QToolButton>
#include <algorithm>

// Draws and runs the strip of bookmark tabs, then builds and lays out the bar around it. The strip
// rests on one idea: QTabBar insists on a current tab whenever it has tabs, so FNone records that
// none counts as selected, and TabIndex, SetTabIndex and the painting all go by it. A left click
// goes through ClickTab to OnChange, which BuildBookmarkBar wires to the main form, and the tab
// changes only if that handler allows it. The group box is placed by hand in Splitter3Moved, which
// runs after each resize and splitter move.
TBookmarkTabs::TBookmarkTabs(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);
}

void TBookmarkTabs::SetTabIndex(int index)
{
    // The comparison uses TabIndex, not currentIndex: with FNone set and Qt's current tab at 2,
    // SetTabIndex(2) compares -1 with 2 and goes on to show the tab.
    if (index == TabIndex())
        return;
    // An index out of range leaves Qt's current tab where it is; only the flag changes, and the
    // repaint drops the highlight.
    if (index < 0 || index >= count()) {
        FNone = true;
        update();
        return;
    }
    const QSignalBlocker block(this);
    FNone = false;
    setCurrentIndex(index);
    // Needed when index already is Qt's current tab: setCurrentIndex then does nothing, and only
    // this repaint brings the highlight back.
    update();
}

namespace {
// A tab's caption shows its title literally: "&" is no mnemonic there.
QString Caption(const QString& title)
{
    return QString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

// Undoes Caption, so code compares and returns plain titles: "R&D" is stored as "R&&D" and comes
// back as "R&D".
QString TBookmarkTabs::Title(int index) const { return tabText(index).replace(QLatin1String("&&"), QLatin1String("&")); }

QStringList TBookmarkTabs::Titles() const
{
    QStringList titles;
    for (int i = 0; i < count(); ++i)
        titles << Title(i);
    return titles;
}

void TBookmarkTabs::InsertTitled(const QString& title) { addTab(Caption(title)); }

QSize TBookmarkTabs::sizeHint() const
{
    QSize s = QTabBar::sizeHint();
    s.setHeight(std::max(s.height(), TabHeight()));
    return s;
}

QSize TBookmarkTabs::minimumSizeHint() const
{
    QSize s = QTabBar::minimumSizeHint();
    s.setHeight(std::max(s.height(), TabHeight()));
    return s;
}

int TBookmarkTabs::TabHeight() const
{
    // The strip keeps the height of one tab, with or without tabs, so the bar never jumps and a
    // strip filled before the window is shown is not laid out at no height.
    const QString key = font().key() + QLatin1Char('|') + style()->name();
    if (key != FTabHeightKey) {
        // The probe is a plain QTabBar, so asking its size hint does not lead back into TabHeight.
        // The result is kept until the font or style name changes, since layouts ask for size
        // hints often.
        QTabBar probe;
        probe.setStyle(style());
        probe.setFont(font());
        probe.setDrawBase(drawBase());
        probe.addTab(QStringLiteral("Xg"));
        FTabHeight = probe.sizeHint().height();
        FTabHeightKey = key;
    }
    return FTabHeight;
}

void TBookmarkTabs::SetTitles(const QStringList& titles)
{
    // Equal titles leave the tabs and the selection untouched, so repeated calls with the same
    // list cost only the comparison.
    if (Titles() == titles)
        return;
    const QSignalBlocker block(this);
    // With an unchanged count the captions are edited in place and the selection stays: going from
    // {a, b} to {a, c} with tab 1 selected leaves tab 1 selected.
    if (titles.size() == count()) {
        for (int i = 0; i < count(); ++i) {
            if (Title(i) != titles.at(i))
                setTabText(i, Caption(titles.at(i)));
        }
        return;
    }
    while (count() > 0)
        removeTab(count() - 1);
    for (const QString& t : titles)
        InsertTitled(t);
    // Must come after the inserts, because QTabBar makes the first tab added to an empty strip its
    // current one.
    FNone = true;
}

void TBookmarkTabs::AddTab(const QString& title)
{
    const QSignalBlocker block(this);
    const bool none = FNone;
    InsertTitled(title);
    // Adding to a strip keeps its state, but the first tab of an empty strip becomes Qt's current
    // tab by itself, so a count of 1 is marked as none selected.
    FNone = none || count() == 1;
}

void TBookmarkTabs::DeleteTab(int index)
{
    if (index < 0 || index >= count())
        return;
    const QSignalBlocker block(this);
    // Tested before removeTab, which shifts the indexes. Qt would move on to a neighbour of the
    // removed tab, and the flag keeps that neighbour from showing as selected. Removing another
    // tab keeps the selection: with tab 2 selected, deleting tab 0 leaves the same tab selected at
    // index 1.
    if (index == TabIndex())
        FNone = true;
    removeTab(index);
}

void TBookmarkTabs::ClickTab(int index)
{
    // Starts as a refusal, so without a handler, or with one that leaves allow alone, the click
    // changes nothing.
    bool allow = false;
    if (OnChange)
        OnChange(index, allow);
    if (allow)
        SetTabIndex(index);
}

void TBookmarkTabs::initStyleOption(QStyleOptionTab* option, int tabIndex) const
{
    QTabBar::initStyleOption(option, tabIndex);
    // Affects painting only; currentIndex still names a tab.
    if (FNone)
        option->state &= ~QStyle::State_Selected;
}

void TBookmarkTabs::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index < 0) {
        QTabBar::mousePressEvent(event);   // the scroll buttons
        return;
    }
    // The base handler is not called for a hit on a tab, since it would change the current tab
    // without asking OnChange.
    event->accept();
    ClickTab(index);
}

void TBookmarkTabs::wheelEvent(QWheelEvent* event)
{
    event->ignore();   // the wheel scrolls nothing here and picks no tab
}

namespace {
// The group box whose children are placed by Splitter3Moved whenever its width changes.
class TGroupPanel : public QGroupBox {
public:
    TGroupPanel(const QString& title, QWidget* parent, std::function<void()> onResize)
        : QGroupBox(title, parent), FOnResize(std::move(onResize))
    {
    }
    // Its children are placed by hand: room for the title and one row of 21-pixel controls.
    QSize minimumSizeHint() const override
    {
        const QMargins m = contentsMargins();
        // The bottom takes at least 2 pixels: margins of 18 above and 0 below give 18 + 21 + 2 =
        // 41.
        return {150, m.top() + 21 + std::max(m.bottom(), 2)};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QGroupBox::resizeEvent(event);
        if (FOnResize)
            FOnResize();
    }

private:
    std::function<void()> FOnResize;
};

// A flat button of the bookmark bar; a captioned one shows its caption beside its icon and is as
// wide as both need.
QToolButton* FlatButton(TMainForm* form, QWidget* parent, const char* action, bool captioned = false)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(action));
    b->setDefaultAction(form->Control(QString::fromLatin1(action)));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (captioned)
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setFixedSize(captioned ? std::max(28, b->sizeHint().width()) : 28, 21);
    return b;
}

// Between the group buttons, and after the last one.
constexpr int GroupButtonGap = 3;
constexpr int GroupButtonsRightMargin = 5;
// The group list keeps at least this much beside the buttons.
constexpr int MinimumGroupListWidth = 60;
} // namespace

void TMainForm::BuildBookmarkBar()
{
    auto* layout = new QHBoxLayout(BookmarkPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    BookmarkBar.Splitter3 = new QSplitter(Qt::Horizontal, BookmarkPanel);
    BookmarkBar.Splitter3->setObjectName(QStringLiteral("Splitter3"));
    BookmarkBar.Splitter3->setChildrenCollapsible(false);
    layout->addWidget(BookmarkBar.Splitter3);

    BookmarkBar.GroupPanel = new TGroupPanel(QStringLiteral("Bookmark Groups"), BookmarkBar.Splitter3, [this] { Splitter3Moved(); });
    BookmarkBar.GroupPanel->setObjectName(QStringLiteral("GroupPanel"));
    BookmarkBar.MarkGroup = new QComboBox(BookmarkBar.GroupPanel);
    BookmarkBar.MarkGroup->setObjectName(QStringLiteral("MarkGroup"));
    BookmarkBar.MarkGroup->setEditable(false);
    BookmarkBar.MarkGroup->setToolTip(QStringLiteral("Choose Bookmark Group"));
    BookmarkBar.MarkGroup->setFixedHeight(21);
    BookmarkBar.AddGroupButton = FlatButton(this, BookmarkBar.GroupPanel, "AddGroup", true);
    BookmarkBar.RenGroupButton = FlatButton(this, BookmarkBar.GroupPanel, "RenGroup", true);
    BookmarkBar.DelGroupButton = FlatButton(this, BookmarkBar.GroupPanel, "DelGroup", true);
    BookmarkBar.GroupPanel->setMinimumWidth(std::max(150, 1 + MinimumGroupListWidth + 1 + BookmarkBar.AddGroupButton->width() +
                                                              GroupButtonGap + BookmarkBar.RenGroupButton->width() +
                                                              GroupButtonGap + BookmarkBar.DelGroupButton->width() +
                                                              GroupButtonsRightMargin));
    connect(BookmarkBar.MarkGroup, &QComboBox::activated, this, &TMainForm::MarkGroupChange);

    BookmarkBar.GroupBox3 = new QGroupBox(QStringLiteral("Bookmarks"), BookmarkBar.Splitter3);
    BookmarkBar.GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* marks = new QHBoxLayout(BookmarkBar.GroupBox3);
    marks->setContentsMargins(2, 0, 2, 0);
    marks->setSpacing(2);
    BookmarkBar.Panel2 = new QWidget(BookmarkBar.GroupBox3);
    BookmarkBar.Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* panel2 = new QHBoxLayout(BookmarkBar.Panel2);
    panel2->setContentsMargins(0, 0, 0, 0);
    BookmarkBar.Mark1Button = FlatButton(this, BookmarkBar.Panel2, "Mark1");
    panel2->addWidget(BookmarkBar.Mark1Button);
    marks->addWidget(BookmarkBar.Panel2);
    BookmarkBar.TabSet = new TBookmarkTabs(BookmarkBar.GroupBox3);
    BookmarkBar.TabSet->setObjectName(QStringLiteral("TabSet"));
    BookmarkBar.TabSet->OnChange = [this](int index, bool& allow) { TabSetChange(index, allow); };
    marks->addWidget(BookmarkBar.TabSet, 1);

    BookmarkBar.Splitter3->addWidget(BookmarkBar.GroupPanel);
    BookmarkBar.Splitter3->addWidget(BookmarkBar.GroupBox3);
    BookmarkBar.Splitter3->setStretchFactor(0, 0);
    BookmarkBar.Splitter3->setStretchFactor(1, 1);
    BookmarkBar.Splitter3->setSizes({185, 595});
    connect(BookmarkBar.Splitter3, &QSplitter::splitterMoved, this, [this] { Splitter3Moved(); });
    Splitter3Moved();
}

void TMainForm::Splitter3Moved()
{
    if (!BookmarkBar.GroupPanel)
        return;
    const int w = BookmarkBar.GroupPanel->width();
    const int top = BookmarkBar.GroupPanel->contentsRect().top();
    // From the right edge leftwards: the buttons, then the group list takes what is left.
    int left = w - GroupButtonsRightMargin;
    for (QToolButton* b : {BookmarkBar.DelGroupButton, BookmarkBar.RenGroupButton, BookmarkBar.AddGroupButton}) {
        left -= b->width();
        b->move(left, top);
        left -= GroupButtonGap;
    }
    BookmarkBar.MarkGroup->setGeometry(1, top, std::max(0, left + GroupButtonGap - 1), 21);
}
