// The time-stamp chooser: its fourteen filled items and what each way of closing it answers.
#include "platform/ui/Dialogs.h"
#include "platform/ui/TimeStampForm.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// Runs action on the time-stamp dialog once it is shown modally.
void WhenShown(std::function<void(TTimeStampForm*)> action)
{
    QTimer::singleShot(0, [action] {
        auto* form = qobject_cast<TTimeStampForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        action(form);
    });
}
}

class TestTimeStampForm : public QObject {
    Q_OBJECT
private slots:
    // The names and the long date below are the US English ones.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void ItemsAreThePatternsFilledWithTheMoment()
    {
        TTimeStampForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Time Stamp"));
        QCOMPARE(form.StampList()->count(), 14);
        form.Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };   // a Tuesday afternoon
        form.FormCreate();
        const QStringList expected = {
            "3/5/24",          "3/5/2024",                  "03/5/24",        "03/05/2024",    "24/03/05",
            "2024-03-05",      "05-Tue-24",                 "Tuesday, March 5, 2024",          "March 05, 2024",
            "Tuesday, 05 March, 2024",                      "05 March, 2024", "2:07:09 PM",    "02:07:09 PM",
            "14:07:09",
        };
        for (int i = 0; i < 14; ++i)
            QCOMPARE(form.StampList()->item(i)->text(), expected.at(i));
        QVERIFY(form.StampList()->selectedItems().isEmpty());
    }

    void EachItemReadsTheClockAgain()
    {
        TTimeStampForm form;
        int calls = 0;
        // The clock passes midnight while the list fills.
        form.Now = [&calls] { return calls++ < 5 ? QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)) : QDateTime(QDate(2024, 3, 6), QTime(0, 0, 0)); };
        form.FormCreate();
        QCOMPARE(calls, 14);
        QCOMPARE(form.StampList()->item(0)->text(), QStringLiteral("3/5/24"));
        QCOMPARE(form.StampList()->item(5)->text(), QStringLiteral("2024-03-06"));
    }

    void AnswerOfEachWayOfClosing()
    {
        // OK with an item chosen: its text.
        WhenShown([](TTimeStampForm* form) {
            form->StampList()->setCurrentRow(5);
            form->OK()->click();
        });
        const QString chosen = TTimeStampForm::Execute(nullptr);
        QCOMPARE(chosen, QDate::currentDate().toString(Qt::ISODate));   // the item "yyyy-mm-dd"

        // OK with nothing chosen, Cancel, and the title bar: nothing.
        WhenShown([](TTimeStampForm* form) { form->OK()->click(); });
        QCOMPARE(TTimeStampForm::Execute(nullptr), QString());
        WhenShown([](TTimeStampForm* form) {
            form->StampList()->setCurrentRow(1);
            form->Cancel()->click();
        });
        QCOMPARE(TTimeStampForm::Execute(nullptr), QString());
        WhenShown([](TTimeStampForm* form) {
            form->StampList()->setCurrentRow(1);
            form->close();
        });
        QCOMPARE(TTimeStampForm::Execute(nullptr), QString());

        // A double click chooses at once; Escape does not close the dialog.
        WhenShown([](TTimeStampForm* form) {
            QTest::keyClick(form, Qt::Key_Escape);
            QVERIFY(form->isVisible());
            form->StampList()->setCurrentRow(13);
            form->StampListDblClick();
        });
        QVERIFY(!TTimeStampForm::Execute(nullptr).isEmpty());
    }

    // Enter presses the button that has the focus: on Cancel it chooses nothing, where it used to
    // press OK and insert the stamp; with the focus in the list it is OK.
    void EnterPressesTheFocusedButton()
    {
        for (bool onCancel : {true, false}) {
            WhenShown([onCancel](TTimeStampForm* form) {
                form->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(form));
                form->StampList()->setCurrentRow(2);
                form->StampList()->setFocus();
                if (onCancel)
                    form->Cancel()->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                if (form->isVisible())
                    form->close();
            });
            const QString answer = TTimeStampForm::Execute(nullptr);
            QVERIFY2(answer.isEmpty() == onCancel, qPrintable(answer));
        }
    }
};

QTEST_MAIN(TestTimeStampForm)
#include "test_timestampform.moc"
