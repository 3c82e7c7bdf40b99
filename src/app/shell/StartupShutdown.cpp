// Start-up and shutdown of the main window.
#include "app/TMainForm.h"

#include "document/CNote.h"
#include "document/TreeClipboardFile.h"
#include "document/TZlib.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/ui/FontNameBox.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FontNames.h"
#include "platform/ui/IdleDriver.h"
#include "app/LastResort.h"
#include "app/ResourcePaths.h"
#include "app/shell/HelpState.h"
#include "app/editor/EditBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>


void TMainForm::ApplyTreeAndNoteFonts()
{
    QFont treeFont = Doc.TreeFont.ToQFont();
    if (Tree->font() != treeFont)
        Tree->setFont(treeFont);
    QPalette tp = Tree->palette();
    tp.setColor(QPalette::Base, ColorToQColor(Doc.TreeColor, QApplication::palette()));
    tp.setColor(QPalette::Text, ColorToQColor(Doc.TreeFont.Color, QApplication::palette()));
    Tree->setPalette(tp);

    Note->setFont(Doc.NoteFont.ToQFont());
    Note->SetDefaultTextColor(Doc.NoteFont.Color);
    Note->SetBackgroundColor(Doc.NoteColor);
}

void TMainForm::InitNoteEditor()
{
    {
        TEditorScope loading(this, TEditorScope::Load);
        Note->Clear();
    }
    if (EditControls.FontName) {
        EditControls.FontName->clear();
        EditControls.FontName->addItems(ScreenFontNames());
        EditControls.FontName->setCurrentIndex(-1);   // until the refresh finds the selection's font
    }
}

void TMainForm::FormCreate()
{
    LoadingNote = UpdatingControls = AllowProtectChange = AutoSavePending = UpdatingTreeColors = false;
    FirstPaint = true;
    // The fonts the settings give when none are stored yet.
    Doc.TreeFont = TFontValue{QStringLiteral("Arial"), 12, 0, clBlack};
    Doc.TreeColor = clWindow;
    Doc.NoteFont = TFontValue{QStringLiteral("Arial"), 12, 0, clBlack};
    Doc.NoteColor = clWindow;
    ApplyTreeAndNoteFonts();
    DocumentOpenFilter = QStringLiteral("Mirtanel 2000 File(*.MT2)|*.MT2|Mirtanel V1 File(*.MT1)|*.MT1");
    DocumentSaveFilter = QStringLiteral("Mirtanel 2000 File(*.MT2)|*.MT2");
    TreeClipFilter = QStringLiteral("Mirtanel Tree Clip File(*.MC2)|*.MC2");
    Searching = false;
    Doc.Modified = false;
    Doc.DocumentName.clear();
    Doc.Compressor.OnPump = [this] { PumpEvents(); };
    InitNoteEditor();
    CreateConverterLists();
    Help.HelpDir = ResourcePath(QStringLiteral("help"));
    LoadSettings();

    // The first document: the command line's file, else the most recent one, else a new one.
    bool opened = false;
    const QString& commandLine = Startup.CommandLine;
    if (!commandLine.isEmpty() && QFileInfo(commandLine).isFile() && LoadDocument(commandLine)) {
        Doc.DocumentName = commandLine;
        AddRecentFile(Doc.DocumentName);
        opened = true;
    }
    if (!opened) {
        // "Untitled" names no file, even when the working folder holds one of that name. The
        // command line's file that just failed (a wrong password) is not asked for again.
        const QString recent = RecentFilePath(0);
        const bool sameAsFailed = !commandLine.isEmpty() && QFileInfo(recent) == QFileInfo(commandLine);
        if (!recent.isEmpty() && recent != QLatin1String("Untitled") && !sameAsFailed && QFileInfo(recent).isFile() &&
            LoadDocument(recent)) {
            Doc.DocumentName = recent;
            opened = true;
        }
    }
    if (!opened) {
        NewDocument();
        Doc.DocumentName = QStringLiteral("Untitled");
    }
    Doc.Modified = false;

    // The notes clipboard lives in the user's private runtime folder, never in a shared one.
    TreeClipFile = TreeClipboardPath();
    RefreshTemplateList();
    FillTreeFontNames();
    AddTrayIcon();
    Tree->setFocus();
    FIdle->RunNow();
}

void TMainForm::FormPaint()
{
    if (!FirstPaint)
        return;
    FirstPaint = false;
    // What the window does not need to be seen runs once it is: the file types are registered
    // with the desktop (files compared, maybe rewritten, desktop tools run).
    QMetaObject::invokeMethod(this, [this] { RunGuarded([this] { RegisterDocumentTypes(); }); },
                              Qt::QueuedConnection);
    // Hidden only into a tray icon that can bring it back; else minimised.
    if (Startup.HideAtStart && AutoMinimize)
        QMetaObject::invokeMethod(this, [this] { HideToTray(); }, Qt::QueuedConnection);
    else if (ShowTipOnStart)
        QMetaObject::invokeMethod(this, [this] { RunGuarded([this] { TipOfTodayClick(); }); }, Qt::QueuedConnection);
}

void TMainForm::PumpEvents()
{
    ShowBusyLookWhenDue();
    // Pumping on every 4 KiB chunk would cost more than the packing itself; a few times per
    // frame is enough to keep the window painted.
    if (FSincePump.isValid() && FSincePump.elapsed() < 15)
        return;
    TIdleDriver::TSuspend suspend(FIdle);
    QCoreApplication::processEvents();
    FSincePump.start();
}

bool TMainForm::FormCloseQuery()
{
    const int answer = Dialogs().MessageBox(QStringLiteral("Are you sure you want to quit?"), AppTitle,
                                            mbYesNoCancel, mrNo, miQuestion);
    return answer == mrYes && QuerySaveChanges();
}

void TMainForm::FormClose()
{
    SaveSettings();
    RemoveTrayIcon();
    FreeConverterLists();
    // The notes clipboard does not outlive the program.
    RemoveTreeClipboard(TreeClipFile);
}
