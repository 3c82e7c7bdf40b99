#pragma once
// The format chooser of a note's import and export: the built-in formats or the text converters.
// ChooseFormat (Dialogs.h) goes through the dialog interface, whose Qt side shows this form.
#include <QDialog>

class QPushButton;

class TChooseForm : public QDialog {
    Q_OBJECT
public:
    explicit TChooseForm(QWidget* owner = nullptr);

    int FormatChoice() const { return FFormatChoice; }
    QPushButton* Format1() const { return FFormat1; }
    QPushButton* Format2() const { return FFormat2; }
    QPushButton* Cancel() const { return FCancel; }

    // Kind 1: for loading, 2: for saving; answers 0 (cancel or closed), 1 or 2.
    static int Execute(int kind, QWidget* owner);
    // Widens the form, when its title needs it, so the title is shown whole.
    void FitTitle();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int choice);

    QPushButton* FFormat1;
    QPushButton* FFormat2;
    QPushButton* FCancel;
    int FFormatChoice = 0;
};
