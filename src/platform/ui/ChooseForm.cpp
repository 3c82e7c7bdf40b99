#include "platform/ui/ChooseForm.h"
#include "platform/ui/TitleWidth.h"

#include <QKeyEvent>
#include <QPushButton>

TChooseForm::TChooseForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Choose A Format"));
    setModal(true);
    setFixedSize(272, 108);

    FFormat1 = new QPushButton(QStringLiteral("TXT or RTF format"), this);
    FFormat1->setGeometry(8, 8, 257, 25);
    FFormat1->setDefault(true);
    FFormat1->setAutoDefault(true);
    FFormat2 = new QPushButton(QStringLiteral("Word, HTML or other format"), this);
    FFormat2->setGeometry(8, 40, 257, 25);
    // Each button is the default while it has the focus, so Enter presses the focused one.
    FFormat2->setAutoDefault(true);
    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FCancel->setGeometry(8, 72, 257, 25);
    FCancel->setAutoDefault(true);
    connect(FFormat1, &QPushButton::clicked, this, [this] { Choose(1); });
    connect(FFormat2, &QPushButton::clicked, this, [this] { Choose(2); });
    connect(FCancel, &QPushButton::clicked, this, [this] { Choose(0); });
    setTabOrder(FFormat1, FFormat2);
    setTabOrder(FFormat2, FCancel);
    FFormat1->setFocus();
}

void TChooseForm::FitTitle()
{
    // The buttons widen with the form, so the window manager need not cut the title.
    const int w = qMax(272, WholeTitleWidth(*this));
    setFixedSize(w, 108);
    for (QPushButton* b : {FFormat1, FFormat2, FCancel})
        b->setGeometry(8, b->y(), w - 15, 25);
}

void TChooseForm::Choose(int choice)
{
    // Stored before the dialog closes, because Execute reads it once exec returns: the second
    // button stores 2 and accepts, so Execute returns 2.
    FFormatChoice = choice;
    if (choice == 0)
        reject();
    else
        accept();
}

void TChooseForm::keyPressEvent(QKeyEvent* event)
{
    // No button is the cancel button: Escape does not close the chooser.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int TChooseForm::Execute(int kind, QWidget* owner)
{
    TChooseForm form(owner);
    if (kind == 1)
        form.setWindowTitle(QStringLiteral("Choose a format to load in."));
    else if (kind == 2)
        form.setWindowTitle(QStringLiteral("Choose a format to save in."));
    form.FitTitle();
    form.exec();
    // Closed by its title bar: nothing was chosen.
    return form.result() == QDialog::Accepted ? form.FormatChoice() : 0;
}
