#include "platform/shell/TrayHost.h"

#include <QSystemTrayIcon>

std::function<bool()> TTrayHost::AvailabilityProbe;

TTrayHost::TTrayHost(QObject* parent) : QObject(parent) {}

TTrayHost::~TTrayHost() { Remove(); }

bool TTrayHost::Available()
{
    return AvailabilityProbe ? AvailabilityProbe() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayHost::Add(const QIcon& icon, const QString& tip)
{
    // While the icon is shown a further Add is ignored, so a new picture or tip needs Remove
    // first.
    if (FShown)
        return;
    if (!Available())
        return;
    if (!FIcon) {
        FIcon = new QSystemTrayIcon(this);
        // Trigger is the left button, Context the right one (no menu is set, so it only reports).
        connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                Clicked();
        });
    }
    FIcon->setIcon(icon);
    FIcon->setToolTip(tip);
    FIcon->show();
    FShown = true;
}

void TTrayHost::Remove()
{
    if (FIcon)
        FIcon->hide();
    FShown = false;
}

// The desktop's notification area can go away after the icon went in (its panel ended).
bool TTrayHost::Shown() const { return FShown && Available(); }
