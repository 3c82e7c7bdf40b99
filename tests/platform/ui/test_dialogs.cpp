/*
 * Exercises what Dialogs() returns in two settings: the Qt dialogs, selected by
 * SetDialogs(nullptr), and a queue of scripted answers that a ScriptedDialogsScope puts in place.
 * A Qt dialog blocks its caller in a nested event loop, so a test queues a zero-delay timer first;
 * it finds the active modal widget, notes what is to be checked and closes it. The timers write to
 * the test's locals by reference, which works because the blocking call returns only after the
 * dialog has been answered. Checks on those locals therefore come after the call.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileTypeByName.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Shows a file dialog through the Qt dialogs, notes the folder it opened in and takes the file
// pick (or cancels when pick is empty).
QString FolderShown(const TFileDialogRequest& r, bool save, const QString& pick)
{
    // Stays empty when the active modal widget is not a QFileDialog, so the caller's comparison
    // with a folder fails.
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // Read before selectFile(), which can move the dialog to the folder of the picked file.
        shown = dlg->directory().absolutePath();
        if (pick.isEmpty()) {
            dlg->reject();
            return;
        }
        dlg->selectFile(pick);
        // accept() is protected in QFileDialog, so it is reached by name through the meta-object.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    const TFileDialogAnswer a = save ? Dialogs().SaveFile(r) : Dialogs().OpenFile(r);
    // A pick that was refused or changed comes back as a text no folder can equal, so the caller's
    // QCOMPARE fails and prints the file concerned. A cancelled dialog has no answer to check.
    if (!pick.isEmpty() && (!a.Ok || a.FileName != pick))
        return QStringLiteral("not taken: ") + pick;
    return shown;
}

// Leaves every other field at its default. An empty folder is meaningful: it makes the dialog
// choose its own starting folder.
TFileDialogRequest Request(const QString& title, const QString& filter, const QString& folder = {})
{
    TFileDialogRequest r;
    r.Title = title;
    r.Filter = filter;
    r.InitialDir = folder;
    return r;
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void FilterConversion_data()
    {
        QTest::addColumn<QString>("vcl");
        QTest::addColumn<QString>("qt");
        // The pattern list in the name's brackets is replaced by the real patterns, each followed
        // by its other case: *.MT2 becomes "*.MT2 *.mt2", while *.txt becomes "*.txt *.TXT".
        QTest::newRow("two types") << "Mirtanel 2000 File(*.MT2)|*.MT2|Mirtanel V1 File(*.MT1)|*.MT1"
                                   << "Mirtanel 2000 File (*.MT2 *.mt2);;Mirtanel V1 File (*.MT1 *.mt1)";
        QTest::newRow("several patterns") << "Text(*.txt;*.rtf)|*.txt;*.rtf"
                                          << "Text (*.txt *.TXT *.rtf *.RTF)";
        // A name with no pattern after it has no second half of the pair and yields no filter at
        // all.
        QTest::newRow("dangling name") << "Only a name" << "";
        // In Qt a *.* pattern would demand a dot in the name, hence the plain * for all files.
        QTest::newRow("all files, names without a dot too") << "Text File(*.TXT)|*.TXT|All Files(*.*)|*.*"
                                                            << "Text File (*.TXT *.txt);;All Files (*)";
    }
    void FilterConversion()
    {
        QFETCH(QString, vcl);
        QFETCH(QString, qt);
        QCOMPARE(ToQtFilter(vcl), qt);
    }

    // Messages quote file names and links: a text that looks like markup is shown as it stands.
    void MessageTextIsShownAsPlainText()
    {
        SetDialogs(nullptr);   // the Qt dialogs
        // The tags matter: a label left at Qt::AutoText may take such a text for rich text and
        // render it.
        const QString text = QStringLiteral("Links of this kind are not opened: javascript:<h1>big</h1><img src=x>");
        QString shown;
        int format = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // A message box holds more than one label, so the right one is recognised by its text.
            // If none matches, format stays -1, which is no Qt::TextFormat value.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == text) {
                    shown = label->text();
                    format = int(label->textFormat());
                }
            box->accept();
        });
        Dialogs().MessageBox(text, QStringLiteral("T"), mbOK, mrOk, miWarning);
        QCOMPARE(shown, text);
        QCOMPARE(format, int(Qt::PlainText));
    }

    // The file dialogs tell a file's type by its name and never read it: a file under /proc that
    // blocks its reader hung the whole program when its folder was shown.
    void FileDialogsTellTypesByNameOnly()
    {
        QTemporaryDir dir;
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                                                   "1f15c4890000000d49444154789c63f8cfc0f01f00050001ff89993d1d"
                                                   "0000000049454e44ae426082");
        // Name and content disagree on purpose: "picture" holds an image without an extension,
        // "notes.png" holds plain text under an image's name.
        for (const char* name : {"picture", "notes.png"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(name) == "picture" ? png : QByteArray("just text"));
        }
        TFileTypeByName types;
        QFileIconProvider qt;
        const QFileInfo unnamed(dir.filePath("picture")), named(dir.filePath("notes.png"));
        // This comparison gives the next one its meaning: only if Qt's provider sees through the
        // misleading names does a different result from TFileTypeByName show that the content was
        // left unread.
        QCOMPARE(qt.type(unnamed), qt.type(named));   // what Qt's own provider reads from the content
        QVERIFY(types.type(unnamed) != types.type(named));
        QCOMPARE(types.type(named), qt.type(named));
        // A folder keeps the type Qt gives it.
        QCOMPARE(types.type(QFileInfo(dir.path())), qt.type(QFileInfo(dir.path())));

        SetDialogs(nullptr);
        const TFileDialogRequest r = Request("Open", "All Files(*.*)|*.*", dir.path());
        const std::function<void()> shows[] = {
            [&] { Dialogs().OpenFile(r); },
            [&] { Dialogs().SaveFile(r); },
            [&] { Dialogs().BrowseFolder(QStringLiteral("Folder"), dir.path()); },
        };
        for (const auto& show : shows) {
            // Reset for each dialog, so a provider noted from the previous one cannot satisfy the
            // check when the timer finds no file dialog.
            const QAbstractFileIconProvider* used = nullptr;
            QTimer::singleShot(0, [&] {
                if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    used = dlg->iconProvider();
                    dlg->reject();
                }
            });
            show();
            // Compares pointers: all three dialogs must use the one shared provider, not merely
            // one of the same class.
            QVERIFY(used == TFileTypeByName::Shared());
        }
    }

    // A short message still gets a box wide enough for the window manager to show its whole title.
    void ShortMessageKeepsItsTitleWhole()
    {
        SetDialogs(nullptr);
        // The name is process-wide and stays set after this test. ShowMessage() is given no title,
        // and the box is expected to show this name.
        QCoreApplication::setApplicationName(QStringLiteral("Mirtanel 2000"));
        QString title;
        int width = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            width = box->width();
            box->accept();
        });
        Dialogs().ShowMessage(QStringLiteral("6 match(es) found."));
        QCOMPARE(title, QStringLiteral("Mirtanel 2000"));
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The bold application font stands in for the title bar's font, with 100 pixels added
        // beside the text. A title 110 pixels wide thus needs a box of at least 210.
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(title) + 100, qPrintable(QString::number(width)));
    }

    // A dialog given no folder opens where it last took a file, at first in the current folder,
    // whatever folder another dialog visited meanwhile.
    void EachFileDialogKeepsItsOwnFolder()
    {
        SetDialogs(nullptr);   // the Qt dialogs
        QTemporaryDir dir;
        for (const char* sub : {"templates", "notes", "exports"})
            QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(sub)));
        // Files picked in an open dialog have to exist; the names used for saving, x.mc2 and
        // n.rtf, are not created.
        for (const char* file : {"templates/t.mc2", "notes/a.rtf", "notes/b.rtf"}) {
            QFile f(dir.filePath(QString::fromLatin1(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString clips = QStringLiteral("Tree Clip(*.MC2)|*.MC2");
        const QString notes = QStringLiteral("Rich Text(*.RTF)|*.RTF|All Files(*.*)|*.*");
        // Expected wherever a request names no folder and its dialog has not taken a file yet.
        const QString here = QDir::currentPath();
        const QString templates = dir.filePath("templates");

        // The order of these calls is the test. Load takes a file in notes and Save takes one in
        // exports, so their second showings open there, although Import and Export were in
        // templates in between. Paste has the same filter as Load and differs only in its title,
        // yet it still starts in the current folder.
        QCOMPARE(FolderShown(Request("Import From File", clips, templates), false, templates + "/t.mc2"), templates);
        QCOMPARE(FolderShown(Request("Load From File", notes), false, dir.filePath("notes/a.rtf")), here);
        QCOMPARE(FolderShown(Request("Export To File", clips, templates), true, templates + "/x.mc2"), templates);
        QCOMPARE(FolderShown(Request("Save To File", notes), true, dir.filePath("exports/n.rtf")), here);
        QCOMPARE(FolderShown(Request("Load From File", notes), false, dir.filePath("notes/b.rtf")), dir.filePath("notes"));
        // An empty pick cancels, as only the folder shown matters here.
        QCOMPARE(FolderShown(Request("Save To File", notes), true, QString()), dir.filePath("exports"));
        QCOMPARE(FolderShown(Request("Paste From File", notes), false, QString()), here);
    }

    // An open dialog with a default extension takes a file that is there as it was typed; a name
    // without one that is not there gets the extension, in the case the file has it.
    void OpenTakesTheNameTypedWhenThatFileIsThere_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        // Row by row with default extension RTF: "notes" exists and stays bare; "letter" does not,
        // but letter.RTF does; "old.txt" has its own extension; "minutes" matches minutes.rtf and
        // must come back in lower case, as on disk.
        QTest::newRow("no extension, there") << "notes" << "notes";
        QTest::newRow("only with the extension") << "letter" << "letter.RTF";
        QTest::newRow("with an extension") << "old.txt" << "old.txt";
        QTest::newRow("the extension in another case") << "minutes" << "minutes.rtf";
    }
    void OpenTakesTheNameTypedWhenThatFileIsThere()
    {
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        SetDialogs(nullptr);
        QTemporaryDir dir;
        for (const char* name : {"notes", "letter.RTF", "old.txt", "minutes.rtf"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TFileDialogRequest r = Request("Load From File", "Rich Text(*.RTF)|*.RTF|All Files(*.*)|*.*", dir.path());
        // The index counts from 1, so 2 is All Files(*.*), which covers the names without .RTF
        // too.
        r.FilterIndex = 2;
        r.DefaultExt = QStringLiteral("RTF");
        r.FileMustExist = r.PathMustExist = true;
        QTimer::singleShot(0, [&] {
            // accept() can run a nested event loop or end the dialog, so the pointer is guarded
            // and tested again afterwards.
            QPointer<QFileDialog> dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            // Qt's own name for the file name box. The text goes in there, and not through
            // selectFile(), to follow the path of a typed name.
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(typed);
            // A "File not found" shown by the click is closed, and then the dialog.
            QTimer::singleShot(0, dlg, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->accept();
            });
            // Does not return while a message box it opened is up, which is why the timer that
            // closes such a box is queued before this call.
            QMetaObject::invokeMethod(dlg, "accept");
            // Still open means the name was refused. Rejecting ends OpenFile() with Ok false, so
            // the test fails instead of hanging.
            if (dlg && dlg->isVisible())
                dlg->reject();
        });
        const TFileDialogAnswer a = Dialogs().OpenFile(r);
        QVERIFY(a.Ok);
        QCOMPARE(a.FileName, dir.filePath(taken));
    }

    // Two file types of the same text (two converters of one name and extension from different
    // libraries) are two rows, and the answer names the row that was chosen.
    void SameFileTypeTwiceAnswersTheRowChosen_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
        QTest::newRow("third") << 2;
    }
    void SameFileTypeTwiceAnswersTheRowChosen()
    {
        QFETCH(int, row);
        SetDialogs(nullptr);
        QTemporaryDir dir;
        const QString file = dir.filePath("in.tc");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // All three types have the pattern *.tc, so the file fits each of them and only the chosen
        // row can tell them apart.
        TFileDialogRequest r = Request("Load From File", "Test Format(*.tc)|*.tc|Test Format(*.tc)|*.tc|Other(*.tc)|*.tc",
                                       dir.path());
        r.FileMustExist = true;
        int rows = 0;
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            // The dialog has other combo boxes as well; the one for file types is recognised by
            // its three entries.
            for (QComboBox* types : dlg->findChildren<QComboBox*>()) {
                if (types->count() != 3)
                    continue;
                rows = types->count();
                // U+200B is a space of zero width: two rows may differ by it and still look alike.
                // It is removed so that the comparison sees what a user reads.
                for (int i = 0; i < types->count(); ++i)
                    shown << types->itemText(i).remove(QChar(0x200B));
                // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice
                // only, so the signal is emitted by hand.
                types->setCurrentIndex(row);
                emit types->activated(row);
            }
            dlg->selectFile(file);
            QMetaObject::invokeMethod(dlg, "accept");
        });
        const TFileDialogAnswer a = Dialogs().OpenFile(r);
        QCOMPARE(rows, 3);
        // The two rows read the same.
        QCOMPARE(shown, (QStringList{"Test Format (*.tc *.TC)", "Test Format (*.tc *.TC)", "Other (*.tc *.TC)"}));
        QVERIFY(a.Ok);
        // The answer counts from 1, as the request does: the third row, 2, is answered as 3.
        QCOMPARE(a.FilterIndex, row + 1);
    }

    void ScriptedAnswersInOrder()
    {
        ScriptedDialogsScope d;
        // Answers are queued in the order of the calls below, and each must be of the kind its
        // call asks for.
        d->Answer(mrYes).AnswerFile(QStringLiteral("/tmp/a.mt2"), 2);
        // The scripted mrYes wins over the default button mrNo, which is only recorded with the
        // call and checked at the end.
        QCOMPARE(Dialogs().MessageBox("Q?", "T", mbYesNo, mrNo), int(mrYes));
        // An empty request will do, since the file name and index come from the script.
        const TFileDialogAnswer a = Dialogs().OpenFile({});
        QVERIFY(a.Ok);
        QCOMPARE(a.FileName, QStringLiteral("/tmp/a.mt2"));
        QCOMPARE(a.FilterIndex, 2);
        QVERIFY(d->Failures.isEmpty());
        QCOMPARE(d->Calls.at(0).DefaultButton, int(mrNo));
    }

    void UnscriptedCallCancelsAndIsRecorded()
    {
        ScriptedDialogsScope d;
        // Nothing is queued yet, so this is the first failure; the mismatched answer below makes
        // the second.
        QCOMPARE(Dialogs().MessageBox("Q?", "T", mbYesNoCancel), int(mrCancel));
        d->AnswerOk();
        // mrCancel is returned even though a Yes/No box offers no Cancel button.
        QCOMPARE(Dialogs().MessageBox("Other?", "T", mbYesNo), int(mrCancel)); // wrong kind queued
        QCOMPARE(d->Failures.size(), 2);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
