#pragma once
// A stand-alone note tree for storage tests: nodes carry CNote records that are freed when
// their nodes go, and the tree can be described as one comparable text.
#include "document/CNote.h"
#include "platform/tree/TTreeNode.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace testsupport {

struct NoteSpec {
    QString Title;
    std::int32_t ID = 0;
    QByteArray Body;
    TFontValue Font;
    TColor Color = clWindowText;
    TColor Back = clWindow;
    std::int32_t SelStart = 0;
    std::int32_t SelLength = 0;
};

class NoteTree {
public:
    NoteTree();
    TTreeNodes Nodes;

    // Adds a note as the last child of parent (top level when nullptr).
    TTreeNode* Add(TTreeNode* parent, const NoteSpec& spec);
    TTreeNode* Add(TTreeNode* parent, const QString& title, std::int32_t id, const QByteArray& body = {});
    // Pre-order, one line per node: level, title, ID, font, colours, selection, expanded (for
    // nodes with children), body size and a checksum of the body.
    QString Describe() const;
    // Titles in pre-order, "|" between them, children in brackets: "P[A|B]".
    QString Shape() const;
    TTreeNode* Find(const QString& title) const;
};

} // namespace testsupport
