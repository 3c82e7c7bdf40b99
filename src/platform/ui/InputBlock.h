#pragma once
// While it lives, no input reaches the widgets of one window or of its popups: keys, shortcuts,
// mouse buttons and moves, the wheel, context menus, drags and drops. The window is not repainted
// for it. Other windows, dialogs the window owns among them, take input as usual.
#include <QObject>
#include <QPointer>
#include <QWidget>

class TInputBlock : public QObject {
public:
    explicit TInputBlock(QWidget* window);
    ~TInputBlock() override;
    TInputBlock(const TInputBlock&) = delete;
    TInputBlock& operator=(const TInputBlock&) = delete;

    // True for the window itself and every widget in it or in one of its popups.
    bool Covers(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> FWindow;
};
