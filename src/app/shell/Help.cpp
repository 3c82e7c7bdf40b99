// The Help menu: the help pages, the tip of the day, the maker's endpoints and the about box.
#include "app/TMainForm.h"

#include "app/ResourcePaths.h"
#include "app/shell/AboutForm.h"
#include "app/shell/TipForm.h"
#include "platform/shell/HelpViewer.h"
#include "platform/shell/LinkOpener.h"
#include "platform/ui/Dialogs.h"
#include "app/shell/HelpState.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

// Supplies the rows of the Help menu with its tool bar button, and runs their commands. Help pages
// share one viewer, made when the first page is asked for. The home page, the mail address and the
// viewer's outside links all leave through OpenEndpoint. The two endpoints may be empty settings,
// so their handlers test for that and UpdateHelpCommands disables their actions.
TControlRows HelpControlRows()
{
    const QString h = QStringLiteral("&Help");
    // F1 is bound on the Contents row alone; the tool bar button runs the same handler and only
    // names the key in its hint, as Qt treats a shortcut held by two active actions as ambiguous.
    return {
        MenuItem(QStringLiteral("Contents"), h, 10, QStringLiteral("&Contents"), &TMainForm::ContentsClick,
                 QKeySequence(Qt::Key_F1)),
        MenuItem(QStringLiteral("TipOfToday"), h, 20, QStringLiteral("Tip Of Today"), &TMainForm::TipOfTodayClick),
        MenuItem(QStringLiteral("GettingStarted"), h, 30, QStringLiteral("Getting Started"), &TMainForm::GettingStartedClick),
        Separator(h, 40),
        MenuItem(QStringLiteral("MirtanelHomepage1"), h, 50, QStringLiteral("Mirtanel Homepage"),
                 &TMainForm::MirtanelHomepage1Click),
        MenuItem(QStringLiteral("ContactUs"), h, 60, QStringLiteral("Contact Us"), &TMainForm::ContactUsClick),
        Separator(h, 70),
        MenuItem(QStringLiteral("About"), h, 80, QStringLiteral("&About..."), &TMainForm::AboutClick,
                 QKeySequence(Qt::CTRL | Qt::Key_F1)),
        BarButton(QStringLiteral("Help"), QStringLiteral("#ToolBar"), 970, QStringLiteral("Help (F1)"),
                  &TMainForm::ContentsClick, QStringLiteral("help-contents")),
    };
}

void TMainForm::ShowHelpPage(const QString& page)
{
    // The folder is looked up only when none is set, and before the viewer is made, which takes it
    // in its constructor.
    if (Help.HelpDir.isEmpty())
        Help.HelpDir = ResourcePath(QStringLiteral("help"));
    if (!Help.Viewer) {
        Help.Viewer = new THelpViewer(Help.HelpDir, this);
        Help.Viewer->setWindowIcon(windowIcon());
        Help.Viewer->OpenExternal = [this](const QUrl& url) { OpenEndpoint(url.toString()); };
    }
    Help.Viewer->ShowPage(page);
}

void TMainForm::OpenEndpoint(const QString& link)
{
    // The endpoints are settings anyone can edit: they pass the same checks as a note's links.
    OpenLinkSafely(link, AppTitle);
}

void TMainForm::ContentsClick() { ShowHelpPage(QStringLiteral("index.html")); }

void TMainForm::GettingStartedClick() { ShowHelpPage(QStringLiteral("getting-started.html")); }

void TMainForm::TipOfTodayClick()
{
    TTipForm form(Help.TipIndex, Help.SupportMail, this);
    form.ShowOnStart->setChecked(ShowTipOnStart);
    // Close takes the check box's state; the close box leaves the setting as it was.
    if (Dialogs().ExecForm(form) == QDialog::Accepted)
        ShowTipOnStart = form.ShowOnStart->isChecked();
}

void TMainForm::MirtanelHomepage1Click()
{
    // The about box reaches this handler too, so disabling the menu action does not replace the
    // test.
    if (!Help.HomePage.isEmpty())
        OpenEndpoint(Help.HomePage);
}

void TMainForm::ContactUsClick()
{
    // The setting holds the bare address; left empty it would open a "mailto:" with no recipient.
    if (!Help.SupportMail.isEmpty())
        OpenEndpoint(QStringLiteral("mailto:") + Help.SupportMail);
}

void TMainForm::AboutClick()
{
    TAboutForm form(Help.HomePage, Help.SupportMail, this);
    // Connected before the box runs, so its buttons work while it is open, through the same
    // handlers as the menu.
    connect(&form, &TAboutForm::HomePageClicked, this, &TMainForm::MirtanelHomepage1Click);
    connect(&form, &TAboutForm::FeedbackClicked, this, &TMainForm::ContactUsClick);
    Dialogs().ExecForm(form);
}

void TMainForm::UpdateHelpCommands()
{
    // Sets one endpoint's action: enabled with its plain text as the tip, or disabled with the
    // hint saying why.
    auto endpoint = [this](const char* name, bool set, const QString& hint) {
        QAction* a = Control(QString::fromLatin1(name));
        if (!a)
            return;
        if (a->isEnabled() != set)
            a->setEnabled(set);
        // With no tool tip of its own an action shows its text.
        const QString shown = set ? a->text().remove(QLatin1Char('&')) : hint;
        // For "Contact Us" with no tip of its own, toolTip() already returns that text and nothing
        // is written. Once a setting is filled in, the empty string removes the old hint.
        if (a->toolTip() != shown)
            a->setToolTip(set ? QString() : hint);
    };
    endpoint("MirtanelHomepage1", !Help.HomePage.isEmpty(), NoHomePageHint);
    endpoint("ContactUs", !Help.SupportMail.isEmpty(), NoSupportMailHint);
    // Qt menus do not show tool tips by default, and the hints of the disabled entries would stay
    // unseen.
    if (QMenu* m = TopMenu(QStringLiteral("&Help")); m && !m->toolTipsVisible())
        m->setToolTipsVisible(true);
}
