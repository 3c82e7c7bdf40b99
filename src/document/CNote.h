#pragma once
// The record attached to every node of the note tree.
#include "platform/values/TFontValue.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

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
    bool WasExpanded = false;
    bool Marked = false;         // in at least one bookmark group
    TFontValue TitleFont;        // name and style count; drawn at the tree font's size
    TColor TitleColor = clWindowText;
    TColor TitleBackColor = clWindow;
    // A plain-text view of Content for the search (document/BodyText.h), valid only while its Of
    // shares Content's bytes: a body that changes leaves the view behind. Made on the first
    // search, so a note that is never searched carries only the pointer.
    struct TTextView {
        QByteArray Of;
        QString Text;
    };
    std::unique_ptr<TTextView> TextView;

    // The body's packed bytes as last read from or written to a file. They stay valid while
    // Content is the very array they were made from: KeptFrom shares its data, so any change
    // to Content (a new array, or one written in place, which detaches) shows. A save writes
    // them unchanged; generation and level tell the ways of storing that a save may change.
    QByteArray Kept;
    QByteArray KeptFrom;
    std::uint32_t KeptGeneration = 0;
    std::int8_t KeptLevel = -1;  // the level they were packed at; -1: as read from a file

    // Whether Kept may be written for Content by a save of this generation at this level.
    bool KeptIsCurrent(std::uint32_t generation, int level) const
    {
        return !Kept.isNull() && KeptGeneration == generation && (KeptLevel < 0 || KeptLevel == level) &&
               KeptFrom.size() == Content.size() && KeptFrom.constData() == Content.constData();
    }
    void Keep(QByteArray packed, std::uint32_t generation, int level)
    {
        Kept = std::move(packed);
        KeptFrom = Content;
        KeptGeneration = generation;
        KeptLevel = std::int8_t(level);
    }
    void DropKept()
    {
        Kept = QByteArray();
        KeptFrom = QByteArray();
    }
    // A new body: the kept bytes (and the old body they hold on to) go at once.
    void SetContent(QByteArray body)
    {
        Content = std::move(body);
        DropKept();
    }

    // Records alive now; lets tests check that every deleted node freed its record.
    static int LiveCount();
};

#include "platform/tree/TTreeNode.h"
// The record of a node of the main tree (nullptr for none).
inline CNote* NoteOf(const TTreeNode* node) { return node ? static_cast<CNote*>(node->Data()) : nullptr; }
