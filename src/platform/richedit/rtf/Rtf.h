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

// How documents look to the reader and writer:
// - One QTextBlock per paragraph. Every paragraph is written followed by \par; on reading, a \par right
//   before the end closes the last paragraph instead of opening an empty one, so no paragraph is added
//   or lost on a round trip (an empty document is one empty block, written as "\pard\fN\fsM\par").
// - Characters: font family (setFontFamilies) and PropFontCharset, point size (half points), weight
//   (bold above Medium), italic, underline, strikeout, foreground and background brushes (absent means
//   automatic), vertical alignment (super/sub), PropProtected, PropHidden.
// - Links: anchor + anchorHref + PropLinkTarget; a link with neither target links its own text.
// - Paragraphs: alignment, margins, text indent and tab stops in pixels (TwipsPerPixel), line height;
//   lists as QTextList (style by numbering kind, indent = level + 1, PropListStart).
// - Objects: one QChar::ObjectReplacementCharacter whose format has objectType() == ObjectTextFormat
//   and the PropObject* properties. PropObjectRtf is written back unchanged; an object with only
//   PropObjectImage (a new picture) is written as a PNG \pict. QTextImageFormat images are written as
//   pictures too.
struct ReadResult {
    bool Ok = true;        // false: malformed or truncated input; the document holds what was read
    QString Error;         // a short reason when not Ok
};

// Replaces the whole document with the RTF, clears its undo history and its modified flag. Plain text
// that is not RTF is rejected (Ok false, document cleared).
ReadResult ReadRtf(const QByteArray& data, QTextDocument* doc);
// The characters of the document ReadRtf would build, without building it: each paragraph break
// as U+2029 and each object as U+FFFC, so its length is the document's text length. Empty for
// input that is not RTF. Safe to run on any thread.
QString ReadRtfText(const QByteArray& data);
// Inserts the RTF at the cursor, replacing its selection (selection-mode loading, paste), as one undo
// step; the cursor ends after the inserted text. The last inserted paragraph joins the one it lands in.
ReadResult InsertRtf(const QByteArray& data, QTextCursor& cursor);

// The whole document in the canonical form of the old rich-edit control.
QByteArray WriteRtf(const QTextDocument* doc);
// Only the characters [start, end) of the document, as a complete RTF document (positions clamped).
// A range that ends just after a paragraph break reads back ending with that break.
QByteArray WriteRtf(const QTextDocument* doc, int start, int end);

// True when the bytes start like an RTF document ("{\rtf").
bool LooksLikeRtf(const QByteArray& data);

} // namespace rtf
