/*
 * Asks for a password in a small modal form and hands back the typed text in lower case.
 * AskPassword goes through the dialog interface, whose Qt side calls Execute; that builds the
 * form, sets the prompt, runs it and reads the answer. Letters are lowered as they are typed, and
 * the answer is stored only when OK is clicked.
 */
#include "platform/ui/EnterPassword.h"

#include "platform/ui/Dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace {
// The password box shows "*" for each letter, whatever the style's own mask character is.
class TAsteriskMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};
} // namespace

QString AskPassword(const QString& prompt)
{
    // Lowered here as well, because SetDialogs can put in another implementation that does not use
    // this form.
    return Dialogs().AskPasswordText(prompt).toLower();
}

TEnterPasswordForm::TEnterPasswordForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Mirtanel 2000"));
    setModal(true);

    FLabel = new QLabel(this);
    FLabel->move(16, 16);

    FEdit = new QLineEdit(this);
    FEdit->setGeometry(16, 40, 177, 21);
    FEdit->setEchoMode(QLineEdit::Password);
    auto* mask = new TAsteriskMaskStyle;
    // setStyle does not take ownership, so the edit becomes the style's parent and deletes it.
    mask->setParent(FEdit);
    FEdit->setStyle(mask);
    connect(FEdit, &QLineEdit::textEdited, this, &TEnterPasswordForm::LowerCaseTyped);

    FOK = new QPushButton(QStringLiteral("OK"), this);
    FOK->setGeometry(24, 72, 75, 25);
    FOK->setDefault(true);
    FOK->setAutoDefault(true);
    connect(FOK, &QPushButton::clicked, this, &TEnterPasswordForm::OKClick);

    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FCancel->setGeometry(112, 72, 75, 25);
    // Enter presses the focused button: with the focus on Cancel, Enter must not submit.
    FCancel->setAutoDefault(true);
    connect(FCancel, &QPushButton::clicked, this, &TEnterPasswordForm::CancelClick);

    setTabOrder(FEdit, FOK);
    setTabOrder(FOK, FCancel);
    FEdit->setFocus();
}

void TEnterPasswordForm::SetPrompt(const QString& prompt)
{
    FLabel->setText(prompt);
    // The label must have its new size before the sums below. A label 300 wide and 48 high gives a
    // width of 16 + 300 + 16 = 332 and a shift of 32, so the edit moves to 72 and the form is 142
    // high.
    FLabel->adjustSize();
    // The client area grows only when a long prompt (a path) needs it.
    const int width = std::max(208, FLabel->x() + FLabel->width() + 16);
    const int shift = std::max(0, FLabel->height() - 16);
    FEdit->move(16, 40 + shift);
    FOK->move(24, 72 + shift);
    FCancel->move(112, 72 + shift);
    setFixedSize(width, 110 + shift);
}

void TEnterPasswordForm::LowerCaseTyped(const QString& text)
{
    const QString lower = text.toLower();
    if (lower == text)
        return;
    const int cursor = FEdit->cursorPosition();
    // setText raises textChanged but not textEdited, so this slot does not call itself. It also
    // moves the cursor to the end, hence the position saved before it.
    FEdit->setText(lower);
    FEdit->setCursorPosition(cursor);
}

void TEnterPasswordForm::OKClick()
{
    FAnswer = FEdit->text();
    accept();
}

void TEnterPasswordForm::CancelClick()
{
    FAnswer.clear();
    reject();
}

void TEnterPasswordForm::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close this prompt; only OK, Cancel and the title bar do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TEnterPasswordForm::Execute(const QString& prompt, QWidget* owner)
{
    TEnterPasswordForm form(owner);
    form.SetPrompt(prompt);
    form.exec();
    // Closing by the title bar skips both click handlers but still ends as rejected, so it gives
    // an empty string like Cancel.
    return form.result() == QDialog::Accepted ? form.Answer() : QString();
}
