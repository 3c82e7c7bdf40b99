/*
 * Builds trees of notes for tests and turns them into text that can be compared in one step. Add
 * makes a CNote on the heap and hands it to a new node as its data. The deletion hook set in the
 * constructor frees that note when the node goes, so callers own neither. Describe and Find walk
 * the nodes in tree order, while Shape recurses level by level.
 */
#include "NoteTree.h"

#include <QCryptographicHash>
#include <QStringList>

namespace testsupport {

NoteTree::NoteTree()
{
    // A node holds just a pointer to its note, so without this hook the notes would leak. It has
    // to be set before any node can be deleted.
    Nodes.OnDeletion = [](TTreeNode* node) { delete NoteOf(node); };
}

TTreeNode* NoteTree::Add(TTreeNode* parent, const NoteSpec& spec)
{
    auto* note = new CNote;
    note->ID = spec.ID;
    note->Content = spec.Body;
    note->TitleFont = spec.Font;
    note->TitleColor = spec.Color;
    note->TitleBackColor = spec.Back;
    note->SelStart = spec.SelStart;
    note->SelLength = spec.SelLength;
    return parent ? Nodes.AddChildObject(parent, spec.Title, note) : Nodes.AddObject(nullptr, spec.Title, note);
}

TTreeNode* NoteTree::Add(TTreeNode* parent, const QString& title, std::int32_t id, const QByteArray& body)
{
    NoteSpec spec;
    spec.Title = title;
    spec.ID = id;
    spec.Body = body;
    // Font, colours and selection keep the defaults of NoteSpec.
    return Add(parent, spec);
}

QString NoteTree::Describe() const
{
    QStringList lines;
    for (TTreeNode* n = Nodes.GetFirstNode(); n; n = n->GetNext()) {
        const CNote* note = NoteOf(n);
        // Colours are cast to unsigned so that their hex form never bears a sign. The body is
        // shown by its size and the first eight hex digits of its MD5, which keeps a line short
        // yet reveals a changed body.
        lines << QStringLiteral("%1 %2 #%3 font=%4/%5/%6 color=%7/%8 sel=%9,%10 %11 body=%12:%13")
                     .arg(n->Level())
                     .arg(n->Text())
                     .arg(note->ID)
                     .arg(note->TitleFont.Name)
                     .arg(note->TitleFont.Size)
                     .arg(note->TitleFont.Style)
                     .arg(quint32(note->TitleColor), 0, 16)
                     .arg(quint32(note->TitleBackColor), 0, 16)
                     .arg(note->SelStart)
                     .arg(note->SelLength)
                     .arg(n->HasChildren() ? (n->Expanded() ? "open" : "shut") : "leaf")
                     .arg(note->Content.size())
                     .arg(QString::fromLatin1(QCryptographicHash::hash(note->Content, QCryptographicHash::Md5).toHex().left(8)));
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {
// Joins one level of siblings and calls itself for children: P with children A and B, followed by
// Q, gives "P[A|B]|Q". A null first node gives an empty string.
QString ShapeOf(TTreeNode* first)
{
    QStringList parts;
    for (TTreeNode* n = first; n; n = n->GetNextSibling()) {
        QString s = n->Text();
        if (n->HasChildren())
            s += QLatin1Char('[') + ShapeOf(n->GetFirstChild()) + QLatin1Char(']');
        parts << s;
    }
    return parts.join(QLatin1Char('|'));
}
} // namespace

QString NoteTree::Shape() const { return ShapeOf(Nodes.GetFirstNode()); }

// When titles repeat, the first one in tree order is returned.
TTreeNode* NoteTree::Find(const QString& title) const
{
    for (TTreeNode* n = Nodes.GetFirstNode(); n; n = n->GetNext())
        if (n->Text() == title)
            return n;
    return nullptr;
}

} // namespace testsupport
