/*
 * Checks the password field of a document and the form that asks for the password. A 32-byte field
 * is parsed into one of four forms; a legacy one is matched against its complemented bytes and,
 * once opened, gives a verifier to be stored in its place. Letter case is dropped at several
 * points: in the verifier, in AskPassword and in the edit box while typing. The form tests drive a
 * real dialog with key presses, since the button that Enter presses depends on the focus.
 */
#include "platform/ui/EnterPassword.h"
#include "document/PasswordVerifier.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The complemented field the old program wrote: each byte of the password complemented, then
// the complement of its NUL, then bytes of no meaning.
QByteArray Complemented(const QByteArray& password, char filler)
{
    // For "abc" this gives 158, 157, 156, then 0xFF, then 28 fillers. A password of 31 bytes
    // leaves no room for filler, and a longer one would make the field too long.
    QByteArray f;
    for (char c : password)
        f.append(char(255 - static_cast<unsigned char>(c)));
    f.append('\xFF');
    while (f.size() < PasswordFieldSize)
        f.append(filler);
    return f;
}

// Made once with MakePasswordVerifier("tulip"); the hash parameters are fixed for ever, so
// this must keep opening.
const QByteArray kTulipVerifier = "VslP8xbwN4GPdgqLg+jt94x4bsqHqJO9";

} // namespace

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void VerifierMatchesOnlyItsPassword()
    {
        const QByteArray v = MakePasswordVerifier(QStringLiteral("Secret"));
        QCOMPARE(v.size(), 32);
        QVERIFY(IsVerifierForm(v));
        QVERIFY(PasswordMatches(v, QStringLiteral("secret")));
        QVERIFY(PasswordMatches(v, QStringLiteral("SECRET")));
        // Case is ignored but nothing else is: a trailing space or an extra character makes
        // another password.
        QVERIFY(!PasswordMatches(v, QStringLiteral("secret ")));
        QVERIFY(!PasswordMatches(v, QStringLiteral("secreT1")));
        QVERIFY(!PasswordMatches(v, QString()));
        // A fresh salt every time.
        const QByteArray again = MakePasswordVerifier(QStringLiteral("secret"));
        // Two verifiers of one password differ, so comparing them with each other says nothing; a
        // check has to go through PasswordMatches.
        QVERIFY(again != v);
        QVERIFY(PasswordMatches(again, QStringLiteral("secret")));
    }

    void NonAsciiPassword()
    {
        // Folding case has to reach past ASCII, Ç to ç, while accents still count.
        const QByteArray v = MakePasswordVerifier(QStringLiteral("Çaféö€"));
        QVERIFY(PasswordMatches(v, QStringLiteral("çaféö€")));
        QVERIFY(!PasswordMatches(v, QStringLiteral("cafeo€")));
    }

    void FixedParameters()
    {
        // A verifier made during the test would still open if the hash changed, since making and
        // checking would change together; a stored one would not.
        QVERIFY(PasswordMatches(kTulipVerifier, QStringLiteral("tulip")));
        QVERIFY(!PasswordMatches(kTulipVerifier, QStringLiteral("tulips")));
    }

    void FieldForms_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        const QByteArray none(32, '\xFF');
        QByteArray noneJunk(32, 'Q');
        noneJunk[0] = '\xFF';
        const int None = int(TPasswordForm::None), Legacy = int(TPasswordForm::Complemented),
                  Verifier = int(TPasswordForm::Verifier), Invalid = int(TPasswordForm::Invalid);
        QTest::newRow("none") << none << None << QString() << true;
        QTest::newRow("none, junk after first byte") << noneJunk << None << QString() << true;
        QTest::newRow("legacy right") << Complemented("abc", 'z') << Legacy << "abc" << true;
        // The first 0xFF ends the password, so filler of the same value adds nothing to it.
        QTest::newRow("legacy, 0xFF filler") << Complemented("abc", '\xFF') << Legacy << "abc" << true;
        QTest::newRow("legacy wrong") << Complemented("abc", 'z') << Legacy << "abd" << false;
        QTest::newRow("legacy prefix") << Complemented("abc", 'z') << Legacy << "ab" << false;
        QTest::newRow("legacy empty answer") << Complemented("abc", 'z') << Legacy << QString() << false;
        QTest::newRow("legacy 31 bytes") << Complemented(QByteArray(31, 'k'), 'z') << Legacy << QString(31, 'k') << true;
        // The é is one byte here, 233, stored as 255 - 233 = 22.
        QTest::newRow("legacy 8-bit") << Complemented("caf\xe9", 'z') << Legacy << QStringLiteral("café") << true;
        QTest::newRow("verifier right") << kTulipVerifier << Verifier << "tulip" << true;
        QTest::newRow("verifier any case") << kTulipVerifier << Verifier << "TuLiP" << true;
        QTest::newRow("verifier wrong") << kTulipVerifier << Verifier << "tulpi" << false;
        QTest::newRow("verifier empty answer") << kTulipVerifier << Verifier << QString() << false;
        QTest::newRow("not base64") << QByteArray(32, '!') << Invalid << "x" << false;
        // 32 base64 characters hold exactly 24 bytes, so a real verifier has no padding and '='
        // rules that form out.
        QTest::newRow("padding char") << QByteArray(31, 'A') + '=' << Invalid << "x" << false;
        QTest::newRow("NUL bytes") << QByteArray(32, '\0') << Invalid << "x" << false;
    }
    void FieldForms()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, form);
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        const TPasswordField parsed = ParsePasswordField(field);
        QCOMPARE(int(parsed.Form), form);
        QCOMPARE(PasswordFieldMatches(parsed, answer), opens);
    }

    void LegacyTurnsIntoVerifier()
    {
        const TPasswordField parsed = ParsePasswordField(Complemented("abc", 'z'));
        const QByteArray v = VerifierAfterOpening(parsed, QStringLiteral("abc"));
        QVERIFY(IsVerifierForm(v));
        QVERIFY(PasswordMatches(v, QStringLiteral("abc")));
        // A field that is already a verifier is kept byte for byte and not salted anew.
        QCOMPARE(VerifierAfterOpening(ParsePasswordField(kTulipVerifier), "tulip"), kTulipVerifier);
        // No password gives an empty verifier, which MakePasswordField turns back into 32 bytes of
        // 0xFF.
        QVERIFY(VerifierAfterOpening(ParsePasswordField(QByteArray(32, '\xFF')), {}).isEmpty());
    }

    void FieldWritten()
    {
        QCOMPARE(MakePasswordField({}), QByteArray(32, '\xFF'));
        QCOMPARE(MakePasswordField(kTulipVerifier), kTulipVerifier);
    }

    void AskPasswordLowerCases()
    {
        ScriptedDialogsScope d;
        d->AnswerPassword(QStringLiteral("MiXeD 12!")).AnswerPassword(QString());
        // The scripted answer does not pass through the edit box, so this shows that AskPassword
        // lowers the case itself.
        QCOMPARE(AskPassword(QStringLiteral("Enter")), QStringLiteral("mixed 12!"));
        QCOMPARE(AskPassword(QStringLiteral("Enter")), QString());
        QCOMPARE(d->Calls.at(0).Kind, QStringLiteral("AskPassword"));
        QCOMPARE(d->Calls.at(0).Text, QStringLiteral("Enter"));
    }

    void FormTypesLowerCaseAndOk()
    {
        TEnterPasswordForm form;
        form.SetPrompt(QStringLiteral("Enter The Password To \n/tmp/a.mt2:"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Mirtanel 2000"));
        form.show();
        QTest::keyClicks(form.Edit(), QStringLiteral("AbC9"));
        QCOMPARE(form.Edit()->text(), QStringLiteral("abc9"));
        QCOMPARE(form.Edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(form.Edit()->displayText(), QStringLiteral("****"));
        QTest::keyClick(form.Edit(), Qt::Key_Return);  // Enter presses OK
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Answer(), QStringLiteral("abc9"));
    }

    void FormEnterOnCancelDoesNotSubmit()
    {
        TEnterPasswordForm form;
        form.SetPrompt(QStringLiteral("Old password"));
        form.show();
        QApplication::setActiveWindow(&form);
        // Tab moves the focus only in an active window, and activation may arrive a little later,
        // so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClicks(form.Edit(), QStringLiteral("typed"));
        // Tab, Tab: the focus on Cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Cancel());
        // Were OK still the default button here, Return would submit the typed text.
        QTest::keyClick(form.Cancel(), Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(form.Answer().isEmpty());

        // Back in the edit box, Enter presses OK again.
        TEnterPasswordForm again;
        again.show();
        QApplication::setActiveWindow(&again);
        QVERIFY(QTest::qWaitForWindowActive(&again));
        again.Cancel()->setFocus();
        again.Edit()->setFocus();
        QTest::keyClicks(again.Edit(), QStringLiteral("ok"));
        // Key_Enter is the keypad key and Key_Return the main one; both must press OK.
        QTest::keyClick(again.Edit(), Qt::Key_Enter);
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(again.Answer(), QStringLiteral("ok"));
    }

    void FormEscapeDoesNothingCancelEmpties()
    {
        TEnterPasswordForm form;
        form.SetPrompt(QStringLiteral("Old password"));
        form.show();
        QTest::keyClicks(form.Edit(), QStringLiteral("typed"));
        // QDialog closes on Escape by default, so this form has to hold the key back.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        form.Cancel()->click();
        // Rejected is also the result a dialog starts with, so it is the visibility that shows
        // Cancel closed the form.
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(form.Answer().isEmpty());
    }
};

// The forms need a QApplication, which QTEST_MAIN makes in a program built with Qt Widgets.
QTEST_MAIN(TestPassword)
#include "test_password.moc"
