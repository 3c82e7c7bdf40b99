/*
 * Builds the find window and its replace variant from one routine, and reports button presses
 * through callbacks. Build creates the shared controls and, when asked, the replace ones, whose
 * pointers otherwise stay null. A press first records its kind in FOptions and then calls OnFind
 * or OnReplace, so the owner can read the texts and Options from inside the callback. Closing only
 * hides the window, which keeps its contents for the next Execute.
 */
#include "platform/ui/FindDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget* parent) : TFindDialog(parent, false) {}

TFindDialog::TFindDialog(QWidget* parent, bool replace) : QDialog(parent)
{
    Build(replace);
}

void TFindDialog::Build(bool replace)
{
    setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    // A title and a close box, as the system's find dialogs have; nothing to maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    auto* fields = new QGridLayout;
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    findLabel->setBuddy(FindEdit);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(FindEdit, 0, 1);
    if (replace) {
        auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
        ReplaceEdit = new QLineEdit(this);
        ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
        replaceLabel->setBuddy(ReplaceEdit);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(ReplaceEdit, 1, 1);
    }
    WholeWordBox = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    WholeWordBox->setObjectName(QStringLiteral("WholeWord"));
    MatchCaseBox = new QCheckBox(QStringLiteral("Match &case"), this);
    MatchCaseBox->setObjectName(QStringLiteral("MatchCase"));

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addSpacing(6);
    left->addWidget(WholeWordBox);
    left->addWidget(MatchCaseBox);
    left->addStretch(1);

    auto* buttons = new QVBoxLayout;
    FindNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    FindNextButton->setObjectName(QStringLiteral("FindNext"));
    FindNextButton->setDefault(true);
    buttons->addWidget(FindNextButton);
    connect(FindNextButton, &QPushButton::clicked, this, &TFindDialog::FindNextClick);
    if (replace) {
        ReplaceButton = new QPushButton(QStringLiteral("&Replace"), this);
        ReplaceButton->setObjectName(QStringLiteral("Replace"));
        ReplaceAllButton = new QPushButton(QStringLiteral("Replace &All"), this);
        ReplaceAllButton->setObjectName(QStringLiteral("ReplaceAll"));
        buttons->addWidget(ReplaceButton);
        buttons->addWidget(ReplaceAllButton);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    connect(cancel, &QPushButton::clicked, this, &TFindDialog::CancelClick);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);

    connect(FindEdit, &QLineEdit::textChanged, this, &TFindDialog::UpdateButtons);
    // No textChanged has arrived yet, so the first call is made by hand; the buttons start
    // disabled because the edit is empty.
    UpdateButtons();
    setMinimumWidth(replace ? 380 : 360);
}

QString TFindDialog::FindText() const { return FindEdit->text(); }

void TFindDialog::SetFindText(const QString& text) { FindEdit->setText(text); }

int TFindDialog::Options() const
{
    // The check boxes decide these two bits, and the stored copies may be out of date. With
    // FOptions 0xB, whole word unticked and match case ticked, 0xB loses 0x2 to give 0x9 and gains
    // 0x4 to give 0xD.
    int o = FOptions & ~(frWholeWord | frMatchCase);
    if (WholeWordBox->isChecked())
        o |= frWholeWord;
    if (MatchCaseBox->isChecked())
        o |= frMatchCase;
    return o;
}

void TFindDialog::SetOptions(int options)
{
    // Stores all bits as given, including those that tell which button was pressed last; these
    // stay until the next press.
    FOptions = options;
    WholeWordBox->setChecked(options & frWholeWord);
    MatchCaseBox->setChecked(options & frMatchCase);
}

void TFindDialog::Execute()
{
    // Also serves a dialog that is already open: show then changes nothing, and the next two calls
    // bring it forward. The old text is selected so that typing replaces it.
    show();
    raise();
    activateWindow();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

void TFindDialog::CloseDialog() { hide(); }

void TFindDialog::UpdateButtons()
{
    // As in the system's dialogs: nothing to find, nothing to press.
    const bool any = !FindEdit->text().isEmpty();
    // In the plain find dialog the two replace buttons are null and are skipped.
    for (QPushButton* b : {FindNextButton, ReplaceButton, ReplaceAllButton})
        if (b)
            b->setEnabled(any);
}

void TFindDialog::FindNextClick()
{
    // Keeps one of the three button bits set at a time: after Replace All, 0x21 loses 0x20 and
    // gains 0x8, giving 0x9. A direct call of this slot does not check for empty text; only the
    // disabled button does that.
    FOptions = (FOptions & ~(frReplace | frReplaceAll)) | frFindNext;
    if (OnFind)
        OnFind();
}

void TFindDialog::CancelClick() { CloseDialog(); }

TReplaceDialog::TReplaceDialog(QWidget* parent) : TFindDialog(parent, true)
{
    // The base constructor, called with true, has already created both buttons, so the pointers
    // are set here.
    connect(ReplaceButton, &QPushButton::clicked, this, &TReplaceDialog::ReplaceClick);
    connect(ReplaceAllButton, &QPushButton::clicked, this, &TReplaceDialog::ReplaceAllClick);
}

QString TReplaceDialog::ReplaceText() const { return ReplaceEdit->text(); }

void TReplaceDialog::SetReplaceText(const QString& text) { ReplaceEdit->setText(text); }

void TReplaceDialog::ReplaceClick()
{
    FOptions = (FOptions & ~(frFindNext | frReplaceAll)) | frReplace;
    if (OnReplace)
        OnReplace();
}

void TReplaceDialog::ReplaceAllClick()
{
    // Both replace buttons share OnReplace, so this bit must be set before the call: it is how the
    // owner tells Replace All (0x20) from Replace (0x10).
    FOptions = (FOptions & ~(frFindNext | frReplace)) | frReplaceAll;
    if (OnReplace)
        OnReplace();
}
