/*
 * Shows the main window and returns its event loop's exit code.
 */
#include "app/LastResort.h"
#include "app/TMainForm.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    InitApplication();
    const TStartup startup = ParseCommandLine(TApplication::arguments());
    int rc = 0;
    RunGuarded([&] {
        // Local to the lambda, so destroyed before app.
        TMainForm form(startup);
        form.show();
        rc = TApplication::exec();
    });
    return rc == 0 ? 0 : rc;
}
