#pragma once
// Paints the items of a TMirTree with the font and colours its draw events give, and watches the
// in-place title editor.
#include <QBrush>
#include <QPalette>
#include <QStyledItemDelegate>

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
    // One palette reused while the colours repeat, so painting does not copy a palette per item.
    mutable QPalette FPalette;
    mutable qint64 FPaletteBase = 0;
    mutable QRgb FPaletteText = 0;
    mutable bool FPaletteValid = false;
    mutable QBrush FBackBrush;
};
