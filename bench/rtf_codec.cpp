// Times our RTF reader and writer against Qt's HTML import and export on the same ~5 MB body,
// and the reader against its floor: the same document built through QTextCursor inserts of the
// same text with the same character and block formats, which no reader can beat.
#include "BenchHome.h"
#include "platform/richedit/rtf/Rtf.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// The run fills a source document from a fixed pseudo-random sequence, writes it as RTF and HTML,
// and times reading each back. The text read from RTF must match the source before the run goes
// on. That document is then taken apart into blocks, runs and list formats, which are replayed
// through a cursor and timed in turns with further reads. Blocks refer to lists by index, so the
// two vectors TakeApart fills belong together. Last, the document read from RTF is written out in
// both formats.
void Build(QTextDocument& doc, qsizetype targetBytes)
{
    QTextCursor c(&doc);
    const QStringList words = {"note", "tree", "caf\u00e9", "link", "\u20ac", "Mirtanel", "body", "format",
                               "\u0416\u0443\u043a", "alpha", "beta", "gamma"};
    QTextCharFormat plain;
    plain.setFontFamilies({"Arial"});
    plain.setFontPointSize(10);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red = plain;
    red.setForeground(QColor(255, 0, 0));
    QTextCharFormat big = plain;
    big.setFontPointSize(16);
    big.setFontFamilies({"Times New Roman"});
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setAnchorHref("https://example.org/");
    link.setFontUnderline(true);
    link.setForeground(QColor(0, 0, 255));
    const QTextCharFormat* formats[] = {&plain, &bold, &red, &big, &link, &plain, &plain};
    quint32 seed = 1;
    // The low bits of such a generator repeat after short periods, hence the shift. From seed 1
    // the first value is 1015568748 >> 8 = 3967065, and 3967065 % 6 = 3 gives the first paragraph
    // 7 runs.
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    qsizetype written = 0;
    int paragraph = 0;
    // The target is compared with UTF-16 units, and between paragraphs, so the last paragraph may
    // run past it.
    while (written < targetBytes) {
        if (paragraph % 10 == 3) {
            QTextBlockFormat bf;
            bf.setAlignment(Qt::AlignHCenter);
            c.setBlockFormat(bf);
        } else if (paragraph % 10 == 6) {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            c.createList(lf);
        }
        const int runs = 4 + int(next() % 6);
        for (int r = 0; r < runs; ++r) {
            QString text;
            const int n = 2 + int(next() % 8);
            for (int w = 0; w < n; ++w) text += words[int(next() % words.size())] + ' ';
            c.insertText(text, *formats[next() % 7]);
            written += text.size();
        }
        // The fresh block format keeps centring and list membership from passing to the next
        // paragraph, so each list has one item.
        c.insertBlock(QTextBlockFormat(), plain);
        ++paragraph;
    }
}

// The timer keeps running, so each measurement needs its own start().
double Millis(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// What the reader built, taken apart into the calls that build it again.
struct TFloorRun {
    QString Text;
    QTextCharFormat Format;
};
struct TFloorBlock {
    QTextBlockFormat Format;
    QTextCharFormat CharFormat;
    int List = -1;   // index into the lists' formats
    std::vector<TFloorRun> Runs;
};

// Numbers the lists in the order they first appear: with lists empty at the start, the first gets
// 0 and the next 1, and later items of a list find its number in the map. The index is taken from
// lists.size() before the format is appended.
std::vector<TFloorBlock> TakeApart(const QTextDocument& doc, std::vector<QTextListFormat>& lists)
{
    std::vector<TFloorBlock> blocks;
    std::map<const QTextList*, int> listIndex;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        TFloorBlock out;
        out.Format = b.blockFormat();
        out.Format.setObjectIndex(-1);   // the list belongs to the source document
        out.CharFormat = b.charFormat();
        if (const QTextList* list = b.textList()) {
            auto it = listIndex.find(list);
            if (it == listIndex.end()) {
                it = listIndex.emplace(list, int(lists.size())).first;
                lists.push_back(list->format());
            }
            out.List = it->second;
        }
        // A fragment is a stretch of text with one character format, so each becomes one
        // insertText call.
        for (auto f = b.begin(); !f.atEnd(); ++f)
            out.Runs.push_back({f.fragment().text(), f.fragment().charFormat()});
        blocks.push_back(std::move(out));
    }
    return blocks;
}

// Builds the blocks into doc through a cursor, in one edit block without undo, as the reader does.
void BuildFloor(QTextDocument& doc, const std::vector<TFloorBlock>& blocks, const std::vector<QTextListFormat>& lists)
{
    doc.setUndoRedoEnabled(false);
    QTextCursor c(&doc);
    c.beginEditBlock();
    std::vector<QTextList*> made(lists.size(), nullptr);
    bool first = true;
    for (const TFloorBlock& b : blocks) {
        // A new document already holds one empty block. The first entry formats that block;
        // inserting it instead would leave an extra block in front and fail the block count check
        // in main.
        if (first) {
            c.setBlockFormat(b.Format);
            c.setBlockCharFormat(b.CharFormat);
            first = false;
        } else {
            c.insertBlock(b.Format, b.CharFormat);
        }
        if (b.List >= 0) {
            // The reference is to the slot in made: null means the list's first block, where
            // createList fills the slot, and later blocks join that list.
            if (QTextList*& list = made[size_t(b.List)])
                list->add(c.block());
            else
                list = c.createList(lists[size_t(b.List)]);
        }
        for (const TFloorRun& r : b.Runs)
            c.insertText(r.Text, r.Format);
    }
    c.endEditBlock();
}

}

int main(int argc, char** argv)
{
    TBenchHome home;
    QGuiApplication app(argc, argv);
    QTextDocument source;
    source.setUndoRedoEnabled(false);
    Build(source, 2800 * 1024);
    const QByteArray rtfBytes = rtf::WriteRtf(&source);
    const QString html = source.toHtml();
    std::printf("body: %lld characters, %d paragraphs; RTF %.1f MB, HTML %.1f MB\n", (long long)source.characterCount(),
                source.blockCount(), rtfBytes.size() / 1048576.0, html.toUtf8().size() / 1048576.0);

    QElapsedTimer t;
    QTextDocument fromRtf, fromHtml;
    t.start();
    const rtf::ReadResult r = rtf::ReadRtf(rtfBytes, &fromRtf);
    const double readRtf = Millis(t);
    t.start();
    fromHtml.setHtml(html);
    const double readHtml = Millis(t);
    if (!r.Ok || fromRtf.toPlainText() != source.toPlainText()) {
        std::fprintf(stderr, "the RTF read back differs\n");
        return 1;
    }

    // Reader and floor, best of five each: the two are compared, so both get the same chance.
    std::vector<QTextListFormat> lists;
    // Taken from fromRtf and not from source, so the floor replays what the reader produced.
    const std::vector<TFloorBlock> parts = TakeApart(fromRtf, lists);
    double bestRead = readRtf, readFloor = 1e300;
    for (int run = 0; run < 5; ++run) {
        QTextDocument floorDoc;
        t.start();
        BuildFloor(floorDoc, parts, lists);
        readFloor = std::min(readFloor, Millis(t));
        // Compared after the clock is read, so the check costs the floor nothing; a floor that
        // built less would make the ratio meaningless.
        if (floorDoc.toPlainText() != fromRtf.toPlainText() || floorDoc.blockCount() != fromRtf.blockCount()) {
            std::fprintf(stderr, "the floor document differs\n");
            return 1;
        }
        QTextDocument readDoc;
        t.start();
        rtf::ReadRtf(rtfBytes, &readDoc);
        bestRead = std::min(bestRead, Millis(t));
    }

    t.start();
    // Writing what was read, not the source, lets the "stable" line show whether writing, reading
    // and writing again give the same bytes.
    const QByteArray again = rtf::WriteRtf(&fromRtf);
    const double writeRtf = Millis(t);
    t.start();
    const QString htmlAgain = fromRtf.toHtml();
    const double writeHtml = Millis(t);

    std::printf("read:  RTF %.0f ms, setHtml %.0f ms, ratio %.2f (goal <= 0.5); floor %.0f ms, best read / best floor %.2f (goal <= 1.5)\n",
                readRtf, readHtml, readRtf / readHtml, readFloor, bestRead / readFloor);
    std::printf("write: RTF %.0f ms, toHtml %.0f ms, ratio %.2f (goal <= 0.5)\n", writeRtf, writeHtml, writeRtf / writeHtml);
    std::printf("stable: %s\n", again == rtfBytes ? "yes" : "no");
    // A ratio over its goal or a changed rewrite is just printed; this exit code asks for
    // non-empty output from both writers.
    return again.size() > 0 && htmlAgain.size() > 0 ? 0 : 1;
}
