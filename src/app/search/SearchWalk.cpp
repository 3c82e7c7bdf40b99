// The walk of a search across notes over the document. A search goes onwards in pre-order from
// the caret as if it selected each note in turn, so that the note of a hit ends selected, and
// every note passed on the way is left as selecting it would leave it.
//
// Bodies are not shown on the way: each note passed is read into a scratch document and searched
// there with the editor's own find. What the walk leaves behind (selection, expanded states,
// WasExpanded, the stored selections of the notes passed) is what selecting every note would
// have left.
#include "app/search/SearchWalk.h"

#include "document/BodyText.h"
#include "document/CNote.h"
#include "document/TDocument.h"
#include "platform/richedit/PlainTextCodec.h"
#include "platform/richedit/RichEditFind.h"
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/tree/TTreeNode.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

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

// The find text as the check against a body's text view sees it: the editor's find takes a
// no-break space for a space, so both sides do.
QString ForTextView(QString text)
{
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

} // namespace

TSearchWalk::TSearchWalk(TDocument& doc, const QString& text, TSearchOptions options, QTextDocument* body)
    : FDoc(doc), FText(text), FViewText(ForTextView(text)), FOptions(options), FBody(body)
{
}

bool TSearchWalk::MayHold(CNote& note) const
{
    const QString& view = BodyText(note);
    const Qt::CaseSensitivity cs = FOptions.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!view.contains(QChar::Nbsp))
        return view.indexOf(FViewText, 0, cs) >= 0;
    return ForTextView(view).indexOf(FViewText, 0, cs) >= 0;
}

void TSearchWalk::PrepareTextViews()
{
    // Every note the walk may pass: the views it lacks are read at once, on all cores.
    std::vector<CNote*> notes;
    for (TTreeNode* n = FDoc.Nodes.GetFirstNode(); n; n = n->GetNext())
        if (CNote* note = NoteOf(n); note && !HasBodyText(*note))
            notes.push_back(note);
    PrepareBodyTexts(notes);
}

TSearchWalk::~TSearchWalk() { FBody->clear(); }   // no copy of a body outlives the walk

TTreeNode* TSearchWalk::Run(const THitHandler& onHit)
{
    TTreeNode* cur = FDoc.Nodes.Selected();
    if (!cur)
        return nullptr;
    if (!FText.isEmpty())
        PrepareTextViews();
    for (;;) {
        if (cur->HasChildren()) {
            NoteOf(cur)->WasExpanded = IsExpanded(cur);
            FStates.insert(cur, true);   // selecting a child shows it
            cur = cur->GetFirstChild();
        } else if (!cur->Parent()) {
            Finish(cur);   // a document of one note
            return nullptr;
        } else {
            while (!cur->GetNextSibling()) {
                cur = cur->Parent();
                Pass(cur, false);
                FStates.insert(cur, NoteOf(cur)->WasExpanded);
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
        if (OnStep)
            OnStep();
    }
}

bool TSearchWalk::IsExpanded(TTreeNode* n) const
{
    const auto it = FStates.constFind(n);
    return it != FStates.constEnd() ? *it : n->Expanded();
}

// The walk selects node: its body and saved selection go into the editor (which clamps the
// selection to the text) and come back out unchanged. With search, the body is searched from its
// start; the result is the position of the first hit, or -1.
int TSearchWalk::Pass(TTreeNode* node, bool search)
{
    FMoved = true;
    ++FPassedCount;
    CNote* note = NoteOf(node);
    if (!note)
        return -1;
    const bool clamp = note->SelStart > 0 || note->SelLength > 0;
    // A note passed again on the way up was read on the way down; an empty text finds nothing.
    if (!(search && !FText.isEmpty()) && !(clamp && !FClamped.contains(node)))
        return -1;
    // A body whose text cannot hold the find text is not read: its view gives its length.
    if (search && !MayHold(*note)) {
        FClamped.insert(node);
        if (clamp) {
            const int len = int(BodyText(*note).size());
            note->SelStart = qMin(note->SelStart, len);
            note->SelLength = qMin(note->SelLength, len - note->SelStart);
        }
        return -1;
    }
    ReadBody(FBody, note->Content);
    FClamped.insert(node);
    const int hit = search ? richedit::FindInDocument(FBody, FText, 0, -1, FOptions.MatchCase, FOptions.WholeWord) : -1;
    // A note of a hit keeps its record as it is: the walk stands on it, its body in the editor.
    if (clamp && hit < 0) {
        const int len = richedit::TextLength(FBody);
        note->SelStart = qMin(note->SelStart, len);
        note->SelLength = qMin(note->SelLength, len - note->SelStart);
    }
    return hit;
}

// The walk ends on node: it becomes the selected note and the expanded states are applied (the
// note stays visible: every ancestor of it is expanded by them).
void TSearchWalk::Finish(TTreeNode* node)
{
    TTreeNodes& nodes = FDoc.Nodes;
    nodes.BeginUpdate();
    if (nodes.Selected() != node) {
        nodes.SetSelected(node);
    } else if (FMoved && OnReturn) {
        OnReturn(node);
    }
    for (auto it = FStates.constBegin(); it != FStates.constEnd(); ++it)
        if (it.key()->Expanded() != it.value())
            it.key()->SetExpanded(it.value());
    nodes.EndUpdate();
    node->MakeVisible();
}

