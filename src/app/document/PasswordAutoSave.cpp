// The File menu's document options: the password, data compression and the auto-save interval.
#include "app/TMainForm.h"

#include "document/PasswordVerifier.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EnterPassword.h"
#include "platform/ui/TTimer.h"

#include <QApplication>

#include <exception>

namespace {
constexpr int MaxPasswordLength = 31;
constexpr int MaxAutoSaveMinutes = 32767;

// A typed password is not kept longer than the command needs it.
void Wipe(QString& text)
{
    text.fill(QChar(0));
    text.clear();
}
} // namespace

TControlRows PasswordAutoSaveRows()
{
    const QString file = QStringLiteral("&File");
    return {
        MenuItem(QStringLiteral("SetPassword"), file, 50, QStringLiteral("Set Password"), &TMainForm::SetPasswordClick),
        MenuItem(QStringLiteral("EnableDataCompression"), file, 60, QStringLiteral("Enable Data Compression"),
                 &TMainForm::EnableDataCompressionClick, {}, true),
        MenuItem(QStringLiteral("SetAutoSaveInterval"), file, 70, QStringLiteral("Set Auto Save Interval"),
                 &TMainForm::SetAutoSaveIntervalClick),
        Separator(QStringLiteral("#ToolBar"), 35),
        BarButton(QStringLiteral("SetPassword1"), QStringLiteral("#ToolBar"), 40, QStringLiteral("Set Password"),
                  &TMainForm::SetPasswordClick, QStringLiteral("object-locked")),
    };
}

void TMainForm::SetPasswordClick()
{
    if (!Doc.PasswordVerifier.isEmpty()) {
        QString old = AskPassword(QStringLiteral("Enter the old password:"));
        const bool matches = PasswordMatches(Doc.PasswordVerifier, old);
        Wipe(old);
        if (!matches) {
            Dialogs().ShowMessage(QStringLiteral("Wrong Password !"));
            return;
        }
    }
    QString fresh = AskPassword(QStringLiteral("Enter a new password:"));
    if (fresh.isEmpty()) {
        // No new password: the old one may go, but only when the user says so.
        if (!Doc.PasswordVerifier.isEmpty() &&
            Dialogs().MessageBox(QStringLiteral("Remove the password of this document?"), AppTitle, mbYesNo, mrNo,
                                 miQuestion) == mrYes) {
            Doc.PasswordVerifier.clear();
            Doc.Modified = true;
            Dialogs().ShowMessage(QStringLiteral("Password Removed."));
        }
        return;
    }
    if (fresh.size() > MaxPasswordLength) {
        Wipe(fresh);
        Dialogs().ShowMessage(QStringLiteral("The new password is too long."));
        return;
    }
    QString confirmation = AskPassword(QStringLiteral("Please confirm the new password:"));
    const bool same = confirmation == fresh;
    Wipe(confirmation);
    if (!same) {
        Wipe(fresh);
        Dialogs().ShowMessage(QStringLiteral("The confirmation doesn't match"));
        return;
    }
    QByteArray verifier;
    try {
        verifier = MakePasswordVerifier(fresh);
    } catch (const std::exception&) {
        Wipe(fresh);
        Dialogs().ShowMessage(QStringLiteral("The password could not be set; the document keeps its old one."));
        return;
    }
    Wipe(fresh);
    Doc.PasswordVerifier = verifier;
    Doc.InvalidateKeptBodies();
    Doc.Modified = true;
    Dialogs().ShowMessage(QStringLiteral("Password Changed."));
}

void TMainForm::EnableDataCompressionClick()
{
    // The next note body written follows; the idle refresh sets the menu check.
    Doc.SetCompressionEnabled(!Doc.CompressionEnabled);
}

void TMainForm::SetAutoSaveIntervalClick()
{
    // Cancel leaves the offered value, which is applied again unchanged.
    QString value = QString::number(Timer->Interval() / 60000);
    Dialogs().InputQuery(AppTitle, QStringLiteral("Set auto save interval(minutes).(0 for no auto storage)"), value);
    bool ok = false;
    const int minutes = value.trimmed().toInt(&ok, 10);
    if (!ok || minutes < 0 || minutes > MaxAutoSaveMinutes) {
        Dialogs().ShowMessage(QStringLiteral("Invalid Input"));
        return;
    }
    Timer->SetInterval(minutes * 60000);
}

bool TMainForm::AutoSaveMayRun() const
{
    // Never inside a load, a save or another long command, nor behind a modal window: the save
    // waits until that has returned.
    return !Busy() && !QApplication::activeModalWidget();
}
