#pragma once
// One table places every command's controls: main-menu items, context-menu twins and tool bar
// buttons. Each subsystem contributes its own rows; the main window builds menus, popups and bars
// from them, so a command appears wherever its rows say, and nowhere else.
#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class TMainForm;
class QWidget;

using TCommandHandler = void (TMainForm::*)();

enum class TRowKind { Command, Separator, Submenu, Widget };

struct TControlRow {
    TRowKind Kind = TRowKind::Command;
    QString Name;        // control name: "AddAfter", its twins "AddAfter1", "AddAfter2"
    QString Place;       // "&Tree" or "&Tree|Add" (menus), "@TreePopup" (popups), "#TreeBar" (bars)
    int Order = 0;       // position in its place; rows are laid out by ascending order
    QString Caption;     // menu caption, or the button's text when it has no icon
    QString Hint;        // tool tip / status tip
    QKeySequence Shortcut;
    bool WindowWide = true;  // the shortcut acts anywhere in the window; else only in the popup's control
    TCommandHandler Handler = nullptr;
    bool Checkable = false;
    QString Icon;        // icon theme name, when there is one
    std::function<QWidget*(TMainForm*)> Factory; // Widget rows: the widget to put on the bar
};

using TControlRows = std::vector<TControlRow>;

// Row builders, so the tables read as tables.
TControlRow MenuItem(const QString& name, const QString& place, int order, const QString& caption,
                     TCommandHandler handler, const QKeySequence& shortcut = {}, bool checkable = false);
TControlRow PopupItem(const QString& name, const QString& popup, int order, const QString& caption,
                      TCommandHandler handler, const QKeySequence& shortcut = {}, bool checkable = false);
TControlRow BarButton(const QString& name, const QString& bar, int order, const QString& hint,
                      TCommandHandler handler, const QString& icon, const QString& caption = {},
                      bool checkable = false);
TControlRow Separator(const QString& place, int order);
TControlRow Submenu(const QString& place, int order, const QString& caption);
TControlRow BarWidget(const QString& name, const QString& bar, int order,
                      std::function<QWidget*(TMainForm*)> factory);

// The rows of each subsystem (defined beside its handlers).
TControlRows ShellControlRows();
TControlRows DocumentControlRows();
TControlRows PasswordAutoSaveRows();
TControlRows BookmarkControlRows();
TControlRows TreeCommandRows();
TControlRows EditorObjectRows();     // app/editor/ObjectCommands.cpp
TControlRows EditorTimeStampRows();  // app/editor/TimeStampCommands.cpp
TControlRows ClipboardControlRows();
TControlRows LinkControlRows();
TControlRows TitleFormatRows();
TControlRows TemplateControlRows();
TControlRows SearchControlRows();
TControlRows InterchangeControlRows();
TControlRows PrintControlRows();
TControlRows TrayControlRows();
TControlRows HelpControlRows();
TControlRows EditorControlRows();
TControlRows PreferenceControlRows();  // app/shell/Preferences.cpp
