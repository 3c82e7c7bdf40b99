#pragma once
// The about box: the program's name and version, and the maker's home page and mail address
// when the settings give them.
#include <QDialog>

class QPushButton;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(const QString& homePage, const QString& supportMail, QWidget* parent = nullptr);

    QPushButton* HomePage = nullptr;
    QPushButton* Feedback = nullptr;
    QPushButton* OK = nullptr;

signals:
    void HomePageClicked();
    void FeedbackClicked();
};

// The hints of the two endpoints' commands while their setting is empty.
extern const QString NoHomePageHint;
extern const QString NoSupportMailHint;
