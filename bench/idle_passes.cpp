// Leaves the main window idle for ten seconds and prints how many idle passes ran against how many
// events were delivered: an idle program must not wake itself.
#include "BenchHome.h"
#include "app/LastResort.h"
#include "app/TMainForm.h"
#include "platform/settings/TRegistry.h"
#include "platform/ui/IdleDriver.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {
class EventCounter : public QObject {
public:
    long Events = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        ++Events;
        return QObject::eventFilter(o, e);
    }
};
}

int main(int argc, char** argv)
{
    TBenchHome home;
    TApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    // Nothing may wait for an answer: no tip of the day, and any question answered by script.
    ScriptedDialogsScope dialogs;
    {
        TRegistry reg;
        reg.WriteBool(QStringLiteral("Show Tip On Start"), false);
        reg.Flush();
    }
    TMainForm form(TStartup{});
    form.show();
    // Let the first paint and the start-up events settle before counting.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    EventCounter counter;
    app.installEventFilter(&counter);
    const int before = form.IdleDriver()->Passes();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    app.removeEventFilter(&counter);
    const int passes = form.IdleDriver()->Passes() - before;
    std::printf("idle for %d s: %d idle passes, %ld events delivered (goal: passes <= events)\n", seconds, passes,
                counter.Events);
    return passes <= counter.Events ? 0 : 1;
}
