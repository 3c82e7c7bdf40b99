#pragma once
// The tip of the day: one tip at a time, Next and Last step through the table.
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TTipForm : public QDialog {
    Q_OBJECT
public:
    // index is the current tip; it follows Next and Last.
    TTipForm(int& index, const QString& supportMail, QWidget* parent = nullptr);

    QPlainTextEdit* Tips = nullptr;
    QPushButton* Next = nullptr;
    QPushButton* Last = nullptr;
    QPushButton* CloseBtn = nullptr;
    QCheckBox* ShowOnStart = nullptr;

    void ShowCurrentTip();
    void NextClick();
    void LastClick();

private:
    int& FIndex;
    QString FSupportMail;
};
