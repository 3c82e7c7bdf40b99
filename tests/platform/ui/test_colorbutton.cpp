/*
 * Clicks a TColorButton's palette swatches and its Other button, sets colours from outside, and
 * reads the result back through Color() and the ColorChanged and MouseUp signals. Child widgets
 * are looked up by object name, so the names Swatch0 to Swatch19, Other and ColorPalette are part
 * of what the tests rely on. Colours for the Other button come from answers queued in a
 * ScriptedDialogsScope before the click.
 */
#include "platform/ui/ColorButton.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
// The index runs down each column, five to a column, and matches the index into
// TColorButton::Palette(). An unknown name gives null, which callers dereference, so i must stay
// within 0 to 19.
QToolButton* Swatch(TColorButton& b, int i)
{
    return b.PaletteMenu()->findChild<QToolButton*>(QStringLiteral("Swatch%1").arg(i));
}
}

class TestColorButton : public QObject {
    Q_OBJECT
private slots:
    // Each column from the top down, as (red, green, blue).
    void PaletteLaidOutByColumns()
    {
        const int rgb[4][5][3] = {
            {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {191, 215, 191}},
            {{0, 0, 0}, {127, 0, 0}, {0, 127, 0}, {0, 0, 127}, {159, 191, 239}},
            {{191, 191, 191}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 247, 239}},
            {{127, 127, 127}, {127, 127, 0}, {0, 127, 127}, {127, 0, 127}, {159, 159, 159}},
        };
        TColorButton b;
        auto* grid = b.PaletteMenu()->findChild<QGridLayout*>();
        QVERIFY(grid);
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 5; ++row) {
                // Column 2, row 3 gives 13, the swatch expected to be (255, 0, 255).
                const int i = col * 5 + row;
                const QColor want(rgb[col][row][0], rgb[col][row][1], rgb[col][row][2]);
                QCOMPARE(ColorToQColor(TColorButton::Palette()[size_t(i)], QPalette()), want);
                // No cell has row or column -1, so a swatch that is not in the grid fails the
                // comparisons instead of passing as cell 0, 0.
                int r = -1, c = -1, rs = 0, cs = 0;
                grid->getItemPosition(grid->indexOf(Swatch(b, i)), &r, &c, &rs, &cs);
                QCOMPARE(r, row);
                QCOMPARE(c, col);
            }
        }
        QVERIFY(b.PaletteMenu()->findChild<QPushButton*>(QStringLiteral("Other")));
    }

    // A change event for every new colour, picked or set, and none for the colour already shown.
    void ChangeRaisedOnlyForADifferentColour()
    {
        TColorButton b;
        // Set before the spy exists, so this change is not counted below.
        b.SetColor(clBlack);
        QSignalSpy spy(&b, &TColorButton::ColorChanged);
        Swatch(b, 1)->click();                 // red
        // TColor keeps red in the low byte: 0x0000FF is the (255, 0, 0) of swatch 1.
        QCOMPARE(b.Color(), TColor(0x0000FF));
        Swatch(b, 1)->click();                 // red again
        b.SetColor(0x0000FF);
        QCOMPARE(spy.count(), 1);
        b.SetColor(clWindowText);              // set from outside: raised as well
        QCOMPARE(spy.count(), 2);
        // The signal carries the symbolic system colour itself, not the RGB value it resolves to.
        QCOMPARE(spy.at(1).at(0).value<TColor>(), clWindowText);
    }

    void OtherAsksTheColourDialog()
    {
        ScriptedDialogsScope d;
        // Answers are used up in order: the click takes the refusal, the direct ChooseOther() call
        // takes 0x123456.
        d->AnswerColor(false).AnswerColor(true, 0x123456);
        TColorButton b;
        b.SetColor(0x00FF00);
        QSignalSpy spy(&b, &TColorButton::ColorChanged);
        b.PaletteMenu()->findChild<QPushButton*>(QStringLiteral("Other"))->click(); // cancelled
        QCOMPARE(b.Color(), TColor(0x00FF00));
        QCOMPARE(spy.count(), 0);
        b.ChooseOther();
        QCOMPARE(b.Color(), TColor(0x123456));
        QCOMPARE(spy.count(), 1);
        QVERIFY(d->Failures.isEmpty());
    }

    // The palette the button drops down holds its swatches, though none was made before it opened.
    void DroppedDownPaletteShowsTheSwatches()
    {
        TColorButton b;
        b.resize(40, 24);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        // Found by name and not through PaletteMenu(), so that the test does not ask for the
        // palette before the button opens it.
        QMenu* menu = b.findChild<QMenu*>(QStringLiteral("ColorPalette"));
        QVERIFY(menu);
        int shown = -1;
        // Queued before showMenu(), which blocks; the timer fires inside the menu's own event loop
        // and must close the menu for the call to return. A count still at -1 means it never ran.
        QTimer::singleShot(0, menu, [&] {
            shown = 0;
            for (QToolButton* s : menu->findChildren<QToolButton*>())
                shown += s->objectName().startsWith(QLatin1String("Swatch")) && s->isVisible();
            menu->close();
        });
        b.showMenu();   // returns once the menu is closed
        QCOMPARE(shown, 20);
    }

    // The right button reports its release and neither drops the palette down nor changes the colour.
    void RightButtonReportsMouseUp()
    {
        TColorButton b;
        b.resize(40, 24);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        b.SetColor(0x0000FF);
        QSignalSpy up(&b, &TColorButton::MouseUp);
        QSignalSpy changed(&b, &TColorButton::ColorChanged);
        QTest::mouseClick(&b, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 10));
        QCOMPARE(up.count(), 1);
        QCOMPARE(up.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!b.PaletteMenu()->isVisible());
    }
};

QTEST_MAIN(TestColorButton)
#include "test_colorbutton.moc"
