// The font name box: a pick from its list is chosen at once; a name found by typing only on
// Enter or when the focus moves to another control; opening the list is not leaving the box.
#include "platform/ui/FontNameBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestFontNameBox : public QObject {
    Q_OBJECT
private slots:
    void PickTypeAndLeave()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new TFontNameBox(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        box->addItems({"Arial", "Courier New", "DejaVu Sans", "DejaVu Serif", "Times New Roman"});
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy chosen(box, &TFontNameBox::NameChosen);

        // Typed: a search, nothing chosen until Enter.
        box->setFocus();
        QTest::keyClicks(box, "cou");
        QCOMPARE(box->currentText(), QStringLiteral("Courier New"));
        QVERIFY(box->Typing());
        QCOMPARE(chosen.count(), 0);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QVERIFY(!box->Typing());
        QTest::keyClick(box, Qt::Key_Return);   // nothing typed since: nothing chosen again
        QCOMPARE(chosen.count(), 1);

        // Typed, then the list opened and closed: still waiting; then the focus moves on.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);   // a new search
        QTest::keyClicks(box, "t");
        QCOMPARE(box->currentText(), QStringLiteral("Times New Roman"));
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        box->hidePopup();
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(chosen.count(), 1);
        other->setFocus();
        QTRY_COMPARE(chosen.count(), 2);

        // Typed, then Escape: dropped.
        box->setFocus();
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(box, "a");
        QVERIFY(box->Typing());
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!box->Typing());
        other->setFocus();
        QCOMPARE(chosen.count(), 2);

        // A pick from the open list: chosen at once.
        box->setFocus();
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QCOMPARE(chosen.count(), 3);
        QCOMPARE(box->currentText(), QStringLiteral("Courier New"));   // the one after Arial
        QVERIFY(!box->Typing());
    }
};

QTEST_MAIN(TestFontNameBox)
#include "test_fontnamebox.moc"
