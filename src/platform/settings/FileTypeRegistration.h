#pragma once
// The document file types registered the desktop's way, in the user's data folder: a
// shared-MIME-info package for ".mt2", ".mt1" and ".mc2", a desktop entry that opens documents
// and the program's icon. Each file is rewritten only when it is missing or differs; the desktop's
// caches are then brought up to date by their tools when they are installed. Nothing here throws:
// a registration that cannot be written is skipped.
#include <QString>
#include <QStringList>
#include <functional>

struct TFileTypeSources {
    QString MimePackage;       // the shared-MIME-info package to install
    QString DesktopTemplate;   // the desktop entry, "@MT_EXEC@" standing for the program
    QString Icon;              // a 64 x 64 PNG
    QString Program;           // the program file's full path
};

struct TFileTypeResult {
    bool Ok = true;            // every file is in place
    QStringList Written;       // files written by this call (those that were missing or differed)
    QStringList Failed;        // files that could not be written or whose source is missing
};

// Runs a tool with an argument list (no shell); false when it could not be started.
using TToolRunner = std::function<bool(const QString& program, const QStringList& arguments)>;

// dataHome: the user's data folder ($XDG_DATA_HOME); empty takes the standard one.
// runner: empty takes the default runner.
TFileTypeResult RegisterFileTypes(const TFileTypeSources& sources, const QString& dataHome = {},
                                  const TToolRunner& runner = {});

// The Exec= value for a program path: quoted and escaped as desktop entries require; empty when
// the path cannot stand in one (a control character).
QString DesktopExecProgram(const QString& program);

// The runner used when none is given: starts the tools detached, so start-up does not wait for
// them. Tests replace it.
void SetDefaultToolRunner(const TToolRunner& runner);
