#pragma once
// Exceptions stop at the command that raised them; the application's notify catches the rest.
#include <QApplication>
#include <QString>
#include <functional>

// Runs a command; an exception it lets out is shown as a message and goes no further.
void RunGuarded(const std::function<void()>& command);

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
