// The RTF writer: the canonical form the old rich-edit control wrote.
#include "platform/richedit/rtf/Rtf.h"
#include "platform/richedit/rtf/RtfCodePages.h"
#include "platform/richedit/rtf/RtfFormats.h"
#include "platform/richedit/rtf/RtfPictures.h"

#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

namespace rtf {

namespace {

// Bullets use this name and charset pair in both ParagraphWords and Write; the two have to match
// so that \pnf and \pntext name the same font entry.
const QString SymbolFont = QStringLiteral("Symbol");
constexpr int SymbolCharset = 2;

// The attributes a reader holds at some point of the body. Font and HalfPoints start at -1, which
// no real value equals, so the first Chars call writes \f and \fs; the rest start as "off" and are
// written only once set.
struct OutProps {
    int Font = -1;
    int HalfPoints = -1;
    // Indexes into the colour table; 0 is the automatic colour.
    int Fore = 0, Back = 0;
    int Vert = VertNone;
    bool Bold = false, Italic = false, Underline = false, Strike = false, Protect = false, Hidden = false;
};

// What the writer needs of one of the document's character formats, worked out once.
struct FormatInfo {
    // Kept whole because WriteObject reads the object or image properties from it.
    QTextCharFormat Format;
    OutProps Props;
    QString Link; // empty: no link
    bool Object = false;
};

// A stretch of one paragraph in one format. Text points into the block's text held by Write and
// must not be used after that paragraph; Info is owned by InfoStore.
struct Piece {
    const FormatInfo* Info;
    QStringView Text;
};

// Builds the body first and the header last, because the font and colour tables are known only
// after all formats have been met. Write walks the paragraphs, InfoOf turns each format into
// OutProps and fills the tables, and WritePieces sends text, links and objects to Body. Cur
// mirrors the reader's current attributes, so only differences are written. Body and the tables
// are not reset, so an instance serves a single Write.
class Writer {
public:
    explicit Writer(const QTextDocument* doc) : Doc(doc)
    {
        // These stand in for formats that set no family or size. A font sized in pixels has no
        // point size (pointSizeF() is -1), hence the fallback to 10.
        const QFont f = doc->defaultFont();
        DefaultFamily = f.family().isEmpty() ? QStringLiteral("Arial") : f.family();
        DefaultSize = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    }

    QByteArray Write(int start, int end);

private:
    int FontIndex(const QString& name, int charset);
    int ColorIndex(const QColor& c);
    OutProps PropsOf(const QTextCharFormat& f);
    const FormatInfo* InfoOf(int formatIndex, const QTextCharFormat& f);
    // The space that ends a control word is only noted here. Text writes it if a literal character
    // comes next; a following backslash or brace ends the word by itself.
    void Word(const char* name) { Body += '\\'; Body += name; NeedSpace = true; }
    void Word(const char* name, int param)
    {
        Body += '\\';
        Body += name;
        AppendInt(param);
        NeedSpace = true;
    }
    void AppendInt(int v)
    {
        // Large enough for the longest int, 11 characters with its sign, so to_chars cannot run
        // out of room.
        char buf[16];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        Body.append(buf, r.ptr - buf);
    }
    // Drops a pending space instead of writing it, so after a Word the bytes must begin with
    // something that ends a control word, such as a backslash or brace.
    void Raw(const QByteArray& bytes) { Body += bytes; NeedSpace = false; }
    void Chars(const OutProps& p);
    // plain: for tables and field instructions, where only escapes, \'hh and \u count.
    // Bytes above 127 are written as \'hh only where the font's code page is Windows-1252.
    void Text(QStringView text, bool plain = false, int codePage = -1);
    int CodePageOfFont(int font) const
    {
        if (font < 0) font = 0; // before any \f the reader uses the default font, \deff0
        if (font >= Fonts.size()) return DefaultCodePage;
        const int cp = CodePageForCharset(Fonts[font].second);
        return cp ? cp : DefaultCodePage;
    }
    QByteArray ParagraphWords(const QTextBlock& block);
    void WriteObject(const QTextCharFormat& f);
    void WritePieces(const std::vector<Piece>& pieces);

    const QTextDocument* Doc;
    QString DefaultFamily;
    double DefaultSize;
    QByteArray Body;
    bool NeedSpace = false;
    OutProps Cur;
    // Position in this list is the \f number. FontIndexes is the reverse lookup, and entries are
    // never removed or reordered, since Body already holds their numbers.
    QList<QPair<QString, int>> Fonts;
    QHash<QPair<QString, int>, int> FontIndexes;
    QList<QColor> Colors;
    QHash<QRgb, int> ColorIndexes;
    QHash<int, FormatInfo*> Infos;
    // Paragraph words by block format index, so paragraphs sharing a format are worked out once.
    QHash<int, QByteArray> WordsCache;
    // What makes two numbered paragraphs part of the same count: style, level and start value must
    // all agree.
    struct ListRun {
        int Kind = 0, Level = 0, Start = 1;
        bool operator==(const ListRun&) const = default;
    };
    ListRun LastList;
    bool InList = false;
    int Number = 0;
    // Owns what Infos and the pieces point to. Each entry is allocated on its own, so its address
    // stays the same as the vector grows.
    std::vector<std::unique_ptr<FormatInfo>> InfoStore;
};

// Works out a format on first sight and returns the same pointer for that index afterwards; Write
// relies on this when it compares pointers to join fragments. The first call also adds the
// format's font and colours to the tables.
const FormatInfo* Writer::InfoOf(int formatIndex, const QTextCharFormat& f)
{
    auto it = Infos.constFind(formatIndex);
    if (it != Infos.constEnd()) return *it;
    auto info = std::make_unique<FormatInfo>();
    info->Format = f;
    info->Props = PropsOf(f);
    // Links are grouped by the target as it will be written.
    info->Link = LinkTargetOf(f);
    // "\x01" marks a link with no target of its own and must stay intact: the filter below drops
    // characters under 0x20 and would turn it into "no link". WritePieces resolves it later from
    // the linked text.
    if (info->Link != QStringLiteral("\x01")) {
        // The target is written between quotes in the HYPERLINK instruction, so a quote inside it
        // would end it early.
        info->Link.remove(QLatin1Char('"'));
        info->Link.remove(QChar::ObjectReplacementCharacter);
        QString kept;
        for (QChar c : std::as_const(info->Link))
            if (c.unicode() >= 0x20 && c != QChar::LineSeparator) kept += c;
        info->Link = kept.trimmed();
    }
    info->Object = f.isImageFormat() || f.objectType() == ObjectTextFormat;
    FormatInfo* raw = info.get();
    InfoStore.push_back(std::move(info));
    Infos.insert(formatIndex, raw);
    return raw;
}

// Returns the table position for a family and charset, adding it if new. One family with two
// charsets gets two entries, because the charset decides how its bytes are read.
int Writer::FontIndex(const QString& name, int charset)
{
    // The reader ends a name at ';' and trims it; control characters have no place in it.
    QString clean;
    for (QChar c : name)
        if (c != QLatin1Char(';') && c.unicode() >= 0x20 && c != QChar::LineSeparator) clean += c;
    clean = clean.trimmed();
    if (clean.isEmpty()) clean = DefaultFamily;
    const QPair<QString, int> key(clean, charset);
    auto it = FontIndexes.constFind(key);
    if (it != FontIndexes.constEnd()) return *it;
    const int index = int(Fonts.size());
    Fonts.append(key);
    FontIndexes.insert(key, index);
    return index;
}

int Writer::ColorIndex(const QColor& c)
{
    // Alpha is dropped, so colours that differ only in transparency share an entry.
    const QRgb rgb = c.rgb() & 0xFFFFFF;
    auto it = ColorIndexes.constFind(rgb);
    if (it != ColorIndexes.constEnd()) return *it;
    Colors.append(QColor(rgb));
    // Taken after the append, so the first colour gets 1. Explicit black therefore has its own
    // entry, distinct from automatic.
    const int index = int(Colors.size()); // entry 0 is automatic
    ColorIndexes.insert(rgb, index);
    return index;
}

// The visible label of a numbered paragraph. Kinds 3 to 6 must stay in step with the styles table
// in ParagraphWords.
QString NumberText(int kind, int n)
{
    auto letters = [](int v, char base) {
        QString out;
        if (v <= 0) return QString::number(v);
        // Letters have no zero, so v is lowered before each digit: 26 gives "z"; 28 becomes 27,
        // gives "b" and leaves 1, which gives "a", so "ab".
        while (v > 0) { --v; out.prepend(QChar(base + v % 26)); v /= 26; }
        return out;
    };
    auto roman = [](int v, bool upper) {
        // The table has no numeral above 1000, so values outside 1 to 3999 are shown in decimal.
        if (v <= 0 || v >= 4000) return QString::number(v);
        static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
        static const char* digits[] = {"m", "cm", "d", "cd", "c", "xc", "l", "xl", "x", "ix", "v", "iv", "i"};
        QString out;
        // Takes the largest value that fits, which needs the table in descending order with the
        // subtractive pairs in it: 1994 gives m, cm, xc, iv.
        for (int i = 0; i < 13; ++i)
            while (v >= values[i]) { out += QLatin1String(digits[i]); v -= values[i]; }
        return upper ? out.toUpper() : out;
    };
    QString text;
    switch (kind) {
    case 3: text = letters(n, 'a'); break;
    case 4: text = letters(n, 'A'); break;
    case 5: text = roman(n, false); break;
    case 6: text = roman(n, true); break;
    default: text = QString::number(n); break;
    }
    return text + QLatin1Char('.');
}

// Translates a Qt format into the attributes RTF can carry. It adds to the font and colour tables
// as it goes, so the order of calls decides the numbering.
OutProps Writer::PropsOf(const QTextCharFormat& f)
{
    OutProps p;
    const QString family = FamilyOf(f);
    p.Font = FontIndex(family.isEmpty() ? DefaultFamily : family, std::clamp(f.intProperty(PropFontCharset), 0, 255));
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : DefaultSize;
    // \fs counts half points: 10.5 pt becomes 21.
    p.HalfPoints = std::clamp(int(qRound(size * 2)), 1, 3276);
    // Anything heavier than Medium, DemiBold included, is written as plain \b.
    p.Bold = f.fontWeight() > QFont::Medium;
    p.Italic = f.fontItalic();
    p.Underline = f.fontUnderline();
    p.Strike = f.fontStrikeOut();
    p.Vert = VerticalOf(f);
    p.Protect = f.boolProperty(PropProtected);
    p.Hidden = f.boolProperty(PropHidden);
    // Without a brush the index stays 0, so the text keeps the automatic colour rather than a
    // fixed black.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p.Fore = ColorIndex(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p.Back = ColorIndex(f.background().color());
    return p;
}

// Writes only what differs from Cur, then makes p current. Going from bold to italic gives \b0\i.
// Cur has to match the reader's state, or a needed word is left out.
void Writer::Chars(const OutProps& p)
{
    if (p.Protect != Cur.Protect) p.Protect ? Word("protect") : Word("protect", 0);
    if (p.Hidden != Cur.Hidden) p.Hidden ? Word("v") : Word("v", 0);
    if (p.Fore != Cur.Fore) Word("cf", p.Fore);
    if (p.Back != Cur.Back) Word("highlight", p.Back);
    if (p.Underline != Cur.Underline) p.Underline ? Word("ul") : Word("ulnone");
    if (p.Bold != Cur.Bold) p.Bold ? Word("b") : Word("b", 0);
    if (p.Italic != Cur.Italic) p.Italic ? Word("i") : Word("i", 0);
    if (p.Strike != Cur.Strike) p.Strike ? Word("strike") : Word("strike", 0);
    if (p.Vert != Cur.Vert) Word(p.Vert == VertSuper ? "super" : p.Vert == VertSub ? "sub" : "nosupersub");
    if (p.Font != Cur.Font) Word("f", p.Font);
    if (p.HalfPoints != Cur.HalfPoints) Word("fs", p.HalfPoints);
    Cur = p;
}

// Escapes text for the body or, with plain, for the font table and field instructions. With
// codePage below 0 the current font decides whether \'hh may be used, so Chars must run before
// body text.
void Writer::Text(QStringView text, bool plain, int codePage)
{
    const bool ansi = (codePage < 0 ? CodePageOfFont(Cur.Font) : codePage) == DefaultCodePage;
    static const char hex[] = "0123456789abcdef";
    auto literal = [](char16_t c) { return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}'; };
    const QChar* chars = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (literal(c)) {
            // A run of plain characters is copied in one go.
            qsizetype j = i + 1;
            while (j < n && literal(chars[j].unicode())) ++j;
            // Without this space the text would join the control word: \fs20 followed by "5" would
            // read as \fs205.
            if (NeedSpace) { Body += ' '; NeedSpace = false; }
            const qsizetype old = Body.size();
            Body.resize(old + (j - i));
            char* dst = Body.data() + old;
            for (qsizetype k = i; k < j; ++k) *dst++ = char(chars[k].unicode());
            // The loop's own increment then moves on to j.
            i = j - 1;
            continue;
        }
        // Dropping these here also keeps the plain path away from Word, so no pending space is
        // left behind for the caller's next Raw.
        if (plain && (c < 0x20 || c == QChar::LineSeparator)) continue;
        if (plain && c == 0x2011) { Raw("\\u8209?"); continue; }
        if (plain && ansi && (c == 0x00A0 || c == 0x00AD)) { Raw(c == 0x00A0 ? "\\'a0" : "\\'ad"); continue; }
        if (plain && !ansi && (c == 0x00A0 || c == 0x00AD)) { Raw(c == 0x00A0 ? "\\u160?" : "\\u173?"); continue; }
        switch (c) {
        case '\\': Raw("\\\\"); continue;
        case '{': Raw("\\{"); continue;
        case '}': Raw("\\}"); continue;
        // Tab and line break are control words, so they go through Word and a letter after them
        // gets its space.
        case '\t': Word("tab"); continue;
        case QChar::LineSeparator: Word("line"); continue;
        case 0x00A0: Raw("\\~"); continue;
        case 0x00AD: Raw("\\-"); continue;
        case 0x2011: Raw("\\_"); continue;
        default: break;
        }
        const int b = ansi ? UnicodeToCp1252(c) : -1;
        if (b >= 0) {
            Body += "\\'";
            Body += hex[b >> 4];
            Body += hex[b & 15];
            NeedSpace = false;
        } else {
            Body += "\\u";
            AppendInt(c > 32767 ? int(c) - 65536 : int(c));
            Body += '?';
            NeedSpace = false;
        }
    }
}

// Returns the words that follow \pard, or nothing for a paragraph with default settings. Values
// equal to what \pard restores are left out. It writes to its own buffer, so NeedSpace is left for
// Write to set.
QByteArray Writer::ParagraphWords(const QTextBlock& block)
{
    const QTextBlockFormat f = block.blockFormat();
    QByteArray w;
    auto word = [&w](const char* name, int value) {
        w += '\\';
        w += name;
        w += QByteArray::number(value);
    };
    if (QTextList* list = block.textList()) {
        const QTextListFormat lf = list->format();
        const int kind = NumberingOfStyle(lf.style());
        const int level = std::clamp(lf.indent(), 1, 9);
        if (kind == 1) {
            // May add the Symbol font to the table; the index is fixed from then on, so the cached
            // words stay valid.
            const int sym = FontIndex(SymbolFont, SymbolCharset);
            w += "{\\*\\pn";
            if (level > 1) word("pnlvl", level);
            w += "\\pnlvlblt";
            word("pnf", sym);
            w += "\\pnindent0{\\pntxtb\\'b7}}";
        } else if (kind > 1) {
            static const char* styles[] = {"pndec", "pnlcltr", "pnucltr", "pnlcrm", "pnucrm"};
            w += "{\\*\\pn";
            if (level > 1) word("pnlvl", level);
            else w += "\\pnlvlbody";
            w += "\\pnf0\\pnindent0";
            // The same default and clamp as in Write, so the \pntext label and \pnstart agree on
            // the first number.
            word("pnstart", lf.hasProperty(PropListStart) ? std::clamp(lf.intProperty(PropListStart), 0, 32767) : 1);
            w += '\\';
            // Kind 2 is the first entry, so kind must lie within 2 to 6 here.
            w += styles[kind - 2];
            w += "{\\pntxta.}}";
        }
    }
    // Flags are tested as bits, so AlignRight combined with AlignAbsolute still gives \qr. Left is
    // what \pard restores and writes nothing.
    const int align = int(f.alignment() & Qt::AlignHorizontal_Mask);
    if (align & Qt::AlignJustify) w += "\\qj";
    else if (align & Qt::AlignHCenter) w += "\\qc";
    else if (align & Qt::AlignRight) w += "\\qr";
    auto twips = [](double px) { return int(std::clamp(qRound(px * TwipsPerPixel), -63360, 63360)); };
    if (int v = twips(f.textIndent())) word("fi", v);
    if (int v = twips(f.leftMargin())) word("li", v);
    if (int v = twips(f.rightMargin())) word("ri", v);
    if (int v = twips(f.topMargin())) word("sb", v);
    if (int v = twips(f.bottomMargin())) word("sa", v);
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (f.lineHeight() != 100) {
            // With \slmult1, \sl counts 240ths of a line: 150 percent becomes 360.
            word("sl", std::clamp(int(qRound(f.lineHeight() * 2.4)), 1, 63360));
            word("slmult", 1);
        }
        break;
    case QTextBlockFormat::FixedHeight:
        // The sign carries the meaning: negative \sl is an exact height, positive (as for
        // MinimumHeight below) is a minimum.
        if (int v = twips(f.lineHeight())) { word("sl", -std::abs(v)); word("slmult", 0); }
        break;
    case QTextBlockFormat::MinimumHeight:
        if (int v = twips(f.lineHeight())) { word("sl", std::abs(v)); word("slmult", 0); }
        break;
    default: break;
    }
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    for (const QTextOption::Tab& t : tabs) {
        // The kind of tab has to come before its \tx; a left tab has no word of its own.
        if (t.type == QTextOption::RightTab) w += "\\tqr";
        else if (t.type == QTextOption::CenterTab) w += "\\tqc";
        else if (t.type == QTextOption::DelimiterTab) w += "\\tqdec";
        word("tx", std::clamp(twips(t.position), 0, 63360));
    }
    return w;
}

// Writes the object or picture behind one object character. Stored RTF goes out unchanged and wins
// over a stored image; if neither an object nor an image can be found, nothing is written.
void Writer::WriteObject(const QTextCharFormat& f)
{
    if (f.objectType() == ObjectTextFormat) {
        const QByteArray bytes = f.property(PropObjectRtf).toByteArray();
        if (!bytes.isEmpty()) { Raw(bytes); return; }
        const QImage image = qvariant_cast<QImage>(f.property(PropObjectImage));
        if (!image.isNull())
            Raw(PictureGroupForImage(image, QSizeF(f.doubleProperty(PropObjectWidth), f.doubleProperty(PropObjectHeight))));
        return;
    }
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        const QVariant res = Doc->resource(QTextDocument::ImageResource, QUrl(img.name()));
        const QImage image = qvariant_cast<QImage>(res);
        if (image.isNull()) return;
        QSizeF size;
        // Pixels at 96 to the inch become points: 200 by 100 gives 150 by 75. Unless both sides
        // are set, the size stays invalid.
        if (img.width() > 0 && img.height() > 0) size = QSizeF(img.width() * 0.75, img.height() * 0.75);
        Raw(PictureGroupForImage(image, size));
    }
}

// Writes one paragraph's pieces in order, wrapping linked ones in fields. Pieces are first
// gathered into runs by target, because a link may span several formats.
void Writer::WritePieces(const std::vector<Piece>& pieces)
{
    auto writePiece = [this](const Piece& p) {
        Chars(p.Info->Props);
        if (p.Info->Object) {
            // Only the object characters are objects; letters that took an object's format stay letters.
            qsizetype from = 0;
            // Runs one step past the end so that trailing letters are flushed too. For "ab", an
            // object character and "c", it writes "ab" and the object at k = 2, then "c" at k = 4.
            for (qsizetype k = 0; k <= p.Text.size(); ++k) {
                if (k < p.Text.size() && p.Text.at(k) != QChar::ObjectReplacementCharacter)
                    continue;
                if (k > from) Text(p.Text.mid(from, k - from));
                if (k < p.Text.size()) WriteObject(p.Info->Format);
                from = k + 1;
            }
        } else {
            Text(p.Text);
        }
    };
    // Runs of one link become fields. A link without a target of its own links its text; runs whose
    // targets come out the same are one field, as they read back.
    struct Run { size_t From, To; QString Target; };
    std::vector<Run> runs;
    for (size_t i = 0; i < pieces.size();) {
        const QString& link = pieces[i].Info->Link;
        size_t j = i + 1;
        while (j < pieces.size() && pieces[j].Info->Link == link) ++j;
        QString target = link;
        if (link == QStringLiteral("\x01")) {
            target.clear();
            for (size_t k = i; k < j; ++k)
                for (QChar c : pieces[k].Text)
                    if (c.unicode() >= 0x20 && c != QChar::LineSeparator && c != QLatin1Char('"') && c != QChar::ObjectReplacementCharacter)
                        target += c;
            target = target.trimmed();
        }
        // Runs are contiguous, so extending To is enough to merge. Unlinked text has an empty
        // target and merges the same way.
        if (!runs.empty() && runs.back().Target == target) runs.back().To = j;
        else runs.push_back({i, j, target});
        i = j;
    }
    for (const Run& run : runs) {
        // Covers unlinked text and links whose target came out empty; both are written without a
        // field.
        if (run.Target.isEmpty()) {
            for (size_t i = run.From; i < run.To; ++i) writePiece(pieces[i]);
            continue;
        }
        Raw("{\\field{\\*\\fldinst{HYPERLINK \"");
        Text(run.Target, true);
        Raw("\"}}{\\fldrslt{");
        // Chars inside the field changes Cur, but the reader drops those attributes at the closing
        // braces. If Cur were not put back, the text after the link would lack words it needs.
        const OutProps outer = Cur;
        for (size_t i = run.From; i < run.To; ++i) writePiece(pieces[i]);
        Raw("}}}");
        Cur = outer; // the groups put the attributes back
    }
}

// Writes the paragraphs touched by start to end, then puts the header in front. Positions are
// clamped to the document, and an end before start gives an empty range, which still yields one
// paragraph.
QByteArray Writer::Write(int start, int end)
{
    // characterCount() includes the final paragraph separator, so the last usable position is one
    // less.
    const int docEnd = std::max(0, Doc->characterCount() - 1);
    start = std::clamp(start, 0, docEnd);
    end = std::clamp(end, start, docEnd);
    Body.reserve((end - start) * 5 / 4 + 256);

    // The font of the first character is font 0, the document's default.
    {
        const QTextBlock b = Doc->findBlock(start);
        QTextCharFormat f = b.charFormat();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.position() + frag.length() > start) { f = frag.charFormat(); break; }
        }
        // Called only to claim font 0. It bypasses InfoOf on purpose: cached Props would keep
        // colour numbers that the next two lines wipe. Clearing leaves just the colours met while
        // writing.
        PropsOf(f);
        Colors.clear();
        ColorIndexes.clear();
    }

    QByteArray lastWords;
    bool first = true;
    std::vector<Piece> pieces;
    for (QTextBlock block = Doc->findBlock(start); block.isValid(); block = block.next()) {
        const int base = block.position();
        // A block that begins exactly at end is still written, as an empty paragraph.
        if (base > end) break;
        const int segStart = std::max(start, base);
        const int segEnd = std::min(end, base + block.length() - 1);

        // The block format names its list too, so its index identifies the paragraph words.
        auto cached = WordsCache.constFind(block.blockFormatIndex());
        const QByteArray words = cached != WordsCache.constEnd() ? *cached : WordsCache.insert(block.blockFormatIndex(), ParagraphWords(block)).value();
        // Readers carry paragraph settings over \par, so \pard and the words are repeated only
        // when they change.
        const bool changed = first || words != lastWords;
        if (changed) Word("pard");
        first = false;
        // The number text comes first, as the old control wrote it; readers skip it.
        if (QTextList* list = block.textList()) {
            const int kind = NumberingOfStyle(list->format().style());
            if (kind == 1) {
                Raw("{\\pntext\\f" + QByteArray::number(FontIndex(SymbolFont, SymbolCharset)) + "\\'b7\\tab}");
            } else if (kind > 1) {
                // Numbered as a reader sees it: consecutive paragraphs with the same numbering count on.
                const QTextListFormat lf = list->format();
                const int start = lf.hasProperty(PropListStart) ? std::clamp(lf.intProperty(PropListStart), 0, 32767) : 1;
                const ListRun key{kind, std::clamp(lf.indent(), 1, 9), start};
                // Start 1 gives 1, 2, 3 for consecutive paragraphs; a bullet or unlisted paragraph
                // between them clears InList and the count begins again. A range that starts
                // inside a list also begins at the start value.
                Number = (InList && key == LastList) ? Number + 1 : start;
                LastList = key;
                Raw("{\\pntext\\f0 ");
                // The label is plain ASCII, so it does not matter that Cur may name another font
                // than \f0. The group's end restores the reader's font, so Cur is left alone.
                Text(NumberText(kind, Number));
                Raw("\\tab}");
            }
        }
        InList = block.textList() && NumberingOfStyle(block.textList()->format().style()) > 1;
        if (changed) {
            if (!words.isEmpty()) {
                Body += words;
                // After a closing brace a space would be read as text, so one is wanted only if
                // the words end in a control word.
                NeedSpace = !words.endsWith('}');
            }
            lastWords = words;
        }

        pieces.clear();
        const QString blockText = block.text();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int fs = std::max(segStart, frag.position());
            const int fe = std::min(segEnd, frag.position() + frag.length());
            if (fs >= fe) continue;
            const int index = frag.charFormatIndex();
            auto known = Infos.constFind(index);
            const FormatInfo* info = known != Infos.constEnd() ? *known : InfoOf(index, frag.charFormat());
            const QStringView text = QStringView(blockText).mid(fs - base, fe - fs);
            // Both views lie in blockText and the fragments follow each other, so a longer size
            // covers both. Longer pieces mean fewer breaks in the output.
            if (!pieces.empty() && pieces.back().Info == info)
                pieces.back().Text = QStringView(pieces.back().Text.data(), pieces.back().Text.size() + text.size());
            else
                pieces.push_back({info, text});
        }
        // An empty paragraph still writes its character format, so its font and size survive.
        if (pieces.empty()) Chars(InfoOf(block.charFormatIndex(), block.charFormat())->Props);
        else WritePieces(pieces);
        Raw("\\par\r\n");
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    for (int i = 0; i < Fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(Fonts[i].second) + ' ';
        // Text appends to Body, so the header is swapped in for the call and back out afterwards.
        Body.swap(out);
        NeedSpace = false;
        // The entry's own code page is passed, since Cur still holds the last font of the body.
        Text(Fonts[i].first, true, CodePageOfFont(i));
        Body.swap(out);
        out += ";}";
    }
    out += "}\r\n";
    if (!Colors.isEmpty()) {
        // The lone semicolon is entry 0, the automatic colour, which makes Colors[i] entry i + 1
        // as ColorIndex counts.
        out += "{\\colortbl ;";
        for (const QColor& c : Colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ';';
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";
    out += Body;
    out += '}';
    return out;
}

} // namespace

// Writes the whole document; a null document gives an empty array.
QByteArray WriteRtf(const QTextDocument* doc)
{
    if (!doc) return {};
    return Writer(doc).Write(0, std::max(0, doc->characterCount() - 1));
}

// Writes a range of document positions, which Write clamps, as a complete RTF document with its
// own tables.
QByteArray WriteRtf(const QTextDocument* doc, int start, int end)
{
    if (!doc) return {};
    return Writer(doc).Write(start, end);
}

} // namespace rtf
