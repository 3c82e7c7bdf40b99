/*
 * Turns a borrowed byte buffer into RTF tokens on demand, with one cursor, Pos, shared by the
 * token loop, the raw-byte reader and the group skipper. A caller pulls tokens with Next until End
 * arrives. After a bin word it must call TakeRaw with the number before asking for another token,
 * since Next would read the raw bytes as markup. Name views point into the caller's buffer, so
 * that buffer must outlive the tokens.
 */
#include "platform/richedit/rtf/RtfTokenizer.h"

#include <array>
#include <limits>

namespace rtf {

namespace {
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr int MaxWordLength = 32;
// The bytes that end a run of text.
constexpr auto EndsText = [] {
    std::array<bool, 256> t{};
    // These must stay in step with the bytes Next handles before its text branch: an extra byte
    // here would give an empty Text token without moving Pos.
    for (unsigned char c : {'\\', '{', '}', '\r', '\n', '\0'}) t[c] = true;
    return t;
}();
}

Token Tokenizer::Next()
{
    Token t;
    while (Pos < Size) {
        const char c = Data[Pos];
        t.Offset = Pos;
        if (c == '{') { ++Pos; t.Kind = TokenKind::GroupStart; return t; }
        if (c == '}') { ++Pos; t.Kind = TokenKind::GroupEnd; return t; }
        if (c == '\r' || c == '\n' || c == '\0') { ++Pos; continue; }
        if (c != '\\') {
            const qsizetype start = Pos;
            while (Pos < Size && !EndsText[static_cast<unsigned char>(Data[Pos])]) ++Pos;
            t.Kind = TokenKind::Text;
            t.Name = std::string_view(Data + start, size_t(Pos - start));
            return t;
        }
        // A backslash.
        ++Pos;
        if (Pos >= Size) { t.Kind = TokenKind::End; return t; }
        const char s = Data[Pos];
        if (IsLetter(s)) {
            const qsizetype start = Pos;
            while (Pos < Size && IsLetter(Data[Pos])) ++Pos;
            qsizetype len = Pos - start;
            // Pos has already passed the whole word, so letters beyond the limit are dropped and
            // do not turn into text.
            if (len > MaxWordLength) len = MaxWordLength;
            t.Name = std::string_view(Data + start, size_t(len));
            t.Kind = TokenKind::Word;
            bool negative = false;
            // A minus counts only with a digit after it; otherwise it stays in the input and
            // starts the text that follows.
            if (Pos < Size && Data[Pos] == '-' && Pos + 1 < Size && IsDigit(Data[Pos + 1])) { negative = true; ++Pos; }
            if (Pos < Size && IsDigit(Data[Pos])) {
                int64_t v = 0;
                while (Pos < Size && IsDigit(Data[Pos])) {
                    // Digits past the int range are consumed but no longer added, so v stays far
                    // below the int64_t limit before it is clamped.
                    if (v < int64_t(std::numeric_limits<int>::max())) v = v * 10 + (Data[Pos] - '0');
                    ++Pos;
                }
                if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
                t.Param = int(negative ? -v : v);
                t.HasParam = true;
            }
            // One space belongs to the word as its delimiter; a second one is text.
            if (Pos < Size && Data[Pos] == ' ') ++Pos;
            return t;
        }
        if (s == '\'') {
            ++Pos;
            int hi = Pos < Size ? HexValue(Data[Pos]) : -1;
            int lo = Pos + 1 < Size ? HexValue(Data[Pos + 1]) : -1;
            if (hi < 0 || lo < 0) {
                // A broken escape: skip what hex digits there are and go on.
                if (hi >= 0) ++Pos;
                continue;
            }
            Pos += 2;
            t.Kind = TokenKind::Hex;
            // For \'e9 this is 14 * 16 + 9 = 233.
            t.Param = hi * 16 + lo;
            return t;
        }
        ++Pos;
        t.Kind = TokenKind::Symbol;
        t.Param = static_cast<unsigned char>(s);
        return t;
    }
    t.Offset = Pos;
    t.Kind = TokenKind::End;
    return t;
}

std::string_view Tokenizer::TakeRaw(qsizetype count)
{
    if (count < 0) count = 0;
    // Pos never passes Size, so the remainder is zero or more and an oversized count yields a
    // shorter view.
    if (count > Size - Pos) count = Size - Pos;
    std::string_view v(Data + Pos, size_t(count));
    Pos += count;
    return v;
}

bool Tokenizer::SkipGroup(int maxDepth, bool* tooDeep)
{
    // The group's own opening brace has already been consumed, hence 1. tooDeep is only ever set
    // to true here, so the caller must initialise it.
    int depth = 1;
    while (Pos < Size) {
        const char c = Data[Pos];
        if (c == '{') {
            ++Pos;
            if (++depth > maxDepth) { if (tooDeep) *tooDeep = true; return false; }
        } else if (c == '}') {
            ++Pos;
            if (--depth == 0) return true;
        } else if (c == '\\') {
            ++Pos;
            if (Pos >= Size) return false;
            // The letter test keeps longer words such as \binary from being taken for \bin.
            if (Data[Pos] == 'b' && Pos + 3 <= Size && Data[Pos + 1] == 'i' && Data[Pos + 2] == 'n'
                && !(Pos + 3 < Size && IsLetter(Data[Pos + 3]))) {
                // \binN: raw bytes follow that may hold braces.
                Pos += 3;
                int64_t n = 0;
                bool any = false;
                while (Pos < Size && IsDigit(Data[Pos])) {
                    // Growth stops once n reaches Size, which prevents overflow; the exact value
                    // no longer matters because it is capped below.
                    if (n < Size) n = n * 10 + (Data[Pos] - '0');
                    ++Pos;
                    any = true;
                }
                if (any && Pos < Size && Data[Pos] == ' ') ++Pos;
                if (any) TakeRaw(qsizetype(n > Size ? Size : n));
            } else {
                // Stepping over it keeps \{ and \} out of the depth count.
                ++Pos; // the escaped character, whatever it is
            }
        } else {
            ++Pos;
        }
    }
    return false;
}

} // namespace rtf
