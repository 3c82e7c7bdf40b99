// The bare side of the start-up benchmark: a plain Qt 6 QMainWindow program.
#include "../FirstPaint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    TFirstPaintReporter reporter(argc > 1 ? std::atoi(argv[1]) : 0);
    window.installEventFilter(&reporter);
    window.show();
    return app.exec();
}
