// Single-note import and export: Load From File and Save To File of the whole note, Paste From
// File and Copy To File of the selection, through the built-in RTF and plain-text formats or the
// installed text converters.
#include "app/TMainForm.h"

#include "platform/convert/TRtfConverter.h"
#include "platform/convert/TRtfConverterList.h"
#include "platform/files/UserFile.h"
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/ui/Dialogs.h"
#include "app/interchange/NoteInterchange.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <utility>
#include <memory>

namespace {

// 256 << 20 is 268,435,456 bytes, or 256 MiB. A file of exactly this size is still read.
constexpr qint64 MaxNoteFileBytes = qint64(256) << 20;

// The whole file, or false when it cannot be read (the editor is then left alone).
bool ReadNoteFile(const QString& path, QByteArray& bytes)
{
    return ReadUserFile(path, MaxNoteFileBytes, bytes);
}

QString CodeText(int code) { return QString::number(code); }

} // namespace

TControlRows InterchangeControlRows()
{
    const QString m = QStringLiteral("&Note");
    const QString p = QStringLiteral("@NotePopup");
    const QString b = QStringLiteral("#EditBar");
    auto S = [](const char* s) { return QString::fromLatin1(s); };
    using K = QKeySequence;
    TControlRows rows;
    // Note menu: Copy To File and Paste From File after Paste, Load and Save after Select All.
    rows.push_back(MenuItem(S("CopyToFile"), m, 60, S("Copy To File"), &TMainForm::CopyToFileClick));
    rows.push_back(MenuItem(S("PasteFromFile"), m, 70, S("Paste From File"), &TMainForm::PasteFromFileClick));
    rows.push_back(Separator(m, 85));
    rows.push_back(MenuItem(S("LoadFromFile"), m, 90, S("Load From File"), &TMainForm::LoadFromFileClick, K(Qt::CTRL | Qt::Key_L)));
    rows.push_back(MenuItem(S("SaveToFile"), m, 100, S("Save To File"), &TMainForm::SaveToFileClick, K(Qt::CTRL | Qt::Key_N)));
    // The main menu's keys act everywhere, the editor included; the popup only names them.
    rows.push_back(Separator(p, 900));
    rows.push_back(PopupItem(S("LoadFromFile1"), p, 910, S("Load From File..\tCtrl+L"), &TMainForm::LoadFromFileClick));
    rows.push_back(PopupItem(S("SaveToFile1"), p, 920, S("Save To File..\tCtrl+N"), &TMainForm::SaveToFileClick));
    rows.push_back(Separator(b, 900));
    rows.push_back(BarButton(S("LoadFromFile2"), b, 910, S("Load Note From File (Ctrl+M)"), &TMainForm::LoadFromFileClick,
                             S("document-import"), S("Load")));
    rows.push_back(BarButton(S("SaveToFile2"), b, 920, S("Save Note To File (Ctrl+N)"), &TMainForm::SaveToFileClick,
                             S("document-export"), S("Save")));
    return rows;
}

// Builds both directions from one set of places. ChooseConverterFile calls this when the list it
// needs is missing, so the lists are made at the first conversion or at the first one after
// FreeConverterLists.
void TMainForm::CreateConverterLists()
{
    const std::vector<TConverterPlace> places = ConverterPlaces();
    Interchange.ImportConverters = std::make_unique<TRtfConverterList>(true, places);
    Interchange.ExportConverters = std::make_unique<TRtfConverterList>(false, places);
}

// Must not run during a conversion: LoadNoteThroughConverter and SaveNoteThroughConverter hold
// references into these lists while they work.
void TMainForm::FreeConverterLists()
{
    Interchange.ImportConverters.reset();
    Interchange.ExportConverters.reset();
}

namespace {
// A converter may take long (another program does the work): busy mode while it runs, with the
// window painting through the converter's callbacks. It ends with the conversion, so the
// command's last step finds the editor enabled again.
class TConverterBusy {
public:
    explicit TConverterBusy(TMainForm& form) : FForm(form) { FForm.DisableUserInterface(); }
    ~TConverterBusy() { FForm.EnableUserInterface(); }
    // A copy would enable the interface a second time, possibly while the conversion still runs.
    TConverterBusy(const TConverterBusy&) = delete;
    TConverterBusy& operator=(const TConverterBusy&) = delete;

private:
    TMainForm& FForm;
};

// Closes the window once no command runs any more (the one that ran the converter may still
// show a message).
void CloseWhenIdle(QPointer<TMainForm> form)
{
    if (!form)
        return;
    if (form->Busy()) {
        QTimer::singleShot(50, form, [form] { CloseWhenIdle(form); });
        return;
    }
    form->close();
}

// While a converter converts, Escape in the window asks it to stop; the converter hears it on its
// next callback, which a converter waiting on another program makes every tenth of a second.
class TConverterRun : public QObject {
public:
    TConverterRun(TMainForm& form, TNoteInterchange& state, TRtfConverter& converter)
        : FForm(form), FState(state), FConverter(converter)
    {
        FState.Running = &converter;
        qApp->installEventFilter(this);
    }
    ~TConverterRun() override
    {
        qApp->removeEventFilter(this);
        FState.Running = nullptr;
        if (std::exchange(FState.CloseWhenStopped, false))
            QTimer::singleShot(0, &FForm, [form = QPointer<TMainForm>(&FForm)] { CloseWhenIdle(form); });
    }
    TConverterRun(const TConverterRun&) = delete;
    TConverterRun& operator=(const TConverterRun&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &FForm)
            return false;
        FConverter.RequestStop();
        return true;
    }

private:
    TMainForm& FForm;
    TNoteInterchange& FState;
    TRtfConverter& FConverter;
};
} // namespace

bool TMainForm::StopConverterToClose()
{
    if (!Interchange.Running)
        return false;
    Interchange.CloseWhenStopped = true;
    Interchange.Running->RequestStop();
    return true;
}

void TMainForm::FocusNote()
{
    if (Note->isVisibleTo(this))
        GiveFocus(Note);
}

void TMainForm::MarkNoteLoaded()
{
    // A whole-note load from a file is an edit of the note: it is stored and the document is
    // modified.
    Note->document()->setModified(true);
    Doc.Modified = true;
}

void TMainForm::LoadFromFileClick()
{
    Interchange.OpenDialog.Title = QStringLiteral("Load From File");
    // StreamMode outlives a command, and Paste From File and Copy To File leave smSelection set.
    // Without clearing it here, the load would act on the selection instead of the whole note.
    Note->StreamMode &= ~smSelection;
    // A note without lines has nothing to lose and is loaded without a question. Any answer but
    // Yes, closing the box included, keeps the note.
    if (Note->LineCount() > 0 &&
        Dialogs().MessageBox(QStringLiteral("This will erase all the information in the current note. Are you sure?"),
                             AppTitle, mbYesNo, mrNone, miQuestion) != mrYes)
        return;
    LoadNoteFromFile();
}

void TMainForm::SaveToFileClick()
{
    if (Note->LineCount() == 0)
        return;
    Interchange.SaveDialog.Title = QStringLiteral("Save To File");
    Note->StreamMode &= ~smSelection;
    SaveNoteToFile();
}

void TMainForm::CopyToFileClick()
{
    // With nothing selected no dialog opens, and the command only returns the focus to the note.
    if (Note->SelLength() > 0) {
        Interchange.SaveDialog.Title = QStringLiteral("Copy To File");
        Note->StreamMode |= smSelection;
        SaveNoteToFile();
    }
    FocusNote();
}

void TMainForm::PasteFromFileClick()
{
    Interchange.OpenDialog.Title = QStringLiteral("Paste From File");
    Note->StreamMode |= smSelection;
    LoadNoteFromFile();
    // LoadNoteFromFile can return without focusing when the converter branch ends early, so the
    // focus is set here for every outcome.
    FocusNote();
}

// Shared by Load From File and Paste From File. The caller sets smSelection in StreamMode and the
// dialog title beforehand, and both import routes read the mode from there. A ChooseFormat result
// other than 1 or 2 loads nothing and just focuses the note.
void TMainForm::LoadNoteFromFile()
{
    TCommandScope scope(this);
    const int kind = ChooseFormat(1);
    if (kind == 1)
        LoadNoteBuiltIn();
    else if (kind == 2 && !LoadNoteThroughConverter())
        return;   // ended inside the converter branch: the focus stays where it is
    FocusNote();
}

void TMainForm::LoadNoteBuiltIn()
{
    TFileDialogRequest& d = Interchange.OpenDialog;
    d.Filter = NoteFileFilter;
    d.FilterIndex = 1;
    d.FileName = QStringLiteral("*.RTF");
    d.DefaultExt = QStringLiteral("RTF");
    d.InitialDir.clear();
    d.OverwritePrompt = false;
    d.PathMustExist = d.FileMustExist = true;
    const TFileDialogAnswer a = Dialogs().OpenFile(d);
    if (!a.Ok || a.FileName.isEmpty())
        return;
    d.FileName = a.FileName;
    d.FilterIndex = a.FilterIndex;
    SetActivity(QStringLiteral("Loading note..."));

    const bool selection = Note->StreamMode & smSelection;
    QByteArray bytes;
    bool ok = ReadNoteFile(a.FileName, bytes);
    if (ok && a.FilterIndex != 1 && selection) {
        // The file's lines, each followed by a line break, at the selection; the caret after them.
        QString text = richedit::DecodePlainText(bytes);
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        Note->SetSelText(text);
        Note->SetSelLength(0);
    } else if (ok) {
        Note->StreamFormat = a.FilterIndex == 1 ? sfRichText : sfPlainText;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        {
            TEditorScope protect(this, TEditorScope::Protect);
            ok = Note->LoadFromStream(in);
        }
        Note->StreamFormat = sfRichText;
        if (!selection)
            MarkNoteLoaded();
    }
    if (!ok)
        Dialogs().ShowMessage(QStringLiteral("Error when loading note from file"));
}

std::uintptr_t TMainForm::ConverterOwner() const
{
    // winId() would create a native window if there were none, so it is asked only when
    // windowHandle() shows that one exists. Otherwise the converter gets 0 as its owner.
    return windowHandle() ? std::uintptr_t(winId()) : 0;
}

// Runs the dialogs of a conversion and returns the converter's index in the list for that
// direction. It returns -1 when the user cancels, no converter matches the filter or the data-loss
// question is declined. fileName may already be set in the last two cases, so callers go by the
// index alone.
int TMainForm::ChooseConverterFile(bool import, QString& fileName)
{
    if (!(import ? Interchange.ImportConverters : Interchange.ExportConverters))
        CreateConverterLists();
    const TRtfConverterList& list = import ? *Interchange.ImportConverters : *Interchange.ExportConverters;
    TFileDialogRequest& d = import ? Interchange.OpenDialog : Interchange.SaveDialog;
    d.InitialDir = QDir::currentPath();   // the current folder
    d.Filter = list.Filter;
    d.OverwritePrompt = !import;
    d.PathMustExist = d.FileMustExist = import;
    const TFileDialogAnswer a = import ? Dialogs().OpenFile(d) : Dialogs().SaveFile(d);
    if (!a.Ok || a.FileName.isEmpty())
        return -1;
    // The answer is kept in the shared request, so the next converter dialog starts from this name
    // unless a built-in command has reset it.
    d.FileName = a.FileName;
    d.FilterIndex = a.FilterIndex;
    SetActivity(import ? QStringLiteral("Loading note...") : QStringLiteral("Saving note..."));
    // The converter gets a full name: a dialog opened on "." may answer "./name".
    fileName = QFileInfo(a.FileName).absoluteFilePath();
    const QString what = import ? QStringLiteral("Import") : QStringLiteral("Export");
    // Filter entries count from 1 and the lists from 0: the third filter gives i = 2, used for
    // Descriptions, Paths and ClassNames alike. With an empty list every index fails the range
    // check, which brings up the message about no installed converter.
    const int i = a.FilterIndex - 1;
    if (i < 0 || i >= list.Count()) {
        Dialogs().MessageBox(import ? QStringLiteral("No text converter is installed for importing.")
                                    : QStringLiteral("No text converter is installed for exporting."),
                             what + QStringLiteral(" Error"), mbOK, mrOk, miError);
        return -1;
    }
    if (Dialogs().MessageBox(what + QLatin1Char(' ') + fileName + (import ? QStringLiteral(" from ") : QStringLiteral(" to ")) +
                                 list.Descriptions.at(i) + QStringLiteral(" format? Conversion may lose data."),
                             what, mbOKCancel, mrOk, miQuestion) != mrOk)
        return -1;
    return i;
}

bool TMainForm::LoadNoteThroughConverter()
{
    QString fileName;
    const int i = ChooseConverterFile(true, fileName);
    if (i < 0)
        return false;
    const TRtfConverterList& list = *Interchange.ImportConverters;
    // A converter would wait on a pipe or read a device without end, as any reader would.
    if (QFile probe; !OpenUserFile(probe, fileName)) {
        Dialogs().MessageBox(QStringLiteral("Conversion failed"), QStringLiteral("Import Error"), mbOK, mrOk, miError);
        return true;
    }
    TConverterBusy busy(*this);
    std::unique_ptr<TRtfConverter> converter;
    try {
        converter = std::make_unique<TRtfConverter>(ConverterOwner(), list.Paths.at(i));
        converter->OnPump = [this] { PumpEvents(); };
        try {
            converter->IsFormatCorrect(fileName);
        } catch (const ERtfConverter& e) {
            converter.reset();
            Dialogs().MessageBox(e.Message() + QStringLiteral(" (") + CodeText(e.ErrorCode) + QLatin1Char(')'),
                                 QStringLiteral("Import Error"), mbOK, mrOk, miError);
            return false;
        }
        const bool selection = Note->StreamMode & smSelection;
        int code = 0;
        {
            TEditorScope protect(this, TEditorScope::Protect);
            try {
                TConverterRun run(*this, Interchange, *converter);
                code = converter->ForeignToRtf(*Note, fileName, QString());
            } catch (...) {
                if (converter->ReachedEditor() && !selection)
                    MarkNoteLoaded();
                throw;
            }
        }
        if (converter->ReachedEditor() && !selection)
            MarkNoteLoaded();
        // Stopped by the user: the note is as it was, and nothing more to say.
        const bool stopped = converter->Stopped();
        converter.reset();
        if (code != 0 && !stopped)
            Dialogs().MessageBox(QStringLiteral("Conversion failed (") + CodeText(code) + QLatin1Char(')'),
                                 QStringLiteral("Import Error"), mbOK, mrOk, miError);
    } catch (...) {
        converter.reset();
        Dialogs().MessageBox(QStringLiteral("Conversion failed"), QStringLiteral("Import Error"), mbOK, mrOk, miError);
    }
    return true;
}

void TMainForm::SaveNoteToFile()
{
    TCommandScope scope(this);
    const int kind = ChooseFormat(2);
    if (kind == 1)
        SaveNoteBuiltIn();
    else if (kind == 2 && !SaveNoteThroughConverter())
        return;
    FocusNote();
}

void TMainForm::SaveNoteBuiltIn()
{
    TFileDialogRequest& d = Interchange.SaveDialog;
    d.Filter = NoteFileFilter;
    d.FilterIndex = 1;
    d.FileName = QStringLiteral("*.RTF");
    d.InitialDir.clear();
    d.OverwritePrompt = true;
    d.PathMustExist = d.FileMustExist = false;
    const TFileDialogAnswer a = Dialogs().SaveFile(d);
    if (!a.Ok || a.FileName.isEmpty())
        return;
    d.FileName = a.FileName;
    d.FilterIndex = a.FilterIndex;
    SetActivity(QStringLiteral("Saving note..."));
    // Typing "memo" with index 1 gives "memo.RTF", a file the dialog did not ask about if it
    // exists. Declining ends the command without writing.
    const QString name = NoteFileSaveName(a.FileName, a.FilterIndex);
    // The dialog's overwrite question covered only the name as typed.
    if (name != a.FileName && QFileInfo::exists(name) &&
        Dialogs().MessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(name).fileName()),
                             AppTitle, mbYesNo, mrNo, miWarning) != mrYes)
        return;
    // The format follows the chosen filter, not the extension: "memo.rtf" saved under index 3
    // holds plain text. Whether the whole note or the selection is written was settled by the
    // caller through StreamMode.
    Note->StreamFormat = a.FilterIndex == 1 ? sfRichText : sfPlainText;
    const bool ok = Note->SaveToFile(name);
    Note->StreamFormat = sfRichText;
    if (!ok)
        Dialogs().ShowMessage(QStringLiteral("Error when saving note to file."));
}

bool TMainForm::SaveNoteThroughConverter()
{
    QString fileName;
    const int i = ChooseConverterFile(false, fileName);
    if (i < 0)
        return false;
    const TRtfConverterList& list = *Interchange.ExportConverters;
    TConverterBusy busy(*this);
    std::unique_ptr<TRtfConverter> converter;
    try {
        converter = std::make_unique<TRtfConverter>(ConverterOwner(), list.Paths.at(i));
        converter->OnPump = [this] { PumpEvents(); };
        int code = 0;
        {
            TConverterRun run(*this, Interchange, *converter);
            code = converter->RtfToForeign(*Note, fileName, list.ClassNames.at(i));
        }
        const bool stopped = converter->Stopped();
        converter.reset();
        if (code != 0 && !stopped)
            Dialogs().MessageBox(QStringLiteral("Conversion failed (") + CodeText(code) + QLatin1Char(')'),
                                 QStringLiteral("Export Error"), mbOK, mrOk, miError);
    } catch (...) {
        converter.reset();
        Dialogs().MessageBox(QStringLiteral("Conversion failed"), QStringLiteral("Export Error"), mbOK, mrOk, miError);
    }
    return true;
}
