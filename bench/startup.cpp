// Start-up to the first painted window: the program (started as its main does) against a bare
// Qt 6 QMainWindow program, both as processes on the offscreen platform, in a home that earlier
// starts have made warm; medians of five starts each, the two started in turn.
// Goal: at most 1.3 times the bare program. For reference it also starts a plain window that shows
// what the program's first paint shows, with none of the program's code.
// Run without arguments; "--program [linger]" is the program side, started by the benchmark.
#include "BenchHome.h"
#include "FirstPaint.h"
#include "app/LastResort.h"
#include "app/TMainForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rounds = 5;

// The program as its main starts it (no file named), reporting its first paint.
int RunProgram(int argc, char** argv)
{
    const int linger = argc > 2 ? std::atoi(argv[2]) : 0;
    TApplication app(argc, argv);
    TApplication::setApplicationName(AppTitle);
    TApplication::setOrganizationName(QStringLiteral("Dorvath"));
    const TStartup startup = ParseCommandLine({TApplication::arguments().first()});
    TMainForm form(startup);
    TFirstPaintReporter reporter(linger);
    form.installEventFilter(&reporter);
    form.show();
    return TApplication::exec();
}

// Nanoseconds from starting the process to its first paint.
double Start(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const long long before = MonotonicNs();
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        std::printf("%s did not end!\n", qPrintable(program));
        return 0;
    }
    const long long painted = QByteArray(p.readAllStandardOutput()).trimmed().toLongLong();
    if (painted <= before)
        std::printf("%s reported no paint!\n", qPrintable(program));
    return double(painted - before);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--program")
        return RunProgram(argc, argv);

    TBenchHome home;   // the children inherit its headless platform and its home
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare = QFileInfo(self).absolutePath() + QStringLiteral("/bench_startup_bare");
    const QString plainWindow = QFileInfo(self).absolutePath() + QStringLiteral("/bench_startup_plain");

    // First starts: the home and the system's caches get warm; what runs after the first
    // paint is given time to finish.
    Start(self, {QStringLiteral("--program"), QStringLiteral("1500")});
    Start(bare, {QStringLiteral("500")});
    Start(plainWindow, {QStringLiteral("500")});

    std::vector<double> program, plain, window;
    for (int r = 0; r < Rounds; ++r) {
        program.push_back(Start(self, {QStringLiteral("--program"), QStringLiteral("300")}));
        plain.push_back(Start(bare, {QStringLiteral("300")}));
        window.push_back(Start(plainWindow, {QStringLiteral("300")}));
    }
    std::printf("start to first paint, warm home: program %.1f ms, bare QMainWindow program %.1f ms\n",
                Median(program) / 1e6, Median(plain) / 1e6);
    const double ratio = Median(program) / Median(plain);
    std::printf("startup ratio %.2f (goal <= 1.3)%s\n", ratio, ratio <= 1.3 ? "" : " MISSED");
    std::printf("reference: a plain Qt window with the same menus, tool bars and panes, no program code: "
                "%.1f ms, %.2f times the bare program\n",
                Median(window) / 1e6, Median(window) / Median(plain));
    return 0;
}
