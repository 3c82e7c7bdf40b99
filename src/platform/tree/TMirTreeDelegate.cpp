/*
 * Paints the tree's items in the font and colours its hooks choose, and sorts key presses during
 * title editing between the editor and the window's shortcuts. For each item the font hook runs
 * first, then the colour hook unless the item is drawn as selected; their answers are read back
 * from the tree's own fields straight away. Palettes and brushes made from those colours are
 * cached between repaints, and a returned reference holds only until the next call.
 */
#include "platform/tree/TMirTreeDelegate.h"
#include "platform/tree/TMirTree.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

TMirTreeDelegate::TMirTreeDelegate(TMirTree* tree) : QStyledItemDelegate(tree), FTree(tree) {}

void TMirTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TTreeNode* node = FTree->NodeOf(index);
    const bool askFont = node && FTree->OnGetDrawFont;
    const bool askColors = node && FTree->OnGetDrawColors;
    // A drop target is drawn as selected, so it takes the highlight colours and the colour hook
    // below is skipped for it.
    const bool dropTarget = node && node == FTree->DropTarget();
    if (!askFont && !askColors && !dropTarget) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (dropTarget)
        opt.state |= QStyle::State_Selected;
    if (askFont) {
        FTree->OnGetDrawFont(FTree, node);
        opt.font = FTree->DrawQFont();
        // The metrics don't follow the font by themselves; stale ones would measure and elide the
        // title for the old font.
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    if (askColors && !(opt.state & QStyle::State_Selected)) {
        FTree->OnGetDrawColors(FTree, node);
        // System colours are the system's, not the tree's palette, which carries the document's
        // tree colours.
        const QPalette system = QGuiApplication::palette();
        const QColor text = ColorToQColor(FTree->DrawTextColor, system);
        const QColor back = ColorToQColor(FTree->DrawBackColor, system);
        opt.palette = PaletteFor(opt.palette, text);
        opt.backgroundBrush = BrushFor(back);
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Drawn through the style directly: the base paint would run initStyleOption again on its own
    // copy and could replace the font and background set here.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

const QPalette& TMirTreeDelegate::PaletteFor(const QPalette& base, const QColor& text) const
{
    // Entries are copies of base with one colour changed, so a new base makes them all stale. The
    // size test precedes the lookup: with 64 entries, even a colour already held empties the cache
    // first.
    if (FPalettesBase != base.cacheKey() || FPalettes.size() >= 64) {
        FPalettes.clear();
        FPalettesBase = base.cacheKey();
    }
    for (const TTextPalette& entry : FPalettes) {
        if (entry.Text == text.rgba())
            return entry.Palette;
    }
    QPalette palette = base;
    palette.setColor(QPalette::Text, text);
    FPalettes.push_back({text.rgba(), palette});
    return FPalettes.back().Palette;
}

const QBrush& TMirTreeDelegate::BrushFor(const QColor& back) const
{
    for (const QBrush& brush : FBrushes) {
        if (brush.color() == back)
            return brush;
    }
    // Reached only on a miss, so a full cache still serves the 64 colours it holds.
    if (FBrushes.size() >= 64)
        FBrushes.clear();
    FBrushes.emplace_back(back);
    return FBrushes.back();
}

bool TMirTreeDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && editor->window() != editor) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            // Keypad keys carry an extra modifier; without it, End on the keypad matches the plain
            // End below.
            const QKeyCombination combination(keyEvent->modifiers() & ~Qt::KeypadModifier, Qt::Key(keyEvent->key()));
            // The standard editing keys act on the title, even where a window command has them.
            static const QKeyCombination titleKeys[] = {
                Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_V,
                Qt::CTRL | Qt::Key_Z, QKeyCombination(Qt::Key_Delete), QKeyCombination(Qt::Key_Home),
                QKeyCombination(Qt::Key_End)};
            if (std::find(std::begin(titleKeys), std::end(titleKeys), combination) != std::end(titleKeys))
                return QStyledItemDelegate::eventFilter(object, event);
            const QKeySequence key(combination);
            // Window-wide shortcuts only: those of context menus (widget-bound) stay with the editor.
            auto yields = [&key](const QAction* action) {
                // The whole sequence must match, so a two-step shortcut that merely starts with
                // this key doesn't take it from the editor.
                return action->isEnabled() && action->shortcutContext() != Qt::WidgetShortcut &&
                       action->shortcutContext() != Qt::WidgetWithChildrenShortcut &&
                       action->shortcuts().contains(key);
            };
            QWidget* window = editor->window();
            const QList<QAction*> owned = window->findChildren<QAction*>();
            if (std::any_of(owned.begin(), owned.end(), yields))
                return true;  // left unaccepted: the shortcut runs
            // An action can be added to the window yet owned by an object outside it, which the
            // child search misses.
            const QList<QAction*> added = window->actions();
            if (std::any_of(added.begin(), added.end(), yields))
                return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
