// Templates: ready-made pieces from the template folder, put into the current document. A tree
// clip adds its branches under the selected note; rich text and plain text go into the note at
// the caret.
#include "app/TMainForm.h"
#include "app/interchange/Templates.h"

#include "document/BranchRecord.h"
#include "document/StorageError.h"
#include "platform/files/UserFile.h"
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DropDownComboBox.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

namespace {
// A template is text for a note: bounded like a note body.
constexpr qint64 MaxTemplateBytes = qint64(256) << 20;
} // namespace

// The extension from the last dot on, in lower case: "Plan.old.RTF" gives ".rtf", and a name
// without a dot gives an empty string, which matches none of the kinds compared.
QString FileKind(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

TControlRows TemplateControlRows()
{
    const QString tools = QStringLiteral("&Tools");
    const QString bar = QStringLiteral("#ToolBar");
    TControlRows rows = {
        Separator(tools, 595),
        MenuItem(QStringLiteral("ApplyTemplate"), tools, 600, QStringLiteral("Apply Template"),
                 &TMainForm::ApplyTemplateClick, QKeySequence(Qt::CTRL | Qt::Key_T)),
        MenuItem(QStringLiteral("LocateTemplatePath"), tools, 610, QStringLiteral("Locate Template Path"),
                 &TMainForm::LocateTemplatePathClick),
        Separator(bar, 705),
        BarWidget(QStringLiteral("TemplateList"), bar, 710, [](TMainForm* f) -> QWidget* {
            auto* box = new TDropDownComboBox(f);
            box->setObjectName(QStringLiteral("TemplateList"));
            box->setToolTip(QStringLiteral("Templates List"));
            // As wide as the longest name needs, so that the chosen template can be read; a very
            // long name is cut rather than pushing the rest of the bar away.
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            box->setMinimumWidth(105);
            box->setMaximumWidth(box->fontMetrics().averageCharWidth() * 30 + 40);
            box->setEditable(false);
            box->setFocusPolicy(Qt::ClickFocus);
            box->OnDropDown = [f] { f->TemplateListDropDown(); };
            QObject::connect(box, &QComboBox::activated, f, [f] { f->TemplateListChange(); });
            f->Templates.TemplateList = box;
            return box;
        }),
        BarButton(QStringLiteral("ApplyTemplate1"), bar, 720, QStringLiteral("Apply Template (Ctrl+T)"),
                  &TMainForm::ApplyTemplateClick, QStringLiteral("document-new-from-template"), QStringLiteral("Apply")),
    };
    return rows;
}

void TMainForm::RefreshTemplateList()
{
    // ApplyTemplateClick joins folder and file name directly, so the folder must end with a slash.
    // A folder picked in LocateTemplatePathClick gets its slash here.
    if (!TemplateDir.endsWith(QLatin1Char('/')))
        TemplateDir += QLatin1Char('/');
    const bool any = FillTemplateList();
    for (const char* name : {"ApplyTemplate", "ApplyTemplate1"})
        if (QAction* a = Control(QString::fromLatin1(name)))
            a->setEnabled(any);
}

// Rebuilds the list from the folder and keeps the chosen template by name, since its position may
// shift when files come or go. Returns false when nothing can be applied, which disables both
// Apply commands.
bool TMainForm::FillTemplateList()
{
    TDropDownComboBox* list = Templates.TemplateList;
    if (!list)
        return false;
    // Taken before clear(), which empties the current text.
    const QString remembered = list->currentText();
    const QSignalBlocker block(list);
    list->clear();
    // Ordinary files only (no folders, no hidden files), by name as the old file systems listed them.
    const QFileInfoList files =
        QDir(TemplateDir).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString kind = FileKind(file.fileName());
        if (kind != QLatin1String(".txt") && kind != QLatin1String(".mc2") && kind != QLatin1String(".rtf"))
            continue;
        list->addItem(file.fileName());
        if (file.fileName() == remembered)
            list->setCurrentIndex(list->count() - 1);
    }
    // If the remembered file is gone the first one is chosen, so a list with entries has a current
    // item to apply.
    if (list->currentIndex() < 0 && list->count() > 0)
        list->setCurrentIndex(0);
    return list->count() > 0;
}

// The folder is read again each time the list opens, so templates added meanwhile show up.
void TMainForm::TemplateListDropDown() { RefreshTemplateList(); }

void TMainForm::TemplateListChange() { FocusNote(); }

void TMainForm::ApplyTemplateClick()
{
    SetActivity(QStringLiteral("Applying template..."));
    TDropDownComboBox* list = Templates.TemplateList;
    try {
        if (list && list->currentIndex() >= 0) {
            const QString path = TemplateDir + list->currentText();
            const QString kind = FileKind(list->currentText());
            if (kind == QLatin1String(".mc2")) {
                TCommandScope scope(this);
                DisableUserInterface();
                TTreeNode* node = Nodes().Selected();
                if (!node || !ImportTreeClip(path, node, bmAddChild))
                    throw EStorageError();
                node->Expand(false);
            } else if (kind == QLatin1String(".rtf")) {
                QByteArray bytes;
                if (!ReadUserFile(path, MaxTemplateBytes, bytes))
                    throw EStorageError();
                // Read whole on the side first: a damaged template puts nothing into the note.
                if (rtf::LooksLikeRtf(bytes)) {
                    QTextDocument scratch;
                    if (!rtf::ReadRtf(bytes, &scratch).Ok)
                        throw EStorageError();
                }
                Note->StreamMode |= smSelection;   // left set: whole-note streams clear it themselves
                Note->StreamFormat = sfRichText;
                QBuffer in(&bytes);
                in.open(QIODevice::ReadOnly);
                bool loaded = false;
                {
                    TEditorScope protect(this, TEditorScope::Protect);
                    loaded = Note->LoadFromStream(in);
                }
                if (!loaded)
                    throw EStorageError();
            } else {
                QByteArray bytes;
                if (!ReadUserFile(path, MaxTemplateBytes, bytes))
                    throw EStorageError();
                const QString text = richedit::DecodePlainText(bytes);
                // Every line, the last one included, ends with a line break.
                QStringList lines = text.split(QLatin1Char('\n'));
                if (!lines.isEmpty() && lines.last().isEmpty())
                    lines.removeLast();
                QString block;
                for (const QString& line : lines)
                    block += line + QLatin1Char('\n');
                Note->SetSelText(block);
                Note->SetSelLength(0);
            }
            Doc.Modified = true;
        }
    } catch (const std::exception&) {
        Dialogs().ShowMessage(QStringLiteral("Unable to load template."));
    }
    FocusNote();
}

void TMainForm::LocateTemplatePathClick()
{
    const QString chosen = Dialogs().BrowseFolder(QStringLiteral("Select a folder for templates"), TemplateDir);
    // Cancelling, or a path that is not a folder, keeps the old folder; the list is read again in
    // either case.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        TemplateDir = chosen;
    RefreshTemplateList();
}
