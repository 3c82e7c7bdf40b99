#pragma once
// The find and replace dialogs: small non-modal windows that keep their text and options between
// uses and tell their owner when a button is pressed. They always search forward, so they have no
// direction controls. The button slots are public, so tests press them without an event loop.
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Option bits as the old dialogs named them.
enum TFindOption {
    frDown = 0x1,
    frWholeWord = 0x2,
    frMatchCase = 0x4,
    frFindNext = 0x8,      // the last button pressed was Find Next
    frReplace = 0x10,      // ... Replace
    frReplaceAll = 0x20,   // ... Replace All
    frHideUpDown = 0x40,
    frDisableUpDown = 0x80,
};

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    int Options() const;          // frWholeWord and frMatchCase follow the check boxes
    void SetOptions(int options);

    // Shows the dialog without making it modal and brings it to the front.
    void Execute();
    void CloseDialog();

    std::function<void()> OnFind;  // Find Next pressed

public slots:
    void FindNextClick();
    void CancelClick();

protected:
    TFindDialog(QWidget* parent, bool replace);
    void UpdateButtons();

    QLineEdit* FindEdit = nullptr;
    QLineEdit* ReplaceEdit = nullptr;    // the replace dialog's
    QCheckBox* WholeWordBox = nullptr;
    QCheckBox* MatchCaseBox = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    int FOptions = frDown;

private:
    void Build(bool replace);
};

class TReplaceDialog : public TFindDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent = nullptr);

    QString ReplaceText() const;
    void SetReplaceText(const QString& text);

    std::function<void()> OnReplace;   // Replace or Replace All pressed (see Options)

public slots:
    void ReplaceClick();
    void ReplaceAllClick();
};
