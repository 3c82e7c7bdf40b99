/*
 * Builds the About dialog as one column: icon, title, version and description above three buttons.
 * The two address buttons use their address as caption; an empty address gives a general caption,
 * a disabled button and a tooltip with the reason. OK accepts the dialog, while the other two pass
 * their clicks to slots of the class.
 */
#include "app/shell/AboutForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QString NoHomePageHint = QStringLiteral("No home page address is set in the settings.");
const QString NoSupportMailHint = QStringLiteral("No support mail address is set in the settings.");

TAboutForm::TAboutForm(const QString& homePage, const QString& supportMail, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(QStringLiteral("Mirtanel 2000"), this);
    title->setObjectName(QStringLiteral("Title"));
    title->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    // Set in pixels, so the title does not grow with the font resolution as a point size would.
    f.setPixelSize(24);
    f.setBold(true);
    title->setFont(f);
    // MT_VERSION stands in when the application object has no version; QStringLiteral requires it
    // to be a string literal.
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QApplication::applicationVersion().isEmpty()
                                                                      ? QStringLiteral(MT_VERSION)
                                                                      : QApplication::applicationVersion()),
                               this);
    version->setAlignment(Qt::AlignCenter);
    auto* blurb = new QLabel(QStringLiteral("A notes organiser: a tree of notes, each with a title and a rich-text "
                                            "body, kept in one compressed file."),
                             this);
    blurb->setWordWrap(true);
    blurb->setAlignment(Qt::AlignCenter);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    HomePage = new QPushButton(homePage.isEmpty() ? QStringLiteral("Home page") : homePage, this);
    HomePage->setObjectName(QStringLiteral("HomePage"));
    Feedback = new QPushButton(supportMail.isEmpty() ? QStringLiteral("Feedback") : supportMail, this);
    Feedback->setObjectName(QStringLiteral("Feedback"));
    HomePage->setEnabled(!homePage.isEmpty());
    HomePage->setToolTip(homePage.isEmpty() ? NoHomePageHint : QStringLiteral("Open the home page"));
    Feedback->setEnabled(!supportMail.isEmpty());
    Feedback->setToolTip(supportMail.isEmpty() ? NoSupportMailHint : QStringLiteral("Write a mail to the support address"));
    // Only a minimum, so a long address can still widen its button.
    for (QPushButton* b : {HomePage, Feedback, OK})
        b->setMinimumSize(177, 25);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(blurb);
    layout->addSpacing(12);
    for (QPushButton* b : {HomePage, Feedback, OK})
        layout->addWidget(b, 0, Qt::AlignHCenter);
    // The dialog takes the size its layout asks for and cannot be resized. The wrapped description
    // has a height that depends on its width, which is why that width is fixed below.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    blurb->setFixedWidth(276);
    // OK comes first in the tab order.
    setTabOrder(OK, HomePage);
    // The pairs form a chain, OK to HomePage to Feedback, although OK stands last on the screen.
    setTabOrder(HomePage, Feedback);

    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(HomePage, &QPushButton::clicked, this, &TAboutForm::HomePageClicked);
    connect(Feedback, &QPushButton::clicked, this, &TAboutForm::FeedbackClicked);
}
