#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void FilterConversion_data()
    {
        QTest::addColumn<QString>("vcl");
        QTest::addColumn<QString>("qt");
        QTest::newRow("two types") << "Mirtanel 2000 File(*.MT2)|*.MT2|Mirtanel V1 File(*.MT1)|*.MT1"
                                   << "Mirtanel 2000 File (*.MT2 *.mt2);;Mirtanel V1 File (*.MT1 *.mt1)";
        QTest::newRow("several patterns") << "Text(*.txt;*.rtf)|*.txt;*.rtf"
                                          << "Text (*.txt *.TXT *.rtf *.RTF)";
        QTest::newRow("dangling name") << "Only a name" << "";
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
        const QString text = QStringLiteral("Links of this kind are not opened: javascript:<h1>big</h1><img src=x>");
        QString shown;
        int format = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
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

    void ScriptedAnswersInOrder()
    {
        ScriptedDialogsScope d;
        d->Answer(mrYes).AnswerFile(QStringLiteral("/tmp/a.mt2"), 2);
        QCOMPARE(Dialogs().MessageBox("Q?", "T", mbYesNo, mrNo), int(mrYes));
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
        QCOMPARE(Dialogs().MessageBox("Q?", "T", mbYesNoCancel), int(mrCancel));
        d->AnswerOk();
        QCOMPARE(Dialogs().MessageBox("Other?", "T", mbYesNo), int(mrCancel)); // wrong kind queued
        QCOMPARE(d->Failures.size(), 2);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
