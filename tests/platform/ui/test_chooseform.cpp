// The format chooser: captions by kind, the answer of each button, Escape ignored, Enter is the
// first button, and a chooser closed from its title bar answers nothing chosen.
#include "platform/ui/ChooseForm.h"
#include "platform/ui/TitleWidth.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs action on the chooser once it is shown, and records its caption.
int RunChooser(int kind, const std::function<void(TChooseForm*)>& action, QString* caption = nullptr)
{
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TChooseForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        if (caption)
            *caption = form->windowTitle();
        action(form);
        // Whatever the action did, the chooser never stays open past the test.
        QTimer::singleShot(200, form, [form] { if (form->isVisible()) form->Cancel()->click(); });
    });
    return TChooseForm::Execute(kind, nullptr);
}

} // namespace

class TestChooseForm : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first button") << 1 << "format1" << 1 << "Choose a format to load in.";
        QTest::newRow("second button") << 2 << "format2" << 2 << "Choose a format to save in.";
        QTest::newRow("cancel") << 1 << "cancel" << 0 << "Choose a format to load in.";
        QTest::newRow("enter: first button") << 2 << "enter" << 1 << "Choose a format to save in.";
        // Enter presses the button that has the focus, as on the desktop the program came from.
        QTest::newRow("tab, enter: second button") << 1 << "tab enter" << 2 << "Choose a format to load in.";
        QTest::newRow("tab twice, enter: cancel") << 2 << "tab tab enter" << 0 << "Choose a format to save in.";
        QTest::newRow("title bar") << 3 << "close" << 0 << "Choose A Format";
        QTest::newRow("escape does nothing") << 1 << "escape" << 0 << "Choose a format to load in.";
    }
    void answers()
    {
        QFETCH(int, kind);
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(QString, caption);
        // A previous showing answered with the first button does not carry over.
        QCOMPARE(RunChooser(1, [](TChooseForm* f) { f->Format1()->click(); }), 1);
        QString shown;
        bool stillOpenAfterEscape = false;
        const int got = RunChooser(kind, [&](TChooseForm* f) {
            if (how == "format1") f->Format1()->click();
            else if (how == "format2") f->Format2()->click();
            else if (how == "cancel") f->Cancel()->click();
            else if (how == "enter") QTest::keyClick(f, Qt::Key_Return);
            else if (how.endsWith("enter")) {
                f->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(f));
                for (int i = 0; i < how.count("tab"); ++i)
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Return);
            }
            else if (how == "close") f->close();
            else if (how == "escape") {
                QTest::keyClick(f, Qt::Key_Escape);
                stillOpenAfterEscape = f->isVisible();
            }
        }, &shown);
        QCOMPARE(got, answer);
        QCOMPARE(shown, caption);
        if (how == "escape")
            QVERIFY(stillOpenAfterEscape);
    }

    // The window manager shows each caption whole, and the buttons span the widened form.
    void CaptionFitsTheForm()
    {
        for (int kind : {1, 2, 3}) {
            int width = 0, needed = 0;
            QList<QRect> buttons;
            RunChooser(kind, [&](TChooseForm* f) {
                width = f->width();
                needed = WholeTitleWidth(*f);
                for (QPushButton* b : {f->Format1(), f->Format2(), f->Cancel()})
                    buttons << b->geometry();
                f->Cancel()->click();
            });
            QVERIFY2(width >= needed && width >= 272, qPrintable(QString::number(kind)));
            for (const QRect& b : buttons)
                QVERIFY(b.left() == 8 && b.right() < width - 6 && b.right() > width - 10);
        }
    }
};

QTEST_MAIN(TestChooseForm)
#include "test_chooseform.moc"
