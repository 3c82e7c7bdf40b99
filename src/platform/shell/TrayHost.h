#pragma once
// The window's icon in the desktop's notification area. Where the desktop has none, nothing is
// shown and Shown() is false, so the window is never hidden with no way back; an icon whose
// notification area went away comes back by itself when a new one appears.
#include <QIcon>
#include <QObject>
#include <functional>

class QSystemTrayIcon;

class TTrayHost : public QObject {
    Q_OBJECT
public:
    explicit TTrayHost(QObject* parent = nullptr);
    ~TTrayHost() override;

    // Whether the desktop has a notification area; replaceable in tests.
    static std::function<bool()> AvailabilityProbe;
    static bool Available();

    void Add(const QIcon& icon, const QString& tip);
    void Remove();
    // The icon is in the notification area now (added, and the area is there).
    bool Shown() const;

    // A left or right button press on the icon; other mouse actions do nothing.
    std::function<void()> OnClick;
    // What a press raises (tests call it as the icon would).
    void Clicked() { if (OnClick) OnClick(); }

private:
    QSystemTrayIcon* FIcon = nullptr;
    bool FShown = false;
};
