// The main window's construction: layout, controls from the action table, status bar, and the
// one place every command runs through.
#include "app/TMainForm.h"

#include "app/LastResort.h"
#include "app/ResourcePaths.h"
#include "app/bookmarks/BookmarkBar.h"
#include "app/editor/EditBar.h"
#include "app/editor/NoteLinks.h"
#include "app/editor/Printing.h"
#include "app/interchange/NoteInterchange.h"
#include "app/interchange/Templates.h"
#include "app/search/SearchState.h"
#include "app/shell/HelpState.h"
#include "app/shell/SettingsValues.h"
#include "app/shell/StatusNotice.h"
#include "app/shell/TrayState.h"
#include "app/tree/NoteDrag.h"
#include "app/tree/TitleBar.h"
#include "document/CNote.h"
#include "document/TZlib.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/shell/LockKeys.h"
#include "platform/shell/ThemeIcons.h"
#include "platform/ui/CaptionGroupBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/InputBlock.h"
#include "platform/ui/TTimer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

const QString AppTitle = QStringLiteral("Mirtanel 2000");
const std::array<QString, 6> UndoNames = {QString(), QStringLiteral("Typing"), QStringLiteral("Delete"),
                                          QStringLiteral("DragDrop"), QStringLiteral("Cut"), QStringLiteral("Paste")};

namespace {

// These strings double as keys of FMenus, so a row's Place has to match one exactly, ampersand
// included; BuildControls leaves out what names no known menu or bar.
const QStringList TopMenuCaptions = {QStringLiteral("&File"),   QStringLiteral("&Tree"),   QStringLiteral("&Note"),
                                     QStringLiteral("&View"),   QStringLiteral("&Format"), QStringLiteral("Bookmark"),
                                     QStringLiteral("&Search"), QStringLiteral("&Tools"),  QStringLiteral("&Help")};

QIcon ProgramIcon() { return QIcon(ResourcePath(QStringLiteral("icons/mirtanel.png"))); }

} // namespace

// Runs once the application object exists: the icon's path comes from ResourcePath, which asks
// that object for the program's folder.
void InitApplication()
{
    QApplication::setApplicationName(AppTitle);
    QApplication::setOrganizationName(QStringLiteral("Dorvath"));
    QApplication::setWindowIcon(ProgramIcon());
}

// Joins everything but "/hide" with single spaces, so an unquoted path with spaces survives:
// "/hide My Notes.MT2" arrives as three arguments and gives HideAtStart and "My Notes.MT2" under
// the current folder.
TStartup ParseCommandLine(const QStringList& arguments)
{
    TStartup s;
    QStringList path;
    // Argument 0 is the program itself.
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("/hide"))
            s.HideAtStart = true;
        else
            path << arguments.at(i);
    }
    // Stays empty when no path was given; the test below keeps it so, since resolving an empty
    // string would give the current folder.
    s.CommandLine = path.join(QLatin1Char(' '));
    // Relative to the folder the program was started from: the caption, the recent files and the
    // next start from elsewhere all need the whole path.
    if (!s.CommandLine.isEmpty())
        s.CommandLine = QDir::cleanPath(QDir::current().absoluteFilePath(s.CommandLine));
    return s;
}

// Holds the state of the window's subsystems. The constructor initialises the form's members from
// these, so FParts has to be set up before them. The type is complete only from here on, which is
// why the destructor, where the unique_ptr deletes it, has to be defined further down.
struct TMainForm::TParts {
    TBookmarkBar BookmarkBar;
    TStatusNotice Notice;
    TSettingsValues Settings;
    THelp Help;
    TPrinting Printing;
    TTitleBar TitleBar;
    TNoteDrag Drag;
    TSearchState Search;
    TTemplates Templates;
    TNoteInterchange Interchange;
    TEditBarControls EditControls;
    TNoteLinks Links;
    TTray Tray;
};

// The order of the calls matters. BuildLayout makes the bars, menus and editor, BuildControls
// fills them and registers the actions, and only then can Control find anything. FormCreate runs
// when all of that stands. The tree is created in the initialiser list because Doc is built on its
// node list.
TMainForm::TMainForm(const TStartup& startup, QWidget* parent)
    : QMainWindow(parent), FParts(std::make_unique<TParts>()), Tree(new TMirTree), BookmarkBar(FParts->BookmarkBar),
      Doc(*Tree->Items()), Settings(FParts->Settings), Tray(FParts->Tray), Help(FParts->Help),
      TitleBar(FParts->TitleBar), Drag(FParts->Drag), Search(FParts->Search), Templates(FParts->Templates),
      Interchange(FParts->Interchange), EditControls(FParts->EditControls), Links(FParts->Links),
      Notice(FParts->Notice), Printing(FParts->Printing), Startup(startup)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(AppTitle);
    // Once InitApplication gave the application this icon, the file is not read a second time.
    const QIcon appIcon = QApplication::windowIcon();
    setWindowIcon(appIcon.isNull() ? ProgramIcon() : appIcon);
    resize(780, 560);
    // Taken back in the destructor, so that no later dialog is given a destroyed parent.
    SetDialogParent(this);
    // Comes before BuildControls, which looks up an icon for every command row.
    InstallIconTheme();
    BuildLayout();
    // The subsystems' rows may be joined in any sequence: BuildControls sorts them by place and
    // order, and the sequence here decides only between rows equal in both.
    TControlRows rows = ShellControlRows();
    for (auto&& more : {DocumentControlRows(), BookmarkControlRows(), TreeCommandRows(), LinkControlRows(),
                        TitleFormatRows(), TemplateControlRows(), ClipboardControlRows(), SearchControlRows(), InterchangeControlRows(),
                        PrintControlRows(), TrayControlRows(), HelpControlRows(),
                        EditorControlRows()})
        rows.insert(rows.end(), more.begin(), more.end());
    // Embedded objects and time stamps.
    for (auto&& more : {EditorObjectRows(), EditorTimeStampRows()})
        rows.insert(rows.end(), more.begin(), more.end());
    // The preferences dialog.
    for (auto&& more : {PreferenceControlRows()})
        rows.insert(rows.end(), more.begin(), more.end());
    const TControlRows passwordRows = PasswordAutoSaveRows();
    rows.insert(rows.end(), passwordRows.begin(), passwordRows.end());
    BuildControls(rows);
    DecorateTitleControls();
    // The editor keeps its own standard menu until the window gives it one.
    if (!NotePopup->isEmpty())
        Note->setContextMenuPolicy(Qt::CustomContextMenu);
    BuildBookmarkBar();
    BuildStatusBar();
    ConnectTreeEvents();
    ConnectEditorEvents();
    TrackHomeFocus();
    // The names count from 1 and the array from 0: RecentFile[0] is the action "RecentFile1". A
    // name with no row leaves a null pointer.
    for (int i = 0; i < 9; ++i)
        RecentFile[i] = Control(QStringLiteral("RecentFile%1").arg(i + 1));
    RecentFiles = Control(QStringLiteral("RecentFiles"));
    Timer = new TTimer(this);
    Timer->SetInterval(600000);   // the auto-save interval until the settings give one
    Timer->OnTimer = [this] { TimerTimer(); };
    LockKeys = &ReadLockKeys;
    // The view checks start as the settings' defaults have them.
    for (const char* name : {"ViewToolBar", "ViewEditBar", "ViewStatusBar", "ViewBookmarkBar", "AutoSwitchToolbar"})
        if (QAction* a = Control(QString::fromLatin1(name)))
            a->setChecked(true);
    FIdle = new TIdleDriver([this] { ApplicationIdle(); }, this);
    // A caret moved once the window is built no longer waits for the first show.
    connect(Note, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!FCreating)
            FCaretWaitsForShow = false;
    });
    // Raised around FormCreate so that caret moves made while it runs leave FCaretWaitsForShow
    // alone; the lambda above clears that flag only when this one is down.
    FCreating = true;
    FormCreate();
    FCreating = false;
    CreateSearchWindows();
}

// The tree has to be emptied here. Child widgets are otherwise destroyed by the base class, after
// the form's own members are gone, and the deletion callback would then call into a form that no
// longer exists.
TMainForm::~TMainForm()
{
    // Focus changes while the children are destroyed must not reach the handlers, nor the
    // signals children send then (a box that loses the focus reports its text).
    disconnect(qApp, nullptr, this, nullptr);
    // The search is recursive, so nested children are covered too. Only connections that end at
    // this form are cut; those among the children stay.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // The tree's records go with their nodes, through the deletion handler.
    if (Tree)
        Nodes().Clear();
    SetDialogParent(nullptr);
}

// The tree widget holds the one node list, and Doc was built on the same list, so a change made
// through either is seen by both.
TTreeNodes& TMainForm::Nodes() const { return *Tree->Items(); }

CNote* TMainForm::SelectedNote() const { return NoteOf(Nodes().Selected()); }

// Finds command actions and named separators. Plain separators and bar widgets are not registered,
// and an unknown name gives null, which callers have to expect.
QAction* TMainForm::Control(const QString& name) const { return FControls.value(name, nullptr); }

// The map also holds the popups and submenus, so "@TreePopup" or "&Tree|Add" would be found here
// as well as a main-menu caption.
QMenu* TMainForm::TopMenu(const QString& caption) const { return FMenus.value(caption, nullptr); }

// Makes the empty containers and files each under the key that rows use as their Place: "#" for
// bars, "@" for popups, the bare caption for main menus. A container added here without its key
// would get no controls.
void TMainForm::BuildLayout()
{
    ToolBar = new QToolBar(QStringLiteral("File Tools Bar"), this);
    TreeBar = new QToolBar(QStringLiteral("Tree Tools Bar"), this);
    EditBar = new QToolBar(QStringLiteral("Edit Tools Bar"), this);
    int i = 0;
    for (QToolBar* bar : {ToolBar, TreeBar, EditBar}) {
        bar->setObjectName(i == 0 ? QStringLiteral("ToolBar") : i == 1 ? QStringLiteral("TreeBar") : QStringLiteral("EditBar"));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        // A break before the second and third bars gives each bar a line of its own.
        if (i > 0)
            addToolBarBreak();
        addToolBar(Qt::TopToolBarArea, bar);
        ++i;
    }
    FBars.insert(QStringLiteral("#ToolBar"), ToolBar);
    FBars.insert(QStringLiteral("#TreeBar"), TreeBar);
    FBars.insert(QStringLiteral("#EditBar"), EditBar);

    BackPanel = new QWidget(this);
    BackPanel->setObjectName(QStringLiteral("BackPanel"));
    auto* back = new QVBoxLayout(BackPanel);
    back->setContentsMargins(2, 2, 2, 2);

    Splitter1 = new QSplitter(Qt::Horizontal, BackPanel);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    TreeGroup = new TCaptionGroupBox(QStringLiteral("Tree"), Splitter1);
    TreeGroup->setObjectName(QStringLiteral("TreeGroup"));
    auto* treeLayout = new QVBoxLayout(TreeGroup);
    treeLayout->setContentsMargins(4, 4, 4, 4);
    // Created without a parent in the initialiser list; from here on the group box owns the tree.
    Tree->setParent(TreeGroup);
    Tree->setObjectName(QStringLiteral("Tree"));
    treeLayout->addWidget(Tree);

    NoteGroup = new TCaptionGroupBox(QStringLiteral("Note"), Splitter1);
    NoteGroup->setObjectName(QStringLiteral("NoteGroup"));
    auto* noteLayout = new QVBoxLayout(NoteGroup);
    noteLayout->setContentsMargins(4, 4, 4, 4);
    Note = new TRxRichEdit(NoteGroup);
    Note->setObjectName(QStringLiteral("Note"));
    noteLayout->addWidget(Note);
    Splitter1->addWidget(TreeGroup);
    Splitter1->addWidget(NoteGroup);
    // Extra width goes to the note while the tree keeps its own. The starting sizes add up to 760,
    // which nearly fills the 780 the constructor gives the window.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({220, 540});
    back->addWidget(Splitter1, 1);

    BookmarkPanel = new QWidget(BackPanel);
    BookmarkPanel->setObjectName(QStringLiteral("BookmarkPanel"));
    // As high as its group boxes need for their titles, the group list and the tab strip.
    BookmarkPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    BookmarkPanel->hide();
    back->addWidget(BookmarkPanel);
    setCentralWidget(BackPanel);

    TreePopup = new QMenu(Tree);
    TreePopup->setObjectName(QStringLiteral("TreePopup"));
    NotePopup = new QMenu(Note);
    NotePopup->setObjectName(QStringLiteral("NotePopup"));
    FMenus.insert(QStringLiteral("@TreePopup"), TreePopup);
    FMenus.insert(QStringLiteral("@NotePopup"), NotePopup);
    // The tree asks for its popup from the start. The editor gets the same policy only in the
    // constructor, once its popup is known to have items, so the second handler below is silent
    // until then.
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget the point is given in the viewport's coordinates, so it has to be
    // mapped through the viewport and not the widget. No menu opens while a long command runs.
    connect(Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (!TreePopup->isEmpty() && !Busy())
            TreePopup->popup(Tree->viewport()->mapToGlobal(p));
    });
    connect(Note, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (!NotePopup->isEmpty() && !Busy())
            NotePopup->popup(Note->viewport()->mapToGlobal(p));
    });

    // FMenus serves lookup by caption, while FTopMenus keeps the menus in their order on the menu
    // bar.
    for (const QString& caption : TopMenuCaptions) {
        QMenu* m = menuBar()->addMenu(caption);
        FMenus.insert(caption, m);
        FTopMenus << m;
    }

    // The tree's record callbacks.
    TTreeNodes& nodes = Nodes();
    // These callbacks capture the form, so nodes may be changed or deleted only while it lives;
    // the destructor clears the tree for that reason.
    nodes.OnChanging = [this](TTreeNode* n, bool& allow) { TreeChanging(n, allow); };
    nodes.OnChange = [this](TTreeNode* n) { TreeChange(n); };
    nodes.OnDeletion = [this](TTreeNode* n) { TreeDeletion(n); };
    nodes.OnEdited = [this](TTreeNode* n, QString& s) { TreeEdited(n, s); };
    Tree->OnGetDrawFont = [this](TMirTree* t, TTreeNode* n) { TreeGetDrawFont(t, n); };
    Tree->OnGetDrawColors = [this](TMirTree* t, TTreeNode* n) { TreeGetDrawColors(t, n); };

    Note->OnProtectChange = [this](int s, int e, bool& allow) { NoteProtectChange(s, e, allow); };
    Note->IsWindowShortcut = [this](const QKeySequence& k) { return IsWindowShortcut(k); };
    connect(Note, &TRxRichEdit::Changed, this, &TMainForm::NoteChange);
    Note->OnURLClick = [this](const QString& text) {
        if (!Busy())
            NoteURLClick(text);
    };
}

// Works in two sweeps: the first creates an object for each row and notes it in the placed list,
// the second puts them on the bars and menus. With items at orders 10 and 30 and a submenu at 20,
// the submenu is created first, so that its key exists, yet the second sort lays them out as 10,
// 20, 30.
void TMainForm::BuildControls(const TControlRows& input)
{
    TControlRows rows = input;
    // A stable sort keeps rows with the same place and order in the sequence they were given.
    std::stable_sort(rows.begin(), rows.end(), [](const TControlRow& a, const TControlRow& b) {
        // Submenus first, so their items find them; then by place and order.
        if ((a.Kind == TRowKind::Submenu) != (b.Kind == TRowKind::Submenu))
            return a.Kind == TRowKind::Submenu;
        if (a.Place != b.Place)
            return a.Place < b.Place;
        return a.Order < b.Order;
    });
    // Submenus must be laid out among their siblings by order, so place them in a second sweep.
    struct Pending { QString Place; int Order; QAction* Action; QWidget* Widget; bool IsSeparator; };
    std::vector<Pending> placed;

    for (const TControlRow& r : rows) {
        if (r.Kind == TRowKind::Submenu) {
            auto* sub = new QMenu(r.Caption, this);
            // Only the caption loses its ampersand; the parent's key keeps its own. A submenu
            // "&Add" in "&Tree" is therefore filed as "&Tree|Add", and its items have to name that
            // as their place.
            const QString path = r.Place + QLatin1Char('|') + QString(r.Caption).remove(QLatin1Char('&'));
            FMenus.insert(path, sub);
            // The menu's own action stands for it among its siblings, so the second sweep can
            // treat it like any other entry.
            placed.push_back({r.Place, r.Order, sub->menuAction(), nullptr, false});
            continue;
        }
        if (r.Kind == TRowKind::Separator) {
            if (r.Name.isEmpty()) {
                // Without a name there is nothing to look up later, so no action is made here and
                // the bar or menu supplies the separator itself.
                placed.push_back({r.Place, r.Order, nullptr, nullptr, true});
            } else {
                // A named separator is shown and hidden by the refresh.
                auto* a = new QAction(this);
                a->setObjectName(r.Name);
                a->setSeparator(true);
                FControls.insert(r.Name, a);
                placed.push_back({r.Place, r.Order, a, nullptr, false});
            }
            continue;
        }
        if (r.Kind == TRowKind::Widget) {
            // The factory runs here, with the layout built but the constructor not yet finished,
            // so it may not count on what is set up later. A row without a factory leaves an entry
            // that adds nothing, and a widget placed in a menu is passed over too.
            placed.push_back({r.Place, r.Order, nullptr, r.Factory ? r.Factory(this) : nullptr, false});
            continue;
        }
        auto* a = new QAction(this);
        a->setObjectName(r.Name);
        const bool onBar = r.Place.startsWith(QLatin1Char('#'));
        // The bars show icons only, and a button without an icon shows its text, so a bar row with
        // no caption falls back on its hint.
        a->setText(onBar ? (r.Caption.isEmpty() ? r.Hint : r.Caption) : r.Caption);
        if (!r.Hint.isEmpty())
            a->setToolTip(r.Hint);
        a->setIcon(ThemeIcon(r.Icon));
        a->setProperty("IconName", r.Icon);
        a->setCheckable(r.Checkable);
        if (!r.Shortcut.isEmpty()) {
            a->setShortcut(r.Shortcut);
            // The narrower context works only through the widget that holds the action; the second
            // sweep adds it to the tree or the editor.
            a->setShortcutContext(r.WindowWide ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
        }
        // Copied out of the row because the rows end with this call, while the lambda lives as
        // long as its connection.
        const TCommandHandler handler = r.Handler;
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler, a] { RunCommand(handler, a); });
        // A second row with the same name would replace the first in this map, which is why the
        // twins of a command carry names of their own, such as "AddAfter1".
        FControls.insert(r.Name, a);
        placed.push_back({r.Place, r.Order, a, nullptr, false});
    }

    std::stable_sort(placed.begin(), placed.end(), [](const Pending& a, const Pending& b) {
        if (a.Place != b.Place)
            return a.Place < b.Place;
        return a.Order < b.Order;
    });
    for (const Pending& p : placed) {
        // Bars are tried before menus. The keys cannot clash, since only bar places begin with
        // "#".
        if (QToolBar* bar = FBars.value(p.Place, nullptr)) {
            if (p.IsSeparator)
                bar->addSeparator();
            else if (p.Widget)
                bar->addWidget(p.Widget);
            else if (p.Action)
                bar->addAction(p.Action);
            continue;
        }
        // With an unknown place the entry is shown nowhere and its shortcut is attached to no
        // widget, though Control still finds its action.
        QMenu* menu = FMenus.value(p.Place, nullptr);
        if (!menu)
            continue;
        if (p.IsSeparator) {
            menu->addSeparator();
        } else if (p.Action) {
            menu->addAction(p.Action);
            // A context-menu shortcut acts only while its control has the focus.
            if (p.Place.startsWith(QLatin1Char('@')) && !p.Action->shortcut().isEmpty()) {
                // The prefix test also takes in submenus of the tree's popup, whose places begin
                // the same way. Everything else under "@" goes to the editor.
                QWidget* owner = p.Place.startsWith(QLatin1String("@TreePopup")) ? static_cast<QWidget*>(Tree)
                                                                                   : static_cast<QWidget*>(Note);
                owner->addAction(p.Action);
            } else if (!p.Action->shortcut().isEmpty()) {
                addAction(p.Action);   // window-wide, also while the menus are closed
            }
        }
    }
}

namespace {
// A status panel: at least its layout width, and wider when its text needs it, so that panels
// never overlap however narrow the window is made.
class TStatusPanel : public QLabel {
public:
    TStatusPanel(const QString& text, int width, QWidget* parent) : QLabel(text, parent), FWidth(width)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    // The activity panel shows long texts where there is room, and cuts them where there is not.
    bool Elastic = false;
    // A fixed panel 30 wide whose text needs 42 asks for at least 42. The elastic one, at 150 with
    // a text of 400, still allows 150 and lets the text be cut.
    QSize minimumSizeHint() const override
    {
        QSize s = QLabel::minimumSizeHint();
        s.setWidth(Elastic ? FWidth : std::max(s.width(), FWidth));
        return s;
    }
    // The preferred width follows the text even for the elastic panel, so it gets 400 for that
    // same text when there is room.
    QSize sizeHint() const override
    {
        QSize s = QLabel::sizeHint();
        s.setWidth(std::max(s.width(), FWidth));
        return s;
    }

private:
    int FWidth;
};
} // namespace

void TMainForm::BuildStatusBar()
{
    struct PanelDef { const char* Name; int Width; Qt::Alignment Align; bool Bevel; const char* Text; };
    // The order is part of the code: the loop gives the first and last entries special treatment,
    // and the assignments after it pick the panels by number.
    static const PanelDef defs[9] = {
        {"StatusActivity", 150, Qt::AlignLeft | Qt::AlignVCenter, true, "Ready"},
        {"StatusNoteCount", 80, Qt::AlignCenter, true, ""},
        {"StatusLine", 50, Qt::AlignCenter, true, ""},
        {"StatusColumn", 55, Qt::AlignCenter, true, ""},
        {"StatusLineCount", 70, Qt::AlignCenter, true, ""},
        {"StatusInsertMode", 30, Qt::AlignCenter, true, "INS"},
        {"StatusCaps", 30, Qt::AlignCenter, true, ""},
        {"StatusNum", 35, Qt::AlignCenter, true, ""},
        {"StatusFixedText", 100, Qt::AlignCenter, false, "Mirtanel 2000"},
    };
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 9; ++i) {
        auto* l = new TStatusPanel(QString::fromLatin1(defs[i].Text), defs[i].Width, bar);
        l->setObjectName(QString::fromLatin1(defs[i].Name));
        l->setAlignment(defs[i].Align);
        if (i == 0) {
            // Elastic needs the looser size policy with it: under the Fixed policy from the
            // constructor, the panel would hold its full text width and never shrink.
            l->Elastic = true;
            l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        }
        if (i == 8)
            l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        if (defs[i].Bevel)
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only the last panel has a stretch factor, so it takes up whatever width the others
        // leave.
        bar->addWidget(l, i == 8 ? 1 : 0);
        StatusPanels[i] = l;
    }
    StatusActivity = StatusPanels[0];
    StatusNoteCount = StatusPanels[1];
    StatusLine = StatusPanels[2];
    StatusColumn = StatusPanels[3];
    StatusLineCount = StatusPanels[4];
    StatusInsertMode = StatusPanels[5];
    // The editor's Insert key switches the mode; the panel follows at once, not at the next pass.
    connect(Note, &TRxRichEdit::OverwriteModeChanged, this,
            [this](bool overwrite) { SetText(StatusInsertMode, overwrite ? QStringLiteral("OVR") : QStringLiteral("INS")); });
    StatusCaps = StatusPanels[6];
    StatusNum = StatusPanels[7];
}

// Repaints at once instead of waiting for the event loop, which a long command may not return to
// for a while. An unchanged text costs no repaint, so this can be called often.
void TMainForm::SetActivity(const QString& text)
{
    if (StatusActivity->text() != text) {
        StatusActivity->setText(text);
        StatusActivity->repaint();
    }
}

// Searches the window's own actions, where BuildControls puts the shortcuts of main-menu rows.
// Popup shortcuts belong to the tree or the editor and do not count. The editor asks this through
// its IsWindowShortcut callback.
bool TMainForm::IsWindowShortcut(const QKeySequence& keys) const
{
    for (QAction* a : actions())
        if (a->shortcut() == keys && a->shortcutContext() == Qt::WindowShortcut)
            return true;
    return false;
}

// Each action with a handler arrives here when triggered. The sender is kept in FCommandSender for
// the length of the run, so that a handler shared by several controls can tell which of them was
// used.
void TMainForm::RunCommand(TCommandHandler handler, QAction* sender)
{
    // While a long command runs (its events pumped between chunks), no other command starts.
    if (Busy() || FUserInterfaceDisabled)
        return;
    Notice.Text.clear();
    // Saved and put back instead of cleared, so that a command started inside another leaves the
    // outer one its sender.
    QAction* outer = FCommandSender;
    FCommandSender = sender;
    RunGuarded([&] {
        (this->*handler)();
        // Reached only when the handler returns normally; an exception skips it.
        RefuseQueuedInput();
    });
    // Reached after a failed command as well, because RunGuarded lets no exception through.
    FCommandSender = outer;
}

// Each test can refuse the close, and FormClose runs only when all have passed.
void TMainForm::closeEvent(QCloseEvent* event)
{
    // Tested ahead of Busy, so a close request can still reach the converter during a long
    // command. When this returns true, the request is used up and the window stays open.
    if (!FClosing && StopConverterToClose()) {
        event->ignore();
        return;
    }
    if (Busy() || FClosing) {
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set before FormClose, so that a further close request arriving while it runs is turned away
    // above and the closing work is done once.
    FClosing = true;
    FormClose();
    event->accept();
}

// FormPaint runs after every paint of the window, so it must not ask for a new paint each time, or
// the painting would never end.
void TMainForm::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    FormPaint();
}

// Watches moves and resizes to keep the normal window's place in the settings. The stored position
// includes the window frame but the size does not, so the pair suits move and resize, not
// setGeometry.
bool TMainForm::event(QEvent* event)
{
    // Hints are tool tips; a status tip would cover all nine panels of the status bar.
    if (event->type() == QEvent::StatusTip)
        return true;
    // The place to come back to: maximised, the window manager draws another frame (or none), so
    // the frame's place then says nothing about the normal window's.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        Settings.NormalFrame = QRect(pos(), size());
    // Moves and resizes are only observed and still go to the base class, which also hands out the
    // close and paint events handled above.
    return QMainWindow::event(event);
}
