#pragma once
// A timer with the old semantics: an interval of 0 never fires, and enabling a timer that is
// already enabled keeps its countdown instead of starting it again.
#include <QObject>
#include <QTimer>
#include <functional>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    int Interval() const { return FInterval; }
    void SetInterval(int milliseconds);   // restarts a running countdown, as the old timer did
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool Running() const { return FTimer.isActive(); }
    std::function<void()> OnTimer;

private:
    void Apply(bool restart);
    QTimer FTimer;
    int FInterval = 1000;
    bool FEnabled = false;
};
