// The font dialog: one Escape cancels it and Enter confirms it, from whichever of its boxes has
// the focus.
#include "platform/ui/FontDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QtTest>

class TestFontDialog : public QObject {
    Q_OBJECT
private slots:
    void KeysAnswerForTheWholeDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("list");   // a list of the chooser has the focus, else a line edit
        QTest::addColumn<int>("box");     // its index among the chooser's lists or line edits
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("escape in the name box") << int(Qt::Key_Escape) << false << 0 << false;
        QTest::newRow("escape in the size box") << int(Qt::Key_Escape) << false << 2 << false;
        QTest::newRow("enter in the name box") << int(Qt::Key_Return) << false << 0 << true;
        QTest::newRow("keypad enter in the size box") << int(Qt::Key_Enter) << false << 2 << true;
        // A click on a name or a style puts the focus into its list; the chooser takes Enter
        // there for itself.
        QTest::newRow("enter in the name list") << int(Qt::Key_Return) << true << 0 << true;
        QTest::newRow("enter in the style list") << int(Qt::Key_Return) << true << 1 << true;
        QTest::newRow("escape in the style list") << int(Qt::Key_Escape) << true << 1 << false;
    }
    void KeysAnswerForTheWholeDialog()
    {
        QFETCH(int, key);
        QFETCH(bool, list);
        QFETCH(int, box);
        QFETCH(bool, confirmed);
        TFontValue font{QStringLiteral("Sans Serif"), 12, 0, 0x000000FF};
        bool closedByOneKey = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* chooser = dialog->findChild<QFontDialog*>();
            QVERIFY(chooser);
            QList<QWidget*> boxes;
            if (list)
                for (QListView* l : chooser->findChildren<QListView*>())
                    boxes << l;
            else
                for (QLineEdit* e : chooser->findChildren<QLineEdit*>())
                    boxes << e;
            QVERIFY(boxes.size() > box);
            boxes.at(box)->setFocus();
            QTest::keyClick(boxes.at(box), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            closedByOneKey = !dialog->isVisible();
            // Whatever the key did, the dialog never stays open past the test.
            QTimer::singleShot(200, dialog, [dialog] { if (dialog->isVisible()) dialog->reject(); });
        });
        const bool ok = ExecFontDialog(font, nullptr);
        QVERIFY(closedByOneKey);
        QCOMPARE(ok, confirmed);
        QCOMPARE(font.Color, TColor(0x000000FF));
    }
};

QTEST_MAIN(TestFontDialog)
#include "test_fontdialog.moc"
