/*
 * Keeps a free text and a bounded number side by side. Each text change that parses updates
 * FPosition, clamped to the range, while the text stays as typed. Stepping starts from the text if
 * it is a number, else from FPosition, and writes the result back through SetPosition.
 */
#include "platform/ui/UpDownEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>

bool ParseWholeNumber(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    // On failure value stays untouched, so callers can preload it with a fallback.
    if (ok)
        value = v;
    return ok;
}

TUpDownEdit::TUpDownEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        int v = 0;
        // With the range 0 to 100, typing 250 makes the position 100 but leaves 250 in the box.
        if (ParseWholeNumber(text, v))
            FPosition = std::clamp(v, FMin, FMax);
        emit TextChanged(text);
    });
}

QString TUpDownEdit::Text() const { return lineEdit()->text(); }

void TUpDownEdit::SetText(const QString& text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void TUpDownEdit::SetRange(int min, int max)
{
    FMin = min;
    // An inverted range collapses to min: (5, 2) becomes 5 to 5, which keeps std::clamp valid.
    FMax = std::max(min, max);
    FPosition = std::clamp(FPosition, FMin, FMax);
}

int TUpDownEdit::Position() const { return FPosition; }

void TUpDownEdit::SetPosition(int value)
{
    FPosition = std::clamp(value, FMin, FMax);
    SetText(QString::number(FPosition));
}

void TUpDownEdit::stepBy(int steps)
{
    int v = FPosition;
    ParseWholeNumber(Text(), v);
    // Stepped in 64 bits, so a typed number near the ends of int cannot overflow.
    const long long next = std::clamp<long long>(static_cast<long long>(v) + steps, FMin, FMax);
    SetPosition(static_cast<int>(next));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TUpDownEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    int v = FPosition;
    // The typed number counts here, not the clamped position: 250 in a range of 0 to 100 allows
    // only a step down, and that step lands on 100.
    ParseWholeNumber(Text(), v);
    StepEnabled e = StepNone;
    if (v < FMax)
        e |= StepUpEnabled;
    if (v > FMin)
        e |= StepDownEnabled;
    return e;
}

QSize TUpDownEdit::sizeHint() const
{
    // Room for the widest number of the range, like a spin box.
    ensurePolished();
    const QFontMetrics fm(font());
    const int w = std::max(fm.horizontalAdvance(QString::number(FMin)), fm.horizontalAdvance(QString::number(FMax))) +
                  fm.horizontalAdvance(QLatin1Char(' ')) * 2;
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const QSize content(w, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, content, this);
}
