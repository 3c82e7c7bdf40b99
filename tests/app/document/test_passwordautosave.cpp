// The document password, data compression and the auto-save of the File menu.
#include "../MainFormFixture.h"

#include "document/PasswordVerifier.h"
#include "platform/ui/TTimer.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Lists the dialog texts in the order asked, without their kind, which is enough to tell the
// password prompts and messages apart.
QStringList Texts(const ScriptedDialogs& d)
{
    QStringList t;
    for (const auto& c : d.Calls)
        t << c.Text;
    return t;
}

// Opens path in a second window, answering its password prompt; true when it opened. A
// refused answer gets its message.
bool Reopens(ScriptedDialogs& dialogs, const QString& path, const QString& answer, bool refused = false)
{
    dialogs.AnswerPassword(answer);
    if (refused)
        dialogs.AnswerOk();
    TMainForm w(TStartup{path, false});
    return w.Doc.DocumentName == path && dialogs.AllAnswered();
}

} // namespace

class TestPasswordAutoSave : public QObject {
    Q_OBJECT
private slots:
    void SetChangeAndRemoveThePassword()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("locked.mt2");
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.Doc.DocumentName = path;

        // A document without a password asks no old one; capitals are stored in lower case.
        f.Dialogs->AnswerPassword("Tulip").AnswerPassword("TULIP").AnswerOk();
        w.SetPasswordClick();
        QCOMPARE(Texts(*f.Dialogs), (QStringList{"Enter a new password:", "Please confirm the new password:", "Password Changed."}));
        QVERIFY(w.Doc.Modified);
        QVERIFY(PasswordMatches(w.Doc.PasswordVerifier, "tulip"));
        QVERIFY(w.SaveDocument(path));
        QVERIFY(Reopens(*f.Dialogs, path, "TuLiP"));
        QVERIFY(!Reopens(*f.Dialogs, path, "rose", true));

        // Changing asks the old one first.
        f.Dialogs->Calls.clear();
        f.Dialogs->AnswerPassword("tulip").AnswerPassword("rose").AnswerPassword("rose").AnswerOk();
        w.SetPasswordClick();
        QCOMPARE(Texts(*f.Dialogs), (QStringList{"Enter the old password:", "Enter a new password:",
                                                 "Please confirm the new password:", "Password Changed."}));
        QVERIFY(w.SaveDocument(path));
        QVERIFY(Reopens(*f.Dialogs, path, "rose"));
        QVERIFY(!Reopens(*f.Dialogs, path, "tulip", true));

        // No new password, and a yes to the question: the document opens without one.
        f.Dialogs->Calls.clear();
        f.Dialogs->AnswerPassword("rose").AnswerPassword("").Answer(mrYes).AnswerOk();
        w.SetPasswordClick();
        QCOMPARE(f.Dialogs->Calls.at(2).DefaultButton, int(mrNo));
        QVERIFY(w.Doc.PasswordVerifier.isEmpty());
        QVERIFY(w.SaveDocument(path));
        f.Dialogs->Calls.clear();
        {
            TMainForm again(TStartup{path, false});
            QCOMPARE(again.Doc.DocumentName, path);
            QVERIFY(f.Dialogs->Calls.empty());   // no password asked
        }
        QVERIFY(f.Dialogs->AllAnswered());
        QVERIFY2(f.Dialogs->Failures.isEmpty(), qPrintable(f.Dialogs->Failures.join("; ")));
    }

    // Each refusal ends the command with its message and changes nothing.
    void RefusedPasswords_data()
    {
        QTest::addColumn<QStringList>("answers");   // the prompts' answers, in order
        QTest::addColumn<int>("question");          // answer to the removal question; 0: none asked
        QTest::addColumn<QString>("message");       // "" when none is shown
        QTest::newRow("wrong old") << QStringList{"lily"} << 0 << "Wrong Password !";
        QTest::newRow("old prompt closed") << QStringList{""} << 0 << "Wrong Password !";
        QTest::newRow("new cancelled, kept") << QStringList{"tulip", ""} << int(mrNo) << "";
        QTest::newRow("too long") << QStringList{"tulip", QString(32, 'x')} << 0 << "The new password is too long.";
        QTest::newRow("confirmation differs") << QStringList{"tulip", "rose", "roses"} << 0
                                              << "The confirmation doesn't match";
        QTest::newRow("confirmation cancelled") << QStringList{"tulip", "rose", ""} << 0
                                                << "The confirmation doesn't match";
    }
    void RefusedPasswords()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, question);
        QFETCH(QString, message);
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.Doc.PasswordVerifier = MakePasswordVerifier("tulip");
        const QByteArray before = w.Doc.PasswordVerifier;
        for (const QString& a : answers)
            f.Dialogs->AnswerPassword(a);
        if (question)
            f.Dialogs->Answer(question);
        if (!message.isEmpty())
            f.Dialogs->AnswerOk();
        w.SetPasswordClick();
        QCOMPARE(w.Doc.PasswordVerifier, before);
        QVERIFY(!w.Doc.Modified);
        QVERIFY(f.Dialogs->AllAnswered());
        QVERIFY2(f.Dialogs->Failures.isEmpty(), qPrintable(f.Dialogs->Failures.join("; ")));
        if (!message.isEmpty())
            QCOMPARE(f.Dialogs->Calls.back().Text, message);
    }

    void PasswordOf31CharactersIsAccepted()
    {
        MainFormFixture f;
        const QString p(31, 'k');
        f.Dialogs->AnswerPassword(p).AnswerPassword(p).AnswerOk();
        f.Form->SetPasswordClick();
        QVERIFY(PasswordMatches(f.Form->Doc.PasswordVerifier, p));
        // A new document has no password again.
        f.Form->NewDocument();
        QVERIFY(f.Form->Doc.PasswordVerifier.isEmpty());
    }

    void AutoSaveInterval_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("interval");   // -1: "Invalid Input", unchanged
        QTest::newRow("zero") << true << "0" << 0;
        QTest::newRow("one") << true << "1" << 60000;
        QTest::newRow("largest") << true << "32767" << 32767 * 60000;
        QTest::newRow("too large") << true << "32768" << -1;
        QTest::newRow("negative") << true << "-1" << -1;
        QTest::newRow("empty") << true << "" << -1;
        QTest::newRow("text") << true << "ten" << -1;
        QTest::newRow("fraction") << true << "2.5" << -1;
        QTest::newRow("cancelled") << false << "" << 10 * 60000;
    }
    void AutoSaveInterval()
    {
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        QFETCH(int, interval);
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.Timer->SetInterval(10 * 60000 + 30000);   // offered in whole minutes
        f.Dialogs->AnswerInput(ok, answer);
        if (interval < 0)
            f.Dialogs->AnswerOk();
        w.SetAutoSaveIntervalClick();
        QCOMPARE(f.Dialogs->Calls.at(0).Text, QStringLiteral("Set auto save interval(minutes).(0 for no auto storage)"));
        QCOMPARE(f.Dialogs->Calls.at(0).Caption, QStringLiteral("Mirtanel 2000"));
        if (interval < 0) {
            QCOMPARE(f.Dialogs->Calls.at(1).Text, QStringLiteral("Invalid Input"));
            QCOMPARE(w.Timer->Interval(), 10 * 60000 + 30000);
        } else {
            QCOMPARE(w.Timer->Interval(), interval);
        }
        QVERIFY(!w.Doc.Modified);
        QVERIFY(f.Dialogs->AllAnswered());
    }

    void DataCompressionToggles()
    {
        MainFormFixture f;
        TMainForm& w = *f.Form;
        QAction* item = w.Control("EnableDataCompression");
        QVERIFY(item->isChecked());
        item->trigger();
        f.Idle();
        QVERIFY(!w.Doc.CompressionEnabled);
        QVERIFY(!item->isChecked());
        item->trigger();
        f.Idle();
        QVERIFY(w.Doc.CompressionEnabled);
        QVERIFY(item->isChecked());
    }

    void FileMenuPlacesTheCommands()
    {
        MainFormFixture f;
        QStringList names;
        // A separator without a name is listed as "-", which makes its place visible in the
        // comparison. One that has an object name is listed by that name.
        for (QAction* a : f.Form->TopMenu("&File")->actions())
            names << (a->isSeparator() && a->objectName().isEmpty() ? QStringLiteral("-") : a->objectName());
        const int at = names.indexOf("SaveAs");
        QCOMPARE(names.mid(at, 6), (QStringList{"SaveAs", "-", "SetPassword", "EnableDataCompression",
                                                "SetAutoSaveInterval", "RecentFiles"}));
        QVERIFY(f.Form->Control("SetPassword1"));
        QCOMPARE(f.Form->Control("SetPassword1")->toolTip(), QStringLiteral("Set Password"));
    }

    // A due auto-save saves a modified, named document at the next idle pass.
    void AutoSaveSavesANamedDocument()
    {
        QTemporaryDir dir;
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.Doc.DocumentName = dir.filePath("auto.mt2");
        w.Doc.Modified = true;
        f.Idle();
        QVERIFY(w.Timer->Enabled());
        w.TimerTimer();
        QVERIFY(!w.Timer->Enabled());
        f.Idle();
        QVERIFY(!w.Doc.Modified);
        QVERIFY(QFileInfo::exists(w.Doc.DocumentName));
        QVERIFY(!w.AutoSaveDue());
        QVERIFY(f.Dialogs->Calls.empty());
    }

    // While a modal window is open the due save waits; it runs once the window has closed.
    void AutoSaveWaitsBehindAModalDialog()
    {
        QTemporaryDir dir;
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.show();
        w.Doc.DocumentName = dir.filePath("held.mt2");
        w.Doc.Modified = true;
        f.Idle();

        QDialog dialog(&w);
        bool savedInside = true;
        QTimer::singleShot(0, &dialog, [&] {
            w.TimerTimer();
            QVERIFY(w.AutoSaveDue());
            f.Idle();                       // a pass inside the dialog's loop
            QCoreApplication::processEvents();
            savedInside = !w.Doc.Modified || QFileInfo::exists(w.Doc.DocumentName);
            dialog.accept();
        });
        dialog.exec();
        QVERIFY(!savedInside);
        QVERIFY(w.AutoSaveDue());
        f.Idle();
        QVERIFY(!w.AutoSaveDue());
        QVERIFY(!w.Doc.Modified);
        QVERIFY(QFileInfo::exists(w.Doc.DocumentName));
    }

    // An auto-save of an "Untitled" document asks for a name; cancelled, it comes again later.
    void AutoSaveOfUntitledAsksForAName()
    {
        MainFormFixture f;
        TMainForm& w = *f.Form;
        w.Doc.Modified = true;
        f.Idle();
        w.TimerTimer();
        f.Dialogs->AnswerFile(QString());
        f.Idle();
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        QCOMPARE(f.Dialogs->Calls.at(0).Text, QStringLiteral("Save To File"));
        QVERIFY(w.Doc.Modified);
        QVERIFY(w.Timer->Enabled());   // the next attempt one interval later
    }

    // However long the auto-save's dialog stays open (a Save As cancelled at last, an error
    // message left on screen), the next attempt is one full interval after it has closed.
    void NextAutoSaveIsOneIntervalAfterItsDialogCloses_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("untitled, Save As cancelled") << false;
        QTest::newRow("named, error message") << true;
    }
    void NextAutoSaveIsOneIntervalAfterItsDialogCloses()
    {
        QFETCH(bool, named);
        QTemporaryDir dir;
        MainFormFixture f;
        TMainForm& w = *f.Form;
        if (named)
            w.Doc.DocumentName = dir.filePath("no/such/folder/doc.mt2");
        w.Doc.Modified = true;
        w.Timer->SetInterval(50);
        f.Idle();
        w.TimerTimer();
        if (named)
            f.Dialogs->AnswerOk();
        else
            f.Dialogs->AnswerFile(QString());
        bool runningInside = true;
        f.Dialogs->WhileOpen = [&] {
            f.Idle();                     // a pass inside the dialog's loop
            runningInside = w.Timer->Running();
            QTest::qWait(250);            // open for several intervals, timers and passes running
        };
        f.Idle();                         // the due save, with its dialog
        f.Dialogs->WhileOpen = {};
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        QCOMPARE(f.Dialogs->Calls.at(0).Text, named ? QStringLiteral("Error when saving file") : QStringLiteral("Save To File"));
        QVERIFY(!runningInside);
        QVERIFY(!w.AutoSaveDue());      // nothing came due while it was open
        QVERIFY(w.Doc.Modified);
        QVERIFY(w.Timer->Running());      // the countdown starts now
        f.Idle();
        QCOMPARE(f.Dialogs->Calls.size(), size_t(1));
        QVERIFY(f.Dialogs->Failures.isEmpty());
    }
};

QTEST_MAIN(TestPasswordAutoSave)
#include "test_passwordautosave.moc"
