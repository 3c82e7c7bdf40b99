// Object Properties: the scale boxes, kept in proportion or not, and what OK and Cancel answer.
#include "platform/ui/ObjectPropertiesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

class TestObjectPropertiesForm : public QObject {
    Q_OBJECT
private slots:
    void ScaleBoxesFollowEachOtherWhileProportionsAreKept()
    {
        // The last two values are the scales across and down, in percent. Being equal, they make
        // the form start with proportions kept.
        TObjectPropertiesRequest r{QStringLiteral("Picture"), QSize(200, 100), QSizeF(150, 75), 100, 100};
        TObjectPropertiesForm form(r);
        QVERIFY(form.KeepRatio()->isChecked());
        form.ScaleX()->setValue(50);
        QCOMPARE(form.ScaleY()->value(), 50);
        // 200 by 100 pixels at 50 percent on both sides.
        QCOMPARE(form.ShownSizeText(), QStringLiteral("100 \u00d7 50 pixels"));
        form.KeepRatio()->setChecked(false);
        form.ScaleY()->setValue(200);
        // With proportions released, 200 in the Y box leaves X at 50.
        QCOMPARE(form.ScaleX()->value(), 50);
        // Different scales to begin with: proportions are not forced on them.
        TObjectPropertiesForm uneven({QStringLiteral("Picture"), {}, QSizeF(10, 10), 30, 60});
        // 30 and 60 differ, so the box starts clear and building the form does not pull Y down to
        // 30.
        QVERIFY(!uneven.KeepRatio()->isChecked());
        QCOMPARE(uneven.ScaleY()->value(), 60);
    }

    void OkGivesTheScaleAndCancelNothing()
    {
        TObjectPropertiesRequest r{QStringLiteral("Picture"), QSize(8, 8), QSizeF(6, 6), 100, 100};
        // Execute blocks until the dialog closes, so the action must be queued first. The zero
        // timer fires once the dialog's own event loop runs, when it is the active modal widget.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<TObjectPropertiesForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            // Only X is set; the kept proportions carry 25 over to Y, which is why both fields of
            // r are 25 afterwards.
            form->ScaleX()->setValue(25);
            form->accept();
        });
        QVERIFY(TObjectPropertiesForm::Execute(r, nullptr));
        QCOMPARE(r.ScaleX, 25);
        QCOMPARE(r.ScaleY, 25);
        // A single shot fires once, so the second showing needs its own. It starts from the 25
        // stored in r, and the rejected 300 must not reach it.
        QTimer::singleShot(0, [] {
            auto* form = qobject_cast<TObjectPropertiesForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            form->ScaleX()->setValue(300);
            form->reject();
        });
        QVERIFY(!TObjectPropertiesForm::Execute(r, nullptr));
        QCOMPARE(r.ScaleX, 25);
    }
};

QTEST_MAIN(TestObjectPropertiesForm)
#include "test_objectpropertiesform.moc"
