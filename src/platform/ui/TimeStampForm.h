#pragma once
// The time-stamp chooser: fourteen date and time patterns, each shown filled with the current
// moment. AskTimeStamp goes through the dialog interface, whose Qt side shows TTimeStampForm.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;

// The patterns, in the order the list shows them.
const QStringList& TimeStampPatterns();

// The chosen stamp, or empty when none was chosen (Cancel, OK with nothing selected, the title bar).
QString AskTimeStamp();

class TTimeStampForm : public QDialog {
    Q_OBJECT
public:
    explicit TTimeStampForm(QWidget* owner = nullptr);

    // Shows the form modally; its answer, empty unless an item was chosen.
    static QString Execute(QWidget* owner);

    // Fills the list from the patterns, reading the clock again for each item.
    void FormCreate();
    void OKClick();
    void CancelClick();
    void StampListDblClick();

    QString Answer() const { return FAnswer; }
    QListWidget* StampList() const { return FStampList; }
    QPushButton* OK() const { return FOK; }
    QPushButton* Cancel() const { return FCancel; }
    // The clock the items are filled from (tests fix it).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TakeSelected();

    QListWidget* FStampList;
    QPushButton* FOK;
    QPushButton* FCancel;
    QString FAnswer;
};
