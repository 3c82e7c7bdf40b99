// Every command that reads a path the user chose refuses what is not a regular file (a named
// pipe would hold the window until something writes to it, a device may never end) with the
// command's own message, and changes nothing.
#include "../tree/TreeShapes.h"

#include "FifoGuard.h"
#include "platform/convert/TRtfConverterList.h"
#include "platform/ui/DropDownComboBox.h"
#include "app/interchange/Templates.h"
#include "app/interchange/NoteInterchange.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include "TestSupport.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Runs each command that reads a chosen path against a named pipe and against a link to a device,
// and expects the command's own error message. One data-driven test does it all: it builds a small
// tree, puts the special file at the path, records the window's state, queues the answers, runs
// the command and compares message and state. The row's tag carries the kind of file, and the
// file's extension leads the command to its reader. The converter has to be registered before the
// lists are created, which happens once at the start.
QStringList Messages(const ScriptedDialogs& d)
{
    QStringList out;
    // Choosers are left out, so last() is the last message shown. The caption follows in brackets
    // only if there is one: "Conversion failed [Import Error]", but plain "Unable to load
    // template."
    for (const auto& c : d.Calls)
        if (c.Kind == QLatin1String("MessageBox") || c.Kind == QLatin1String("ShowMessage"))
            out << c.Text + (c.Caption.isEmpty() ? QString() : QStringLiteral(" [") + c.Caption + QLatin1Char(']'));
    return out;
}

// The name from the registration below, followed by the label of the place it is read from,
// converters-97.ini.
const QString TestConverter = QStringLiteral("Test Format - Word 97");

void RegisterTestConverter()
{
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                            .absoluteFilePath(QStringLiteral("Mirtanel 2000"));
    QDir().mkpath(dir);
    WriteBytes(dir + QStringLiteral("/converters-97.ini"),
              "[Import/TestClass]\nName=Test Format\nPath=" MT_TEST_CONVERTER_DIR "/testconv-full.so\nExtensions=tc\n");
}

// What is in the window: the tree, the note's text and the document's state.
QString State(TreeShapeFixture& f)
{
    // An empty tree with an empty note in a new document reads " |  | Untitled"; a changed
    // document gets " *" at the end.
    return f.Shape() + QStringLiteral(" | ") + f.Form->Note->toPlainText() + QStringLiteral(" | ") + f.Form->Doc.DocumentName +
           (f.Form->Doc.Modified ? QStringLiteral(" *") : QString());
}

} // namespace

class TestNonRegularFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterTestConverter(); }

    void RefusedWithTheCommandsMessage_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");      // the path's last part: its extension chooses the reader
        QTest::addColumn<QString>("message");
        const QString load = QStringLiteral("Error when loading file");
        const QString note = QStringLiteral("Error when loading note from file");
        const QString clip = QStringLiteral("Bad file format or disk error!");
        const QString tmpl = QStringLiteral("Unable to load template.");
        const QString conv = QStringLiteral("Conversion failed [Import Error]");
        // Ten commands with two kinds each make twenty rows, tagged like "Open, pipe".
        for (const char* kind : {"pipe", "device"}) {
            auto row = [&](const char* command, const char* name, const QString& message) {
                QTest::addRow("%s, %s", command, kind) << command << QString::fromLatin1(name) << message;
            };
            row("Open", "doc.mt2", load);
            row("LoadFromFile", "note.rtf", note);
            row("PasteFromFile", "note.txt", note);
            row("DropDocument", "doc.mt2", load);
            row("DropClip", "clip.mc2", clip);
            row("ImportAsChildren", "clip.mc2", clip);
            row("RtfTemplate", "t.rtf", tmpl);
            row("TextTemplate", "t.txt", tmpl);
            row("ClipTemplate", "t.mc2", tmpl);
            row("ConverterImport", "note.tc", conv);
        }
    }
    void RefusedWithTheCommandsMessage()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The kind has no column of its own and is read from the end of the tag, so the tag format
        // and this test belong together.
        const bool pipe = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("pipe"));
        QTemporaryDir dir;
        const QString path = dir.filePath(name);

        TreeShapeFixture f;
        TMainForm& w = *f.Form;
        f.Build("A");
        f.Nodes().SetSelected(f["A"]);
        w.Note->setPlainText(QStringLiteral("kept"));
        w.Doc.Modified = false;
        if (command.endsWith(QLatin1String("Template"))) {
            // Listed while it was a plain file, then replaced.
            WriteBytes(path, "x");
            w.TemplateDir = dir.path();
            w.RefreshTemplateList();
            // ApplyTemplateClick gets no path, so the file must be the list's current entry before
            // it is replaced.
            QCOMPARE(w.Templates.TemplateList->currentText(), name);
            QVERIFY(QFile::remove(path));
        }
        // Declared here so that the pipe outlives the command and can be asked about it
        // afterwards; it also goes before the temporary directory does. It stays null for the
        // device.
        std::unique_ptr<FifoGuard> fifo;
        if (pipe) {
            fifo = std::make_unique<FifoGuard>(path);
            QVERIFY(fifo->Made());
        } else {
            // The link keeps the name and extension that choose the reader, while opening it
            // reaches the device.
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        }
        const QString before = State(f);

        ScriptedDialogs& d = *f.Dialogs;
        if (command == QLatin1String("Open")) {
            d.AnswerFile(path).AnswerOk();
            w.OpenClick();
        } else if (command == QLatin1String("LoadFromFile")) {
            // The Yes answers the question whether the current note may be erased, which comes
            // because the note holds "kept". Pasting below does without it.
            d.Answer(mrYes).AnswerFormat(1).AnswerFile(path, 1).AnswerOk();
            w.LoadFromFileClick();
        } else if (command == QLatin1String("PasteFromFile")) {
            d.AnswerFormat(1).AnswerFile(path, 2).AnswerOk();
            w.PasteFromFileClick();
        } else if (command == QLatin1String("DropDocument")) {
            // Dropping a document takes a Yes first; a dropped clip goes straight to its message.
            d.Answer(mrYes).AnswerOk();
            w.Templates.DroppedFiles = {path};
            w.TreeDropFileTargetDrop();
        } else if (command == QLatin1String("DropClip")) {
            d.AnswerOk();
            w.Templates.DroppedFiles = {path};
            w.TreeDropFileTargetDrop();
        } else if (command == QLatin1String("ImportAsChildren")) {
            d.AnswerFile(path).AnswerOk();
            w.ImportAsChildrenClick();
        } else if (command.endsWith(QLatin1String("Template"))) {
            d.AnswerOk();
            w.ApplyTemplateClick();
        } else if (command == QLatin1String("ConverterImport")) {
            w.CreateConverterLists();
            // Filter indexes count from 1, so a converter that is not in the list gives 0, which
            // the next line catches.
            const int index = int(w.Interchange.ImportConverters->Descriptions.indexOf(TestConverter)) + 1;
            QVERIFY(index > 0);
            // The first OK accepts the conversion question, the second closes the error message.
            d.AnswerFormat(2).AnswerFile(path, index).Answer(mrOk).Answer(mrOk);
            w.PasteFromFileClick();
        }

        if (fifo)
            QVERIFY2(!fifo->ReaderWasWaiting(), "the command waited on the pipe");
        QCOMPARE(Messages(d).last(), message);
        QVERIFY(d.AllAnswered());
        // A failed open falls back to a new document, as for any unreadable file.
        if (command == QLatin1String("Open") || command == QLatin1String("DropDocument"))
            QCOMPARE(State(f), QStringLiteral(" |  | Untitled"));
        else
            QCOMPARE(State(f), before);
    }
};

QTEST_MAIN(TestNonRegularFiles)
#include "test_nonregularfiles.moc"
