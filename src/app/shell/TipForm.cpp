/*
 * Shows one tip at a time from a fixed table and lets the user step through it as a ring in both
 * directions. LoadSettings picks the tip for this run with NextTipIndex, and the dialog takes its
 * index by reference. The two step handlers change FIndex and then call ShowCurrentTip, which gets
 * the words from TipText. TipText also finishes the last tip, whose ending depends on the support
 * address.
 */
#include "app/shell/TipForm.h"

#include "app/shell/HelpState.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The last entry is an unfinished sentence with a space at its end, and TipText completes it by
// position. A new tip therefore goes before it, and TipCount must grow with the table: an entry
// left out would be a null pointer.
const std::array<const char*, TipCount> TipTexts = {
    "See Getting Started part of the help file to get started.",
    "When you focused the tree frame, the tree bar will show and the edit bar will hide.And when you focused the note "
    "frame, the edit bar will show and the tree bar will hide. This function can saves your screen space. You can also "
    "disable this by turn off the Auto Switch property under the View Menu,",
    "You can drag text from a text editor like Microsoft WordPad and drop the text into Mirtanel.",
    "You can drag a URL link from your web-browser and drop it into Mirtanel.",
    "You can drag files from windows explorer and drop them into Mirtanel as file links.",
    "You can click Preference under the View menu and adjust the default font,fore color,background color for either "
    "the tree window or the note window.",
    "You can mark your frequently used notes or important notes and then you can find them more easily.",
    "You can click Hide In The Tray Bar under the Tools menu, and Mirtanel will hide in the system tray bar which is "
    "always at right botom of your screen. Any time you want to jot a note,just click at the tray icon.",
    "You can click Insert Object under the Tools menu to add a bitmap or sound or some other objects into the note.",
    "To change the notes' structure, just click Ctrl+Up or Ctrl+Down or Ctrl+Left or Ctrl+Right.",
    "To find a piece of text but you are not sure which note contains the text, just click Ctrl+F, and Mirtanel will "
    "search through all the notes and find the text for you.",
    "You can apply common used template to your file by click Apply on the toolbar.",
    "Want to keep your info away from spy? Click Set Password under the file menu.",
    "You can Use the Auto Storage function to protect your data from damage by an accident. To use this, click Set "
    "Auto Save Interval under the File menu.",
    "Any suggestion or bug-report are welcome to ",
};
}

// Gives the tip after the stored one. The last tip wraps to 0, and a number below -1 or past the
// table also gives 0.
int NextTipIndex(int stored)
{
    // Compared before adding, so the largest stored number cannot overflow.
    return stored >= -1 && stored < TipCount - 1 ? stored + 1 : 0;
}

QString TipText(int index, const QString& supportMail)
{
    // An index outside the table shows the first tip instead of reading past the array.
    if (index < 0 || index >= TipCount)
        index = 0;
    QString text = QString::fromLatin1(TipTexts[index]);
    // With an address, it is simply added after the trailing space. Without one, trimming leaves
    // "... are welcome to", chopping 3 characters removes " to", and the full stop makes it "...
    // are welcome.". Rewording that tip's ending means changing the 3 as well.
    if (index == TipCount - 1) {
        // With no address set the sentence must not end in the air.
        if (supportMail.isEmpty())
            text = text.trimmed().chopped(3) + QLatin1Char('.');
        else
            text += supportMail;
    }
    return text;
}

TTipForm::TTipForm(int& index, const QString& supportMail, QWidget* parent)
    : QDialog(parent), FIndex(index), FSupportMail(supportMail)
{
    setObjectName(QStringLiteral("TipForm"));
    setWindowTitle(QStringLiteral("Tip Of Today"));
    // Flags are set before the dialog is shown, because Qt hides a visible window when its flags
    // change.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* title = new QLabel(QStringLiteral("Did you know?"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);

    Tips = new QPlainTextEdit(this);
    Tips->setObjectName(QStringLiteral("Tips"));
    Tips->setReadOnly(true);
    Tips->setMinimumSize(260, 160);

    Next = new QPushButton(QStringLiteral("Next"), this);
    Next->setObjectName(QStringLiteral("Next"));
    Last = new QPushButton(QStringLiteral("Last"), this);
    Last->setObjectName(QStringLiteral("Last"));
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // Enter presses Close, so it accepts the dialog together with the state of the check box.
    CloseBtn->setDefault(true);
    ShowOnStart = new QCheckBox(QStringLiteral("Show this dialog on next start of Mirtanel"), this);
    ShowOnStart->setObjectName(QStringLiteral("ShowOnStart"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0);
    // The text spans rows 1 to 4 beside the three buttons in rows 1 to 3. The empty row 4 takes
    // the spare height, which keeps the buttons together at the top.
    grid->addWidget(Tips, 1, 0, 4, 1);
    grid->addWidget(Next, 1, 1);
    grid->addWidget(Last, 2, 1);
    grid->addWidget(CloseBtn, 3, 1);
    grid->setRowStretch(4, 1);
    grid->addWidget(ShowOnStart, 5, 0, 1, 2);
    // A dialog of fixed size: the window manager offers no maximise button.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(Next, &QPushButton::clicked, this, &TTipForm::NextClick);
    connect(Last, &QPushButton::clicked, this, &TTipForm::LastClick);
    // Close keeps the check's state; the close box leaves the setting as it was.
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it writes into Tips, which must exist by now.
    ShowCurrentTip();
}

// Leaves the text alone when it is already the one shown.
void TTipForm::ShowCurrentTip()
{
    const QString text = TipText(FIndex, FSupportMail);
    if (Tips->toPlainText() != text)
        Tips->setPlainText(text);
    // Puts the cursor at the start so that a long tip is shown from its first line.
    Tips->moveCursor(QTextCursor::Start);
}

void TTipForm::NextClick()
{
    // After the last tip comes the first again.
    FIndex = FIndex + 1 >= TipCount ? 0 : FIndex + 1;
    ShowCurrentTip();
}

// Steps back by one tip; from the first, index 0, it goes to TipCount - 1, the tip with the
// support address.
void TTipForm::LastClick()
{
    FIndex = FIndex - 1 < 0 ? TipCount - 1 : FIndex - 1;
    ShowCurrentTip();
}
