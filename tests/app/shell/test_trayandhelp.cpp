// The tray icon and its fallback, the tip of the day, the about box and the help window.
#include "../MainFormFixture.h"
#include "OpenerRecorder.h"

#include "app/ResourcePaths.h"
#include "app/shell/AboutForm.h"
#include "app/shell/TipForm.h"
#include "platform/shell/HelpViewer.h"
#include "platform/shell/TrayHost.h"
#include "app/shell/HelpState.h"
#include "app/shell/TrayState.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>
#include <limits>

namespace {
// Sets whether the desktop has a tray for one test.
struct TrayScope {
    // The probe is static and shared by the process, so a scope must be declared before the window
    // that asks it; the window then goes first at the end of the test. The value is captured by
    // copy and stays fixed for the scope's life, and the destructor clears the probe so the next
    // test does not inherit it.
    explicit TrayScope(bool available) { TTrayHost::AvailabilityProbe = [available] { return available; }; }
    ~TrayScope() { TTrayHost::AvailabilityProbe = nullptr; }
};

// Waits until the window is really on screen, since the tray tests check visibility straight
// afterwards. A failed QVERIFY returns from this helper only; it marks the test as failed but does
// not stop the caller.
void ShowForm(MainFormFixture& f)
{
    f.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Form.get()));
}
}

// Covers the ways the window can leave the screen and come back, and the small windows opened from
// the Help menu. Menu entries are triggered by name through Control, dialogs are answered by
// queued callbacks that receive the open form, and OpenerRecorder collects the addresses that
// would go to the desktop. The probe, the recorder and the queued answers must be in place before
// the action that uses them.
class TestTrayAndHelp : public QObject {
    Q_OBJECT
private slots:
    void TrayIconShowsAndHidesTheWindow()
    {
        TrayScope tray(true);
        MainFormFixture f;
        ShowForm(f);
        QVERIFY(f.Form->Tray.Icon && f.Form->Tray.Icon->Shown());
        QCOMPARE(f.Form->Control("Tray")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        f.Form->Control("Tray")->trigger();
        QVERIFY(!f.Form->isVisible());
        // A click on the icon toggles the window: the first brings it back, the next hides it and
        // the third shows it again.
        f.Form->Tray.Icon->Clicked();
        QVERIFY(f.Form->isVisible());
        f.Form->Tray.Icon->Clicked();
        QVERIFY(!f.Form->isVisible());
        f.Form->Tray.Icon->Clicked();
        QVERIFY(f.Form->isVisible());
        // Called directly, so no quit question comes up. The icon must be withdrawn at this point,
        // while the window object still exists.
        f.Form->FormClose();
        QVERIFY(!f.Form->Tray.Icon->Shown());
    }

    // Without a notification area the window is never hidden with no way back: it minimises.
    void WithoutATrayTheWindowOnlyMinimises()
    {
        TrayScope tray(false);
        MainFormFixture f;
        ShowForm(f);
        // The icon object exists even without a tray; it is just not shown.
        QVERIFY(!f.Form->Tray.Icon->Shown());
        f.Form->Control("Tray1")->trigger();
        // Qt still counts a minimised window as visible, so both checks are needed to tell
        // minimised from hidden.
        QVERIFY(f.Form->isVisible());
        QVERIFY(f.Form->isMinimized());
    }

    // The notification area can go away while the program runs (its panel ends or restarts):
    // a window hidden into it comes back, and Hide In The Tray Bar only minimises meanwhile.
    void AWindowIsNeverLeftHiddenWithoutATray()
    {
        bool available = true;
        // Captured by reference, so the test can change the answer while the window runs, which
        // TrayScope cannot do.
        TTrayHost::AvailabilityProbe = [&available] { return available; };
        // Declared after the flag and before the fixture: the window is destroyed first, then the
        // probe is cleared, and only then does the flag it refers to go away.
        struct Reset { ~Reset() { TTrayHost::AvailabilityProbe = nullptr; } } reset;
        MainFormFixture f;
        ShowForm(f);
        f.Form->Control("Tray")->trigger();
        QVERIFY(!f.Form->isVisible());
        // Nothing is triggered after this, so the window has to notice the loss by itself and
        // return within five seconds.
        available = false;
        QTRY_VERIFY_WITH_TIMEOUT(f.Form->isVisible(), 5000);
        QVERIFY(!f.Form->isMinimized());
        f.Form->Control("Tray")->trigger();
        QVERIFY(f.Form->isVisible());
        QVERIFY(f.Form->isMinimized());
        // Back again, the icon takes the window once more.
        f.Form->setWindowState(f.Form->windowState() & ~Qt::WindowMinimized);
        // The tray is asked about again at each hide, so the flag has to change before the action
        // is triggered.
        available = true;
        f.Form->Control("Tray")->trigger();
        QVERIFY(!f.Form->isVisible());
        f.Form->Tray.Icon->Clicked();
        QVERIFY(f.Form->isVisible());
    }

    // A tray that appears after the start (the program started before the desktop's panel) gets
    // the icon when the window is hidden into it.
    void ATrayThatComesLaterTakesTheIcon()
    {
        bool available = false;
        TTrayHost::AvailabilityProbe = [&available] { return available; };
        struct Reset { ~Reset() { TTrayHost::AvailabilityProbe = nullptr; } } reset;
        MainFormFixture f;
        ShowForm(f);
        // The window has already started and found no tray, so its icon is not shown. The hide
        // below has to ask again and not rely on that first answer.
        QVERIFY(!f.Form->Tray.Icon->Shown());
        available = true;
        f.Form->Control("Tray")->trigger();
        QVERIFY(f.Form->Tray.Icon->Shown());
        QVERIFY(!f.Form->isVisible());
        f.Form->Tray.Icon->Clicked();
        QVERIFY(f.Form->isVisible());
    }

    void HideAtStartFollowsTheSameRule_data()
    {
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("autoMinimize");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("minimized");
        // With a tray the window disappears, without one it is minimised, and with AutoMinimize
        // off the request to hide has no effect.
        QTest::newRow("tray") << true << true << false << false;
        QTest::newRow("no tray") << false << true << true << true;
        QTest::newRow("auto minimize off") << true << false << true << false;
    }
    void HideAtStartFollowsTheSameRule()
    {
        QFETCH(bool, trayAvailable);
        QFETCH(bool, autoMinimize);
        QFETCH(bool, visible);
        QFETCH(bool, minimized);
        TrayScope tray(trayAvailable);
        TStartup startup;
        startup.HideAtStart = true;
        MainFormFixture f(startup);
        // Set after construction but before the show. This works because the choice between hiding
        // and the tip is made at the first paint.
        f.Form->AutoMinimize = autoMinimize;
        // On for all rows, so the zero dialogs expected in the hiding rows show that hiding at the
        // start suppresses the tip.
        f.Form->ShowTipOnStart = true;
        if (!autoMinimize)
            f.Dialogs->AnswerForm();   // the tip of the day comes instead
        ShowForm(f);
        // The first paint may come after the window is exposed, so the results are polled and not
        // read at once.
        QTRY_VERIFY(!f.Form->FirstPaintPending());
        QTRY_COMPARE(f.Form->isVisible(), visible);
        QTRY_COMPARE(f.Form->isMinimized(), minimized);
        QTRY_VERIFY(f.Dialogs->AllAnswered());
        QCOMPARE(f.Dialogs->Calls.size(), size_t(autoMinimize ? 0 : 1));
        // Later paints do nothing.
        f.Form->FormPaint();
        // Gives anything queued by the extra paint time to run before the dialogs are counted
        // again.
        QTest::qWait(20);
        QCOMPARE(f.Dialogs->Calls.size(), size_t(autoMinimize ? 0 : 1));
    }

    void TipIndexAtStart_data()
    {
        QTest::addColumn<int>("stored");   // -1: nothing stored
        QTest::addColumn<int>("shown");
        QTest::newRow("first start") << -1 << 0;
        QTest::newRow("after the first") << 0 << 1;
        QTest::newRow("before the last") << 13 << 14;
        // The last index is 14, so the step after it wraps to 0. Values outside the table also
        // give 0 and are not carried round, so 40 does not become some other tip.
        QTest::newRow("after the last") << 14 << 0;
        QTest::newRow("below the table") << -5 << 0;
        QTest::newRow("above the table") << 40 << 0;
        // Adding one to this value would overflow a signed int, so the range has to be checked
        // before the step.
        QTest::newRow("largest number") << std::numeric_limits<int>::max() << 0;
    }
    void TipIndexAtStart()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QCOMPARE(NextTipIndex(stored), shown);
    }

    // Every start shows the tip after the one shown last, round the table, through the settings.
    void TipIndexAcrossRestarts()
    {
        SettingsIsolation settings;   // one settings file for every run
        ScriptedDialogsScope dialogs;
        QList<int> shown;
        // Two runs more than there are tips, so the wrap past the last one is covered.
        for (int run = 0; run < TipCount + 2; ++run) {
            // Built without the fixture so that each new window reads what the one before it left
            // in the shared settings.
            TMainForm form{TStartup{}};
            shown << form.Help.TipIndex;
            if (run == 3) {
                // Stepping on in the dialog moves the next start on as well.
                dialogs->AnswerForm([](QDialog& d) {
                    // The index moves with the button itself, so closing the dialog as rejected
                    // does not undo the step.
                    static_cast<TTipForm&>(d).Next->click();
                    return int(QDialog::Rejected);
                });
                form.TipOfTodayClick();
            }
            // Closing is where the index has to reach the settings for the next run, so it is
            // called before the window is destroyed.
            form.FormClose();
        }
        QVERIFY(dialogs->Failures.isEmpty());
        QList<int> expected;
        // Runs 0 to 3 show tips 0 to 3. In run 3 the dialog steps on to 4, so run 4 shows 5, run
        // 13 shows 14, and run 14 gives 15 % 15, which is 0.
        for (int run = 0; run < TipCount + 2; ++run)
            expected << (run <= 3 ? run : (run + 1) % TipCount);
        QCOMPARE(shown, expected);
    }

    void TipTexts()
    {
        QCOMPARE(TipText(0, {}), QStringLiteral("See Getting Started part of the help file to get started."));
        QCOMPARE(TipText(14, QStringLiteral("help@example.org")),
                 QStringLiteral("Any suggestion or bug-report are welcome to help@example.org"));
        // No address set: the sentence still ends.
        QCOMPARE(TipText(14, {}), QStringLiteral("Any suggestion or bug-report are welcome."));
        // If two tips had the same text, removing duplicates would leave fewer entries than
        // TipCount.
        QStringList all;
        for (int i = 0; i < TipCount; ++i)
            all << TipText(i, {});
        all.removeDuplicates();
        QCOMPARE(all.size(), TipCount);
    }

    void TipDialogStepsRoundTheTable()
    {
        MainFormFixture f;
        f.Form->Help.TipIndex = 14;
        f.Form->ShowTipOnStart = true;
        QStringList seen;
        // The callback runs when the dialog opens, so the texts are collected during the trigger
        // below and compared after it has returned.
        f.Dialogs->AnswerForm([&](QDialog& d) {
            auto& tip = static_cast<TTipForm&>(d);
            seen << tip.Tips->toPlainText();
            tip.Next->click();                  // past the last: the first
            seen << tip.Tips->toPlainText();
            tip.Last->click();                  // before the first: the last
            tip.Last->click();
            seen << tip.Tips->toPlainText();
            return int(QDialog::Rejected);      // the close box
        });
        f.Form->Control("TipOfToday")->trigger();
        // From 14, Next wraps to 0. Last then steps back to 14 and once more to 13, which is the
        // text seen third.
        QCOMPARE(seen, QStringList({TipText(14, {}), TipText(0, {}), TipText(13, {})}));
        QCOMPARE(f.Form->Help.TipIndex, 13);
        // The close box leaves the start-up setting alone; only the Close button takes over the
        // check box.
        QVERIFY(f.Form->ShowTipOnStart);

        // Opening it again shows the same tip; Close takes the check box.
        f.Dialogs->AnswerForm([&](QDialog& d) {
            auto& tip = static_cast<TTipForm&>(d);
            seen << tip.Tips->toPlainText();
            // QVERIFY cannot be used in a callback that returns a value. Leaving early keeps
            // ShowTipOnStart set, and the check after the dialog then fails.
            if (!tip.ShowOnStart->isChecked())
                return int(QDialog::Rejected);
            tip.ShowOnStart->setChecked(false);
            tip.CloseBtn->click();
            return tip.result();
        });
        f.Form->TipOfTodayClick();
        QCOMPARE(seen.last(), TipText(13, {}));
        QVERIFY(!f.Form->ShowTipOnStart);
        QCOMPARE(f.Dialogs->Calls.back().Caption, QStringLiteral("Tip Of Today"));
    }

    void EndpointsAreDisabledWhileUnset()
    {
        MainFormFixture f;
        OpenerRecorder opener;
        // The enabled state and the hints of these actions are refreshed in the idle pass, so one
        // has to run before they are read, and another after the addresses change.
        f.Idle();
        QAction* home = f.Form->Control("MirtanelHomepage1");
        QAction* mail = f.Form->Control("ContactUs");
        QVERIFY(!home->isEnabled());
        QVERIFY(!mail->isEnabled());
        QCOMPARE(home->toolTip(), NoHomePageHint);
        QCOMPARE(mail->toolTip(), NoSupportMailHint);
        f.Dialogs->AnswerForm([](QDialog& d) {
            auto& about = static_cast<TAboutForm&>(d);
            if (about.HomePage->isEnabled() || about.Feedback->isEnabled() || about.HomePage->toolTip() != NoHomePageHint)
                return 99;
            return int(QDialog::Accepted);
        });
        f.Form->Control("About")->trigger();
        QVERIFY(f.Dialogs->AllAnswered());

        f.Form->Help.HomePage = QStringLiteral("https://example.org/mirtanel");
        f.Form->Help.SupportMail = QStringLiteral("support@example.org");
        f.Idle();
        QVERIFY(home->isEnabled());
        QVERIFY(mail->isEnabled());
        QCOMPARE(home->toolTip(), QStringLiteral("Mirtanel Homepage"));
        home->trigger();
        mail->trigger();
        f.Dialogs->AnswerForm([](QDialog& d) {
            auto& about = static_cast<TAboutForm&>(d);
            about.HomePage->click();
            about.Feedback->click();
            return int(QDialog::Accepted);
        });
        f.Form->AboutClick();
        // The support address is set without a scheme, and "mailto:" is added when it is opened.
        const QList<QUrl> expected = {QUrl("https://example.org/mirtanel"), QUrl("mailto:support@example.org")};
        // The pair appears twice, first from the menu and then from the about box, in the order of
        // the clicks.
        QCOMPARE(opener.Opened, expected + expected);
    }

    // The endpoints are settings: they pass the same checks as a note's links. A program named
    // as the home page is never handed to the desktop, from the menu or from the about box.
    void EndpointsPassTheLinkChecks()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("run.sh"));
        {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho hi\n");
            f.close();
            // The execute permission is set so that the file really is a program and not just a
            // text file with a script's name.
            QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
        }
        MainFormFixture f;
        OpenerRecorder opener;
        f.Form->Help.HomePage = QUrl::fromLocalFile(script).toString();
        f.Form->Help.SupportMail = QStringLiteral("x@example.org");
        f.Idle();
        f.Dialogs->Answer(mrOk);
        f.Form->Control("MirtanelHomepage1")->trigger();
        // The about box opens first and the refusal comes up over it, so the form's answer is
        // queued before the OK for the message.
        f.Dialogs->AnswerForm([](QDialog& d) {
            static_cast<TAboutForm&>(d).HomePage->click();
            return int(QDialog::Accepted);
        });
        f.Dialogs->Answer(mrOk);
        f.Form->AboutClick();
        QVERIFY(opener.Opened.isEmpty());
        QVERIFY(f.Dialogs->AllAnswered());
        // The about box is recorded among the calls too, so only message boxes are collected: one
        // refusal from the menu and one from the about box.
        QStringList refusals;
        for (const auto& c : f.Dialogs->Calls)
            if (c.Kind == QLatin1String("MessageBox"))
                refusals << c.Text;
        const QString refusal = QStringLiteral("The link points to a program or script, which is never run from a link:\n") + script;
        QCOMPARE(refusals, (QStringList{refusal, refusal}));

        // This address names no file; it is refused for its scheme, with a different message.
        f.Form->Help.HomePage = QStringLiteral("javascript:alert(1)");
        f.Dialogs->Answer(mrOk);
        f.Form->Control("MirtanelHomepage1")->trigger();
        QVERIFY(opener.Opened.isEmpty());
        QCOMPARE(f.Dialogs->Calls.back().Text, QStringLiteral("Links of this kind are not opened: javascript:alert(1)"));
    }

    // The about box shows the program's icon above its name, as the application's icon.
    void AboutBoxShowsTheProgramIcon()
    {
        // Runs before the window is made, so that the application's icon is set by the time the
        // about box is built.
        InitApplication();
        MainFormFixture f;
        bool shown = false;
        f.Dialogs->AnswerForm([&](QDialog& d) {
            // The icon is recognised by its width: a label with a pixmap 48 pixels wide is enough.
            for (const QLabel* label : d.findChildren<QLabel*>())
                if (!label->pixmap().isNull() && label->pixmap().width() == 48)
                    shown = true;
            return int(QDialog::Accepted);
        });
        f.Form->AboutClick();
        QVERIFY(shown);
    }

    void HelpWindowHasContentsBackAndForward()
    {
        MainFormFixture f;
        QVERIFY(f.Form->Control("Help"));
        f.Form->Control("Contents")->trigger();
        // Read after the trigger, because opening the contents is what brings the viewer up. The
        // same pointer is used to the end, so later help commands must reuse this window and its
        // page history.
        THelpViewer* viewer = f.Form->Help.Viewer;
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("index.html"));
        QVERIFY(viewer->Browser->toPlainText().contains("Getting Started"));
        f.Form->Control("GettingStarted")->trigger();
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("getting-started.html"));
        QVERIFY(viewer->Browser->toPlainText().contains("Guide.MT2"));   // the page leads to the guide
        QVERIFY(viewer->BackAction->isEnabled());
        viewer->BackAction->trigger();
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("index.html"));
        QVERIFY(viewer->ForwardAction->isEnabled());
        viewer->ForwardAction->trigger();
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("getting-started.html"));
        viewer->ContentsAction->trigger();
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("index.html"));
        // A link to another page opens it here.
        emit viewer->Browser->anchorClicked(QUrl(QStringLiteral("file-menu.html")));
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("file-menu.html"));
        // Web links go to the desktop; files outside the help folder are not opened at all.
        OpenerRecorder opener;
        // Emitting the signal stands in for a click on a link, so the page does not need to
        // contain these addresses.
        emit viewer->Browser->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
        emit viewer->Browser->anchorClicked(QUrl::fromLocalFile(QStringLiteral("/etc/passwd")));
        // A relative link that climbs out of the help folder must be refused just like an absolute
        // file address.
        emit viewer->Browser->anchorClicked(QUrl(QStringLiteral("../../etc/passwd")));
        QCOMPARE(opener.Opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))});
        // A refused or external link also leaves the current page where it was.
        QCOMPARE(viewer->CurrentPage(), QStringLiteral("file-menu.html"));
    }

    void MissingHelpPageIsReportedInTheWindow()
    {
        // The folder does not exist, so no page can be loaded. The message has to appear in the
        // browser itself, as no dialog script is set up here.
        THelpViewer viewer(QDir::tempPath() + QStringLiteral("/no-such-help-folder"));
        viewer.ShowPage(QStringLiteral("index.html"));
        QVERIFY(viewer.Browser->toPlainText().contains("cannot be found"));
    }

    // Every link between the help pages leads to a page that exists, and every menu has its page.
    void HelpPagesLinkToPagesThatExist()
    {
        const QDir dir(ResourcePath(QStringLiteral("help")));
        // Lists bare file names of this one folder, so a link has to name a page beside it; a
        // target with a subfolder in it would count as missing.
        const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(pages.contains("index.html"));
        QVERIFY(pages.contains("getting-started.html"));
        for (const char* menu : {"file", "tree", "note", "view", "format", "bookmark", "search", "tools", "help"})
            QVERIFY2(pages.contains(QStringLiteral("%1-menu.html").arg(menu)), menu);
        // Captures the page name and drops the anchor: "file-menu.html#open" gives
        // "file-menu.html". A colon is not allowed in the name, which leaves out web addresses,
        // and at least one character is needed, which leaves out links within the same page such
        // as "#top".
        const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
        for (const QString& page : pages) {
            QFile file(dir.filePath(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            QVERIFY2(html.contains("<title>"), qPrintable(page));
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                // The message names both the page and the target, so a broken link can be found
                // from the test output alone.
                QVERIFY2(pages.contains(target), qPrintable(page + " links to a missing " + target));
            }
        }
    }
};

QTEST_MAIN(TestTrayAndHelp)
#include "test_trayandhelp.moc"
