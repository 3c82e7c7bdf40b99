#pragma once
// Runs an idle pass once after each burst of events: when the event loop is about to wait and
// something other than the pass itself was delivered since the last one. Works in nested (modal)
// loops too. A pass that changes nothing delivers nothing, so an idle program stays asleep.
#include <QObject>
#include <functional>

class TIdleDriver : public QObject {
    Q_OBJECT
public:
    explicit TIdleDriver(std::function<void()> pass, QObject* parent = nullptr);
    ~TIdleDriver() override;

    // While suspended (the compression pump runs), no pass starts; the pending one waits.
    class TSuspend {
    public:
        explicit TSuspend(TIdleDriver* d) : FDriver(d) { if (FDriver) ++FDriver->FSuspended; }
        ~TSuspend() { if (FDriver) --FDriver->FSuspended; }
        TSuspend(const TSuspend&) = delete;
        TSuspend& operator=(const TSuspend&) = delete;
    private:
        TIdleDriver* FDriver;
    };

    int Passes() const { return FPasses; }       // passes run so far
    bool InPass() const { return FPassDepth > 0; }
    void RunNow();                                 // one pass, now (start-up does this once)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void AboutToBlock();
    bool InsideOwnPass() const;
    std::function<void()> FPass;
    int FPasses = 0;
    int FSuspended = 0;
    int FPassDepth = 0;        // passes running now (a modal loop inside a pass runs its own)
    int FPassLoopLevel = -1;   // event-loop level of the innermost running pass
    bool FDirty = true;
    bool FQueued = false;
};
