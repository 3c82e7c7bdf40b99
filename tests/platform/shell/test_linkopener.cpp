// Other links than note links: what goes to the desktop, what is asked first, what never runs.
#include "OpenerRecorder.h"
#include "platform/shell/LinkOpener.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Feeds links to ClassifyLink, which only sorts them, and to OpenLinkSafely, which may ask, refuse
// or hand over. Scripted dialogs and a recording opener take the place of message boxes and the
// desktop, and have to be in place before the call. An answer is queued before each call that is
// expected to show a dialog; afterwards the recorded dialogs and URLs tell what happened. Files
// that a link should reach are created in a temporary folder.
QString Write(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    f.close();
    // The execute bit is added to the permissions the file already has, so it stays readable for
    // the content checks.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}
} // namespace

class TestLinkOpener : public QObject {
    Q_OBJECT
private slots:
    void Classification_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("result"); // URL for web links, path for files
        // The kinds travel through the table as int, so the enum needs no registration with Qt's
        // meta types.
        const int web = int(TLinkKind::Web), file = int(TLinkKind::LocalFile), refused = int(TLinkKind::Refused);
        QTest::newRow("http") << "http://example.org/x?y=1" << web << "http://example.org/x?y=1";
        // Schemes are compared without regard to case, and QUrl gives them back in lower case.
        QTest::newRow("https upper-case scheme") << "HTTPS://example.org/" << web << "https://example.org/";
        QTest::newRow("ftp") << "ftp://ftp.example.org/pub" << web << "ftp://ftp.example.org/pub";
        QTest::newRow("mailto") << "mailto:someone@example.org" << web << "mailto:someone@example.org";
        QTest::newRow("news") << "news:comp.lang.c" << web << "news:comp.lang.c";
        QTest::newRow("www") << "www.example.org" << web << "http://www.example.org";
        QTest::newRow("file url") << "file:///tmp/a%20b.txt" << file << "/tmp/a b.txt";
        // The host localhost means this machine, as an empty host does; any other host is refused
        // two rows below.
        QTest::newRow("file url, localhost") << "file://localhost/tmp/x" << file << "/tmp/x";
        // The path is cleaned of its ".." step, so a question about it would name the real target.
        QTest::newRow("absolute path") << "/tmp/../tmp/notes.pdf" << file << "/tmp/notes.pdf";
        QTest::newRow("file url of another host") << "file://server/share/x" << refused << "";
        QTest::newRow("relative file url") << "file:notes.txt" << refused << "";
        // Read without regard to case this is a file URL, but its path is not absolute, so it is
        // refused like the relative one above.
        QTest::newRow("note link prefix in capitals") << "FILE:HERE12.3" << refused << "";
        QTest::newRow("relative path") << "notes/today.txt" << refused << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << refused << "";
        QTest::newRow("shell-like scheme") << "vbscript:run" << refused << "";
        QTest::newRow("empty") << "" << refused << "";
    }
    void Classification()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, result);
        const TClassifiedLink link = ClassifyLink(text);
        QCOMPARE(int(link.Kind), kind);
        // The result column means something different for each kind, so only the matching field is
        // compared. A refused link has neither and must carry a reason instead.
        if (link.Kind == TLinkKind::Web)
            QCOMPARE(link.Url.toString(), result);
        if (link.Kind == TLinkKind::LocalFile)
            QCOMPARE(link.Path, result);
        if (link.Kind == TLinkKind::Refused)
            QVERIFY(!link.Reason.isEmpty());
    }

    void WebLinksOpenWithoutAQuestion()
    {
        ScriptedDialogsScope dialogs;
        OpenerRecorder opener;
        QVERIFY(OpenLinkSafely(QStringLiteral("mailto:someone@example.org"), QStringLiteral("T")));
        QCOMPARE(opener.Opened, QList<QUrl>{QUrl(QStringLiteral("mailto:someone@example.org"))});
        // No answer was queued either: a web link goes straight to the opener.
        QVERIFY(dialogs->Calls.empty());
    }

    void FilesAreOpenedOnlyAfterTheQuestion()
    {
        QTemporaryDir dir;
        const QString doc = Write(dir.filePath("report.txt"), "just text\n");
        ScriptedDialogsScope dialogs;
        OpenerRecorder opener;

        // The first round answers No: the question is shown, but the opener must not be reached.
        dialogs->Answer(mrNo);
        QVERIFY(!OpenLinkSafely(QUrl::fromLocalFile(doc).toString(), QStringLiteral("T")));
        QVERIFY(opener.Opened.isEmpty());
        QCOMPARE(dialogs->Calls.size(), size_t(1));
        QVERIFY2(dialogs->Calls[0].Text.contains(doc), "the question shows the full path");
        // With No as the default button, pressing Enter without reading does not open the file.
        QCOMPARE(dialogs->Calls[0].DefaultButton, int(mrNo));

        dialogs->Answer(mrYes);
        // The first round passed a file URL, this one the bare path; both forms lead to the same
        // question and the same URL.
        QVERIFY(OpenLinkSafely(doc, QStringLiteral("T")));
        QCOMPARE(opener.Opened, QList<QUrl>{QUrl::fromLocalFile(doc)});
    }

    void ProgramsAndScriptsAreNeverRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        // Each row has one sign of a program: the permission bit, the name, or the first bytes. A
        // single one is enough for a refusal, so the bytes here are harmless and the other rows
        // lack the bit.
        QTest::newRow("executable bit") << "tool" << QByteArray("anything") << true;
        QTest::newRow("shell script by name") << "run.sh" << QByteArray("echo hi\n") << false;
        QTest::newRow("script by content, harmless name") << "notes.txt" << QByteArray("#!/bin/sh\nrm -rf ~\n") << false;
        QTest::newRow("desktop entry") << "app.desktop"
                                       << QByteArray("[Desktop Entry]\nType=Application\nExec=xterm\n") << false;
        // The literal is split because E is a hex digit and would be taken into the \x7f escape.
        // The length 18 is given because the data contains zero bytes, at which a plain C string
        // would end.
        QTest::newRow("ELF binary") << "data.bin" << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0", 18) << false;
    }
    void ProgramsAndScriptsAreNeverRun()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QTemporaryDir dir;
        const QString path = Write(dir.filePath(name), bytes, executable);
        ScriptedDialogsScope dialogs;
        OpenerRecorder opener;
        // Answers the message box that carries the refusal; it does not give consent to open
        // anything.
        dialogs->Answer(mrOk);
        QVERIFY(!OpenLinkSafely(path, QStringLiteral("T")));
        QVERIFY(opener.Opened.isEmpty());
        QCOMPARE(dialogs->Calls.size(), size_t(1));
        QCOMPARE(dialogs->Calls[0].Buttons, int(mbOK)); // a refusal, never a question
    }

    void RefusedAndMissingTargetsSaySoAndOpenNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown scheme") << "javascript:alert(1)";
        QTest::newRow("relative path") << "some/file.txt";
        // An absolute path is classified as a local file without looking at the disk, so this one
        // is turned down later, by OpenLinkSafely itself.
        QTest::newRow("missing file") << "/nonexistent/folder/file.txt";
    }
    void RefusedAndMissingTargetsSaySoAndOpenNothing()
    {
        QFETCH(QString, text);
        ScriptedDialogsScope dialogs;
        OpenerRecorder opener;
        dialogs->Answer(mrOk);
        QVERIFY(!OpenLinkSafely(text, QStringLiteral("T")));
        QVERIFY(opener.Opened.isEmpty());
        QCOMPARE(dialogs->Calls.size(), size_t(1));
        // The caption is the second argument of OpenLinkSafely, passed through to the message.
        QCOMPARE(dialogs->Calls[0].Caption, QStringLiteral("T"));
    }

    // The desktop gets a link as one argument of a command line, which the system bounds: a
    // longer one is refused with a message, not handed over to fail unseen.
    void LinkTooLongToHandOverSaysSo()
    {
        ScriptedDialogsScope dialogs;
        OpenerRecorder opener;
        const QString at = QStringLiteral("https://example.org/?q=");
        // Padded to exactly the limit: the prefix has 23 characters, and all of the text is ASCII,
        // so characters and bytes count the same.
        const QString fits = at + QString(MaxHandedLinkBytes - at.size(), QLatin1Char('a'));
        QVERIFY(OpenLinkSafely(fits, QStringLiteral("T")));
        QCOMPARE(opener.Opened.size(), 1);
        QVERIFY(dialogs->Calls.empty());

        dialogs->Answer(mrOk);
        // One byte over the limit. The count of opened links stays at 1 from the call before, and
        // the first dialog appears.
        QVERIFY(!OpenLinkSafely(fits + QLatin1Char('a'), QStringLiteral("T")));
        QCOMPARE(opener.Opened.size(), 1);
        QCOMPARE(dialogs->Calls.size(), size_t(1));
        QCOMPARE(dialogs->Calls[0].Text, QStringLiteral("The link is too long to be opened."));
        QCOMPARE(dialogs->Calls[0].Caption, QStringLiteral("T"));
    }

    void DesktopThatCannotOpenTheLinkIsReported()
    {
        ScriptedDialogsScope dialogs;
        // Stands for a desktop that takes the call but reports failure.
        const TDesktopOpener previous = SetDesktopOpener([](const QUrl&) { return false; });
        dialogs->Answer(mrOk);
        const bool opened = OpenLinkSafely(QStringLiteral("https://example.org/"), QStringLiteral("T"));
        // Put back before the first check, because a failing QVERIFY leaves the function at once
        // and later tests would inherit the failing opener. The result is kept in a variable for
        // that reason.
        SetDesktopOpener(previous);
        QVERIFY(!opened);
        QCOMPARE(dialogs->Calls.size(), size_t(1));
        QCOMPARE(dialogs->Calls[0].Text, QStringLiteral("The desktop could not open the link:\nhttps://example.org/"));
    }

    // A refused link is quoted in its message, shortened: a note's link may be of any length.
    void RefusalQuotesTheLinkShortened()
    {
        const QString text = QStringLiteral("javascript:") + QString(100000, QLatin1Char('x'));
        const TClassifiedLink link = ClassifyLink(text);
        QCOMPARE(int(link.Kind), int(TLinkKind::Refused));
        QVERIFY(link.Reason.startsWith(QStringLiteral("Links of this kind are not opened: javascript:xxx")));
        // The link alone has 100011 characters, so a reason below 300, its own sentence included,
        // can hold only the beginning.
        QVERIFY(link.Reason.size() < 300);
    }
};

QTEST_MAIN(TestLinkOpener)
#include "test_linkopener.moc"
