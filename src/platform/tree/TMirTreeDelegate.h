#pragma once
// Paints the items of a TMirTree with the font and colours its draw events give, and watches the
// in-place title editor.
#include <QBrush>
#include <QPalette>
#include <QStyledItemDelegate>
#include <vector>

class TMirTree;

class TMirTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TMirTreeDelegate(TMirTree* tree);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // The title editor gives up the keys of the window's enabled actions (Ctrl+Del, Shift+Del...),
    // so the main menu's shortcuts act while a title is being edited.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TMirTree* FTree;
    // The palettes and brushes of the colours in use are kept, so repaints copy and build none.
    struct TTextPalette {
        QRgb Text;
        QPalette Palette;
    };
    mutable std::vector<TTextPalette> FPalettes;
    mutable qint64 FPalettesBase = 0;  // cache key of the view palette they were made from
    mutable std::vector<QBrush> FBrushes;
    const QPalette& PaletteFor(const QPalette& base, const QColor& text) const;
    const QBrush& BrushFor(const QColor& back) const;
};
