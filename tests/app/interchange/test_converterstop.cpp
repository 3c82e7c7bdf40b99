// A conversion that waits on another program can be stopped: Escape in the window, or closing
// it, asks the converter to stop; the note is left as it was and the window closes afterwards.
#include "../MainFormFixture.h"

#include "app/interchange/NoteInterchange.h"
#include "platform/convert/TRtfConverter.h"
#include "platform/convert/TRtfConverterList.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The test converter: an import that delivers half its RTF and then waits for ever, and an
// export that waits for ever after taking the RTF.
void RegisterHangingConverters()
{
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                            .absoluteFilePath(QStringLiteral("Mirtanel 2000"));
    QDir().mkpath(dir);
    const QByteArray lib = MT_TEST_CONVERTER_DIR "/testconv-full.so";
    WriteFile(dir + QStringLiteral("/converters-97.ini"),
              "[Import/TestClass]\nName=Test Format\nPath=" + lib + "\nExtensions=tc\n"
              "[Export/Hang]\nName=Hanging Export\nPath=" + lib + "\nExtensions=hx\n");
}

int Index(const TRtfConverterList& list, const char* description)
{
    return int(list.Descriptions.indexOf(QString::fromLatin1(description))) + 1;
}

// Runs act once a conversion is under way (and only then).
class WhileConverting : public QObject {
public:
    WhileConverting(TMainForm& form, std::function<void()> act) : FForm(form), FAct(std::move(act))
    {
        FTimer.setInterval(20);
        connect(&FTimer, &QTimer::timeout, this, [this] {
            if (!FForm.Interchange.Running)
                return;
            FTimer.stop();
            Acted = true;
            FAct();
        });
        FTimer.start();
    }
    bool Acted = false;

private:
    TMainForm& FForm;
    std::function<void()> FAct;
    QTimer FTimer;
};

QStringList Texts(const ScriptedDialogs& d)
{
    QStringList out;
    for (const auto& c : d.Calls)
        out << c.Kind + QLatin1Char(' ') + c.Text;
    return out;
}

const QString ImportQuestion = QStringLiteral("MessageBox Import %1 from Test Format - Word 97 format? Conversion may lose data.");

} // namespace

class TestConverterStop : public QObject {
    Q_OBJECT
    QTemporaryDir Dir;

private slots:
    void initTestCase() { RegisterHangingConverters(); }

    void EscapeStopsAnImportAndKeepsTheNote()
    {
        const QString file = Dir.filePath(QStringLiteral("slow.tc"));
        WriteFile(file, "TESTCONV hang\n{\\rtf1\\ansi This text never arrives whole.\\par}");
        MainFormFixture fx;
        TMainForm& w = *fx.Form;
        w.Note->setPlainText(QStringLiteral("kept"));
        w.Doc.Modified = false;
        w.CreateConverterLists();
        fx.Dialogs->Answer(mrYes).AnswerFormat(2).AnswerFile(file, Index(*w.Interchange.ImportConverters, "Test Format - Word 97")).Answer(mrOk);
        WhileConverting escape(w, [&w] { QTest::keyClick(&w, Qt::Key_Escape); });
        w.LoadFromFileClick();
        QVERIFY(escape.Acted);
        QVERIFY(fx.Dialogs->AllAnswered());
        // Nothing said after the question: the user stopped it.
        QCOMPARE(Texts(*fx.Dialogs).last(), ImportQuestion.arg(file));
        QCOMPARE(w.Note->toPlainText(), QStringLiteral("kept"));
        QVERIFY(!w.Doc.Modified);
        QVERIFY(!w.ProtectChangeAllowed());
        QVERIFY(!TRtfConverter::InstanceExists());
        QVERIFY(!w.Interchange.Running);
    }

    void EscapeStopsAnExportAndWritesNothing()
    {
        const QString file = Dir.filePath(QStringLiteral("out.hx"));
        MainFormFixture fx;
        TMainForm& w = *fx.Form;
        w.Note->setPlainText(QStringLiteral("words"));
        w.CreateConverterLists();
        fx.Dialogs->AnswerFormat(2).AnswerFile(file, Index(*w.Interchange.ExportConverters, "Hanging Export - Word 97")).Answer(mrOk);
        WhileConverting escape(w, [&w] { QTest::keyClick(&w, Qt::Key_Escape); });
        w.SaveToFileClick();
        QVERIFY(escape.Acted);
        QVERIFY(fx.Dialogs->AllAnswered());
        QVERIFY(Texts(*fx.Dialogs).last().startsWith(QStringLiteral("MessageBox Export ")));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!TRtfConverter::InstanceExists());
    }

    // Closing the window stops the conversion first; the window then closes as ever, with its
    // question.
    void ClosingTheWindowStopsTheConversionThenCloses()
    {
        const QString file = Dir.filePath(QStringLiteral("slow2.tc"));
        WriteFile(file, "TESTCONV hang\n{\\rtf1\\ansi Half of this.\\par}");
        MainFormFixture fx;
        TMainForm& w = *fx.Form;
        w.Note->setPlainText(QStringLiteral("kept"));
        w.CreateConverterLists();
        fx.Dialogs->AnswerFormat(2).AnswerFile(file, Index(*w.Interchange.ImportConverters, "Test Format - Word 97")).Answer(mrOk);
        WhileConverting closing(w, [&w] { w.close(); });
        w.PasteFromFileClick();
        QVERIFY(closing.Acted);
        QCOMPARE(Texts(*fx.Dialogs).last(), ImportQuestion.arg(file));
        QCOMPARE(w.Note->toPlainText(), QStringLiteral("kept"));
        // The close comes once the command has ended; No keeps the window.
        fx.Dialogs->Answer(mrNo);
        QTRY_COMPARE(Texts(*fx.Dialogs).last(), QStringLiteral("MessageBox Are you sure you want to quit?"));
        QVERIFY(fx.Dialogs->AllAnswered());
        QTest::qWait(200);
        QCOMPARE(Texts(*fx.Dialogs).count(QStringLiteral("MessageBox Are you sure you want to quit?")), 1);
    }
};

QTEST_MAIN(TestConverterStop)
#include "test_converterstop.moc"
