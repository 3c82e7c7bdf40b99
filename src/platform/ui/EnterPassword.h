#pragma once
// The password prompt: AskPassword goes through the dialog interface, whose Qt side shows
// TEnterPasswordForm.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Shows the prompt; the typed text in lower case, or empty when the dialog was not closed with OK.
QString AskPassword(const QString& prompt);

class TEnterPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnterPasswordForm(QWidget* owner = nullptr);

    void SetPrompt(const QString& prompt);
    QString Answer() const { return FAnswer; }
    // Shows the form modally and returns its answer (empty unless OK was pressed).
    static QString Execute(const QString& prompt, QWidget* owner);

    QLineEdit* Edit() const { return FEdit; }
    QPushButton* OK() const { return FOK; }
    QPushButton* Cancel() const { return FCancel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OKClick();
    void CancelClick();
    void LowerCaseTyped(const QString& text);

    QLabel* FLabel;
    QLineEdit* FEdit;
    QPushButton* FOK;
    QPushButton* FCancel;
    QString FAnswer;
};
