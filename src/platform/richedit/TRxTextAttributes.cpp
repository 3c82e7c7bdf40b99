/*
 * Reads and changes the formatting at the editor's selection straight in its document, keeping no
 * copy of its own. Character getters all go through Format, and character setters pass a small
 * edit to ApplyChar, which runs it on the selected range or on the insertion format. Paragraph
 * getters look at the first selected block, while their setters go through ApplyBlocks, which
 * visits whole paragraphs. Both helpers ask AllowChange before touching document text and return
 * without a word when refused, so a setter's caller learns of a refusal only by reading the value
 * back.
 */
#include "platform/richedit/TRxTextAttributes.h"
#include "platform/richedit/RichEditRanges.h"
#include "platform/richedit/TRxRichEdit.h"
#include "platform/richedit/rtf/Rtf.h"
#include "platform/values/TFontValue.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <functional>

namespace {

// Block margins are in document pixels, at 96 per inch.
constexpr double PxPerPoint = 96.0 / 72.0;

// Applies edit to the selection, or to the insertion attributes when nothing is selected.
void ApplyChar(TRxRichEdit* edit, const std::function<void(QTextCharFormat&)>& fn)
{
    QTextCursor c = edit->textCursor();
    if (c.hasSelection()) {
        if (!edit->AllowChange(c.selectionStart(), c.selectionEnd()))
            return;
        richedit::ApplyToRange(edit->document(), c.selectionStart(), c.selectionEnd(), fn);
    } else {
        // No character in the document changes here, so protection is not asked about; the format
        // waits for the next typed text.
        QTextCharFormat f = richedit::TextFormatOf(c.charFormat());
        fn(f);
        TSilentScope silent(edit);
        edit->setCurrentCharFormat(f);
    }
}

// Off is stored as an absent property rather than a false one: Qt compares formats by their
// properties, so an explicit false would differ from text that never had the attribute.
void SetOrClear(QTextCharFormat& f, int property, bool on, const QVariant& value)
{
    if (on)
        f.setProperty(property, value);
    else
        f.clearProperty(property);
}

} // namespace

QTextCharFormat TRxTextAttributes::Format() const
{
    const QTextCursor c = Edit->textCursor();
    // QTextCursor::charFormat gives the character before the cursor, which after a forward drag is
    // the last selected one, so a selection is read from its start instead.
    if (c.hasSelection())
        return richedit::FormatAt(Edit->document(), c.selectionStart());
    return c.charFormat();
}

QString TRxTextAttributes::Name() const
{
    const QTextCharFormat f = Format();
    QString name = f.fontFamilies().toStringList().value(0);
    if (name.isEmpty())
        name = Edit->document()->defaultFont().family();
    return name;
}

void TRxTextAttributes::SetName(const QString& name)
{
    ApplyChar(Edit, [&](QTextCharFormat& f) {
        f.setFontFamilies(QStringList{name});
    });
}

int TRxTextAttributes::Size() const
{
    // An unset size reads as 0. Half-point sizes are rounded, so 10.5 reports 11, and passing that
    // to SetSize changes the text.
    const double pt = Format().fontPointSize();
    if (pt > 0)
        return qRound(pt);
    return Edit->document()->defaultFont().pointSize();
}

void TRxTextAttributes::SetSize(int points)
{
    // Qt takes a size of 0 as "unset"; the smallest real size stands in for it.
    const double pt = qBound(1, points, 1638);
    // Out-of-range sizes are clamped, not refused: 0 becomes 1 and 5000 becomes 1638.
    ApplyChar(Edit, [&](QTextCharFormat& f) { f.setFontPointSize(pt); });
}

int TRxTextAttributes::Style() const
{
    const QTextCharFormat f = Format();
    int style = 0;
    // Anything heavier than Medium reads as bold, but SetStyleBits writes QFont::Bold, so storing
    // a DemiBold's style back changes its weight.
    if (f.fontWeight() > QFont::Medium) style |= fsBold;
    if (f.fontItalic()) style |= fsItalic;
    if (f.fontUnderline()) style |= fsUnderline;
    if (f.fontStrikeOut()) style |= fsStrikeOut;
    return style;
}

void TRxTextAttributes::SetStyle(int style)
{
    SetStyleBits(fsBold | fsItalic | fsUnderline | fsStrikeOut, style);
}

void TRxTextAttributes::SetStyleBits(int mask, int style)
{
    // Only the bits asked for: toggling italic on a partly bold selection leaves the bold where it is.
    ApplyChar(Edit, [&](QTextCharFormat& f) {
        // A bit in mask but not in style switches off: mask 3 with style 2 clears bold, sets
        // italic and leaves underline and strikeout alone.
        if (mask & fsBold)
            SetOrClear(f, QTextFormat::FontWeight, style & fsBold, int(QFont::Bold));
        if (mask & fsItalic)
            SetOrClear(f, QTextFormat::FontItalic, style & fsItalic, true);
        if (mask & fsUnderline) {
            if (!(style & fsUnderline)) {
                // Qt falls back to FontUnderline when TextUnderlineStyle is absent, so both must
                // go or the line could remain.
                f.clearProperty(QTextFormat::TextUnderlineStyle);
                f.clearProperty(QTextFormat::FontUnderline);
            } else if (!f.fontUnderline()) {
                f.setFontUnderline(true); // an existing underline keeps its kind
            }
        }
        if (mask & fsStrikeOut)
            SetOrClear(f, QTextFormat::FontStrikeOut, style & fsStrikeOut, true);
    });
}

TColor TRxTextAttributes::Color() const
{
    const QTextCharFormat f = Format();
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        return QColorToColor(f.foreground().color());
    return Edit->DefaultTextColor();
}

void TRxTextAttributes::SetColor(TColor color)
{
    // The window text colour is the automatic colour: the text follows the editor's own.
    if (color == clWindowText) {
        ApplyChar(Edit, [](QTextCharFormat& f) { f.clearForeground(); });
        return;
    }
    // Resolved once against the current palette: the text keeps this colour even if the palette
    // changes later.
    const QColor c = ColorToQColor(color, QGuiApplication::palette());
    ApplyChar(Edit, [&](QTextCharFormat& f) { f.setForeground(c); });
}

TColor TRxTextAttributes::BackColor() const
{
    const QTextCharFormat f = Format();
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        return QColorToColor(f.background().color());
    return Edit->BackgroundColor();
}

void TRxTextAttributes::SetBackColor(TColor color)
{
    // The window colour is no highlight at all.
    if (color == clWindow) {
        ApplyChar(Edit, [](QTextCharFormat& f) { f.clearBackground(); });
        return;
    }
    const QColor c = ColorToQColor(color, QGuiApplication::palette());
    ApplyChar(Edit, [&](QTextCharFormat& f) { f.setBackground(c); });
}

int TRxTextAttributes::SubscriptStyle() const
{
    switch (Format().verticalAlignment()) {
    case QTextCharFormat::AlignSubScript: return 1;
    case QTextCharFormat::AlignSuperScript: return 2;
    default: return 0;
    }
}

void TRxTextAttributes::SetSubscriptStyle(int style)
{
    ApplyChar(Edit, [&](QTextCharFormat& f) {
        if (style == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else if (style == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else
            f.clearProperty(QTextFormat::TextVerticalAlignment);
    });
}

bool TRxTextAttributes::Link() const { return Format().isAnchor(); }

void TRxTextAttributes::SetLink(bool on)
{
    ApplyChar(Edit, [&](QTextCharFormat& f) {
        if (on) {
            f.setAnchor(true);
        } else {
            // The target is held in two places; one left behind would come back with the next
            // SetLink(true).
            f.clearProperty(QTextFormat::IsAnchor);
            f.clearProperty(QTextFormat::AnchorHref);
            f.clearProperty(rtf::PropLinkTarget);
        }
    });
}

bool TRxTextAttributes::Protected() const { return Format().boolProperty(rtf::PropProtected); }

void TRxTextAttributes::SetProtected(bool on)
{
    // Goes through ApplyChar, so lifting protection from protected text also has to be allowed
    // first.
    ApplyChar(Edit, [&](QTextCharFormat& f) { SetOrClear(f, rtf::PropProtected, on, true); });
}

// ---- paragraph attributes

namespace {

QTextBlock FirstSelectedBlock(TRxRichEdit* edit)
{
    return edit->document()->findBlock(edit->textCursor().selectionStart());
}

// Rewrites the block format of every paragraph the selection touches, as one undo step.
void ApplyBlocks(TRxRichEdit* edit, const std::function<void(QTextBlock, QTextCursor&)>& fn)
{
    const QTextCursor sel = edit->textCursor();
    QTextDocument* doc = edit->document();
    const QTextBlock first = doc->findBlock(sel.selectionStart());
    // A selection ending at the very start of a paragraph includes it: with "hello" as the first
    // paragraph, selecting 0 to 6 also takes the second.
    const QTextBlock last = doc->findBlock(sel.selectionEnd());
    const int start = first.position();
    // Whole paragraphs are asked about, without the last one's break: one at 10 with length 6
    // gives 10 to 15. An empty one at 10 has length 1, and the lower bound makes that 10 to 11.
    const int end = qMax(start + 1, last.position() + last.length() - 1);
    if (edit->RangeTouchesProtected(start, end) && !edit->AllowChange(start, end))
        return;
    QTextCursor c(doc);
    c.beginEditBlock();
    // fn may change formats and list membership, but must not add or remove paragraphs, as b and
    // last have to stay valid.
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        c.setPosition(b.position());
        fn(b, c);
        if (b == last)
            break;
    }
    c.endEditBlock();
}

} // namespace

int TRxParaAttributes::Alignment() const
{
    const Qt::Alignment a = FirstSelectedBlock(Edit).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    if (a & Qt::AlignJustify) return 3;
    return 0;
}

void TRxParaAttributes::SetAlignment(int alignment)
{
    ApplyBlocks(Edit, [&](QTextBlock b, QTextCursor& c) {
        QTextBlockFormat f = b.blockFormat();
        switch (alignment) {
        case 1: f.setAlignment(Qt::AlignRight); break;
        case 2: f.setAlignment(Qt::AlignHCenter); break;
        case 3: f.setAlignment(Qt::AlignJustify); break;
        default: f.clearProperty(QTextFormat::BlockAlignment); break;
        }
        if (f != b.blockFormat())
            c.setBlockFormat(f);
    });
}

namespace {
// A list whose style the codec does not name still counts as numbered.
int NumberingOf(QTextListFormat::Style s)
{
    const int n = rtf::NumberingOfStyle(s);
    return n ? n : 2;
}

QTextListFormat::Style StyleOf(int numbering) { return rtf::StyleOfNumbering(numbering); }
} // namespace

int TRxParaAttributes::Numbering() const
{
    const QTextList* list = FirstSelectedBlock(Edit).textList();
    return list ? NumberingOf(list->format().style()) : 0;
}

void TRxParaAttributes::SetNumbering(int numbering)
{
    // One new list is shared by all the paragraphs that need it, so three plain ones get 1, 2, 3
    // and not 1, 1, 1.
    QTextList* created = nullptr;
    ApplyBlocks(Edit, [&](QTextBlock b, QTextCursor& c) {
        QTextList* list = b.textList();
        if (numbering <= 0) {
            if (list) {
                // Qt's remove adds the list's indent to the paragraph's own, hence the clearing.
                // The format is read after it, because an earlier copy would still refer to the
                // list and put the paragraph back.
                list->remove(b);
                QTextBlockFormat f = b.blockFormat();
                f.clearProperty(QTextFormat::BlockIndent);
                c.setBlockFormat(f);
            }
            return;
        }
        // A list already of this kind keeps its start number. An unnamed style counts as 2, so
        // asking for 2 leaves such a list as it is.
        if (list && NumberingOf(list->format().style()) == numbering)
            return;
        // Qt deletes a list when its last paragraph leaves, so list must not be used after this.
        if (list)
            list->remove(b);
        if (!created) {
            QTextListFormat lf;
            lf.setStyle(StyleOf(numbering));
            lf.setIndent(1);
            created = c.createList(lf);
        } else {
            created->add(b);
        }
    });
}

double TRxParaAttributes::FirstIndent() const { return FirstSelectedBlock(Edit).blockFormat().textIndent() / PxPerPoint; }
double TRxParaAttributes::LeftIndent() const { return FirstSelectedBlock(Edit).blockFormat().leftMargin() / PxPerPoint; }
double TRxParaAttributes::RightIndent() const { return FirstSelectedBlock(Edit).blockFormat().rightMargin() / PxPerPoint; }

void TRxParaAttributes::SetFirstIndent(double points)
{
    ApplyBlocks(Edit, [&](QTextBlock b, QTextCursor& c) {
        QTextBlockFormat f = b.blockFormat();
        // 36 points are stored as 48 pixels, which the RTF side counts as 720 twips, again 36
        // points. A negative value hangs the first line to the left of the rest.
        f.setTextIndent(points * PxPerPoint);
        c.setBlockFormat(f);
    });
}

void TRxParaAttributes::SetLeftIndent(double points)
{
    ApplyBlocks(Edit, [&](QTextBlock b, QTextCursor& c) {
        QTextBlockFormat f = b.blockFormat();
        f.setLeftMargin(points * PxPerPoint);
        c.setBlockFormat(f);
    });
}

void TRxParaAttributes::SetRightIndent(double points)
{
    ApplyBlocks(Edit, [&](QTextBlock b, QTextCursor& c) {
        QTextBlockFormat f = b.blockFormat();
        f.setRightMargin(points * PxPerPoint);
        c.setBlockFormat(f);
    });
}
