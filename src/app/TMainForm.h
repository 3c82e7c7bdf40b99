#pragma once
// The main window: owns the document state, the tree, the note editor and every command for the
// program's whole run. Its handlers are defined in the folder of the subsystem they belong to
// under src/app/ (document/, tree/, bookmarks/, editor/, shell/, ...); this header groups them the
// same way.
#include "app/ActionTable.h"
#include "document/FileStamp.h"
#include "document/TDocument.h"
#include "platform/values/TColor.h"
#include "platform/shell/LockKeys.h"
#include "platform/values/TFontValue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class CNote;
class QAction;
class QComboBox;
class QPrinter;
class QUrl;
class TCaptionGroupBox;
class QIODevice;
class QKeyEvent;
class QLabel;
class QMenu;
class QMimeData;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;
class TMirTree;
class TOptionsForm;
class TRxRichEdit;
class TTreeNode;
class TTreeNodes;
class TIdleDriver;
class TInputBlock;
class TTimer;
class TTrayHost;
class TZlib;
struct TBranchContext;
struct TBookmarkBar;
struct TEditBarControls;
struct THelp;
struct TNoteDrag;
struct TNoteInterchange;
struct TNoteLinks;
struct TPrinting;
struct TSearchOptions;
struct TSearchState;
struct TSettingsValues;
struct TStatusNotice;
struct TTemplates;
struct TTitleBar;
struct TTray;
struct TDocumentHooks;

// What the command line asked for.
struct TStartup {
    QString CommandLine;     // tried as the path of the document to open
    bool HideAtStart = false;
};

// The local files a drop carries (file: URLs only), in its order.
QStringList DroppedLocalFiles(const QMimeData* data);

// Parses the program's arguments: "/hide" counts only as a whole argument; the other arguments,
// joined by blanks, form the document path, made absolute against the current folder.
TStartup ParseCommandLine(const QStringList& arguments);

// The application's title, maker (the settings' place) and icon (which windows without one of
// their own, such as the about box, show); once, before the main window is made.
void InitApplication();

extern const QString AppTitle;                // "Mirtanel 2000"
extern const std::array<QString, 6> UndoNames; // indexed by the editor's undo kind

class TMainForm : public QMainWindow {
    Q_OBJECT
    // The subsystems' state, defined where the form is built: a change to one subsystem's
    // header rebuilds that subsystem, not every file of the window. First, so it outlives all.
    struct TParts;
    std::unique_ptr<TParts> FParts;

public:
    explicit TMainForm(const TStartup& startup, QWidget* parent = nullptr);
    ~TMainForm() override;

    // ---- Components (named as the layout names them) --------------------------------------
    TMirTree* Tree = nullptr;
    TRxRichEdit* Note = nullptr;
    QToolBar* EditBar = nullptr;             // the edit bar's boxes are made on it
    QLabel* StatusActivity = nullptr;         // the first status panel (a search walk reads it)
    TTimer* Timer = nullptr;                 // the auto-save timer
    TBookmarkBar& BookmarkBar;                // the bookmark bar's widgets (inside BookmarkPanel)

    // A control by its layout name ("AddAfter", "AddAfter1", "AddAfter2"); nullptr when absent.
    QAction* Control(const QString& name) const;
    QMenu* TopMenu(const QString& caption) const;
    const QList<QMenu*>& TopMenus() const { return FTopMenus; }

    // Writes an activity text into the first status panel and shows it at once.
    void SetActivity(const QString& text);

    // ---- Document state --------------------------------------------------------------------
    // The open document, over the tree's items (so declared after Tree).
    TDocument Doc;
    QString TreeClipFile;
    CNote* CreatedNote = nullptr;

    // Guard flags.
    bool UpdatingControls = false;
    bool Searching = false;
    bool AutoSaveDue() const { return AutoSavePending; }   // the timer ran out; an idle pass saves
    bool FirstPaintPending() const { return FirstPaint; }

    // Settings values used across subsystems.
    bool LinksDisabled = false;
    bool PrintTitleEnabled = true;
    bool ChangeWithChildren = false;
    bool AutoMinimize = false;
    bool ShowTipOnStart = false;
    QString TemplateDir;
    // Shows the document's tree font and colour on the tree, its note font and colour in the editor
    // (app/shell/StartupShutdown.cpp).
    void ApplyTreeAndNoteFonts();

    // The font dialog the editor and the titles share starts from what was last chosen in it.
    TFontValue FontDialogFont;

    // ---- Shell: start-up and shutdown (app/shell/StartupShutdown.cpp) -------------------------
    void FormCreate();
    void FormPaint();
    void FormClose();
private:
    bool FormCloseQuery();
    void InitNoteEditor();
    // Processes pending events a few times per frame at most, without an idle pass: called
    // between the chunks of long work (bodies packed and unpacked, a converter at work) so the
    // window keeps painting. Callers are in busy mode; a command still running after a while
    // has the controls greyed here.
    void PumpEvents();
public:

    // ---- Shell: settings and file types (app/shell/Settings.cpp) ------------------------------
    TSettingsValues& Settings;   // settings whose controls are still to come
    void SaveSettings();
private:
    void LoadSettings();        // registers the file types first; a failed registration is skipped
    void RegisterDocumentTypes();
public:

    // ---- Shell: idle refresh and busy mode (app/shell/Idle.cpp, app/shell/CommandRefresh.cpp) ---
    // Busy mode: from the start of a long command to the next idle pass no input reaches the
    // window's controls. They are greyed only when the command is still running at a pump of its
    // events BusyLookDelay ms after it began, so a short command repaints nothing for it.
    void DisableUserInterface();
    void EnableUserInterface();
    int BusyLookDelay = 300;
    // Focuses an enabled control of the window; false when it cannot take the focus now (in busy
    // mode it takes it when busy mode ends).
    bool GiveFocus(QWidget* control);
    bool Busy() const { return FCommandDepth > 0; }
    // Held by every long command (load, save, clipboard, import/export, templates, drops).
    class TCommandScope {
    public:
        explicit TCommandScope(TMainForm* form) : FForm(form) { ++FForm->FCommandDepth; }
        ~TCommandScope() { --FForm->FCommandDepth; }
        TCommandScope(const TCommandScope&) = delete;
        TCommandScope& operator=(const TCommandScope&) = delete;
    private:
        TMainForm* FForm;
    };
    bool ProtectChangeAllowed() const { return AllowProtectChange; }   // inside a Protect scope
    // Held while the program itself changes the editor's text: Protect lets protected text change,
    // Load marks the change as a note being loaded rather than an edit. Both end with the scope.
    class TEditorScope {
    public:
        enum TWhat { Protect = 1, Load = 2, LoadAndProtect = 3 };
        TEditorScope(TMainForm* form, TWhat what) : FForm(form), FWhat(what)
        {
            if (FWhat & Protect)
                FForm->AllowProtectChange = true;
            if (FWhat & Load)
                FForm->LoadingNote = true;
        }
        ~TEditorScope()
        {
            if (FWhat & Load)
                FForm->LoadingNote = false;
            if (FWhat & Protect)
                FForm->AllowProtectChange = false;
        }
        TEditorScope(const TEditorScope&) = delete;
        TEditorScope& operator=(const TEditorScope&) = delete;
    private:
        TMainForm* FForm;
        TWhat FWhat;
    };
    TIdleDriver* IdleDriver() const { return FIdle; }
    // The control whose command is running (a menu item, its popup twin or its button).
    QAction* CommandSender() const { return FCommandSender; }
private:
    void ApplicationIdle();
    void UpdateEditCommands();
    void UpdateTreeCommands();
    void UpdateTitleAndRecentFiles();
    void UpdateViewState();
    void TrackHomeFocus();
    void GiveBackStrandedFocus();
public:

    // ---- Note record and body swap (app/tree/NoteSwap.cpp) -----------------------------
    void TreeChange(TTreeNode* node);
    // The title as the file will hold it (Windows-1252, "?" for what it cannot hold), with the
    // notice when that differs from text.
    QString StorableTitle(const QString& text);
    TTreeNode* FindNodeByID(std::int32_t id, TTreeNode* start) const;
    // Writes the editor's body (only when it changed since it was loaded) and its selection
    // into the record.
    void StoreNoteBody(CNote* note);
    void NoteChange();                     // the editor's change event
private:
    void TreeChanging(TTreeNode* node, bool& allowChange);
    void TreeDeletion(TTreeNode* node);
    void TreeEdited(TTreeNode* node, QString& text);
    void NoteProtectChange(int start, int end, bool& allow);
public:

    // ---- Tree painting (app/tree/TreeDraw.cpp) -----------------------------------------
    void TreeGetDrawFont(TMirTree* sender, TTreeNode* node);
    void TreeGetDrawColors(TMirTree* sender, TTreeNode* node);

    // ---- Document commands (app/document/DocumentCommands.cpp; reading and writing the file in
    // DocumentLoadSave.cpp) ---------------------------------------------------------------------
    bool LoadDocument(const QString& path);
    bool SaveDocument(const QString& path);
    void NewDocument();
    void AddRecentFile(const QString& path);
    // The path of entry index of RecentFile (its caption shows the path with "&" doubled).
    QString RecentFilePath(int index) const;
    void SetRecentFilePath(int index, const QString& path);
    void OpenDocument(const QString& path);
    void NewClick();
    void OpenClick();
    void SaveClick();
    void SaveAsClick();
    void RecentFile2Click();
    void RecentFile3Click();
    void RecentFile4Click();
    void RecentFile5Click();
    void RecentFile6Click();
    void RecentFile7Click();
    void RecentFile8Click();
    void RecentFile9Click();
    void ExitClick();
    void TimerTimer();
private:
    // The password prompt and busy mode for reading the document.
    TDocumentHooks DocumentHooks();
    // Empties the tree, the editor and the bookmark groups, for a new or opened document.
    void EmptyDocumentTree();
    bool QuerySaveChanges();
    // Asks for a document name to save under ("" when cancelled); ".MT2" appended as needed.
    QString ChooseSaveName(const QString& title);
public:

    // ---- Password, compression and auto-save (app/document/PasswordAutoSave.cpp) -------------
    void SetPasswordClick();
    void EnableDataCompressionClick();
    void SetAutoSaveIntervalClick();
private:
    // False while a due auto-save must wait: a long command runs or a modal window is open.
    bool AutoSaveMayRun() const;
public:

    // ---- Views (app/shell/Views.cpp) ---------------------------------------------------------
    void ViewToolBarClick();
    void ViewTreeBarClick();
    void ViewEditBarClick();
    void ViewBookmarkBarClick();
    void ViewStatusBarClick();
    void AutoSwitchToolbarClick();
    void SwitchWindowClick();

    // ---- Preferences dialog (app/shell/Preferences.cpp, the dialog in OptionsForm.cpp) ---------
    void PreferenceClick();
private:
    void FillOptionsForm(TOptionsForm& form);         // the dialog's values from the window
    void ApplyOptionsForm(const TOptionsForm& form);  // what OK applies, in the dialog's order
public:

    // ---- Tray icon (app/shell/Tray.cpp) ---------------------------------------------------------
    TTray& Tray;
    void TrayClick();
private:
    void AddTrayIcon();
    void RemoveTrayIcon();
    void TrayIconClick();          // a left or right button press on the icon
    // Hides the window into the tray; where there is no tray icon, minimises it (false).
    bool HideToTray();
    void WatchTray();              // shows the hidden window again when the tray goes away
public:

    // ---- Help menu, tip of the day, about box (app/shell/Help.cpp) ------------------------------
    THelp& Help;
    void ContentsClick();
    void TipOfTodayClick();
    void GettingStartedClick();
    void MirtanelHomepage1Click();
    void ContactUsClick();
    void AboutClick();
private:
    void ShowHelpPage(const QString& page);
    void OpenEndpoint(const QString& link);
    void UpdateHelpCommands();      // the endpoints' commands follow their settings
public:

    // ---- Printing (app/editor/Print.cpp) --------------------------------------------------------
    void PrintNoteClick();
    void PrintNoteWithChildrenClick();
private:
    // Prints node's note and every note below it in pre-order through printSelected (called with
    // each note selected, its body in the editor); false when one failed, that note left selected.
    bool PrintBranch(TTreeNode* node, const std::function<bool(TTreeNode*)>& printSelected);
    // The print dialog; nullptr when cancelled.
    QPrinter* ChoosePrinter();
public:

    // ---- Tree commands (app/tree/TreeCommands.cpp) -------------------------------------
    void AddAfterClick();
    void AddAsChildClick();
    void AddBeforeClick();
    void ExpandSelectedClick();
    void ExpandAllLevelsClick();
    void ExpandAllInTheTreeClick();
    void CollapseSelectedClick();
    void CollapseAllLevelsClick();
    void CollapseAllInTheTreeClick();
    void MoveUpClick();
    void MoveDownClick();
    void MoveLeftClick();
    void MoveRightClick();
    void DeleteSelectedClick();
    void DeleteChildrenClick();
    void EditTitleClick();
    void CopyTitleClick();
    void PasteTitleClick();
    // Gives the tree the focus when it can take it; false when it cannot.
    bool FocusTree();
private:
    void TreeDblClick();
    void TreeExit();
public:

    // ---- Sorting and saved expansion states (app/tree/TreeSort.cpp) --------------------
    void SortSelectedOneLevelClick();
    void SortSelectedAllLevelsClick();
    void SortAllInTheTreeClick();
    void SaveExpandedStates(TTreeNode* node);
    void RestoreExpandedStates(TTreeNode* node);
private:
    void SortChildren(TTreeNode* node);   // the children of node into title order, in one step
    void SortBranch(TTreeNode* node);     // every level of node's branch
public:

    // ---- Title fonts and colours (app/tree/TitleFormat.cpp) -----------------------------------
    TTitleBar& TitleBar;
    void SelectTreeFontClick();
    void TreeFontBoldClick();
    void TreeFontItalicClick();
    void TreeFontUnderlineClick();
    void TreeFontStrikeOutClick();
    void TreeForeColorClick();
    void TreeBackColorClick();
    void ChangeAttrWithChildrenClick();
    void TreeFontNameChange(int index);
    void TreeFontColorColorChange();
    void TreeFontBackColorColorChange();
    void TreeFontColorMouseUp(Qt::MouseButton button);
    void TreeFontBackColorMouseUp(Qt::MouseButton button);
    void SetBranchItalic(TTreeNode* node, bool on);
    // New tree defaults from the preferences: notes still on the old defaults follow them.
    void ApplyTreeDefaults(TTreeNode* node, const QString& fontName, int size, TColor fontColor, TColor backColor);
    void RedrawTitles();
private:
    // The tree's Ctrl keys (title styles and moves, app/tree/TreeCommands.cpp); true when taken.
    bool TreeKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void SetBranchBold(TTreeNode* node, bool on);
    void SetBranchUnderline(TTreeNode* node, bool on);
    void SetBranchStrikeOut(TTreeNode* node, bool on);
    void SetBranchFontColor(TTreeNode* node, TColor color);
    void SetBranchBackColor(TTreeNode* node, TColor color);
    void SetBranchFontName(TTreeNode* node, const QString& name);
    void FillTreeFontNames();
    void DecorateTitleControls();
    void UpdateTitleControls(const CNote* note);
public:

    // ---- Dragging notes (app/tree/TreeDragDrop.cpp) ------------------------------------
    static const QString NoteDragMimeType;   // private type; its data is the token of one drag
    TNoteDrag& Drag;                          // the running note drag
    // The data of a drag of the selected note (nullptr: nothing selected). Starts the drag.
    QMimeData* TreeStartDrag();
    bool TreeDragOver(const QMimeData* data);   // only this window's running note drag
    void TreeEndDrag();
private:
    bool IsNoteDrag(const QMimeData* data) const;
    void TreeDragDrop(const QMimeData* data);
public:

    // ---- Bookmarks (app/bookmarks/BookmarkCommands.cpp, bar in BookmarkBar.cpp) -
    void MarkClick();
    void ClearAllMarksClick();
    void AddAGroupClick();
    void RenameCurrentGroupClick();
    void DeleteCurrentGroupClick();
    void DeleteAllClick();
    void MarkGroupChange(int index);
    void Splitter3Moved();
private:
    void TabSetChange(int newTab, bool& allowChange);
    void ResetBookmarks();
    void RebuildBookmarkTabs();
    void SyncBookmarkMark();
    // Makes MarkGroup's items and index agree with the tables (touches it only when they differ).
    void SyncMarkGroupBox();
public:

    // ---- Tree clipboard, clip import and export (app/clipboard/...) -------------------------
    void CutSelectedClick();
    void CutChildrenClick();
    void CopySelectedClick();
    void CopyChildrenClick();
    void PasteAfterClick();
    void PasteAsChildrenClick();
    void PasteBeforeClick();
    void ImportAfterClick();
    void ImportAsChildrenClick();
    void ImportBeforeClick();
    void ExportSelectedClick();
    void ExportChildrenClick();
    // Reads a tree clip whole, then inserts its branches at anchor by mode (bmAdd, bmAddChild,
    // bmInsert: after, as last children, before) and raises LastNodeID. False when the clip is
    // damaged, unreadable or too deep: the tree is then unchanged. Shows nothing, sets no busy
    // mode and leaves Modified alone: the command around it does those.
    bool ImportTreeClip(const QString& path, TTreeNode* anchor, int mode);
    bool InsertTreeClipFrom(QIODevice& device, TTreeNode* anchor, int mode);

    // ---- Search across notes (app/search/SearchCommands.cpp, SearchNotes.cpp; the walk over the
    // document in SearchWalk.cpp) ---------------------------------------------------------------
    TSearchState& Search;
    void FindTextClick();
    void FindNextTextClick();
    void ReplaceTextClick();
    void FindNoteClick();
    void SearchAndListClick();
    void FindDialogFind();
    void ReplaceDialogFind();
    void ReplaceDialogReplace();
    void ResultListDblClick();
    // Searches onwards from the caret of the selected note, selecting notes in pre-order; true
    // when a hit was found and is selected in the editor. startNode is the selected note.
    bool SearchNotes(const QString& text, TTreeNode* startNode, TSearchOptions options);
    // Replace All past the current hit: every later match of the walk replaced, the walk ending
    // where a search without a hit ends.
    void ReplaceAllOnwards(const QString& text, const QString& replacement, TSearchOptions options);
    void HideResultForm();
private:
    void CreateSearchWindows();     // the dialogs and the hidden result window, after start-up
public:

    // ---- Templates and dropped files (app/interchange/Templates.cpp, FileDrops.cpp) ----------
    TTemplates& Templates;
    void RefreshTemplateList();
    void TemplateListDropDown();
    void TemplateListChange();
    void ApplyTemplateClick();
    void LocateTemplatePathClick();
    void TreeDropFileTargetDrop();   // the first of Templates.DroppedFiles

    // ---- Single-note import and export (app/interchange/NoteImportExport.cpp) ---------------
    TNoteInterchange& Interchange;          // converter lists and the note's file dialogs
    void LoadFromFileClick();
    void SaveToFileClick();
    void CopyToFileClick();
    void PasteFromFileClick();
    void CreateConverterLists();
    void FocusNote();                      // the editor takes the focus when it can
private:
    void LoadNoteFromFile();               // the editor, or its selection (smSelection), from a file
    void SaveNoteToFile();                 // the editor, or its selection, to a file
    void FreeConverterLists();
public:

    // ---- Editing and formatting (app/editor/EditCommands.cpp, FormatCommands.cpp, EditBar.cpp) -
    TEditBarControls& EditControls;   // the edit bar's boxes and colour buttons
    void UndoClick();
    void RedoClick();
    void EditCutClick();
    void EditCopyClick();
    void EditPasteClick();
    void SelectAllClick();
    void WordWrapClick();
    void SelectFontClick();
    void FontBoldClick();
    void FontItalicClick();
    void FontUnderlineClick();
    void FontStrikeOutClick();
    void FontSuperScriptClick();
    void FontSubScriptClick();
    void FontLinkClick();
    void FontProtectedClick();
    void AlignLeftClick();
    void AlignCenterClick();
    void AlignRightClick();
    void BulletsClick();
    void FontNameChange();
    void FontSizeChange();
    void FontSizeExit();
    void FontSizeKeyPress();         // the Enter key in the size box
    void FontColorColorChange();
    void BackgroundColorColorChange();
    void FontColorMouseUp(Qt::MouseButton button);
    void BackgroundColorMouseUp(Qt::MouseButton button);
private:
    void NoteKeyDown(QKeyEvent* e);
    // The format controls from the selection, with UpdatingControls set (app/shell/CommandRefresh.cpp).
    void UpdateEditFormatControls();
public:

    // ---- Embedded objects and time stamps (app/editor/ObjectCommands.cpp, TimeStampCommands.cpp)
    void InsertObjectClick();
    void PasteSpecialClick();
    void ObjectPropertiesClick();
    void TimeStampClick();

    // ---- Links between notes (app/editor/LinkCommands.cpp) -----------------------------------
    TNoteLinks& Links;
    void CopyAsLinkTargetClick();
    void PasteLinkClick();
    void NoteURLClick(const QString& linkText);

    // ---- Control state helpers of the refresh (app/shell/Idle.cpp) ----------------------------
    // Each touches a control only when its state differs.
    void SetEnabled(std::initializer_list<const char*> names, bool enabled);
    void SetText(QLabel* label, const QString& text);
private:
    void SetChecked(std::initializer_list<const char*> names, bool checked);
    void SetVisible(QAction* action, bool visible);
public:

    // The tool bars' view state and the lock-key probe (replaceable in tests).
    std::function<TLockKeys()> LockKeys;

    TTreeNodes& Nodes() const;
    CNote* SelectedNote() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TCommandScope;
    void ToggleTitleStyle(int bit);
    void SetTitleColor(TColor color, bool back, bool focusTree);
    void ChooseTitleColor(bool back);
    bool FillTemplateList();
    void BuildLayout();
    void BuildControls(const TControlRows& rows);
    void BuildStatusBar();
    void BuildBookmarkBar();
    void RecentFileClick(int index);
    void ConnectTreeEvents();             // app/tree/TreeCommands.cpp
    void ConnectEditorEvents();           // app/editor/EditBar.cpp
    void RunCommand(TCommandHandler handler, QAction* sender);
    // app/interchange/NoteImportExport.cpp
    void LoadNoteBuiltIn();
    bool LoadNoteThroughConverter();       // false: ended early, the focus stays
    void SaveNoteBuiltIn();
    bool SaveNoteThroughConverter();
    // The file dialog, the check and the question that import and export through a converter
    // share: the converter's index in its list, or -1 when the command ends there.
    int ChooseConverterFile(bool import, QString& fileName);
    void MarkNoteLoaded();
    std::uintptr_t ConverterOwner() const;
    // Closing while a converter runs asks it to stop; the window closes (with the usual
    // question) once the command has ended. False when no converter runs.
    bool StopConverterToClose();
    bool IsWindowShortcut(const QKeySequence& keys) const;

    // Shows text in the first status panel until the next command or for a few seconds.
    void ShowNotice(const QString& text);
    TStatusNotice& Notice;
    TPrinting& Printing;
    QMenu* NotePopup = nullptr;
    QString DocumentOpenFilter, DocumentSaveFilter, TreeClipFilter;

    // The window's parts only its own handlers reach (tests find them by object name).
    QWidget* BackPanel = nullptr;
    TCaptionGroupBox* TreeGroup = nullptr;
    TCaptionGroupBox* NoteGroup = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* BookmarkPanel = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolBar* TreeBar = nullptr;
    QMenu* TreePopup = nullptr;
    std::array<QAction*, 9> RecentFile{};   // RecentFile1 .. RecentFile9 (index 0 = RecentFile1)
    QAction* RecentFiles = nullptr;          // the separator before them
    // The status panels the refresh keeps (their object names are the same).
    std::array<QLabel*, 9> StatusPanels{};
    QLabel* StatusNoteCount = nullptr;
    QLabel* StatusLine = nullptr;
    QLabel* StatusColumn = nullptr;
    QLabel* StatusLineCount = nullptr;
    QLabel* StatusInsertMode = nullptr;
    QLabel* StatusCaps = nullptr;
    QLabel* StatusNum = nullptr;
    // The document's file as this window last read or wrote it: a save asks before it
    // overwrites what another program has written there since.
    TFileStamp DiskStamp;
    TStartup Startup;
    // Guard flags only the form's own handlers set.
    bool AutoSavePending = false;
    bool FirstPaint = true;
    bool LoadingNote = false;          // the editor's text changes as a note is loaded, not edited
    bool AllowProtectChange = false;   // the program itself may change protected text now
    bool UpdatingTreeColors = false;
    // Saves running now (a save dialog, the save itself, its messages). The auto-save timer
    // stays off meanwhile, so its next countdown starts when the save has returned.
    int SavesRunning = 0;

    QHash<QString, QAction*> FControls;
    QHash<QString, QMenu*> FMenus;      // by place ("&Tree", "&Tree|Add", "@TreePopup")
    QList<QMenu*> FTopMenus;
    QHash<QString, QToolBar*> FBars;
    TIdleDriver* FIdle = nullptr;
    int FCommandDepth = 0;
    QAction* FCommandSender = nullptr;
    bool FUserInterfaceDisabled = false;
    bool FBusyLook = false;             // the controls are greyed
    QElapsedTimer FBusySince;
    std::unique_ptr<TInputBlock> FInputBlock;
    void ShowBusyLookWhenDue();
    void SetControlsEnabled(bool enabled);   // the bars, the panels and the top menus
    void RefuseQueuedInput();
    QPointer<QWidget> FFocusBeforeBusy;
    QPointer<QWidget> FLastHomeFocus;   // the tree or the editor, whichever had the keyboard last
    bool FClosing = false;
    QElapsedTimer FSincePump;
    // While the window is being built, the note put into the editor gets its caret at the first
    // show (TreeChange); till then its record keeps the caret it was saved with.
    bool FCreating = false;
    bool FCaretWaitsForShow = false;
    void PlaceWaitingCaret();
};
