/*
 * Turns exceptions that escape from program code into a message box at two levels: around a single
 * command, and around the delivery of every event.
 */
#include "app/LastResort.h"

#include "platform/ui/Dialogs.h"

#include <exception>

namespace {
void ShowFailure(const QString& detail)
{
    // A message box of its own kind, so that a failure inside a dialog still reaches the user.
    Dialogs().MessageBox(detail.isEmpty() ? QStringLiteral("An unexpected error occurred.") : detail,
                         QStringLiteral("Mirtanel 2000"), mbOK, mrOk, miError);
}
}

void RunGuarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        // A what() that is empty ends in the general wording of ShowFailure.
        ShowFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowFailure(QString());
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowFailure(QString());
    }
    // Reached only after a caught exception: the event is reported as not handled.
    return false;
}
