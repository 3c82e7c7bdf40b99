/*
 * Lets the user pick the current moment written in one of several patterns and returns the chosen
 * text. AskTimeStamp goes to the installed dialog interface, while Execute runs the real form: it
 * constructs it, fills it through FormCreate, centres it and shows it modally. OK and a double
 * click store the selected text in FAnswer before accepting, and Execute reads it once exec
 * returns.
 */
#include "platform/ui/TimeStampForm.h"

#include "platform/ui/Dialogs.h"
#include "platform/values/FormatDateTime.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

const QStringList& TimeStampPatterns()
{
    // Built once, on first use. FormCreate pairs row i with pattern i, so the order here is the
    // order of the list.
    static const QStringList patterns = {
        QStringLiteral("m/d/yy"),           QStringLiteral("m/d/yyyy"),
        QStringLiteral("mm/d/yy"),          QStringLiteral("mm/dd/yyyy"),
        QStringLiteral("yy/mm/dd"),         QStringLiteral("yyyy-mm-dd"),
        QStringLiteral("dd-ddd-yy"),        QStringLiteral("dddddd"),
        QStringLiteral("mmmm dd, yyyy"),    QStringLiteral("dddd, dd mmmm, yyyy"),
        QStringLiteral("dd mmmm, yyyy"),    QStringLiteral("h:mm:ss AM/PM"),
        QStringLiteral("hh:mm:ss AM/PM"),   QStringLiteral("h:mm:ss"),
    };
    return patterns;
}

QString AskTimeStamp()
{
    return Dialogs().AskTimeStampText();
}

TTimeStampForm::TTimeStampForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TimeStampForm"));
    setWindowTitle(QStringLiteral("Time Stamp"));
    setModal(true);

    FStampList = new QListWidget(this);
    FStampList->setObjectName(QStringLiteral("StampList"));
    // The raw patterns only create the rows; FormCreate must run before the form is shown to
    // replace them with formatted stamps.
    FStampList->addItems(TimeStampPatterns());
    // Nothing is selected at first, so pressing OK straight away gives an empty answer.
    FStampList->setCurrentRow(-1);
    FStampList->clearSelection();
    connect(FStampList, &QListWidget::itemDoubleClicked, this, [this] { StampListDblClick(); });

    FOK = new QPushButton(QStringLiteral("OK"), this);
    FOK->setDefault(true);
    FOK->setAutoDefault(true);
    connect(FOK, &QPushButton::clicked, this, &TTimeStampForm::OKClick);
    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // While it has the focus, Enter presses it, not OK.
    FCancel->setAutoDefault(true);
    connect(FCancel, &QPushButton::clicked, this, &TTimeStampForm::CancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FStampList);
    layout->addLayout(buttons);
    setFixedSize(280, 330);
}

void TTimeStampForm::FormCreate()
{
    const QLocale locale;
    for (int i = 0; i < FStampList->count() && i < TimeStampPatterns().size(); ++i)
        FStampList->item(i)->setText(FormatDateTime(TimeStampPatterns().at(i), Now(), locale));
}

void TTimeStampForm::TakeSelected()
{
    const QList<QListWidgetItem*> chosen = FStampList->selectedItems();
    // The answer is the formatted text the user saw, not the pattern behind it.
    FAnswer = chosen.isEmpty() ? QString() : chosen.first()->text();
}

void TTimeStampForm::OKClick()
{
    TakeSelected();
    accept();
}

void TTimeStampForm::StampListDblClick()
{
    TakeSelected();
    accept();
}

void TTimeStampForm::CancelClick()
{
    // Drops an answer kept from an earlier acceptance of the same form.
    FAnswer.clear();
    reject();
}

void TTimeStampForm::keyPressEvent(QKeyEvent* event)
{
    // Escape is not bound to Cancel; OK, Cancel and the title bar close this dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Swallowed here because QDialog's own handler would reject the dialog on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TTimeStampForm::Execute(QWidget* owner)
{
    TTimeStampForm form(owner);
    form.FormCreate();
    // Without an owner's screen the primary one is used; with no screen at all the form is not
    // moved. The constructor's fixed size makes rect() right before showing: on a 1920 by 1040
    // area at 0,0 the centres are 959,519 and 139,164, so the form goes to 820,355.
    if (const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.exec();
    // Closed from the title bar, the form answers nothing whatever was selected.
    return form.result() == QDialog::Accepted ? form.Answer() : QString();
}
