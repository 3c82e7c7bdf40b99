#pragma once
// The state of a note drag, held by the main window; only the drag handlers and the deletion
// callback use it.
#include <QByteArray>

class TTreeNode;

struct TNoteDrag {
    TTreeNode* Node = nullptr;   // the note being dragged (nullptr when it went away)
    QByteArray Token;            // the running drag's token; empty when none runs
};
