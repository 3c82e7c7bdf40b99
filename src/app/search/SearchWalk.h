#pragma once
// The walk of a search across notes, over the document alone: onwards in pre-order from the
// selected note, each note passed read into a scratch document and searched there, so no body is
// shown on the way. What it leaves (the note it ends on selected, expanded states, WasExpanded,
// the stored selections of the notes passed) is what selecting every note in turn would leave.
// The window keeps the dialogs, the selection of the hit in the editor and the result window.
#include "app/search/SearchState.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

class CNote;
class QTextDocument;
class TDocument;
class TTreeNode;

class TSearchWalk {
public:
    // body: the scratch document the bodies are read into; emptied when the walk goes.
    TSearchWalk(TDocument& doc, const QString& text, TSearchOptions options, QTextDocument* body);
    ~TSearchWalk();
    TSearchWalk(const TSearchWalk&) = delete;
    TSearchWalk& operator=(const TSearchWalk&) = delete;

    // Called for a hit at pos in the note the walk stands on (its body in Body()); true ends the
    // walk there, false walks on.
    using THitHandler = std::function<bool(TTreeNode* node, int pos)>;
    // Walks on from the selected note, which is not searched again; returns the note of the hit
    // that ended the walk, or nullptr when it came back to the top. Either way the walk's end is
    // selected and the expanded states are applied before it returns.
    TTreeNode* Run(const THitHandler& onHit);

    QTextDocument* Body() const { return FBody; }
    int Passed() const { return FPassedCount; }   // notes passed so far, the way up included

    // The walk left the selected note and ends on it again: the window stores and reloads it.
    std::function<void(TTreeNode* node)> OnReturn;
    // After each note searched: a long walk lets the window paint.
    std::function<void()> OnStep;

private:
    bool IsExpanded(TTreeNode* n) const;
    bool MayHold(CNote& note) const;   // false: the note's text cannot hold the find text
    void PrepareTextViews();
    int Pass(TTreeNode* node, bool search);
    void Finish(TTreeNode* node);

    TDocument& FDoc;
    const QString FText;
    const QString FViewText;   // the find text as checked against text views
    const TSearchOptions FOptions;
    QTextDocument* FBody;
    int FPassedCount = 0;
    bool FMoved = false;
    QHash<TTreeNode*, bool> FStates;   // expanded states given by the walk, applied when it ends
    QSet<TTreeNode*> FClamped;         // notes whose saved selection was clamped already
};
