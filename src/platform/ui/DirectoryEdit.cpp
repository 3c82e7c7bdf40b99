/*
 * Joins a line edit and a browse button into one folder field, where typed and chosen folders both
 * end up as the edit's text and are reported through TextChanged.
 */
#include "platform/ui/DirectoryEdit.h"

#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

TDirectoryEdit::TDirectoryEdit(QWidget* parent) : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    FButton->setText(QStringLiteral("..."));
    const QIcon folder = QIcon::fromTheme(QStringLiteral("folder-open"));
    if (!folder.isNull())
        FButton->setIcon(folder);
    FButton->setToolTip(QStringLiteral("Browse for a folder"));
    // Tab reaches the button, but a mouse click on it does not take the focus.
    FButton->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(FEdit);
    connect(FEdit, &QLineEdit::textChanged, this, &TDirectoryEdit::TextChanged);
    connect(FButton, &QToolButton::clicked, this, &TDirectoryEdit::BrowseClick);
}

QString TDirectoryEdit::Text() const { return FEdit->text(); }

void TDirectoryEdit::SetText(const QString& text)
{
    // Setting equal text again would still move the cursor and drop the selection.
    if (FEdit->text() != text)
        FEdit->setText(text);
}

void TDirectoryEdit::BrowseClick()
{
    const QString typed = Text().trimmed();
    // Blank text or a folder that does not exist starts the chooser in the home folder.
    const QString start = !typed.isEmpty() && QDir(typed).exists() ? typed : QDir::homePath();
    const QString chosen = Dialogs().BrowseFolder(DialogTitle, start);
    if (!chosen.isEmpty())
        SetText(QDir::toNativeSeparators(chosen));
}
