// The settings: read once at start-up, written once when the window closes. Between the two they
// live in the window's members and controls only.
#include "app/TMainForm.h"

#include "app/ResourcePaths.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/settings/FileTypeRegistration.h"
#include "platform/settings/TRegistry.h"
#include "platform/tree/TMirTree.h"
#include "platform/ui/TTimer.h"
#include "platform/ui/WindowPlacement.h"
#include "app/shell/SettingsValues.h"
#include "app/shell/HelpState.h"
#include "app/bookmarks/BookmarkBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSplitter>

#include <cstdint>

namespace {

// What a stored splitter width leaves the other side at least, in pixels.
constexpr int MinimumOtherSide = 150;

// Touches only the given bit, so bold and italic can be set one after the other without undoing
// each other. With Style 1 and bit 2, on gives 3 and off leaves 1.
void SetStyle(TFontValue& font, int bit, bool on)
{
    font.Style = on ? (font.Style | bit) : (font.Style & ~bit);
}

// A font size the controls can draw; anything else is no size.
int CheckedFontSize(TRegistry& reg, const QString& name)
{
    // A missing value reads as 12 and passes the check; a stored 0, -5 or 2000 falls outside 1 to
    // 1638 and becomes 12 too.
    const int size = reg.ReadInteger(name, 12);
    return size >= 1 && size <= 1638 ? size : 12;
}

// The note and the tree font share one set of values: "<who> Font Name", "... Size", "... Color",
// "... Bold", "... Italic" and "<who> Background Color".
void ReadFontValues(TRegistry& reg, const QString& who, TFontValue& font, TColor& background)
{
    const QString p = who + QStringLiteral(" Font ");
    font.Name = reg.ReadString(p + QStringLiteral("Name"), QStringLiteral("Arial"));
    font.Size = CheckedFontSize(reg, p + QStringLiteral("Size"));
    // Colours go through ReadFloat here and WriteFloat in WriteFontValues, so a change to one
    // needs the same change to the other.
    font.Color = reg.ReadFloat(p + QStringLiteral("Color"), clBlack);
    SetStyle(font, fsBold, reg.ReadBool(p + QStringLiteral("Bold"), false));
    SetStyle(font, fsItalic, reg.ReadBool(p + QStringLiteral("Italic"), false));
    background = reg.ReadFloat(who + QStringLiteral(" Background Color"), clWindow);
}

// Mirrors ReadFontValues name for name; a name changed on one side only would bring the default
// back at the next start. Of the style, just bold and italic are stored.
void WriteFontValues(TRegistry& reg, const QString& who, const TFontValue& font, TColor background)
{
    const QString p = who + QStringLiteral(" Font ");
    reg.WriteString(p + QStringLiteral("Name"), font.Name);
    reg.WriteInteger(p + QStringLiteral("Size"), font.Size);
    reg.WriteFloat(p + QStringLiteral("Color"), font.Color);
    reg.WriteBool(p + QStringLiteral("Bold"), font.Bold());
    reg.WriteBool(p + QStringLiteral("Italic"), font.Italic());
    reg.WriteFloat(who + QStringLiteral(" Background Color"), background);
}

} // namespace

// FormPaint queues this after the first paint, so the file work does not hold up the window. A
// failure ends in a warning on the log and the program carries on.
void TMainForm::RegisterDocumentTypes()
{
    TFileTypeSources sources;
    sources.MimePackage = ResourcePath(QStringLiteral("desktop/mirtanel2000.xml"));
    sources.DesktopTemplate = ResourcePath(QStringLiteral("desktop/mirtanel2000.desktop.in"));
    sources.Icon = ResourcePath(QStringLiteral("icons/mirtanel.png"));
    sources.Program = QCoreApplication::applicationFilePath();
    // A registration that cannot be written is skipped; the program works without it.
    const TFileTypeResult result = RegisterFileTypes(sources);
    if (!result.Ok)
        qWarning().noquote() << "File types not registered:" << result.Failed.join(QStringLiteral(", "));
}

// FormCreate calls this after it has set default fonts and before it picks the first document,
// because that choice falls back on the recent files filled in here. The tree, the editor, the
// splitters and the timer must exist by then.
void TMainForm::LoadSettings()
{
    TRegistry reg;
    // The guide goes in before the stored files, so it ranks behind them. With nothing stored it
    // is the sole entry, and FormCreate then tries it as the most recent file.
    AddRecentFile(GuidePath());
    // Counts down so that number 1 is added last and is the most recent again; SaveSettings writes
    // RecentFilePath(0) under that number.
    for (int i = 9; i >= 1; --i) {
        const QString name = QStringLiteral("Recent File %1").arg(i);
        if (reg.ValueExists(name))
            AddRecentFile(reg.ReadString(name, QString()));
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the defaults are worked out from 800 by 600, which gives a window
    // of 780 by 550.
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    const int left = reg.ReadInteger(QStringLiteral("Form Left"), 10);
    const int width = reg.ReadInteger(QStringLiteral("Form Width"), screenRect.width() - 20);
    const int top = reg.ReadInteger(QStringLiteral("Form Top"), 10);
    const int height = reg.ReadInteger(QStringLiteral("Form Height"), screenRect.height() - 50);
    // The available areas leave out panels and docks, and all screens are handed over, so a place
    // stored on a second screen can be judged too.
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    const QRect placed = PlaceOnScreens(QPoint(left, top), QSize(width, height), screens,
                                        screen ? screen->availableGeometry() : screenRect);
    // In Qt, move() places the frame while resize() sets the size without it. SaveSettings stores
    // pos() and size(), the matching pair, so the window does not creep from one run to the next.
    move(placed.topLeft());
    resize(placed.size());
    // Gives SaveSettings a valid frame even when the window is minimised from the start and closed
    // that way.
    Settings.NormalFrame = placed;
    // The splitters take their sizes from a laid-out window, also before it is first shown.
    if (layout())
        layout()->activate();
    // The tree and the bookmark group box leave the note and the tabs room of their own. The
    // splitters are not laid out yet: their room is the window's width less their handle and the
    // margins around them.
    auto room = [&](const QSplitter* splitter) {
        // A window 1000 wide with a handle of 5 and one parent layout with margins of 9 on both
        // sides leaves 1000 - 5 - 18 = 977. The walk stops before the window itself.
        int width = placed.width() - splitter->handleWidth();
        for (const QWidget* w = splitter->parentWidget(); w && w != this; w = w->parentWidget())
            if (const QLayout* l = w->layout())
                width -= l->contentsMargins().left() + l->contentsMargins().right();
        return std::max(0, width);
    };
    Settings.TreeWidth = SplitterSideWithin(reg.ReadInteger(QStringLiteral("Tree Width"), 180), room(Splitter1),
                                            MinimumOtherSide);
    // The second side gets the rest, 797 for a room of 977 and a tree of 180. It is kept at 1 or
    // more because QSplitter hides a side of size 0.
    Splitter1->setSizes({Settings.TreeWidth, std::max(1, room(Splitter1) - Settings.TreeWidth)});
    Settings.GroupPanelWidth = SplitterSideWithin(reg.ReadInteger(QStringLiteral("Group Panel Width"), 180),
                                                  room(BookmarkBar.Splitter3), MinimumOtherSide);
    BookmarkBar.Splitter3->setSizes({Settings.GroupPanelWidth,
                                     std::max(1, room(BookmarkBar.Splitter3) - Settings.GroupPanelWidth)});
    // setSizes() does not emit splitterMoved, so the handler is called by hand once the sizes are
    // set.
    Splitter3Moved();
    for (QSplitter* splitter : {Splitter1, BookmarkBar.Splitter3}) {
        int* width = splitter == Splitter1 ? &Settings.TreeWidth : &Settings.GroupPanelWidth;
        // Keeps the stored width up to date with each drag, so it is still right if the splitter
        // is hidden at closing. The pointer leads into the window's own Settings and is captured
        // by value, since the loop variable is gone when the signal comes.
        connect(splitter, &QSplitter::splitterMoved, this, [splitter, width] { *width = splitter->sizes().value(0); });
    }

    // An action that does not exist is skipped. Just the check is set here; the bars follow at the
    // next idle pass.
    auto check = [this](const char* action, bool on) {
        if (QAction* a = Control(QString::fromLatin1(action)))
            a->setChecked(on);
    };
    check("ViewToolBar", reg.ReadBool(QStringLiteral("View ToolBar"), true));
    check("ViewEditBar", reg.ReadBool(QStringLiteral("View EditBar"), true));
    check("ViewStatusBar", reg.ReadBool(QStringLiteral("View StatusBar"), true));
    check("ViewBookmarkBar", reg.ReadBool(QStringLiteral("View BookmarkBar"), true));
    ChangeWithChildren = reg.ReadBool(QStringLiteral("Change With Children"), false);
    Doc.CompressionEnabled = reg.ReadBool(QStringLiteral("Enable Data Compression"), true);
    check("AutoSwitchToolbar", reg.ReadBool(QStringLiteral("Auto Switch Toolbar"), true));
    AutoMinimize = reg.ReadBool(QStringLiteral("Auto Minimize At Startup"), true);

    // Whole minutes only; less than one minute switches auto-save off.
    int interval = reg.ReadInteger(QStringLiteral("Save Interval"), 600000);
    if (interval < 0)
        interval = 600000;   // no interval at all, as a timer would take it
    // Integer division drops the part minute: 90000 becomes 60000, 59999 becomes 0 and 600000
    // stays.
    Timer->SetInterval(interval / 60000 * 60000);

    // The default ends in a slash; a stored path is taken as it stands, with none added.
    TemplateDir = reg.ReadString(QStringLiteral("Template Path"), ResourcePath(QStringLiteral("templates")) + QLatin1Char('/'));
    ShowTipOnStart = reg.ReadBool(QStringLiteral("Show Tip On Start"), true);
    // -1 means no tip number is stored yet. The index worked out from it is what SaveSettings
    // writes for the next start to go on from.
    const int storedTip = reg.ReadInteger(QStringLiteral("Current Tip Number"), -1);
    Help.TipIndex = NextTipIndex(storedTip);
    // The maker's endpoints: nothing until the user sets them.
    Help.HomePage = reg.ReadString(QStringLiteral("Home Page"), QString()).trimmed();
    Help.SupportMail = reg.ReadString(QStringLiteral("Support Mail Address"), QString()).trimmed();

    Note->SetAutoURLDetect(reg.ReadBool(QStringLiteral("Auto URL Detection"), true));
    Note->setLineWrapMode(reg.ReadBool(QStringLiteral("Word Wrap"), true) ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    LinksDisabled = reg.ReadBool(QStringLiteral("Disable Links"), false);
    PrintTitleEnabled = reg.ReadBool(QStringLiteral("Print With Title"), true);

    ReadFontValues(reg, QStringLiteral("Note"), Doc.NoteFont, Doc.NoteColor);
    ReadFontValues(reg, QStringLiteral("Tree"), Doc.TreeFont, Doc.TreeColor);
    // The reads above fill only Doc; this call carries the fonts and colours to the tree and the
    // editor.
    ApplyTreeAndNoteFonts();

    Tree->SetShowLines(reg.ReadBool(QStringLiteral("Show Lines"), true));
    Tree->setRootIsDecorated(reg.ReadBool(QStringLiteral("Show Root"), true));
    Tree->SetShowButtons(reg.ReadBool(QStringLiteral("Show Buttons"), true));
    const int indent = reg.ReadInteger(QStringLiteral("Tree Indent"), 20);
    // An indent of 0 is valid and kept; a negative one or one above 1000 becomes 20.
    Tree->SetIndent(indent >= 0 && indent <= 1000 ? indent : 20);
}

// FormClose calls this first. Many values are read straight from the controls, so they must still
// be alive.
void TMainForm::SaveSettings()
{
    TRegistry reg;
    for (int i = 1; i <= 9; ++i)
        reg.WriteString(QStringLiteral("Recent File %1").arg(i), RecentFilePath(i - 1));

    // A maximised (or minimised) window comes back where it was before, frame and all.
    const QRect frame = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)
                            ? Settings.NormalFrame
                            : QRect(pos(), size());
    reg.WriteInteger(QStringLiteral("Form Left"), frame.x());
    reg.WriteInteger(QStringLiteral("Form Width"), frame.width());
    reg.WriteInteger(QStringLiteral("Form Top"), frame.y());
    reg.WriteInteger(QStringLiteral("Form Height"), frame.height());
    for (QSplitter* splitter : {Splitter1, BookmarkBar.Splitter3}) {
        // A reference, so a width measured now also replaces the remembered one. A hidden splitter
        // keeps the width from loading or from the last drag.
        int& width = splitter == Splitter1 ? Settings.TreeWidth : Settings.GroupPanelWidth;
        if (splitter->isVisible())
            width = splitter->sizes().value(0, width);
    }
    reg.WriteInteger(QStringLiteral("Tree Width"), Settings.TreeWidth);
    reg.WriteInteger(QStringLiteral("Group Panel Width"), Settings.GroupPanelWidth);

    // A missing action counts as unchecked and is stored as false.
    auto checked = [this](const char* action) {
        const QAction* a = Control(QString::fromLatin1(action));
        return a && a->isChecked();
    };
    reg.WriteBool(QStringLiteral("Change With Children"), ChangeWithChildren);
    reg.WriteBool(QStringLiteral("Enable Data Compression"), Doc.CompressionEnabled);
    reg.WriteBool(QStringLiteral("Auto Switch Toolbar"), checked("AutoSwitchToolbar"));
    reg.WriteBool(QStringLiteral("View ToolBar"), checked("ViewToolBar"));
    reg.WriteBool(QStringLiteral("View EditBar"), checked("ViewEditBar"));
    reg.WriteBool(QStringLiteral("View StatusBar"), checked("ViewStatusBar"));
    reg.WriteBool(QStringLiteral("View BookmarkBar"), checked("ViewBookmarkBar"));
    reg.WriteBool(QStringLiteral("Show Tip On Start"), ShowTipOnStart);
    reg.WriteBool(QStringLiteral("Auto Minimize At Startup"), AutoMinimize);
    // Stored in milliseconds, already cut to whole minutes. A 0 for auto-save switched off
    // survives the next load, as only negative values are replaced there.
    reg.WriteInteger(QStringLiteral("Save Interval"), Timer->Interval());
    reg.WriteString(QStringLiteral("Template Path"), TemplateDir);
    reg.WriteInteger(QStringLiteral("Current Tip Number"), Help.TipIndex);
    reg.WriteString(QStringLiteral("Home Page"), Help.HomePage);
    reg.WriteString(QStringLiteral("Support Mail Address"), Help.SupportMail);
    // Any wrapping mode is stored as true and comes back as WidgetWidth.
    reg.WriteBool(QStringLiteral("Word Wrap"), Note->lineWrapMode() != QTextEdit::NoWrap);
    reg.WriteBool(QStringLiteral("Auto URL Detection"), Note->AutoURLDetect());
    reg.WriteBool(QStringLiteral("Disable Links"), LinksDisabled);
    reg.WriteBool(QStringLiteral("Print With Title"), PrintTitleEnabled);

    WriteFontValues(reg, QStringLiteral("Note"), Doc.NoteFont, Doc.NoteColor);
    WriteFontValues(reg, QStringLiteral("Tree"), Doc.TreeFont, Doc.TreeColor);

    reg.WriteBool(QStringLiteral("Show Lines"), Tree->ShowLines());
    reg.WriteBool(QStringLiteral("Show Root"), Tree->rootIsDecorated());
    reg.WriteBool(QStringLiteral("Show Buttons"), Tree->ShowButtons());
    reg.WriteInteger(QStringLiteral("Tree Indent"), Tree->Indent());
    // Stays last, so that it covers every value written above.
    reg.Flush();
}
