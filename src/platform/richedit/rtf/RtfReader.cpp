// The RTF reader: destinations, character and paragraph state, fields, lists, pictures and objects.
#include "platform/richedit/rtf/Rtf.h"
#include "platform/richedit/rtf/RtfCodePages.h"
#include "platform/richedit/rtf/RtfFormats.h"
#include "platform/richedit/rtf/RtfPictures.h"
#include "platform/richedit/rtf/RtfTokenizer.h"

#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

// Push refuses another group once this many saved states are on the stack, and SkipCurrentGroup
// hands the tokenizer what is left of the allowance, so both paths stop at one common nesting
// limit.
constexpr int MaxDepth = 1000;
constexpr int MaxTabs = 64;
constexpr int MaxTwips = 31680 * 2; // 44 inches: more is a hostile number, not a layout
// In half-points, so 1638 points is the largest size \fs can ask for.
constexpr int MaxHalfPoints = 3276;

// Keeps the sign: a negative \fi is a hanging indent, and a negative \sl is what BlockFormatFor
// reads as a fixed line height.
int ClampTwips(int v) { return std::clamp(v, -MaxTwips, MaxTwips); }

// What the current group's text is for. It lives in State, so a nested group inherits it and the
// closing brace brings the outer one back.
enum class Dest : quint8 {
    Body,          // text goes into the document
    Ignore,        // text is dropped, words still parsed (object bodies, shape pictures)
    FontTable,
    ColorTable,
    FldInst,
    Pict,
    ObjClass,
    Pn,
    ListTable,
    ListOverrideTable,
};

// Every word the reader acts on; the rest are ignored.
enum class Kw : quint8 {
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U,
    Par, Line, Tab, Page, Cell, Row, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote,
    EmSpace, EnSpace, QmSpace, Bin,
    Plain, B, I, Ul, UlNone, Strike, F, Fs, Cf, Highlight, Cb, Super, Sub, NoSuperSub, Up, Dn, Protect, V,
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Tx, Tqr, Tqc, Tqdec,
    Ls, Ilvl,
    FontTbl, FCharset, Cpg, ColorTbl, Red, Green, Blue,
    Field, FldInst, FldRslt,
    Pict, PngBlip, JpegBlip, DiBitmap, WBitmap, WMetafile, EmfBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
    ShpPict, NonShpPict,
    Object, ObjClass, ObjData, Result, ObjW, ObjH, ObjScaleX, ObjScaleY,
    Pn, PnLvlBlt, PnLvlBody, PnLvl, PnDec, PnLcLtr, PnUcLtr, PnLcRm, PnUcRm, PnStart,
    ListTable, List, ListId, ListLevel, LevelNfc, LevelStartAt, ListOverrideTable, ListOverride,
    SkipDest,
};

// Several spellings may share one Kw. The underline variants become a plain underline, and
// \nestcell and \nestrow act like \cell and \row. Words mapped to SkipDest take their whole group
// with them.
const std::unordered_map<std::string_view, Kw>& Keywords()
{
    // The keys are views of string literals, so they stay valid for the life of the program, and
    // so do the copies of them in KeywordTable.
    static const std::unordered_map<std::string_view, Kw> map = {
        {"rtf", Kw::Rtf}, {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
        {"ansicpg", Kw::AnsiCpg}, {"deff", Kw::Deff}, {"uc", Kw::Uc}, {"u", Kw::U},
        {"par", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"page", Kw::Page}, {"cell", Kw::Cell},
        {"nestcell", Kw::Cell}, {"row", Kw::Row}, {"nestrow", Kw::Row},
        {"emdash", Kw::EmDash}, {"endash", Kw::EnDash}, {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote},
        {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote}, {"rdblquote", Kw::RDblQuote},
        {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace}, {"bin", Kw::Bin},
        {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I},
        {"ul", Kw::Ul}, {"ulw", Kw::Ul}, {"uld", Kw::Ul}, {"uldb", Kw::Ul}, {"uldash", Kw::Ul}, {"uldashd", Kw::Ul},
        {"uldashdd", Kw::Ul}, {"ulth", Kw::Ul}, {"ulwave", Kw::Ul}, {"ulhwave", Kw::Ul}, {"ululdbwave", Kw::Ul},
        {"ulthd", Kw::Ul}, {"ulthdash", Kw::Ul}, {"ulldash", Kw::Ul}, {"ulthldash", Kw::Ul},
        {"ulthdashd", Kw::Ul}, {"ulthdashdd", Kw::Ul}, {"ulnone", Kw::UlNone},
        {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"f", Kw::F}, {"fs", Kw::Fs}, {"cf", Kw::Cf},
        {"highlight", Kw::Highlight}, {"cb", Kw::Cb}, {"chcbpat", Kw::Cb},
        {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Dn},
        {"protect", Kw::Protect}, {"v", Kw::V},
        {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qr", Kw::Qr}, {"qc", Kw::Qc}, {"qj", Kw::Qj},
        {"li", Kw::Li}, {"ri", Kw::Ri}, {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"sl", Kw::Sl},
        {"slmult", Kw::SlMult}, {"tx", Kw::Tx}, {"tb", Kw::Tx}, {"tqr", Kw::Tqr}, {"tqc", Kw::Tqc},
        {"tqdec", Kw::Tqdec}, {"ls", Kw::Ls}, {"ilvl", Kw::Ilvl},
        {"fonttbl", Kw::FontTbl}, {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg}, {"colortbl", Kw::ColorTbl},
        {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
        {"field", Kw::Field}, {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt},
        {"pict", Kw::Pict}, {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"dibitmap", Kw::DiBitmap},
        {"wbitmap", Kw::WBitmap}, {"wmetafile", Kw::WMetafile}, {"emfblip", Kw::EmfBlip},
        {"picw", Kw::PicW}, {"pich", Kw::PicH}, {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal},
        {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY},
        {"shppict", Kw::ShpPict}, {"nonshppict", Kw::NonShpPict},
        {"object", Kw::Object}, {"objclass", Kw::ObjClass}, {"objdata", Kw::ObjData}, {"result", Kw::Result},
        {"objw", Kw::ObjW}, {"objh", Kw::ObjH}, {"objscalex", Kw::ObjScaleX}, {"objscaley", Kw::ObjScaleY},
        {"pn", Kw::Pn}, {"pnlvlblt", Kw::PnLvlBlt}, {"pnlvlbody", Kw::PnLvlBody}, {"pnlvl", Kw::PnLvl},
        {"pndec", Kw::PnDec}, {"pnlcltr", Kw::PnLcLtr}, {"pnucltr", Kw::PnUcLtr}, {"pnlcrm", Kw::PnLcRm},
        {"pnucrm", Kw::PnUcRm}, {"pnstart", Kw::PnStart},
        {"listtable", Kw::ListTable}, {"list", Kw::List}, {"listid", Kw::ListId}, {"listlevel", Kw::ListLevel},
        {"levelnfc", Kw::LevelNfc}, {"levelnfcn", Kw::LevelNfc}, {"levelstartat", Kw::LevelStartAt},
        {"listoverridetable", Kw::ListOverrideTable}, {"listoverride", Kw::ListOverride},
        // Destinations whose content is never shown.
        {"stylesheet", Kw::SkipDest}, {"info", Kw::SkipDest}, {"header", Kw::SkipDest}, {"headerl", Kw::SkipDest},
        {"headerr", Kw::SkipDest}, {"headerf", Kw::SkipDest}, {"footer", Kw::SkipDest}, {"footerl", Kw::SkipDest},
        {"footerr", Kw::SkipDest}, {"footerf", Kw::SkipDest}, {"footnote", Kw::SkipDest},
        {"annotation", Kw::SkipDest}, {"atnid", Kw::SkipDest}, {"atnauthor", Kw::SkipDest},
        {"pntext", Kw::SkipDest}, {"listtext", Kw::SkipDest}, {"pntxta", Kw::SkipDest}, {"pntxtb", Kw::SkipDest},
        {"panose", Kw::SkipDest}, {"falt", Kw::SkipDest}, {"leveltext", Kw::SkipDest},
        {"levelnumbers", Kw::SkipDest}, {"listname", Kw::SkipDest}, {"xe", Kw::SkipDest}, {"tc", Kw::SkipDest},
        {"txe", Kw::SkipDest}, {"rxe", Kw::SkipDest}, {"private", Kw::SkipDest}, {"revtbl", Kw::SkipDest},
        {"rsidtbl", Kw::SkipDest}, {"filetbl", Kw::SkipDest}, {"pgdsctbl", Kw::SkipDest},
        {"ftnsep", Kw::SkipDest}, {"ftnsepc", Kw::SkipDest}, {"ftncn", Kw::SkipDest}, {"aftnsep", Kw::SkipDest},
        {"aftnsepc", Kw::SkipDest}, {"aftncn", Kw::SkipDest}, {"comment", Kw::SkipDest},
        {"bkmkstart", Kw::SkipDest}, {"bkmkend", Kw::SkipDest}, {"fldtype", Kw::SkipDest},
        // The text of nested tables for readers that cannot read them; the cells were read.
        {"nonesttables", Kw::SkipDest},
    };
    return map;
}

// The keyword map again as an open-addressed table: looking a word up is the reader's most frequent step.
class KeywordTable {
public:
    // Linear probing: a taken slot sends the word to the next one, wrapping at the end. The names
    // come from a map and are therefore distinct, so no check for duplicates is needed while
    // filling.
    KeywordTable()
    {
        for (const auto& [name, kw] : Keywords()) {
            size_t i = Hash(name) & Mask;
            while (!Slots[i].Name.empty()) i = (i + 1) & Mask;
            Slots[i] = {name, kw};
        }
    }
    // Follows the same probe sequence as the constructor and gives up at the first empty slot, so
    // the table must never become full or an unknown word would loop for ever. Matching is
    // case-sensitive, and an empty name finds nothing because it meets an empty slot or passes
    // over filled ones until it does.
    const Kw* Find(std::string_view name) const
    {
        for (size_t i = Hash(name) & Mask;; i = (i + 1) & Mask) {
            const Slot& s = Slots[i];
            if (s.Name.empty()) return nullptr;
            if (s.Name == name) return &s.K;
        }
    }

private:
    // Must stay one less than a power of two, since it is used both as the bit mask for the hash
    // and as the wrap-around of the probe.
    static constexpr size_t Mask = 1023; // well above the number of words: probes stay short
    // 32-bit FNV-1a. The final shift folds the high bits into the low ones, because the mask keeps
    // just the lowest ten.
    static size_t Hash(std::string_view name)
    {
        quint32 h = 2166136261u;
        for (char c : name) h = (h ^ quint8(c)) * 16777619u;
        return h ^ (h >> 15);
    }
    struct Slot { std::string_view Name; Kw K = Kw::Rtf; };
    std::array<Slot, Mask + 1> Slots{};
};

const KeywordTable& KeywordLookup()
{
    static const KeywordTable table;
    return table;
}

// Holds table numbers, not resolved fonts or colours, so it is cheap to copy with each group and
// to compare between runs. It is also the key of FormatCache: two characters with equal CharProps
// must always be able to share one QTextCharFormat.
struct CharProps {
    int Font = -1;       // font table number; -1 the default font
    int HalfPoints = 24;
    int Fore = 0;        // colour table index; 0 or unknown is automatic
    int Back = 0;
    int Link = -1;       // index into the reader's link targets; -1 no link
    quint8 Vert = VertNone;
    bool Bold = false, Italic = false, Underline = false, Strike = false, Protect = false, Hidden = false;
    bool operator==(const CharProps&) const = default;
};

// Found by QHash through argument-dependent lookup. The six flags are packed into one integer, for
// example bold and underline give 1 + 4 = 5. A new field is picked up by the defaulted comparison,
// but has to be added here by hand to spread the keys.
size_t qHash(const CharProps& p, size_t seed = 0)
{
    return qHashMulti(seed, p.Font, p.HalfPoints, p.Fore, p.Back, p.Link, p.Vert,
                      (p.Bold << 0) | (p.Italic << 1) | (p.Underline << 2) | (p.Strike << 3) | (p.Protect << 4)
                          | (p.Hidden << 5));
}

// Paragraph state as the words leave it, in twips. It is applied when the paragraph ends, not when
// it starts, because RTF paragraph words count for the paragraph whose \par follows them.
struct ParaProps {
    int Align = 0; // 0 left, 1 right, 2 centre, 3 justify
    int Li = 0, Ri = 0, Fi = 0, Sb = 0, Sa = 0, Sl = 0;
    bool SlMult = false;
    QList<QTextOption::Tab> Tabs;
    QTextOption::TabType NextTabType = QTextOption::LeftTab;
    // Old-style numbering (\pn) and word-processor lists (\ls \ilvl).
    bool PnBullet = false;
    // Kinds used here and in ListKey: 1 bullet, 2 decimal, 3 lower-case letters, 4 upper-case
    // letters, 5 lower-case roman, 6 upper-case roman.
    int PnStyle = 0;  // 0 not numbered, else a numbering kind
    int PnLevel = 0;
    int PnStart = 1;
    int Ls = 0, Ilvl = 0;
};

// Everything a brace saves and restores. Push copies it whole, so anything put here is scoped to
// its group; what must outlive a group, such as font and colour tables or the picture being read,
// is kept in Reader instead.
struct State {
    Dest D = Dest::Body;
    CharProps C;
    ParaProps P;
    int Uc = 1;
    // An index into Reader::FieldInst. The \fldinst and \fldrslt groups are nested in the \field
    // group and inherit it, which is how the result finds its instruction.
    int Field = -1;          // the field this group belongs to
    // Byte offset of the group's '{' in the input; a captured object is cut out of the input from
    // here.
    qsizetype GroupStart = 0;
    bool Captures = false;   // this group is the object being captured
    bool InCapture = false;  // inside a captured object: no text reaches the document
    bool FontEntry = false;  // this group holds one font table entry
};

// Filled word by word while the font table is read; CodePage gives CodePage precedence over
// Charset, and the document's code page is used when neither settles it.
struct FontEntry {
    QString Name;
    int Charset = -1; // \fcharset, -1 when not given: the text is in the document's code page
    int CodePage = 0; // \cpg, 0 when not given
};

struct ListLevelDef { int Nfc = 0; int Start = 1; };
struct ListDef { int Id = 0; std::vector<ListLevelDef> Levels; };
// Links the number a paragraph names with \ls to a list's \listid; ApplyList goes from Ls to
// ListId to ListDef.
struct ListOverrideDef { int ListId = 0; int Ls = 0; };

// The object or picture group being read. There is one at a time: a picture inside a captured
// group does not start a capture of its own but supplies Image and PictSize to the one that is
// open.
struct Capture {
    enum Kind { None, Picture, ShapePicture, Object } K = None;
    qsizetype Start = 0;
    QByteArray ClassBytes;
    QImage Image;
    QSizeF PictSize;
    bool HavePict = false;
    int ObjW = 0, ObjH = 0, ObjScaleX = 100, ObjScaleY = 100;
};

// A finished object that is not in the document yet. It is held back because a \nonshppict group
// right behind a shape picture still has to be joined to its bytes; the next text, object or
// paragraph end puts it in.
struct PendingObject {
    QByteArray Bytes;
    QString Class;
    QImage Image;
    QSizeF Size;
    CharProps Props;
    bool FromShape = false;
    qsizetype End = 0;
};

// What makes two neighbouring paragraphs part of the same list. Source is the \ls number, or -1
// for \pn numbering, so the two systems do not merge with each other.
struct ListKey {
    int Source = -1, Kind = 0, Level = 0, Start = 1;
    bool operator==(const ListKey&) const = default;
};

// Turns a \levelnfc number into the kinds listed at ParaProps::PnStyle: 1 becomes 6 (upper-case
// roman), 23 becomes 1 (bullet) and 255 becomes 0 (no numbering). Unknown numbers count as
// decimal.
int NumberingOfNfc(int nfc)
{
    switch (nfc) {
    case 0: return 2;
    case 1: return 6;
    case 2: return 5;
    case 3: return 4;
    case 4: return 3;
    case 23: return 1;
    case 255: return 0;
    default: return 2;
    }
}

// A pull parser: Run takes tokens and hands them to the Handle methods. Body bytes wait in Bytes
// until their code page can decode them, join Text as one run of equal attributes, and reach the
// cursor in FlushText. Each stage has to be emptied before the state it depends on changes, and an
// object in Pending goes ahead of text that follows it. Data, the cursor and the text target are
// held by reference or pointer and must outlive the reader.
class Reader {
public:
    Reader(const QByteArray& data, QTextCursor& cursor, bool whole)
        : Data(data), Tok(data), Cur(cursor), Whole(whole)
    {
        // An insertion gives the paragraphs it opens the format of the paragraph it lands in,
        // until their own words replace it; a whole document starts from the default format.
        HostBlockFormat = whole ? QTextBlockFormat() : cursor.blockFormat();
    }
    // Text only: the characters of the whole document go to text, and no document is built.
    Reader(const QByteArray& data, QTextCursor& none, QString& text)
        : Data(data), Tok(data), Cur(none), Whole(true), TextOut(&text)
    {
    }

    ReadResult Run();

private:
    // Group state.
    bool Push(qsizetype offset);
    void Pop();
    void AfterPop(const State& popped);
    void SkipCurrentGroup();

    // Text.
    int CodePage() const;
    void AppendBytes(std::string_view bytes);
    void FlushBytes();
    void AppendText(const QString& text);
    void BeginText();
    // Buffered bytes stand before this character in the input, so they are decoded first;
    // BeginText then makes sure the run has the current attributes.
    void AppendChar(char16_t ch) { FlushBytes(); BeginText(); Text += QChar(ch); }
    void FlushText();
    void EnsureParagraph();
    void EndParagraph();
    void FinishParagraph(bool last);
    QTextCharFormat FormatFor(const CharProps& p);
    QTextBlockFormat BlockFormatFor(const ParaProps& p) const;
    void ApplyList(const ParaProps& p);

    // Objects.
    bool CleanGroupStart(qsizetype wordOffset) const;
    void StartCapture(Capture::Kind kind);
    void FinishCapture(const State& popped);
    void FlushPendingObject();

    void HandleWord(const Token& t);
    void HandleText(std::string_view text);
    void HandleHex(int byte);
    void HandleSymbol(int ch);
    // Keeps the first error, so that the general complaint about truncation at the end of Run
    // cannot replace a more exact one. It does not stop the reading; callers set Stop for that.
    void Fail(const QString& why)
    {
        if (Result.Ok) { Result.Ok = false; Result.Error = why; }
    }
    bool InBody() const { return S.D == Dest::Body && !S.InCapture; }

    const QByteArray& Data;
    Tokenizer Tok;
    QTextCursor& Cur;
    bool Whole;
    QString* TextOut = nullptr;   // text-only reading: no formats, no pictures decoded
    ReadResult Result;
    bool Stop = false;
    bool Closed = false; // the document's group was closed

    // The states of the enclosing groups. S, the current one, is not in it, so an empty stack
    // means the reader is directly in the document's own group.
    std::vector<State> Stack;
    State S;
    // Set by \* and taken by the next word, which needs it to decide whether an unknown
    // destination may be skipped. Text, a hex byte or a brace in between cancels it.
    bool StarPending = false;
    int UniSkip = 0;
    int AnsiCp = DefaultCodePage;
    // The code page of the last body font asked for; forgotten whenever fonts or the document's code page change.
    mutable int CpCacheFont = std::numeric_limits<int>::min();
    mutable int CpCacheValue = 0;
    int DefFont = 0;

    QHash<int, FontEntry> Fonts;
    int CurFont = -1;
    QByteArray FontNameBytes;
    QString FontName;
    // An entry without a value is the automatic colour: FormatFor then leaves the colour unset.
    std::vector<std::optional<QColor>> Colors;
    // -1 means the component was not given for the entry being read; if all three are missing at
    // the ';' the entry is automatic.
    int Red = -1, Green = -1, Blue = -1;

    // One instruction per \field. It is only ever appended to, so the indices held in saved states
    // stay good.
    std::vector<QString> FieldInst;
    // Append-only as well: cached formats and runs refer to targets by index.
    QStringList LinkTargets;

    std::vector<ListDef> Lists;
    std::vector<ListOverrideDef> Overrides;

    QByteArray Bytes;
    // The code page Bytes was collected under. It is remembered apart from the current font, since
    // bytes are decoded when flushed, not when they arrive.
    int BytesCp = DefaultCodePage;
    QString Text;
    // The attributes of the characters in Text. They may differ from S.C by the time the run is
    // written, so FlushText has to use these.
    CharProps TextProps;
    // The keys are font and colour numbers, so it must be emptied whenever their meaning can
    // change: at \deff, \fonttbl and \colortbl.
    QHash<CharProps, QTextCharFormat> FormatCache;

    // A \par was read but the new block is not opened yet. EnsureParagraph opens it when something
    // arrives for it, so a \par at the very end adds no empty paragraph.
    bool PendingPar = false;
    bool FreshBlock = false; // the cursor's block was just added by EnsureParagraph and holds nothing yet
    bool AnyParagraphEnded = false;
    QTextBlockFormat HostBlockFormat;
    QTextList* LastList = nullptr;
    ListKey LastListKey;
    // Starts at -2 because block 0 looks for a predecessor numbered -1.
    int LastListBlock = -2;

    PictureInfo Pict;
    Capture Cap;
    std::optional<PendingObject> Pending;
};

// The new group starts as a copy of its parent. Captures and FontEntry mark one particular group
// and are cleared, or closing a nested group would end the capture or the font entry early;
// InCapture is meant to be inherited.
bool Reader::Push(qsizetype offset)
{
    if (int(Stack.size()) >= MaxDepth) {
        Fail(QStringLiteral("The RTF groups are nested too deeply."));
        Stop = true;
        return false;
    }
    Stack.push_back(S);
    S.GroupStart = offset;
    S.Captures = false;
    S.FontEntry = false;
    return true;
}

// Waiting bytes are flushed while S is still the closing group's state; done later, they would get
// the attributes of the outer group. The stack must not be empty, which Run checks before calling.
void Reader::Pop()
{
    FlushBytes();
    const State popped = S;
    S = Stack.back();
    Stack.pop_back();
    AfterPop(popped);
}

// Carries out of a closed group the few things that must survive it. S is already the outer state
// here, and SkipCurrentGroup comes through here too, so a skipped group gets the same treatment as
// one that was read to its brace.
void Reader::AfterPop(const State& popped)
{
    // After a ';' both name buffers are empty, so the test keeps a properly ended entry from
    // having its name overwritten with nothing.
    if (popped.FontEntry && CurFont >= 0 && !(FontNameBytes.isEmpty() && FontName.isEmpty())) {
        // An entry without its closing ';'.
        AppendDecoded(FontName, FontNameBytes, CodePage());
        FontNameBytes.clear();
        Fonts[CurFont].Name = FontName.trimmed();
        FontName.clear();
    }
    // A \pn group closes before the paragraph it describes ends, so its four numbering values are
    // copied outward. Nothing else set inside it leaks.
    if (popped.D == Dest::Pn && S.D != Dest::Pn) {
        S.P.PnBullet = popped.P.PnBullet;
        S.P.PnStyle = popped.P.PnStyle;
        S.P.PnLevel = popped.P.PnLevel;
        S.P.PnStart = popped.P.PnStart;
    }
    // Comparing both destinations makes this run when the picture group itself closes and not for
    // groups nested in it. The first picture of a capture counts, even if it could not be decoded.
    if (popped.D == Dest::Pict && S.D != Dest::Pict) {
        const QImage image = TextOut ? QImage() : DecodePicture(Pict);
        if (!Cap.HavePict) {
            Cap.Image = image;
            Cap.PictSize = PictureSizePoints(Pict, image);
            Cap.HavePict = true;
        }
        Pict = PictureInfo();
    }
    // Has to come after the picture step: a plain \pict group is both the picture and the captured
    // group, and FinishCapture reads the image just stored.
    if (popped.Captures) FinishCapture(popped);
}

// Drops the rest of the current group and leaves it. The tokenizer consumes the closing brace, so
// no GroupEnd token will arrive and the state is popped here. After this call S belongs to the
// enclosing group; callers must not go on setting the skipped group's state.
void Reader::SkipCurrentGroup()
{
    FlushBytes();
    bool tooDeep = false;
    if (Stack.empty()) {
        // A destination word in the document's own group: the rest of the document is that destination.
        Closed = Tok.SkipGroup(MaxDepth, &tooDeep);
        if (tooDeep) Fail(QStringLiteral("The RTF groups are nested too deeply."));
        Stop = true;
        return;
    }
    // Groups already open count towards the limit: with 3 states on the stack the skipped part may
    // nest 997 deep.
    if (!Tok.SkipGroup(MaxDepth - int(Stack.size()), &tooDeep)) {
        Fail(tooDeep ? QStringLiteral("The RTF groups are nested too deeply.") : QStringLiteral("The RTF is truncated."));
        Stop = true;
        return;
    }
    const State popped = S;
    S = Stack.back();
    Stack.pop_back();
    AfterPop(popped);
}

// The code page for bytes arriving now: the font's \cpg, else the one its \fcharset stands for,
// else the document's. Inside the font table the font is the entry being read, and the cache is
// bypassed because that entry is still changing.
int Reader::CodePage() const
{
    const int font = S.D == Dest::FontTable ? CurFont : (S.C.Font < 0 ? DefFont : S.C.Font);
    if (S.D != Dest::FontTable && font == CpCacheFont) return CpCacheValue;
    auto it = Fonts.constFind(font);
    int cp = AnsiCp;
    if (it != Fonts.constEnd()) {
        if (it->CodePage > 0) cp = it->CodePage;
        else if (const int charset = it->Charset >= 0 ? CodePageForCharset(it->Charset) : 0) cp = charset;
    }
    if (S.D != Dest::FontTable) { CpCacheFont = font; CpCacheValue = cp; }
    return cp;
}

// Windows-1252 takes a short cut straight into Text, but only with nothing buffered, since earlier
// bytes have to be decoded first to keep the order. Other code pages collect in Bytes so that a
// double-byte character arriving in two tokens is decoded in one piece.
void Reader::AppendBytes(std::string_view bytes)
{
    const int cp = CodePage();
    if (cp == 1252 && Bytes.isEmpty()) {
        // One byte is one character: decode straight into the run instead of buffering.
        if (bytes.empty()) return;
        BeginText();
        // Taken after BeginText, which may write out the old run and leave Text empty.
        const qsizetype start = Text.size();
        Text.resize(start + qsizetype(bytes.size()));
        QChar* dst = Text.data() + start;
        static const auto table = [] {
            std::array<char16_t, 256> t{};
            for (int b = 0; b < 256; ++b) t[size_t(b)] = Cp1252ToUnicode(static_cast<unsigned char>(b)).unicode();
            return t;
        }();
        for (size_t i = 0; i < bytes.size(); ++i) dst[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
        return;
    }
    // Bytes of two code pages cannot share the buffer, as it is decoded with one BytesCp.
    if (!Bytes.isEmpty() && cp != BytesCp) FlushBytes();
    BytesCp = cp;
    Bytes.append(bytes.data(), qsizetype(bytes.size()));
}

// Turns the buffered bytes into text of the current run. The text takes the attributes in S.C at
// this moment, so it must be called before S.C changes.
void Reader::FlushBytes()
{
    if (Bytes.isEmpty()) return;
    QString decoded;
    AppendDecoded(decoded, Bytes, BytesCp);
    Bytes.clear();
    AppendText(decoded);
}

// Must precede any addition to Text. It puts a waiting object in first and writes out the old run
// if its attributes differ from the current ones, so Text holds a single format at a time.
void Reader::BeginText()
{
    if (Pending) FlushPendingObject();
    if (!Text.isEmpty() && !(TextProps == S.C)) FlushText();
    TextProps = S.C;
}

void Reader::AppendText(const QString& text)
{
    if (text.isEmpty()) return;
    BeginText();
    Text += text;
}

// Writes the run to the document or the text target, opening the paragraph a preceding \par
// announced. An empty run returns before that, so it opens nothing.
void Reader::FlushText()
{
    if (Text.isEmpty()) return;
    // Line ends inside a paragraph, unpaired surrogates and the document's own frame marks (U+FDD0,
    // U+FDD1: each would break the paragraph) would not survive as they are.
    const char16_t* q = reinterpret_cast<const char16_t*>(Text.constData());
    const qsizetype n = Text.size();
    bool odd = false; // one pass without branches first: almost every run needs no repair
    // Setting the lowest bit makes U+FDD0 and U+FDD1 compare equal to 0xFDD1, which covers both in
    // one test. Valid surrogate pairs also set the flag; the second pass sorts them out.
    for (qsizetype i = 0; i < n; ++i) odd |= q[i] < 0x20 || (q[i] >= 0xD800 && q[i] <= 0xDFFF) || q[i] == 0x2029 || (q[i] | 1) == 0xFDD1;
    QChar* p = odd ? Text.data() : nullptr;
    for (qsizetype i = 0; odd && i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x20) {
            if (c == '\r' || c == '\n') p[i] = QChar(u' ');
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate followed by a low one is a real character, and both halves are
            // kept: D83D DE00 passes, while D83D followed by a letter becomes U+FFFD.
            if (c <= 0xDBFF && i + 1 < n && p[i + 1].unicode() >= 0xDC00 && p[i + 1].unicode() <= 0xDFFF) {
                ++i;
            } else {
                p[i] = QChar(QChar::ReplacementCharacter);
            }
        } else if (c == 0x2029) {
            p[i] = QChar(QChar::LineSeparator);
        } else if ((c | 1) == 0xFDD1) {
            p[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    EnsureParagraph();
    if (TextOut)
        *TextOut += Text;
    else
        Cur.insertText(Text, FormatFor(TextProps));
    FreshBlock = false;
    Text.resize(0); // keeps the buffer for the next run
}

void Reader::EnsureParagraph()
{
    if (!PendingPar) return;
    PendingPar = false;
    if (TextOut) {
        *TextOut += QChar(QChar::ParagraphSeparator);
        return;
    }
    Cur.insertBlock(HostBlockFormat);
    // A block added at the end of a whole document is empty and has no format of its own until set.
    FreshBlock = Whole;
}

// Resolves table numbers into a format once per distinct CharProps. A font number missing from the
// table falls back to the default font, and if that is missing too no family is set. A charset
// that was not given is stored as 0.
QTextCharFormat Reader::FormatFor(const CharProps& p)
{
    auto it = FormatCache.constFind(p);
    if (it != FormatCache.constEnd()) return *it;
    QTextCharFormat f;
    auto font = Fonts.constFind(p.Font < 0 ? DefFont : p.Font);
    if (font == Fonts.constEnd()) font = Fonts.constFind(DefFont);
    if (font != Fonts.constEnd()) {
        if (!font->Name.isEmpty()) f.setFontFamilies(QStringList{font->Name});
        f.setProperty(PropFontCharset, std::max(font->Charset, 0));
    } else {
        f.setProperty(PropFontCharset, 0);
    }
    f.setFontPointSize(p.HalfPoints / 2.0);
    if (p.Bold) f.setFontWeight(QFont::Bold);
    if (p.Italic) f.setFontItalic(true);
    if (p.Underline) f.setFontUnderline(true);
    if (p.Strike) f.setFontStrikeOut(true);
    if (p.Vert == VertSub) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (p.Vert == VertSuper) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    auto color = [this](int index) -> std::optional<QColor> {
        if (index < 0 || size_t(index) >= Colors.size()) return std::nullopt;
        return Colors[size_t(index)];
    };
    if (auto c = color(p.Fore)) f.setForeground(*c);
    // Index 0 means no background even if the table gives it a colour, while for the foreground
    // entry 0 is used if it has one.
    if (auto c = p.Back > 0 ? color(p.Back) : std::nullopt) f.setBackground(*c);
    if (p.Protect) f.setProperty(PropProtected, true);
    if (p.Hidden) f.setProperty(PropHidden, true);
    if (p.Link >= 0 && p.Link < LinkTargets.size()) {
        const QString& target = LinkTargets[p.Link];
        f.setAnchor(true);
        f.setAnchorHref(target);
        f.setProperty(PropLinkTarget, target);
    }
    FormatCache.insert(p, f);
    return f;
}

// Values of zero are left unset rather than written as zero, so that a plain paragraph compares
// equal to a default QTextBlockFormat and FinishParagraph can spare the change.
QTextBlockFormat Reader::BlockFormatFor(const ParaProps& p) const
{
    QTextBlockFormat f;
    switch (p.Align) {
    case 1: f.setAlignment(Qt::AlignRight); break;
    case 2: f.setAlignment(Qt::AlignHCenter); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    if (p.Li) f.setLeftMargin(p.Li / TwipsPerPixel);
    if (p.Ri) f.setRightMargin(p.Ri / TwipsPerPixel);
    if (p.Fi) f.setTextIndent(p.Fi / TwipsPerPixel);
    if (p.Sb) f.setTopMargin(p.Sb / TwipsPerPixel);
    if (p.Sa) f.setBottomMargin(p.Sa / TwipsPerPixel);
    // With \slmult the number counts in 240ths of a line: \sl360\slmult1 gives 360 * 100 / 240 =
    // 150 percent. Otherwise a negative value is an exact height and a positive one a minimum.
    if (p.Sl > 0 && p.SlMult) f.setLineHeight(p.Sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.Sl < 0) f.setLineHeight(-p.Sl / TwipsPerPixel, QTextBlockFormat::FixedHeight);
    else if (p.Sl > 0) f.setLineHeight(p.Sl / TwipsPerPixel, QTextBlockFormat::MinimumHeight);
    if (!p.Tabs.isEmpty()) f.setTabPositions(p.Tabs);
    return f;
}

// Puts the cursor's block into a list if its words ask for one. \ls wins over \pn when both are
// present. The block must already exist and be the cursor's, since its number decides whether the
// previous list goes on.
void Reader::ApplyList(const ParaProps& p)
{
    ListKey key;
    if (p.Ls > 0) {
        key.Source = p.Ls;
        key.Level = std::clamp(p.Ilvl, 0, 8);
        // An \ls number with no matching override or list still shows as a bullet.
        key.Kind = 1;
        for (const ListOverrideDef& o : Overrides) {
            if (o.Ls != p.Ls) continue;
            for (const ListDef& l : Lists) {
                if (l.Id != o.ListId || l.Levels.empty()) continue;
                // A list with fewer levels than the paragraph asks for lends its last one: level 3
                // of a one-level list uses level 0's numbering but keeps its own indent.
                const ListLevelDef& level = l.Levels[std::min(size_t(key.Level), l.Levels.size() - 1)];
                key.Kind = NumberingOfNfc(level.Nfc);
                key.Start = level.Start;
                break;
            }
            break;
        }
    } else if (p.PnBullet || p.PnStyle) {
        key.Kind = p.PnBullet ? 1 : p.PnStyle;
        key.Level = std::clamp(p.PnLevel, 0, 8);
        // Bullets do not count, so a differing \pnstart is not allowed to split them into separate
        // lists.
        key.Start = key.Kind == 1 ? 1 : p.PnStart;
    }
    if (key.Kind == 0) return;
    const int blockNumber = Cur.block().blockNumber();
    // Continues the previous list only if the block directly before this one was in it and the key
    // is the same. A plain paragraph in between does not update LastListBlock, so the next
    // numbered one starts a new list.
    if (LastList && key == LastListKey && LastListBlock == blockNumber - 1) {
        LastList->add(Cur.block());
    } else {
        QTextListFormat lf;
        lf.setStyle(StyleOfNumbering(key.Kind));
        lf.setIndent(key.Level + 1);
        if (key.Start != 1) lf.setProperty(PropListStart, key.Start);
        LastList = Cur.createList(lf);
        LastListKey = key;
    }
    LastListBlock = blockNumber;
}

void Reader::FinishParagraph(bool last)
{
    if (TextOut) return;
    // Paragraph words belong to the paragraph they end; the last one of an insertion keeps the host's.
    if (!last || Whole) {
        // Most paragraphs keep the format they were opened with; setting it again costs a document change.
        const QTextBlockFormat f = BlockFormatFor(S.P);
        // For a block just added to a whole document the format is known to be the default, so it
        // is compared with that instead of asking the cursor.
        if (!((FreshBlock ? QTextBlockFormat() : Cur.blockFormat()) == f)) Cur.setBlockFormat(f);
        ApplyList(S.P);
    }
    // A length of 1 is just the block's separator. An empty paragraph has no characters to carry a
    // font, so the block's own character format keeps its size and attributes.
    if (FreshBlock || Cur.block().length() == 1) Cur.setBlockCharFormat(FormatFor(S.C));
}

// Empties the stages in order, then closes the block. EnsureParagraph is called even without text
// so that empty paragraphs count: in "a\par\par b" the second \par opens the block the first one
// announced and announces another, which leaves an empty paragraph between a and b.
void Reader::EndParagraph()
{
    FlushBytes();
    FlushPendingObject();
    FlushText();
    EnsureParagraph();
    FinishParagraph(false);
    PendingPar = true;
    AnyParagraphEnded = true;
}

// Looks at the raw bytes between the group's brace and the word. "{\*\shppict" passes; "{\b\pict"
// does not, because the stored bytes would carry the \b along.
bool Reader::CleanGroupStart(qsizetype wordOffset) const
{
    // A kept group must be the object alone: '{', maybe "\\*", then the word.
    for (qsizetype i = S.GroupStart + 1; i < wordOffset; ++i) {
        const char c = Data[i];
        if (c == '\r' || c == '\n') continue; // a space would be text of its own
        if (c == '\\' && i + 1 < wordOffset && Data[i + 1] == '*') { ++i; continue; }
        return false;
    }
    return true;
}

// Text read so far is written out first, because it stands before the object. The group is marked
// with Captures so that its own closing brace ends the capture, while InCapture passes on to
// nested groups and keeps their text out of the document.
void Reader::StartCapture(Capture::Kind kind)
{
    FlushBytes();
    FlushText();
    Cap = Capture();
    Cap.K = kind;
    Cap.Start = S.GroupStart;
    S.Captures = true;
    S.InCapture = true;
}

// Runs after the group's state was popped, so S.C is the formatting around the object and not
// something set inside it. The tokenizer stands just behind the closing brace, and the slice from
// Cap.Start to there is the complete group, data included.
void Reader::FinishCapture(const State& popped)
{
    // Two objects can follow each other with no text between them; the first has to go in before
    // Pending is reused.
    FlushPendingObject();
    PendingObject obj;
    const qsizetype end = Tok.Position();
    obj.Bytes = Data.mid(Cap.Start, end - Cap.Start);
    obj.End = end;
    obj.Props = S.C;
    obj.Image = Cap.Image;
    obj.FromShape = Cap.K == Capture::ShapePicture;
    if (Cap.K == Capture::Object) {
        QString cls;
        AppendDecoded(cls, Cap.ClassBytes, AnsiCp);
        obj.Class = cls.trimmed().isEmpty() ? QStringLiteral("Object") : cls.trimmed();
        const double sx = (Cap.ObjScaleX > 0 ? Cap.ObjScaleX : 100) / 100.0;
        const double sy = (Cap.ObjScaleY > 0 ? Cap.ObjScaleY : 100) / 100.0;
        // Twips to points, then scaled: \objw1440 with \objscalex50 is 1440 / 20 * 0.5 = 36
        // points. If either side is missing, the size of the result picture is used instead.
        if (Cap.ObjW > 0 && Cap.ObjH > 0)
            obj.Size = QSizeF(std::min(Cap.ObjW / 20.0 * sx, 20000.0), std::min(Cap.ObjH / 20.0 * sy, 20000.0));
        else
            obj.Size = Cap.PictSize;
    } else {
        obj.Class = QStringLiteral("Picture");
        obj.Size = Cap.PictSize;
    }
    Cap = Capture();
    if (!InBody()) return; // an object in a destination we do not show
    Pending = std::move(obj);
}

// Inserts the held object as one U+FFFC character whose format carries the RTF bytes, class, size
// and image. In text-only reading it leaves just that character.
void Reader::FlushPendingObject()
{
    if (!Pending) return;
    FlushText();
    EnsureParagraph();
    if (TextOut) {
        Pending.reset();
        *TextOut += QChar(QChar::ObjectReplacementCharacter);
        FreshBlock = false;
        return;
    }
    // A copy, so the object's properties do not end up in the cached format for ordinary text.
    QTextCharFormat f = FormatFor(Pending->Props);
    f.setObjectType(ObjectTextFormat);
    f.setProperty(PropObjectRtf, Pending->Bytes);
    f.setProperty(PropObjectClass, Pending->Class);
    f.setProperty(PropObjectWidth, Pending->Size.width());
    f.setProperty(PropObjectHeight, Pending->Size.height());
    if (!Pending->Image.isNull()) f.setProperty(PropObjectImage, Pending->Image);
    Pending.reset();
    Cur.insertText(QString(QChar(QChar::ObjectReplacementCharacter)), f);
    FreshBlock = false;
}

void Reader::HandleText(std::string_view text)
{
    if (UniSkip > 0) {
        const size_t n = std::min(size_t(UniSkip), text.size());
        UniSkip -= int(n);
        text.remove_prefix(n);
        if (text.empty()) return;
    }
    switch (S.D) {
    case Dest::Body:
        if (!S.InCapture) AppendBytes(text);
        break;
    case Dest::FontTable:
        for (char c : text) {
            // A ';' ends a font name. Text before the first \f belongs to no entry and is thrown
            // away.
            if (c == ';') {
                if (CurFont >= 0) {
                    AppendDecoded(FontName, FontNameBytes, CodePage());
                    Fonts[CurFont].Name = FontName.trimmed();
                }
                FontNameBytes.clear();
                FontName.clear();
            } else {
                FontNameBytes.append(c);
            }
        }
        break;
    case Dest::ColorTable:
        for (char c : text) {
            // Just the separators matter, each closing one entry.
            // "\colortbl;\red255\green0\blue0;" gives entry 0 automatic and entry 1 red.
            if (c != ';') continue;
            if (Red < 0 && Green < 0 && Blue < 0) Colors.emplace_back(std::nullopt);
            else Colors.emplace_back(QColor(std::max(Red, 0), std::max(Green, 0), std::max(Blue, 0)));
            Red = Green = Blue = -1;
        }
        break;
    case Dest::FldInst:
        if (S.Field >= 0) AppendDecoded(FieldInst[size_t(S.Field)], QByteArray(text.data(), qsizetype(text.size())), CodePage());
        break;
    case Dest::Pict: AppendHexDigits(Pict, text); break;
    case Dest::ObjClass: Cap.ClassBytes.append(text.data(), qsizetype(text.size())); break;
    default: break;
    }
}

// One \'hh byte, treated like a byte of text. It goes through the same AppendBytes, so a
// double-byte character may be half escape and half plain. Hex escapes in a picture are ignored;
// its data comes as plain digits.
void Reader::HandleHex(int byte)
{
    if (UniSkip > 0) { --UniSkip; return; }
    const char c = char(byte);
    switch (S.D) {
    case Dest::Body:
        if (!S.InCapture) AppendBytes(std::string_view(&c, 1));
        break;
    case Dest::FontTable: FontNameBytes.append(c); break;
    case Dest::FldInst:
        if (S.Field >= 0) AppendDecoded(FieldInst[size_t(S.Field)], QByteArray(1, c), CodePage());
        break;
    case Dest::ObjClass: Cap.ClassBytes.append(c); break;
    default: break;
    }
}

void Reader::HandleSymbol(int ch)
{
    if (ch == '*') { StarPending = true; return; }
    if (UniSkip > 0) { --UniSkip; return; }
    switch (ch) {
    // Escaped backslashes and braces are ordinary characters in any destination, a font name or
    // field instruction included, so they take the text path.
    case '\\': case '{': case '}': {
        const char c = char(ch);
        HandleText(std::string_view(&c, 1));
        return;
    }
    default: break;
    }
    FlushBytes();
    if (!InBody()) return;
    switch (ch) {
    case '~': AppendChar(0x00A0); break;
    case '-': AppendChar(0x00AD); break;
    case '_': AppendChar(0x2011); break;
    // A backslash before a line end means the same as \par.
    case '\r': case '\n': EndParagraph(); break;
    case '\t': AppendChar('\t'); break;
    default: break;
    }
}

void Reader::HandleWord(const Token& t)
{
    const bool star = StarPending;
    StarPending = false;
    const Kw* found = KeywordLookup().Find(t.Name);
    if (!found) {
        // An unknown destination marked as ignorable is skipped whole.
        if (star) SkipCurrentGroup();
        else if (UniSkip > 0) --UniSkip;
        return;
    }
    const Kw kw = *found;
    // \bin is let through even when it is a fallback character, since its raw bytes must be taken
    // from the tokenizer or they would be parsed as RTF.
    if (UniSkip > 0 && kw != Kw::Bin) { --UniSkip; return; }
    if (S.InCapture) {
        // An object's group is kept as it is; what it says about the document must not leak out.
        switch (kw) {
        case Kw::FontTbl: case Kw::ColorTbl: case Kw::ListTable: case Kw::ListOverrideTable:
            SkipCurrentGroup();
            return;
        case Kw::Ansi: case Kw::Mac: case Kw::Pc: case Kw::Pca: case Kw::AnsiCpg: case Kw::Deff:
            return;
        default: break;
        }
    }
    switch (kw) {
    case Kw::Ansi: case Kw::Mac: case Kw::Pc: case Kw::Pca: case Kw::AnsiCpg: case Kw::Deff:
    case Kw::FontTbl: case Kw::F: case Kw::FCharset: case Kw::Cpg:
        // No font number is negative where the cache is compared, so this value cannot match and
        // forces a new lookup.
        CpCacheFont = std::numeric_limits<int>::min();
        break;
    default: break;
    }
    const int param = t.Param;
    // A toggle without a number switches on: \b and \b1 set bold, \b0 clears it.
    const bool on = !t.HasParam || t.Param != 0;
    if (kw != Kw::U) FlushBytes();

    switch (kw) {
    // Document.
    case Kw::Rtf: break;
    case Kw::Ansi: AnsiCp = 1252; break;
    case Kw::Mac: AnsiCp = 10000; break;
    case Kw::Pc: AnsiCp = 437; break;
    case Kw::Pca: AnsiCp = 850; break;
    case Kw::AnsiCpg: if (t.HasParam && param > 0) AnsiCp = param; break;
    // Formats cached for characters without a font of their own, or with an unknown one, were
    // built from the old default.
    case Kw::Deff: if (t.HasParam) { DefFont = std::max(param, 0); FormatCache.clear(); } break;
    case Kw::Uc: if (t.HasParam) S.Uc = std::clamp(param, 0, 16); break;
    case Kw::U: {
        if (!t.HasParam) break;
        const int v = param < 0 ? param + 65536 : param;
        const char16_t ch = (v >= 0 && v <= 0xFFFF) ? char16_t(v) : char16_t(QChar::ReplacementCharacter);
        if (InBody()) {
            AppendChar(ch);
        } else if (S.D == Dest::FontTable) {
            AppendDecoded(FontName, FontNameBytes, CodePage());
            FontNameBytes.clear();
            FontName += QChar(ch);
        } else if (S.D == Dest::FldInst && S.Field >= 0) {
            FieldInst[size_t(S.Field)].append(QChar(ch));
        }
        // Set for every destination, even where the character itself was dropped, because the
        // fallback follows in the input all the same.
        UniSkip = S.Uc;
        break;
    }
    case Kw::Bin: {
        const qsizetype n = t.HasParam ? std::max(param, 0) : 0;
        // Taken before looking at UniSkip: whether the data is kept or not, the tokenizer has to
        // move past it.
        const std::string_view raw = Tok.TakeRaw(n);
        if (UniSkip > 0) { --UniSkip; break; }
        if (S.D == Dest::Pict) Pict.Data.append(raw.data(), qsizetype(raw.size()));
        break;
    }

    // Special characters.
    case Kw::Par: case Kw::Page: case Kw::Row:
        if (InBody()) EndParagraph();
        break;
    case Kw::Line: if (InBody()) AppendChar(QChar::LineSeparator); break;
    case Kw::Tab: case Kw::Cell: if (InBody()) AppendChar('\t'); break;
    case Kw::EmDash: if (InBody()) AppendChar(0x2014); break;
    case Kw::EnDash: if (InBody()) AppendChar(0x2013); break;
    case Kw::Bullet: if (InBody()) AppendChar(0x2022); break;
    case Kw::LQuote: if (InBody()) AppendChar(0x2018); break;
    case Kw::RQuote: if (InBody()) AppendChar(0x2019); break;
    case Kw::LDblQuote: if (InBody()) AppendChar(0x201C); break;
    case Kw::RDblQuote: if (InBody()) AppendChar(0x201D); break;
    case Kw::EmSpace: if (InBody()) AppendChar(0x2003); break;
    case Kw::EnSpace: if (InBody()) AppendChar(0x2002); break;
    case Kw::QmSpace: if (InBody()) AppendChar(0x2005); break;

    // Character attributes.
    case Kw::Plain: {
        // The link comes from the enclosing field and not from a character word, so \plain inside
        // a link's text must not end it.
        const int link = S.C.Link;
        S.C = CharProps();
        S.C.Link = link;
        break;
    }
    case Kw::B: S.C.Bold = on; break;
    case Kw::I: S.C.Italic = on; break;
    case Kw::Ul: S.C.Underline = on; break;
    case Kw::UlNone: S.C.Underline = false; break;
    case Kw::Strike: S.C.Strike = on; break;
    case Kw::F:
        if (S.D == Dest::FontTable) {
            CurFont = std::max(param, 0);
            Fonts[CurFont] = FontEntry();
            // True when this group sits inside the font table's group. In a table written without
            // inner braces the closing brace ends the table and not one entry, so the group is not
            // marked.
            S.FontEntry = !Stack.empty() && Stack.back().D == Dest::FontTable;
            FontNameBytes.clear();
            FontName.clear();
        } else if (t.HasParam) {
            S.C.Font = std::max(param, 0);
        }
        break;
    // A bare \fs means the default of 12 points; \fs0 is raised to half a point, so the size stays
    // positive.
    case Kw::Fs: S.C.HalfPoints = t.HasParam ? std::clamp(param, 1, MaxHalfPoints) : 24; break;
    case Kw::Cf: S.C.Fore = std::max(param, 0); break;
    case Kw::Highlight: case Kw::Cb: S.C.Back = std::max(param, 0); break;
    case Kw::Super: S.C.Vert = VertSuper; break;
    case Kw::Sub: S.C.Vert = VertSub; break;
    case Kw::NoSuperSub: S.C.Vert = VertNone; break;
    case Kw::Up: S.C.Vert = (t.HasParam && param == 0) ? VertNone : VertSuper; break;
    case Kw::Dn: S.C.Vert = (t.HasParam && param == 0) ? VertNone : VertSub; break;
    case Kw::Protect: S.C.Protect = on; break;
    case Kw::V: S.C.Hidden = on; break;

    // Paragraph attributes.
    case Kw::Pard: S.P = ParaProps(); break;
    case Kw::Ql: S.P.Align = 0; break;
    case Kw::Qr: S.P.Align = 1; break;
    case Kw::Qc: S.P.Align = 2; break;
    case Kw::Qj: S.P.Align = 3; break;
    case Kw::Li: S.P.Li = ClampTwips(param); break;
    case Kw::Ri: S.P.Ri = ClampTwips(param); break;
    case Kw::Fi: S.P.Fi = ClampTwips(param); break;
    case Kw::Sb: S.P.Sb = std::clamp(param, 0, MaxTwips); break;
    case Kw::Sa: S.P.Sa = std::clamp(param, 0, MaxTwips); break;
    case Kw::Sl: S.P.Sl = ClampTwips(param); break;
    case Kw::SlMult: S.P.SlMult = on; break;
    case Kw::Tqr: S.P.NextTabType = QTextOption::RightTab; break;
    case Kw::Tqc: S.P.NextTabType = QTextOption::CenterTab; break;
    case Kw::Tqdec: S.P.NextTabType = QTextOption::DelimiterTab; break;
    case Kw::Tx:
        if (S.P.Tabs.size() < MaxTabs) {
            QTextOption::Tab tab(std::clamp(param, 0, MaxTwips) / TwipsPerPixel, S.P.NextTabType);
            if (tab.type == QTextOption::DelimiterTab) tab.delimiter = QLatin1Char('.');
            S.P.Tabs.append(tab);
        }
        // A \tqr, \tqc or \tqdec applies to the next \tx alone, so the type falls back to left
        // even when the tab itself was dropped for exceeding the limit.
        S.P.NextTabType = QTextOption::LeftTab;
        break;
    case Kw::Ls:
        // The same word has two uses: in the override table it gives the entry its number, in a
        // paragraph it names one.
        if (S.D == Dest::ListOverrideTable) {
            if (!Overrides.empty()) Overrides.back().Ls = param;
        } else {
            S.P.Ls = std::max(param, 0);
        }
        break;
    case Kw::Ilvl: S.P.Ilvl = std::clamp(param, 0, 8); break;

    // Font and colour tables.
    case Kw::FontTbl: S.D = Dest::FontTable; FormatCache.clear(); break;
    case Kw::FCharset:
        if (S.D == Dest::FontTable && CurFont >= 0) Fonts[CurFont].Charset = std::clamp(param, 0, 255);
        break;
    case Kw::Cpg:
        if (S.D == Dest::FontTable && CurFont >= 0) Fonts[CurFont].CodePage = std::max(param, 0);
        break;
    case Kw::ColorTbl: S.D = Dest::ColorTable; Colors.clear(); FormatCache.clear(); break;
    case Kw::Red: if (S.D == Dest::ColorTable) Red = std::clamp(param, 0, 255); break;
    case Kw::Green: if (S.D == Dest::ColorTable) Green = std::clamp(param, 0, 255); break;
    case Kw::Blue: if (S.D == Dest::ColorTable) Blue = std::clamp(param, 0, 255); break;

    // Fields.
    case Kw::Field:
        S.Field = int(FieldInst.size());
        FieldInst.emplace_back();
        break;
    case Kw::FldInst:
        if (S.Field < 0) { SkipCurrentGroup(); break; }
        S.D = Dest::FldInst;
        break;
    // The instruction must have been read by now, as \fldinst comes before the result. A HYPERLINK
    // turns the result group's text into a link; the result of any other field is read as ordinary
    // text.
    case Kw::FldRslt: {
        if (S.D != Dest::Body) { SkipCurrentGroup(); break; }
        if (S.Field < 0) break;
        QString inst = FieldInst[size_t(S.Field)].trimmed();
        if (inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
            QString rest = inst.mid(9).trimmed();
            QString target;
            // The target is the first argument that is not a switch, quoted or not.
            while (!rest.isEmpty()) {
                // Drops a switch up to the next space. For HYPERLINK \l "top" the rest goes from
                // \l "top" to "top", and the target is top. A switch with nothing behind it leaves
                // the target empty, but the text is still marked as a link.
                if (rest.startsWith(QLatin1Char('\\'))) {
                    const qsizetype sp = rest.indexOf(QLatin1Char(' '));
                    rest = sp < 0 ? QString() : rest.mid(sp + 1).trimmed();
                    continue;
                }
                if (rest.startsWith(QLatin1Char('"'))) {
                    const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
                    // Without a closing quote, the length -1 takes everything to the end.
                    target = rest.mid(1, close < 0 ? -1 : close - 1);
                } else {
                    const qsizetype sp = rest.indexOf(QLatin1Char(' '));
                    target = sp < 0 ? rest : rest.left(sp);
                }
                break;
            }
            target = target.trimmed();
            // Equal targets share an index, so runs with the same link have equal CharProps and
            // are not split.
            qsizetype index = LinkTargets.indexOf(target);
            if (index < 0) { index = LinkTargets.size(); LinkTargets.append(target); }
            S.C.Link = int(index);
        }
        break;
    }

    // Pictures.
    case Kw::Pict:
        if (S.D == Dest::Pict) { SkipCurrentGroup(); break; }
        // Inside a shape picture or an object, the picture belongs to that capture. On its own it
        // starts one, unless other words stand in front of it in the group, in which case it is
        // dropped.
        if (!S.InCapture) {
            if (!CleanGroupStart(t.Offset)) { SkipCurrentGroup(); break; }
            StartCapture(Capture::Picture);
        }
        S.D = Dest::Pict;
        Pict = PictureInfo();
        break;
    case Kw::PngBlip: if (S.D == Dest::Pict) Pict.Kind = PictureKind::Png; break;
    case Kw::JpegBlip: if (S.D == Dest::Pict) Pict.Kind = PictureKind::Jpeg; break;
    case Kw::DiBitmap: if (S.D == Dest::Pict) Pict.Kind = PictureKind::Dib; break;
    case Kw::WBitmap: if (S.D == Dest::Pict) Pict.Kind = PictureKind::Ddb; break;
    case Kw::WMetafile: if (S.D == Dest::Pict) Pict.Kind = PictureKind::Wmf; break;
    case Kw::EmfBlip: if (S.D == Dest::Pict) Pict.Kind = PictureKind::Emf; break;
    case Kw::PicW: if (S.D == Dest::Pict) Pict.PicW = std::max(param, 0); break;
    case Kw::PicH: if (S.D == Dest::Pict) Pict.PicH = std::max(param, 0); break;
    // 400000 twips, which is 20000 points, the same ceiling FinishCapture puts on object sizes.
    case Kw::PicWGoal: if (S.D == Dest::Pict) Pict.GoalW = std::clamp(param, 0, 20000 * 20); break;
    case Kw::PicHGoal: if (S.D == Dest::Pict) Pict.GoalH = std::clamp(param, 0, 20000 * 20); break;
    case Kw::PicScaleX: if (S.D == Dest::Pict) Pict.ScaleX = std::clamp(param, 1, 10000); break;
    case Kw::PicScaleY: if (S.D == Dest::Pict) Pict.ScaleY = std::clamp(param, 1, 10000); break;
    case Kw::ShpPict:
        if (S.InCapture || S.D != Dest::Body || !CleanGroupStart(t.Offset)) { SkipCurrentGroup(); break; }
        // Nothing in the group is shown except through its \pict, whose image AfterPop stores in
        // this capture.
        StartCapture(Capture::ShapePicture);
        S.D = Dest::Ignore;
        break;
    case Kw::NonShpPict: {
        // The fallback picture of a shape picture just read belongs to that object.
        if (Pending && Pending->FromShape) {
            bool blank = true;
            // Bytes between the object and this group may be spaces or line ends; anything else
            // means the two are not neighbours. S.GroupStart is read before the skip, which
            // replaces S.
            for (qsizetype i = Pending->End; i < S.GroupStart && blank; ++i)
                blank = Data[i] == ' ' || Data[i] == '\r' || Data[i] == '\n';
            if (blank) {
                SkipCurrentGroup();
                if (!Stop) {
                    // Appends everything from the old end through this group's closing brace, so
                    // the stored RTF stays one unbroken slice of the input and the same picture is
                    // not shown twice.
                    Pending->Bytes += Data.mid(Pending->End, Tok.Position() - Pending->End);
                    Pending->End = Tok.Position();
                }
                break;
            }
        }
        // Alone, its picture is the only one there is.
        break;
    }

    // Objects.
    case Kw::Object:
        if (S.InCapture || S.D != Dest::Body || !CleanGroupStart(t.Offset)) { SkipCurrentGroup(); break; }
        StartCapture(Capture::Object);
        S.D = Dest::Ignore;
        break;
    case Kw::ObjClass:
        if (Cap.K == Capture::Object && S.InCapture) S.D = Dest::ObjClass;
        else SkipCurrentGroup();
        break;
    // Not decoded here; the data is still kept, because FinishCapture copies the whole group from
    // the input.
    case Kw::ObjData: SkipCurrentGroup(); break;
    case Kw::Result:
        if (!S.InCapture) break; // a result outside an object: shown as text
        // The result's text is dropped, but a picture in it is read and becomes the object's
        // image.
        S.D = Dest::Ignore;
        break;
    case Kw::ObjW: if (Cap.K == Capture::Object) Cap.ObjW = std::max(param, 0); break;
    case Kw::ObjH: if (Cap.K == Capture::Object) Cap.ObjH = std::max(param, 0); break;
    case Kw::ObjScaleX: if (Cap.K == Capture::Object) Cap.ObjScaleX = std::clamp(param, 1, 10000); break;
    case Kw::ObjScaleY: if (Cap.K == Capture::Object) Cap.ObjScaleY = std::clamp(param, 1, 10000); break;

    // Old-style paragraph numbering.
    case Kw::Pn:
        if (S.D != Dest::Body) { SkipCurrentGroup(); break; }
        S.D = Dest::Pn;
        S.P.PnBullet = false;
        // Decimal from 1 at the first level, until the words in the group say otherwise. AfterPop
        // hands the values to the paragraph.
        S.P.PnStyle = 2;
        S.P.PnLevel = 0;
        S.P.PnStart = 1;
        break;
    case Kw::PnLvlBlt: if (S.D == Dest::Pn) S.P.PnBullet = true; break;
    case Kw::PnLvlBody: if (S.D == Dest::Pn) S.P.PnLevel = 0; break;
    // \pnlvl counts from 1 and the reader from 0, so \pnlvl3 is stored as 2.
    case Kw::PnLvl: if (S.D == Dest::Pn) S.P.PnLevel = std::clamp(param - 1, 0, 8); break;
    case Kw::PnDec: if (S.D == Dest::Pn) S.P.PnStyle = 2; break;
    case Kw::PnLcLtr: if (S.D == Dest::Pn) S.P.PnStyle = 3; break;
    case Kw::PnUcLtr: if (S.D == Dest::Pn) S.P.PnStyle = 4; break;
    case Kw::PnLcRm: if (S.D == Dest::Pn) S.P.PnStyle = 5; break;
    case Kw::PnUcRm: if (S.D == Dest::Pn) S.P.PnStyle = 6; break;
    case Kw::PnStart: if (S.D == Dest::Pn) S.P.PnStart = std::clamp(param, 0, 32767); break;

    // Word-processor list tables.
    case Kw::ListTable: S.D = Dest::ListTable; break;
    // The words that follow fill in the last entry of Lists, and likewise the last level and the
    // last override; each of them checks that there is one.
    case Kw::List: if (S.D == Dest::ListTable) Lists.emplace_back(); break;
    case Kw::ListId:
        if (S.D == Dest::ListTable && !Lists.empty()) Lists.back().Id = param;
        else if (S.D == Dest::ListOverrideTable && !Overrides.empty()) Overrides.back().ListId = param;
        break;
    case Kw::ListLevel:
        if (S.D == Dest::ListTable && !Lists.empty() && Lists.back().Levels.size() < 9) Lists.back().Levels.emplace_back();
        break;
    case Kw::LevelNfc:
        if (S.D == Dest::ListTable && !Lists.empty() && !Lists.back().Levels.empty())
            Lists.back().Levels.back().Nfc = param;
        break;
    case Kw::LevelStartAt:
        if (S.D == Dest::ListTable && !Lists.empty() && !Lists.back().Levels.empty())
            Lists.back().Levels.back().Start = std::clamp(param, 0, 32767);
        break;
    case Kw::ListOverrideTable: S.D = Dest::ListOverrideTable; break;
    case Kw::ListOverride: if (S.D == Dest::ListOverrideTable) Overrides.emplace_back(); break;

    case Kw::SkipDest: SkipCurrentGroup(); break;
    }
}

// Checks the opening "{\rtf", then runs the token loop until the document's group closes, the
// input ends or a handler sets Stop. The opening brace is not pushed: its state is S itself. The
// caller gets an error for damaged input, but what was read before the damage has already been
// written.
ReadResult Reader::Run()
{
    Token first = Tok.Next();
    while (first.Kind == TokenKind::Text && std::all_of(first.Name.begin(), first.Name.end(), [](char c) { return c == ' ' || c == '\t'; }))
        first = Tok.Next();
    if (first.Kind != TokenKind::GroupStart) {
        Result.Ok = false;
        Result.Error = QStringLiteral("This is not an RTF document.");
        return Result;
    }
    S.GroupStart = first.Offset;
    Token second = Tok.Next();
    if (second.Kind != TokenKind::Word || second.Name != "rtf") {
        Result.Ok = false;
        Result.Error = QStringLiteral("This is not an RTF document.");
        return Result;
    }
    while (!Stop) {
        const Token t = Tok.Next();
        if (t.Kind == TokenKind::End) break;
        switch (t.Kind) {
        case TokenKind::GroupStart:
            FlushBytes();
            UniSkip = 0;
            StarPending = false;
            Push(t.Offset);
            break;
        case TokenKind::GroupEnd:
            UniSkip = 0;
            StarPending = false;
            // This brace closes the document's own group; whatever follows it is not read.
            if (Stack.empty()) { FlushBytes(); Closed = true; Stop = true; break; }
            Pop();
            break;
        case TokenKind::Word: HandleWord(t); break;
        case TokenKind::Symbol: HandleSymbol(t.Param); break;
        case TokenKind::Hex: StarPending = false; HandleHex(t.Param); break;
        case TokenKind::Text: StarPending = false; HandleText(t.Name); break;
        default: break;
        }
    }
    if (!Closed) Fail(QStringLiteral("The RTF is truncated."));
    // What was read so far stays, however the input ended; an object cut short is dropped.
    FlushBytes();
    FlushPendingObject();
    FlushText();
    // After a final \par, EndParagraph has finished the last paragraph already. Otherwise text is
    // still open in it, and it is closed here as the last one, which lets an insertion keep the
    // host's paragraph format.
    if (!PendingPar) {
        FinishParagraph(true);
    }
    // A trailing \par ends the last paragraph; it does not open an empty one.
    PendingPar = false;
    return Result;
}

} // namespace

// Looks at the first bytes after leading blanks and line ends, and at nothing else; the input may
// still turn out damaged in Run.
bool LooksLikeRtf(const QByteArray& data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
    return data.mid(i, 5) == "{\\rtf";
}

// Replaces the document's content, also on failure: input that is not RTF leaves it empty, and
// damaged RTF leaves the part that could be read. Undo is off during the load, which discards the
// history in Qt, and its setting is restored afterwards.
ReadResult ReadRtf(const QByteArray& data, QTextDocument* doc)
{
    if (!doc) return {false, QStringLiteral("No document.")};
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    ReadResult result;
    if (!LooksLikeRtf(data)) {
        doc->clear();
        result = {false, QStringLiteral("This is not an RTF document.")};
    } else {
        // Cleared inside the edit block, the whole text arrives as one fresh insertion, which a
        // shown document's layout takes lazily instead of laying it out at once.
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        doc->clear();
        Reader reader(data, cursor, true);
        result = reader.Run();
        cursor.endEditBlock();
    }
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return result;
}

// Returns the text read before any error, and an empty string for input that is not RTF. The
// cursor is a null one, so each method that would use Cur has to branch on TextOut first.
QString ReadRtfText(const QByteArray& data)
{
    QString text;
    if (!LooksLikeRtf(data)) return text;
    QTextCursor none;
    Reader reader(data, none, text);
    reader.Run();
    return text;
}

// Replaces the selection in one undo step. The input is checked before the selection is removed,
// so a wrong format leaves the document as it was; damage found later does not undo what was
// inserted.
ReadResult InsertRtf(const QByteArray& data, QTextCursor& cursor)
{
    if (cursor.isNull()) return {false, QStringLiteral("No document.")};
    if (!LooksLikeRtf(data)) return {false, QStringLiteral("This is not an RTF document.")};
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Created after the removal, because the constructor takes the paragraph format at the cursor
    // as it is then.
    Reader reader(data, cursor, false);
    const ReadResult result = reader.Run();
    cursor.endEditBlock();
    return result;
}

} // namespace rtf
