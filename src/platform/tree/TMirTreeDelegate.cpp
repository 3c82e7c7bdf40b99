#include "platform/tree/TMirTreeDelegate.h"
#include "platform/tree/TMirTree.h"
#include <QApplication>
#include <QPainter>

TMirTreeDelegate::TMirTreeDelegate(TMirTree* tree) : QStyledItemDelegate(tree), FTree(tree) {}

void TMirTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TTreeNode* node = FTree->NodeOf(index);
    const bool askFont = node && FTree->OnGetDrawFont;
    const bool askColors = node && FTree->OnGetDrawColors;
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
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    if (askColors && !(opt.state & QStyle::State_Selected)) {
        FTree->OnGetDrawColors(FTree, node);
        const QPalette& treePalette = FTree->palette();
        const QColor text = ColorToQColor(FTree->DrawTextColor, treePalette);
        const QColor back = ColorToQColor(FTree->DrawBackColor, treePalette);
        if (!FPaletteValid || FPaletteBase != opt.palette.cacheKey() || FPaletteText != text.rgba()) {
            FPaletteBase = opt.palette.cacheKey();
            FPaletteText = text.rgba();
            FPalette = opt.palette;
            FPalette.setColor(QPalette::Text, text);
            FPaletteValid = true;
        }
        opt.palette = FPalette;
        if (FBackBrush.style() != Qt::SolidPattern || FBackBrush.color() != back)
            FBackBrush = QBrush(back);
        opt.backgroundBrush = FBackBrush;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
