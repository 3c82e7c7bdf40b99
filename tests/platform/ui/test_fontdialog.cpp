// The font dialog: one Escape cancels it and Enter confirms it, from whichever of its boxes has
// the focus.
#include "platform/ui/FontDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

class TestFontDialog : public QObject {
    Q_OBJECT
private slots:
    void KeysAnswerForTheWholeDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("box");   // index of the chooser's line edit that has the focus
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("escape in the name box") << int(Qt::Key_Escape) << 0 << false;
        QTest::newRow("escape in the size box") << int(Qt::Key_Escape) << 2 << false;
        QTest::newRow("enter in the name box") << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("keypad enter in the size box") << int(Qt::Key_Enter) << 2 << true;
    }
    void KeysAnswerForTheWholeDialog()
    {
        QFETCH(int, key);
        QFETCH(int, box);
        QFETCH(bool, confirmed);
        TFontValue font{QStringLiteral("Sans Serif"), 12, 0, 0x000000FF};
        bool closedByOneKey = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* chooser = dialog->findChild<QFontDialog*>();
            QVERIFY(chooser);
            const QList<QLineEdit*> edits = chooser->findChildren<QLineEdit*>();
            QVERIFY(edits.size() > box);
            edits.at(box)->setFocus();
            QTest::keyClick(edits.at(box), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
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
