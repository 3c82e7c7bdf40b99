// Embedded objects in the note: Insert Object (a picture, or any file embedded under its name),
// Paste Special (one of the clipboard's formats) and Object Properties (a picture's size and scale).
// Objects are only ever shown; nothing here opens or runs one.
#include "app/TMainForm.h"

#include "platform/richedit/RichEditObjects.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/richedit/rtf/RtfObjects.h"
#include "platform/ui/Dialogs.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QDir>

// Inserts files, pastes chosen clipboard formats and rescales objects in the note. An object
// travels as a byte group: ObjectForFile makes one from a file, and ObjectPropertiesClick reads
// one from the object's character format and puts a rescaled copy in its place. Failures to insert
// or paste end in a message box. Each of the three commands finishes with RefocusNote, also after
// a cancelled dialog.
TControlRows EditorObjectRows()
{
    const QString tools = QStringLiteral("&Tools");
    const QString popup = QStringLiteral("@NotePopup");
    return {
        MenuItem(QStringLiteral("InsertObject"), tools, 100, QStringLiteral("Insert Object.."), &TMainForm::InsertObjectClick,
                 QKeySequence(Qt::CTRL | Qt::Key_O)),
        MenuItem(QStringLiteral("PasteSpecial"), tools, 110, QStringLiteral("Paste Special.."), &TMainForm::PasteSpecialClick),
        MenuItem(QStringLiteral("ObjectProperties"), tools, 120, QStringLiteral("Object Properties"),
                 &TMainForm::ObjectPropertiesClick, QKeySequence(Qt::ALT | Qt::Key_Return)),
        Separator(tools, 130),
        Separator(popup, 500),
        PopupItem(QStringLiteral("InsertObject1"), popup, 510, QStringLiteral("Insert Object.."), &TMainForm::InsertObjectClick),
        PopupItem(QStringLiteral("PasteSpecial1"), popup, 520, QStringLiteral("Paste Special"), &TMainForm::PasteSpecialClick),
        PopupItem(QStringLiteral("ObjectProperties1"), popup, 530, QStringLiteral("Object Properties"),
                  &TMainForm::ObjectPropertiesClick),
        BarButton(QStringLiteral("InsertObject2"), QStringLiteral("#ToolBar"), 520, QStringLiteral("Insert Object (Ctrl+O)"),
                  &TMainForm::InsertObjectClick, QStringLiteral("insert-image")),
    };
}

namespace {

// Shared by three cases: no format to offer, a paste that reports failure, and an exception on the
// way.
const QString PasteFailed = QStringLiteral("Failed to paste object(s).");
// Larger files are not read at all: a picture that big would not be kept whole either.
constexpr qint64 MaxInsertedFileBytes = 256 * 1024 * 1024;

// The focus moves only if the note is visible and enabled and its window is enabled as well.
void RefocusNote(TMainForm* f)
{
    if (f->Note->isVisible() && f->Note->isEnabled() && f->Note->window()->isEnabled())
        f->Note->setFocus();
}

// The width a new picture may take before it is scaled to fit the note, in points (0: no limit).
double NoteWidthPoints(TRxRichEdit* note)
{
    // Takes off the document margin on both sides and 4 spare pixels. A 500 pixel viewport with a
    // margin of 4 leaves 488, which at 96 dpi is 488 * 72 / 96 = 366 points.
    const int pixels = note->viewport()->width() - 2 * int(note->document()->documentMargin()) - 4;
    // A very narrow note, or a negative result, counts as no limit; otherwise pictures would
    // shrink to almost nothing.
    if (pixels < 64)
        return 0;
    return pixels * 72.0 / note->logicalDpiX();
}

// Each check leaves before the note is touched, so a file that fails one of them changes nothing;
// the only change is the last call.
void InsertFile(TMainForm* f, const QString& path)
{
    const QFileInfo info(path);
    QFile file(path);
    // isFile() turns away folders as well as paths that do not exist.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        Dialogs().ShowMessage(QStringLiteral("Cannot open the file \"%1\".").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Checked before readAll, so an oversized file is not loaded into memory; one of exactly
    // 268435456 bytes still passes.
    if (file.size() > MaxInsertedFileBytes) {
        Dialogs().ShowMessage(QStringLiteral("The file \"%1\" is too large to insert.").arg(info.fileName()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll can return less than the file holds without throwing. Comparing the sizes keeps a
    // file that was cut short, or that changed while being read, from being embedded.
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        Dialogs().ShowMessage(QStringLiteral("Cannot read the file \"%1\".").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Only the file's name is handed over, without its folder.
    const TFileObject object = ObjectForFile(info.fileName(), bytes, NoteWidthPoints(f->Note));
    // An empty group is the sign of failure, and Error then holds the text to show.
    if (object.Group.isEmpty()) {
        Dialogs().ShowMessage(object.Error);
        return;
    }
    f->Note->InsertObjectGroup(object.Group);
}

} // namespace

void TMainForm::InsertObjectClick()
{
    TFileDialogRequest r;
    r.Title = QStringLiteral("Insert Object");
    r.Filter = QStringLiteral("All Files (*.*)|*|Pictures (*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.svg)|"
                              "*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.svg");
    r.FileMustExist = true;
    r.PathMustExist = true;
    const TFileDialogAnswer a = Dialogs().OpenFile(r);
    if (a.Ok && !a.FileName.isEmpty())
        InsertFile(this, a.FileName);
    RefocusNote(this);
}

void TMainForm::PasteSpecialClick()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // An empty clipboard passes without a message; only a clipboard that has data but nothing
    // usable reports a failure.
    if (data && !data->formats().isEmpty()) {
        try {
            const QStringList formats = Note->PasteFormats();
            if (formats.isEmpty()) {
                Dialogs().ShowMessage(PasteFailed);
            } else {
                const int chosen = Dialogs().ChoosePasteFormat(formats);
                // An index outside the list means that no format was chosen, and nothing is
                // pasted. Results other than prFailed are not reported.
                if (chosen >= 0 && chosen < formats.size() && Note->PasteAs(formats.at(chosen)) == TRxRichEdit::prFailed)
                    Dialogs().ShowMessage(PasteFailed);
            }
        } catch (...) {
            Dialogs().ShowMessage(PasteFailed);
        }
    }
    RefocusNote(this);
}

void TMainForm::ObjectPropertiesClick()
{
    // With no object selected the position is negative, the format stays empty and so does the
    // group, and the command does no more than return the focus.
    const int pos = Note->SelectedObject();
    const QTextCharFormat format = pos >= 0 ? Note->ObjectFormat(pos) : QTextCharFormat();
    const QByteArray group = format.property(rtf::PropObjectRtf).toByteArray();
    if (!group.isEmpty()) {
        const rtf::ObjectScale scale = rtf::ReadObjectScale(group);
        const QString cls = format.stringProperty(rtf::PropObjectClass);
        const QImage image = qvariant_cast<QImage>(format.property(rtf::PropObjectImage));
        TObjectPropertiesRequest r;
        // Pixel dimensions are filled in for pictures only. Other objects are tried as an embedded
        // file, shown by its name, and failing that by their class, or "Object" if they have none.
        if (cls == QLatin1String("Picture")) {
            r.Kind = cls;
            if (!image.isNull())
                r.Pixels = image.size();
        } else if (const auto file = rtf::ReadEmbeddedFile(group)) {
            r.Kind = QStringLiteral("Embedded file \"%1\"").arg(file->Name);
        } else {
            r.Kind = cls.isEmpty() ? QStringLiteral("Object") : cls;
        }
        // The stored size already includes the scale, so it is divided out to get the size at 100
        // percent: a width of 150 points at 50 percent gives 150 * 100 / 50 = 300.
        r.BasePoints = QSizeF(format.doubleProperty(rtf::PropObjectWidth) * 100.0 / scale.X,
                              format.doubleProperty(rtf::PropObjectHeight) * 100.0 / scale.Y);
        r.ScaleX = scale.X;
        r.ScaleY = scale.Y;
        // The dialog returns its answer in r. The object is replaced only if the dialog was
        // accepted and a scale differs, so pressing OK with nothing changed leaves the note as it
        // was.
        if (Dialogs().ObjectProperties(r) && (r.ScaleX != scale.X || r.ScaleY != scale.Y))
            Note->ReplaceObjectGroup(pos, rtf::WithObjectScale(group, r.ScaleX, r.ScaleY));
    }
    RefocusNote(this);
}
