#pragma once
// A group box whose caption can be shown in a highlight colour. Only the caption's painting
// changes: a style sheet would repolish the controls inside and undo the palettes they were given.
#include <QColor>
#include <QGroupBox>

class TCaptionGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TCaptionGroupBox(const QString& title, QWidget* parent = nullptr);

    bool CaptionHighlighted() const { return FHighlighted; }
    void SetCaptionHighlighted(bool on);
    QColor CaptionColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FHighlighted = false;
};
