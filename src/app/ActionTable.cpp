/*
 * Fills in rows of the control table: a builder starts from a default TControlRow, sets the fields
 * its kind of row needs and returns it by value. Nothing is checked or shown at this point; a row
 * takes effect once the main window's BuildControls has sorted all rows by place and order and
 * laid them out.
 */
#include "app/ActionTable.h"

TControlRow MenuItem(const QString& name, const QString& place, int order, const QString& caption,
                     TCommandHandler handler, const QKeySequence& shortcut, bool checkable)
{
    TControlRow r;
    r.Name = name;
    r.Place = place;
    r.Order = order;
    r.Caption = caption;
    r.Handler = handler;
    r.Shortcut = shortcut;
    r.Checkable = checkable;
    return r;
}

TControlRow PopupItem(const QString& name, const QString& popup, int order, const QString& caption,
                      TCommandHandler handler, const QKeySequence& shortcut, bool checkable)
{
    // Clearing WindowWide afterwards makes BuildControls limit the shortcut to the popup's own
    // control instead of the whole window.
    TControlRow r = MenuItem(name, popup, order, caption, handler, shortcut, checkable);
    r.WindowWide = false;
    return r;
}

TControlRow BarButton(const QString& name, const QString& bar, int order, const QString& hint,
                      TCommandHandler handler, const QString& icon, const QString& caption, bool checkable)
{
    TControlRow r;
    r.Name = name;
    r.Place = bar;
    r.Order = order;
    r.Hint = hint;
    r.Handler = handler;
    r.Icon = icon;
    r.Caption = caption;
    r.Checkable = checkable;
    return r;
}

TControlRow Separator(const QString& place, int order)
{
    // Name stays empty, so BuildControls adds a plain separator that Control() cannot find.
    TControlRow r;
    r.Kind = TRowKind::Separator;
    r.Place = place;
    r.Order = order;
    return r;
}

TControlRow Submenu(const QString& place, int order, const QString& caption)
{
    TControlRow r;
    r.Kind = TRowKind::Submenu;
    r.Place = place;
    r.Order = order;
    r.Caption = caption;
    return r;
}

TControlRow BarWidget(const QString& name, const QString& bar, int order, std::function<QWidget*(TMainForm*)> factory)
{
    TControlRow r;
    r.Kind = TRowKind::Widget;
    r.Name = name;
    r.Place = bar;
    r.Order = order;
    r.Factory = std::move(factory);
    return r;
}
