// The Qt implementation of the dialog interface.
#include "platform/ui/Dialogs.h"

#include "platform/ui/ChooseForm.h"
#include "platform/ui/EnterPassword.h"
#include "platform/ui/FileTypeByName.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/ObjectPropertiesForm.h"
#include "platform/ui/TimeStampForm.h"
#include "platform/ui/TitleWidth.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpacerItem>

namespace {

// Not owned. The pointer turns null when the window is destroyed, and later dialogs then open
// without a parent.
QPointer<QWidget> gParent;

QString Title(const QString& caption)
{
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

QMessageBox::StandardButton ToQt(int r)
{
    switch (r) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// Two rows of the same text (two converters of the same name and extensions, say) could not be
// told apart by the dialog's answer: a later one gets zero-width spaces after its name, so it
// looks the same and still names its own row.
QStringList DistinctFilters(QStringList filters)
{
    for (qsizetype i = 1; i < filters.size(); ++i) {
        int marks = 0;
        while (filters.mid(0, i).contains(filters.at(i))) {
            const qsizetype open = filters.at(i).lastIndexOf(QStringLiteral(" ("));
            filters[i].insert(open < 0 ? filters.at(i).size() : open, QChar(0x200B));
            if (++marks > int(filters.size()))
                break;
        }
    }
    return filters;
}

// An open dialog takes a file that is there under the name typed, extension or not; a name without
// one that is not there gets the default extension, in whatever case the file has it ("notes" finds
// notes.rtf as well as notes.RTF). Qt's would add the extension as given to every name without one,
// and then not find the file.
class TOpenSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const QString suffix = defaultSuffix();
        if (acceptMode() == AcceptOpen && !suffix.isEmpty()) {
            setDefaultSuffix(QString());
            const QStringList typed = selectedFiles();
            const QFileInfo info(typed.size() == 1 ? typed.constFirst() : QString());
            if (typed.size() != 1 || info.isDir() || (!info.isFile() && !TakeWithSuffix(info, suffix)))
                setDefaultSuffix(suffix);
        }
        QFileDialog::accept();
    }

private:
    bool TakeWithSuffix(const QFileInfo& typed, const QString& suffix)
    {
        if (typed.fileName().contains(QLatin1Char('.')))
            return false;
        const QString wanted = typed.fileName() + QLatin1Char('.') + suffix;
        const QDir folder = typed.absoluteDir();
        QString found;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name == wanted) {
                found = name;
                break;
            }
            if (found.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
                found = name;
        }
        if (found.isEmpty())
            return false;
        // The name box keeps what was typed while it has the keyboard; it is what the dialog reads.
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(folder.absoluteFilePath(found));
        else
            selectFile(folder.absoluteFilePath(found));
        return true;
    }
};

// A short message makes a box narrower than its title, which the window manager then cuts
// ("Mir... 00"). The box's own layout sets its width, so a spacer in it keeps the title whole.
void KeepTitleWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(WholeTitleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

class QtDialogs : public IDialogs {
public:
    int MessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                   TModalResult defaultButton, TMsgIcon icon) override
    {
        QMessageBox box(DialogParent());
        box.setWindowTitle(Title(caption));
        // Messages quote names and links from files: never read them as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (icon) {
        case miInformation: box.setIcon(QMessageBox::Information); break;
        case miWarning: box.setIcon(QMessageBox::Warning); break;
        case miError: box.setIcon(QMessageBox::Critical); break;
        case miQuestion: box.setIcon(QMessageBox::Question); break;
        case miNone: break;
        }
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case mbOK: set = QMessageBox::Ok; break;
        case mbOKCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case mbYesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case mbYesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(set);
        if (defaultButton != mrNone)
            box.setDefaultButton(ToQt(defaultButton));
        KeepTitleWhole(box);
        const int r = box.exec();
        switch (r) {
        case QMessageBox::Ok: return mrOk;
        case QMessageBox::Yes: return mrYes;
        case QMessageBox::No: return mrNo;
        default: return mrCancel;  // Cancel, Escape and the title bar's close button
        }
    }

    void ShowMessage(const QString& text) override { MessageBox(text, {}, mbOK, mrOk, miNone); }

    // The current value is offered for editing. Success is told by ok and not by the text, so an
    // emptied field confirmed with OK does replace value with an empty string.
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        bool ok = false;
        const QString s = QInputDialog::getText(DialogParent(), Title(caption), prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = s;
        return ok;
    }

    TFileDialogAnswer OpenFile(const TFileDialogRequest& r) override { return Run(r, false); }
    TFileDialogAnswer SaveFile(const TFileDialogRequest& r) override { return Run(r, true); }

    QString BrowseFolder(const QString& caption, const QString& initialDir) override
    {
        QFileDialog dlg(DialogParent(), Title(caption), initialDir);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        dlg.setIconProvider(TFileTypeByName::Shared());
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().constFirst();
    }

    bool ChooseFont(TFontValue& font) override
    {
        return ExecFontDialog(font, DialogParent());
    }

    bool ChooseColor(TColor& color) override
    {
        const QColor c = QColorDialog::getColor(ColorToQColor(color, QApplication::palette()), DialogParent());
        // An invalid colour is how QColorDialog reports Cancel; color then keeps its old value.
        if (!c.isValid())
            return false;
        color = QColorToColor(c);
        return true;
    }

    QString AskPasswordText(const QString& prompt) override
    {
        return TEnterPasswordForm::Execute(prompt, DialogParent());
    }

    QString AskTimeStampText() override { return TTimeStampForm::Execute(DialogParent()); }

    // Returns the position of the chosen text in formats, or -1 on Cancel. The position is found
    // by searching for the text, so of two equal entries the first is reported.
    int ChoosePasteFormat(const QStringList& formats) override
    {
        QInputDialog dlg(DialogParent());
        dlg.setWindowTitle(QStringLiteral("Paste Special"));
        dlg.setLabelText(QStringLiteral("As:"));
        dlg.setOption(QInputDialog::UseListViewForComboBoxItems, true);
        dlg.setComboBoxItems(formats);
        dlg.setComboBoxEditable(false);
        if (dlg.exec() != QDialog::Accepted)
            return -1;
        return int(formats.indexOf(dlg.textValue()));
    }

    bool ObjectProperties(TObjectPropertiesRequest& request) override
    {
        return TObjectPropertiesForm::Execute(request, DialogParent());
    }

    int ChooseFormat(int kind) override { return TChooseForm::Execute(kind, DialogParent()); }
    // The dialog stores its settings in the caller's printer. The three options are switched off
    // so that it offers no choice of selection, page range or current page.
    bool ChoosePrinter(QPrinter& printer) override
    {
        QPrintDialog dlg(&printer, DialogParent());
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dlg.exec() == QDialog::Accepted;
    }

    int ExecForm(QDialog& form) override { return form.exec(); }

private:
    // The dialogs of different commands are told apart by their title, filter and kind.
    static QString DialogKey(const TFileDialogRequest& r, bool save)
    {
        return (save ? QStringLiteral("save\n") : QStringLiteral("open\n")) + r.Title + QLatin1Char('\n') + r.Filter;
    }
    QHash<QString, QString> FLastFolders;

    TFileDialogAnswer Run(const TFileDialogRequest& r, bool save)
    {
        TOpenSaveDialog dlg(DialogParent(), r.Title);
        dlg.setIconProvider(TFileTypeByName::Shared());
        dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(save ? QFileDialog::AnyFile : (r.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
        const QStringList filters = DistinctFilters(ToQtFilter(r.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts));
        dlg.setNameFilters(filters);
        if (r.FilterIndex >= 1 && r.FilterIndex <= filters.size())
            dlg.selectNameFilter(filters.at(r.FilterIndex - 1));
        if (!r.DefaultExt.isEmpty())
            dlg.setDefaultSuffix(r.DefaultExt);
        // Without a folder of its own a dialog opens where it last took a file, else in the current
        // folder; never in the folder another dialog used last.
        const QString key = DialogKey(r, save);
        QString start = r.InitialDir;
        if (start.isEmpty())
            start = FLastFolders.value(key, QDir::currentPath());
        dlg.setDirectory(start);
        if (!r.FileName.isEmpty())
            dlg.selectFile(r.FileName);
        if (!r.OverwritePrompt)
            dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        TFileDialogAnswer a;
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return a;
        a.Ok = true;
        a.FileName = dlg.selectedFiles().constFirst();
        if (r.InitialDir.isEmpty())
            FLastFolders.insert(key, QFileInfo(a.FileName).absolutePath());
        // The row chosen: the filters are told apart by their text only.
        a.FilterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
        if (a.FilterIndex < 1)
            a.FilterIndex = 1;
        return a;
    }
};

// The one slot that Dialogs and SetDialogs share. Being a local static, it is constructed at its
// first use.
std::unique_ptr<IDialogs>& Instance()
{
    static std::unique_ptr<IDialogs> instance;
    return instance;
}

} // namespace

// Creates the Qt implementation whenever the slot is empty, so SetDialogs(nullptr) means going
// back to it at the next call. The returned reference is valid only until SetDialogs replaces the
// object.
IDialogs& Dialogs()
{
    auto& d = Instance();
    if (!d)
        d = std::make_unique<QtDialogs>();
    return *d;
}

int ChooseFormat(int kind) { return Dialogs().ChooseFormat(kind); }

// Takes ownership and destroys the implementation that was installed before.
void SetDialogs(std::unique_ptr<IDialogs> dialogs) { Instance() = std::move(dialogs); }
void SetDialogParent(QWidget* parent) { gParent = parent; }
QWidget* DialogParent() { return gParent.data(); }

QString ToQtFilter(const QString& vclFilter)
{
    const QStringList parts = vclFilter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString t = p.trimmed();
            // "*.*" is every file, names without a dot too; in Qt's dialog it would hide those.
            if (t == QLatin1String("*.*"))
                t = QStringLiteral("*");
            if (!patterns.contains(t))
                patterns << t;
            for (const QString& v : {t.toLower(), t.toUpper()})
                if (!patterns.contains(v))
                    patterns << v;
        }
        QString name = parts.at(i);
        name.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)\\s*$")));
        out << name.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}
