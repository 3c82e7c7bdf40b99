#pragma once
// RTF reader and writer over QTextDocument: the note body format of every file the program reads.
// Needs only QtGui. The reader never throws and never crashes on hostile input; it yields what it
// could read and says whether the input was sound.
#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;
class QTextCursor;

namespace rtf {

// Custom text-format properties shared by the reader, the writer and the editor control.
enum Property : int {
    PropProtected = QTextFormat::UserProperty + 1,  // bool: \protect
    PropHidden = QTextFormat::UserProperty + 2,     // bool: \v
    PropObjectRtf = QTextFormat::UserProperty + 10, // QByteArray: the object's original group, byte-exact
    PropObjectClass = QTextFormat::UserProperty + 11, // QString: \objclass, or "Picture"
    PropObjectWidth = QTextFormat::UserProperty + 12, // double: drawn width in points
    PropObjectHeight = QTextFormat::UserProperty + 13,// double: drawn height in points
    PropObjectImage = QTextFormat::UserProperty + 14, // QImage: decoded picture, when it could be
    PropFontCharset = QTextFormat::UserProperty + 20, // int: the font's \fcharset
    PropLinkTarget = QTextFormat::UserProperty + 21,  // QString: HYPERLINK target (also the anchor href)
    PropListStart = QTextFormat::UserProperty + 22,   // int, on a QTextListFormat: the first number (\pnstart)
};

// Paragraph numbering kinds of the old control: 0 none, 1 bullet, 2 arabic, 3 lower letters,
// 4 upper letters, 5 lower roman, 6 upper roman; and the list styles that show them.
int NumberingOfStyle(QTextListFormat::Style style);
QTextListFormat::Style StyleOfNumbering(int numbering);

// Paragraph measures (indents, spacing, tab stops) are kept in pixels at 96 dpi: 15 twips each.
constexpr double TwipsPerPixel = 15.0;

// The object type of embedded objects and pictures (one object character each).
constexpr int ObjectTextFormat = QTextFormat::UserObject + 1;

struct ReadResult {
    bool Ok = true;        // false: malformed or truncated input; the document holds what was read
    QString Error;         // a short reason when not Ok
};

// Replaces the whole document with the RTF. Plain text that is not RTF is rejected (Ok false,
// document cleared).
ReadResult ReadRtf(const QByteArray& data, QTextDocument* doc);
// Inserts the RTF at the cursor, replacing its selection (selection-mode loading).
ReadResult InsertRtf(const QByteArray& data, QTextCursor& cursor);

// The whole document in the canonical form of the old rich-edit control.
QByteArray WriteRtf(const QTextDocument* doc);
// Only the characters [start, end) of the document, as a complete RTF document.
QByteArray WriteRtf(const QTextDocument* doc, int start, int end);

// True when the bytes start like an RTF document ("{\rtf").
bool LooksLikeRtf(const QByteArray& data);

} // namespace rtf
