// The walk of a search across notes. A search goes onwards in pre-order from the caret by
// selecting each note in turn, so that the note of a hit ends selected with the hit selected, and
// every note passed on the way is stored again with the expanded states the walk gives it.
//
// Bodies are not shown on the way: each note passed is read into a scratch document and searched
// there with the editor's own find, and only the note the walk ends on goes through the body swap.
// What the walk leaves behind (selection, expanded states, WasExpanded, the stored selections of
// the notes passed, rows, replaced bodies) is what selecting every note would have left.
#include "app/TMainForm.h"
#include "app/search/TResultForm.h"

#include "document/CNote.h"
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/RichEditFind.h"
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/tree/TMirTree.h"
#include "platform/tree/TTreeNode.h"
#include "platform/ui/IdleDriver.h"
#include "app/search/SearchState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QSet>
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

// Loads a stored body the way the editor loads it: RTF when it looks like RTF, else plain text.
void ReadBody(QTextDocument* doc, const QByteArray& content)
{
    if (rtf::LooksLikeRtf(content)) {
        rtf::ReadRtf(content, doc);
        return;
    }
    doc->setUndoRedoEnabled(false);
    doc->clear();
    if (!content.isEmpty())
        QTextCursor(doc).insertText(richedit::DecodePlainText(content));
}

class TSearchWalk {
public:
    // Called for a hit at pos in the note the walk stands on (its body in Body); true ends the walk
    // there, false walks on.
    using THitHandler = std::function<bool(TTreeNode* node, int pos)>;

    TSearchWalk(TMainForm& form, const QString& text, TSearchOptions options)
        : F(form), Text(text), Options(options), Body(form.Search.Body), Base(form.StatusActivity->text())
    {
        Body->setDefaultFont(F.Note->document()->defaultFont());
        Clock.start();
    }
    ~TSearchWalk() { Body->clear(); }   // no copy of a body outlives the walk

    // Walks on from the selected note, which is not searched again; returns the note of the hit
    // that ended the walk (selected, its body in the editor), or nullptr when the end was reached.
    TTreeNode* Run(const THitHandler& onHit)
    {
        TMainForm::TCommandScope scope(&F);
        TTreeNode* cur = F.Nodes().Selected();
        if (!cur)
            return nullptr;
        for (;;) {
            if (cur->HasChildren()) {
                NoteOf(cur)->WasExpanded = IsExpanded(cur);
                States.insert(cur, true);   // selecting a child shows it
                cur = cur->GetFirstChild();
            } else if (!cur->Parent()) {
                Finish(cur);   // a document of one note
                return nullptr;
            } else {
                while (!cur->GetNextSibling()) {
                    cur = cur->Parent();
                    Pass(cur, false);
                    States.insert(cur, NoteOf(cur)->WasExpanded);
                    if (!cur->Parent()) {
                        Finish(cur);
                        return nullptr;
                    }
                }
                cur = cur->GetNextSibling();
            }
            const int hit = Pass(cur, true);
            if (hit >= 0 && onHit(cur, hit)) {
                Finish(cur);
                return cur;
            }
            KeepPainting();
        }
    }

    TMainForm& F;
    const QString Text;
    const TSearchOptions Options;
    QTextDocument* Body;

private:
    bool IsExpanded(TTreeNode* n) const
    {
        const auto it = States.constFind(n);
        return it != States.constEnd() ? *it : n->Expanded();
    }

    // The walk selects node: its body and saved selection go into the editor (which clamps the
    // selection to the text) and come back out unchanged. With search, the body is searched from
    // its start; the result is the position of the first hit, or -1.
    int Pass(TTreeNode* node, bool search)
    {
        Moved = true;
        ++F.Search.Passed;
        CNote* note = NoteOf(node);
        if (!note)
            return -1;
        const bool clamp = note->SelStart > 0 || note->SelLength > 0;
        // A note passed again on the way up was read on the way down; an empty text finds nothing.
        if (!(search && !Text.isEmpty()) && !(clamp && !Passed.contains(node)))
            return -1;
        ReadBody(Body, note->Content);
        Passed.insert(node);
        const int hit = search ? richedit::FindInDocument(Body, Text, 0, -1, Options.MatchCase, Options.WholeWord) : -1;
        // A note of a hit keeps its record as it is: the walk stands on it, its body in the editor.
        if (clamp && hit < 0) {
            const int len = richedit::TextLength(Body);
            note->SelStart = qMin(note->SelStart, len);
            note->SelLength = qMin(note->SelLength, len - note->SelStart);
        }
        return hit;
    }

    // The walk ends on node: it becomes the selected note and the expanded states are applied (the
    // note stays visible: every ancestor of it is expanded by them).
    void Finish(TTreeNode* node)
    {
        TTreeNodes& nodes = F.Nodes();
        nodes.BeginUpdate();
        if (nodes.Selected() != node) {
            nodes.SetSelected(node);
        } else if (Moved) {
            // The walk left this note and came back to it: it is stored and loaded again.
            F.StoreNoteBody(NoteOf(node));
            F.TreeChange(node);
        }
        for (auto it = States.constBegin(); it != States.constEnd(); ++it)
            if (it.key()->Expanded() != it.value())
                it.key()->SetExpanded(it.value());
        nodes.EndUpdate();
        node->MakeVisible();
    }

    // A long walk lets the window paint and says how far it got; no input is taken meanwhile.
    void KeepPainting()
    {
        if (Clock.elapsed() < 100)
            return;
        F.SetActivity(QStringLiteral("%1 (%2 notes)").arg(Base).arg(F.Search.Passed));
        TIdleDriver::TSuspend suspend(F.IdleDriver());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Clock.restart();
    }

    QString Base;
    QElapsedTimer Clock;
    bool Moved = false;
    QHash<TTreeNode*, bool> States;    // expanded states given by the walk, applied when it ends
    QSet<TTreeNode*> Passed;           // notes whose saved selection was clamped already
};

} // namespace

bool TMainForm::SearchNotes(const QString& text, TTreeNode* startNode, TSearchOptions options)
{
    TTreeNode* selected = Nodes().Selected();
    if (!selected)
        return false;
    Search.Passed = 0;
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
    TSearchWalk walk(*this, text, options);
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
    Search.Passed = 0;
    TSearchWalk walk(*this, text, options);
    walk.Run([&](TTreeNode* node, int hit) {
        QTextDocument* body = walk.Body;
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
            note->Content = rtf::WriteRtf(body);
        note->SelStart = c.selectionStart();
        note->SelLength = c.selectionEnd() - c.selectionStart();
        return false;
    });
}
