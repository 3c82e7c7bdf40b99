// The Preference command: the preferences dialog filled from the main window, and on OK every
// value taken back in the dialog's order. The values reach the settings when the window closes.
#include "app/TMainForm.h"
#include "app/shell/OptionsForm.h"

#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DirectoryEdit.h"
#include "platform/ui/TTimer.h"
#include "platform/ui/UpDownEdit.h"
#include "app/shell/HelpState.h"

#include <QAction>
#include <QCheckBox>
#include <QScreen>

TControlRows PreferenceControlRows()
{
    const QString view = QStringLiteral("&View");
    const QString bar = QStringLiteral("#ToolBar");
    return {
        Separator(view, 100),
        MenuItem(QStringLiteral("Preference"), view, 110, QStringLiteral("Preference"), &TMainForm::PreferenceClick),
        Separator(bar, 880),
        BarButton(QStringLiteral("Preference1"), bar, 890, QStringLiteral("Preference"), &TMainForm::PreferenceClick,
                  QStringLiteral("configure")),
    };
}

void TMainForm::FillOptionsForm(TOptionsForm& form)
{
    form.ShowButtons->setChecked(Tree->ShowButtons());
    form.ShowRoot->setChecked(Tree->rootIsDecorated());
    form.ShowLines->setChecked(Tree->ShowLines());
    // The text, not the spin buttons' position: an indent past their range is shown as it is.
    form.Indent->SetText(QString::number(Tree->Indent()));
    form.FontDialog1Font = Doc.TreeFont;
    form.ColorDialog1Color = Doc.TreeColor;
    form.AutoURLDetect->setChecked(Note->AutoURLDetect());
    form.DisableLinks->setChecked(LinksDisabled);
    form.WordWrap->setChecked(Note->lineWrapMode() != QTextEdit::NoWrap);
    form.PrintWithTitle->setChecked(PrintTitleEnabled);
    form.FontDialog2Font = Doc.NoteFont;
    form.ColorDialog2Color = Doc.NoteColor;
    form.SaveInterval->SetText(QString::number(Timer->Interval() / 60000));
    form.DataCompression->setChecked(Doc.CompressionEnabled);
    const QAction* autoSwitch = Control(QStringLiteral("AutoSwitchToolbar"));
    form.AutoSwitch->setChecked(autoSwitch && autoSwitch->isChecked());
    form.TemplatePath->SetText(TemplateDir);
    form.HomePage = Help.HomePage;
    form.SupportMail = Help.SupportMail;
    form.WindowFont = TFontValue::FromQFont(font(), clBlack);
}

void TMainForm::ApplyOptionsForm(const TOptionsForm& form)
{
    Tree->SetShowButtons(form.ShowButtons->isChecked());
    Tree->SetShowLines(form.ShowLines->isChecked());
    Tree->setRootIsDecorated(form.ShowRoot->isChecked());
    Tree->SetIndent(form.IndentValue());

    Note->SetAutoURLDetect(form.AutoURLDetect->isChecked());
    LinksDisabled = form.DisableLinks->isChecked();
    Note->setLineWrapMode(form.WordWrap->isChecked() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);

    Doc.NoteFont = form.FontDialog2Font;
    Doc.NoteColor = form.ColorDialog2Color;
    ApplyTreeAndNoteFonts();

    // Notes on the old tree defaults follow the new ones; the tree's own font loses its style.
    const TFontValue& treeFont = form.FontDialog1Font;
    if (TTreeNode* root = Nodes().GetFirstNode()) {
        ApplyTreeDefaults(root, treeFont.Name, treeFont.Size, treeFont.Color, form.ColorDialog1Color);
    } else {
        Doc.TreeFont = TFontValue{treeFont.Name, treeFont.Size, 0, treeFont.Color};
        Doc.TreeColor = form.ColorDialog1Color;
        ApplyTreeAndNoteFonts();
    }

    PrintTitleEnabled = form.PrintWithTitle->isChecked();
    const int interval = form.SaveIntervalMinutes() * 60000;
    if (Timer->Interval() != interval)
        Timer->SetInterval(interval);   // 0: auto-save off

    Doc.SetCompressionEnabled(form.DataCompression->isChecked());
    if (QAction* a = Control(QStringLiteral("EnableDataCompression")); a && a->isChecked() != Doc.CompressionEnabled)
        a->setChecked(Doc.CompressionEnabled);
    if (QAction* a = Control(QStringLiteral("AutoSwitchToolbar")); a && a->isChecked() != form.AutoSwitch->isChecked())
        a->setChecked(form.AutoSwitch->isChecked());
    TemplateDir = form.TemplatePath->Text();
}

void TMainForm::PreferenceClick()
{
    TOptionsForm form(this);
    FillOptionsForm(form);
    form.RefreshPreview();
    form.adjustSize();
    if (const QScreen* s = screen())
        form.move(s->availableGeometry().center() - form.rect().center());
    // The font, colour and folder dialogs opened from the dialog belong to it, so they come up
    // above it.
    QWidget* owner = DialogParent();
    SetDialogParent(&form);
    const int result = Dialogs().ExecForm(form);
    SetDialogParent(owner);
    if (result == QDialog::Accepted)
        ApplyOptionsForm(form);
    RefreshTemplateList();   // the template folder may have changed
    Doc.Modified = true;
}
