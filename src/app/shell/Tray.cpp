// The tray icon: a press on it shows or hides the window; Hide In The Tray Bar hides it. Where the
// desktop has no notification area the window only minimises, and a window hidden into one that
// goes away comes back, so it can always be reached.
#include "app/TMainForm.h"

#include "platform/shell/TrayHost.h"
#include "app/shell/TrayState.h"

#include <QTimer>

TControlRows TrayControlRows()
{
    const QString tools = QStringLiteral("&Tools");
    return {
        Separator(tools, 900),
        MenuItem(QStringLiteral("Tray"), tools, 910, QStringLiteral("Hide In The Tray Bar"), &TMainForm::TrayClick,
                 QKeySequence(Qt::CTRL | Qt::Key_H)),
        Separator(QStringLiteral("#ToolBar"), 950),
        BarButton(QStringLiteral("Tray1"), QStringLiteral("#ToolBar"), 960, QStringLiteral("Tray (Ctrl+H)"),
                  &TMainForm::TrayClick, QStringLiteral("view-hidden")),
    };
}

const QString TrayTip = QStringLiteral("Click here to show or hide Mirtanel.");

void TMainForm::AddTrayIcon()
{
    if (!Tray.Icon) {
        Tray.Icon = new TTrayHost(this);
        Tray.Icon->OnClick = [this] { TrayIconClick(); };
    }
    Tray.Icon->Add(windowIcon(), TrayTip);
}

void TMainForm::RemoveTrayIcon()
{
    if (Tray.Icon)
        Tray.Icon->Remove();
}

bool TMainForm::HideToTray()
{
    // A notification area that came after the start takes the icon now.
    if (Tray.Icon && !Tray.Icon->Shown())
        AddTrayIcon();
    if (Tray.Icon && Tray.Icon->Shown()) {
        hide();
        WatchTray();
        return true;
    }
    showMinimized();
    return false;
}

void TMainForm::WatchTray()
{
    if (!Tray.Watch) {
        Tray.Watch = new QTimer(this);
        Tray.Watch->setInterval(1000);
        connect(Tray.Watch, &QTimer::timeout, this, [this] {
            if (isVisible()) {
                Tray.Watch->stop();
                return;
            }
            if (Tray.Icon && Tray.Icon->Shown())
                return;
            Tray.Watch->stop();
            show();
            raise();
            activateWindow();
        });
    }
    Tray.Watch->start();
}

void TMainForm::TrayClick() { HideToTray(); }

void TMainForm::TrayIconClick()
{
    if (isVisible() && !isMinimized()) {
        hide();
        return;
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
