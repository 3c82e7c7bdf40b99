// Print Note and Print With Children Notes: the note bodies as the editor shows them, each note
// a job of its own named after its title when "Print With Title" is set.
#include "app/TMainForm.h"

#include "platform/richedit/TRxRichEdit.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/Dialogs.h"
#include "app/editor/Printing.h"

#include <QPainter>
#include <QPrinter>
#include <vector>

TControlRows PrintControlRows()
{
    const QString tools = QStringLiteral("&Tools");
    return {
        Separator(tools, 300),
        MenuItem(QStringLiteral("PrintNote"), tools, 310, QStringLiteral("Print Note"), &TMainForm::PrintNoteClick,
                 QKeySequence(Qt::CTRL | Qt::Key_P)),
        MenuItem(QStringLiteral("PrintNoteWithChildren"), tools, 320, QStringLiteral("Print With Children Notes"),
                 &TMainForm::PrintNoteWithChildrenClick),
        BarButton(QStringLiteral("PrintNote2"), QStringLiteral("#ToolBar"), 700, QStringLiteral("Print This Note (Ctrl+P)"),
                  &TMainForm::PrintNoteClick, QStringLiteral("document-print")),
    };
}

namespace {
// One print run. On a printer each note is a job of its own; printed to a file, the notes go
// one after another into that one file (a job per note would leave only the last one there).
class TNotePrinter {
public:
    explicit TNotePrinter(QPrinter& printer) : FPrinter(printer), FToFile(!printer.outputFileName().isEmpty()) {}
    ~TNotePrinter() { if (FPainter.isActive()) FPainter.end(); }

    bool Print(TRxRichEdit* editor, const QString& jobTitle)
    {
        if (!FToFile) {
            if (editor->Print(jobTitle, FPrinter))
                return true;
            FError = editor->LastError();
            return false;
        }
        if (!FPainter.isActive()) {
            FPrinter.setDocName(jobTitle);
            if (!FPainter.begin(&FPrinter)) {
                FError = QStringLiteral("The file \"%1\" could not be written.").arg(FPrinter.outputFileName());
                return false;
            }
        } else if (!FPrinter.newPage()) {
            FError = QStringLiteral("The printer could not start a new page.");
            return false;
        }
        if (editor->PrintPages(FPainter, FPrinter))
            return true;
        FError = editor->LastError();
        return false;
    }

    bool Finish()
    {
        if (FPainter.isActive() && (!FPainter.end() || FPrinter.printerState() == QPrinter::Error)) {
            FError = QStringLiteral("The file \"%1\" could not be written.").arg(FPrinter.outputFileName());
            return false;
        }
        return true;
    }

    QString Error() const { return FError; }

private:
    QPrinter& FPrinter;
    bool FToFile;
    QPainter FPainter;
    QString FError;
};

void ShowPrintFailure(const QString& reason)
{
    QString text = QStringLiteral("Failed in printing.");
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    Dialogs().ShowMessage(text);
}
} // namespace

QPrinter* TMainForm::ChoosePrinter()
{
    if (!Printing.Printer)
        Printing.Printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *Printing.Printer;
    if (!Dialogs().ChoosePrinter(printer))
        return nullptr;
    return &printer;
}

void TMainForm::PrintNoteClick()
{
    TTreeNode* node = Nodes().Selected();
    if (!node)
        return;
    QPrinter* printer = ChoosePrinter();
    if (!printer)
        return;
    SetActivity(QStringLiteral("Printing note..."));
    TNotePrinter job(*printer);
    if (!job.Print(Note, PrintTitleEnabled ? node->Text() : QString()) || !job.Finish())
        ShowPrintFailure(job.Error());
}

void TMainForm::PrintNoteWithChildrenClick()
{
    TTreeNode* start = Nodes().Selected();
    if (!start)
        return;
    QPrinter* printer = ChoosePrinter();
    if (!printer)
        return;
    SetActivity(QStringLiteral("Printing notes..."));
    SaveExpandedStates(start);
    TNotePrinter job(*printer);
    if (!PrintBranch(start, [&](TTreeNode* node) {
            return job.Print(Note, PrintTitleEnabled ? node->Text() : QString());
        }) || !job.Finish())
        ShowPrintFailure(job.Error());
    // After a failure the selection stays on the note that failed, and its branch is restored.
    if (TTreeNode* now = Nodes().Selected())
        RestoreExpandedStates(now);
}

bool TMainForm::PrintBranch(TTreeNode* node, const std::function<bool(TTreeNode*)>& printSelected)
{
    // Pre-order without recursion: a note, then each child's branch in order.
    std::vector<TTreeNode*> pending{node};
    while (!pending.empty()) {
        TTreeNode* n = pending.back();
        pending.pop_back();
        // Selecting swaps the body into the editor (and shows the note).
        if (Nodes().Selected() != n && !Nodes().SetSelected(n))
            return false;
        if (!printSelected(n))
            return false;
        for (int i = n->Count() - 1; i >= 0; --i)
            pending.push_back(n->Item(i));
    }
    Nodes().SetSelected(node);
    return true;
}
