#pragma once
// An edit box with spin buttons, as the old edit-and-up-down pair: the box takes any text the user
// types (the owner decides what a text means when it reads it); the buttons and the arrow keys
// read the text as a whole number, step it by one and keep it within the range.
#include <QAbstractSpinBox>
#include <QString>

class TUpDownEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TUpDownEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);     // raises TextChanged only when the text differs
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetRange(int min, int max);
    // The number the buttons step from: the text's, else the last one they set.
    int Position() const;
    void SetPosition(int value);           // clamped to the range, and shown as the text

    void stepBy(int steps) override;
    QSize sizeHint() const override;

signals:
    void TextChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
};

// A text as a whole number ("12", " -3 ", "+7"); false when it is none or does not fit an int.
bool ParseWholeNumber(const QString& text, int& value);
