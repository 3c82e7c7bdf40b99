#pragma once
// Benchmarks run headless unless told otherwise, and with a home and XDG folders of their own, so
// the user's settings, recent files and clipboard file stay out of the measurement and untouched.
// Construct it before the application object.
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class TBenchHome {
public:
    TBenchHome()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            qputenv(v, QFile::encodeName(FDir.path()));
    }

private:
    QTemporaryDir FDir;
};
