// Searching onwards through the notes from the window: the hit selected in the editor, rows for
// the result window, Replace All past the current hit. The walk itself is in SearchWalk.cpp; only
// the note it ends on goes through the body swap.
#include "app/search/SearchWalk.h"

#include "app/TMainForm.h"
#include "app/search/TResultForm.h"

#include "document/CNote.h"
#include "document/TDocument.h"
#include "platform/richedit/RichEditFind.h"
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/IdleDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

namespace {

// A row of the result window for a hit ending at end: the line and column of that end and the
// whole line, as the editor's caret position and lines give them.
TResultForm::TRow RowAt(const QTextDocument* doc, int end, TTreeNode* node)
{
    const QTextBlock b = doc->findBlock(end);
    TResultForm::TRow row;
    row.Note = node->Text();
    row.Line = b.blockNumber();
    row.Position = end - b.position();
    row.Content = b.text();
    row.Content.replace(QChar::LineSeparator, QLatin1Char('\v'));
    row.Node = node;
    return row;
}

// A walk of the window: it holds a command scope, comes back to the editor's note through the
// body swap and lets the window paint now and then, saying how far it got; no input is taken.
class TWindowSearchWalk : public TSearchWalk {
public:
    TWindowSearchWalk(TMainForm& form, const QString& text, TSearchOptions options)
        : TSearchWalk(form.Doc, text, options, form.Search.Body), F(form), FScope(&form), FBase(form.StatusActivity->text())
    {
        Body()->setDefaultFont(F.Note->document()->defaultFont());
        OnReturn = [this](TTreeNode* node) {
            F.StoreNoteBody(NoteOf(node));
            F.TreeChange(node);
        };
        OnStep = [this] { KeepPainting(); };
        FClock.start();
    }

private:
    void KeepPainting()
    {
        if (FClock.elapsed() < 100)
            return;
        F.SetActivity(QStringLiteral("%1 (%2 notes)").arg(FBase).arg(Passed()));
        TIdleDriver::TSuspend suspend(F.IdleDriver());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FClock.restart();
    }

    TMainForm& F;
    TMainForm::TCommandScope FScope;
    QString FBase;
    QElapsedTimer FClock;
};

} // namespace

bool TMainForm::SearchNotes(const QString& text, TTreeNode* startNode, TSearchOptions options)
{
    TTreeNode* selected = Nodes().Selected();
    if (!selected)
        return false;
    auto hitFound = [&](TTreeNode* node, int pos) {
        Note->SetSelStart(pos);
        Note->SetSelLength(int(text.size()));
        if (Search.SearchToList) {
            const QPoint caret = Note->CaretPos();
            Search.ResultForm->AddRow({node->Text(), caret.y(), caret.x(), Note->LineText(caret.y()), node});
        }
        return true;
    };
    // The selected note's body is in the editor: from the caret when it is the start note.
    const int from = selected == startNode ? Note->SelStart() + Note->SelLength() : 0;
    const int hit = Note->FindText(text, from, -1, options.MatchCase, options.WholeWord);
    if (hit >= 0)
        return hitFound(selected, hit);
    TWindowSearchWalk walk(*this, text, options);
    int pos = -1;
    TTreeNode* node = walk.Run([&pos](TTreeNode*, int at) {
        pos = at;
        return true;
    });
    return node && hitFound(node, pos);
}

void TMainForm::ReplaceAllOnwards(const QString& text, const QString& replacement, TSearchOptions options)
{
    // The rest of the note in the editor first, each replacement a step of its own undo history.
    const int len = int(text.size());
    auto addRow = [this](const QTextDocument* doc, int end, TTreeNode* node) {
        if (Search.SearchToList)
            Search.ResultForm->AddRow(RowAt(doc, end, node));
    };
    for (;;) {
        Note->SetSelText(replacement);
        Doc.Modified = true;
        const int hit = Note->FindText(text, Note->SelStart() + Note->SelLength(), -1, options.MatchCase,
                                       options.WholeWord);
        if (hit < 0)
            break;
        Note->SetSelStart(hit);
        Note->SetSelLength(len);
        addRow(Note->document(), hit + len, Nodes().Selected());
    }
    // Then every later note, replaced where it was read. None of those is shown any more when the
    // walk ends, so they need no editor: their bodies are written back as the editor writes them,
    // with the caret stored after the last replacement.
    TWindowSearchWalk walk(*this, text, options);
    walk.Run([&](TTreeNode* node, int hit) {
        QTextDocument* body = walk.Body();
        CNote* note = NoteOf(node);
        bool changed = false;
        QTextCursor c(body);
        for (;;) {
            c.setPosition(hit);
            c.setPosition(hit + len, QTextCursor::KeepAnchor);
            addRow(body, hit + len, node);
            bool allow = !richedit::RangeTouchesProtected(body, hit, hit + len);
            if (!allow)
                NoteProtectChange(hit, hit + len, allow);
            if (allow) {
                richedit::ReplaceSelection(c, replacement);
                changed = true;
            }
            Doc.Modified = true;
            hit = richedit::FindInDocument(body, text, c.selectionEnd(), -1, options.MatchCase, options.WholeWord);
            if (hit < 0)
                break;
        }
        if (changed)
            note->SetContent(rtf::WriteRtf(body));
        note->SelStart = c.selectionStart();
        note->SelLength = c.selectionEnd() - c.selectionStart();
        return false;
    });
}
