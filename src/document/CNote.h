#pragma once
// The record attached to every node of the note tree.
#include "platform/values/TFontValue.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

class CNote {
public:
    CNote();
    ~CNote();
    CNote(const CNote&) = delete;
    CNote& operator=(const CNote&) = delete;

    QByteArray Content;          // the body as RTF, as of the last time the editor left it
    std::int32_t SelStart = 0;   // saved selection, never negative
    std::int32_t SelLength = 0;
    std::int32_t ID = 0;
    TFontValue TitleFont;        // name and style count; drawn at the tree font's size
    TColor TitleColor = clWindowText;
    TColor TitleBackColor = clWindow;
    bool WasExpanded = false;
    bool Marked = false;         // in at least one bookmark group
    // A plain-text view of Content for the search (document/BodyText.h), valid only while TextOf
    // shares Content's bytes: a body that changes leaves the view behind.
    QByteArray TextOf;
    QString Text;

    // Records alive now; lets tests check that every deleted node freed its record.
    static int LiveCount();
};

#include "platform/tree/TTreeNode.h"
// The record of a node of the main tree (nullptr for none).
inline CNote* NoteOf(const TTreeNode* node) { return node ? static_cast<CNote*>(node->Data()) : nullptr; }
