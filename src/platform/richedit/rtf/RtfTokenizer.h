#pragma once
// Splits RTF bytes into tokens. Works on a borrowed buffer; never reads past its end.
#include <QByteArray>
#include <cstdint>
#include <string_view>

namespace rtf {

enum class TokenKind { End, GroupStart, GroupEnd, Word, Symbol, Hex, Text, Bin };

struct Token {
    TokenKind Kind = TokenKind::End;
    std::string_view Name;   // Word: the letters; Text: the run of bytes; Bin: the raw data
    int Param = 0;           // Word: the number (clamped to int); Hex: the byte; Symbol: the character
    bool HasParam = false;
    qsizetype Offset = 0;    // where the token starts in the buffer
};

class Tokenizer {
public:
    explicit Tokenizer(const QByteArray& data) : Data(data.constData()), Size(data.size()) {}

    Token Next();
    // Skips to just after the '}' that closes the current group; false when the input ends first.
    // Counts nested groups itself; depth beyond maxDepth also ends the skip with false.
    bool SkipGroup(int maxDepth, bool* tooDeep);
    // Raw bytes that follow, for \binN (bounded by what remains).
    std::string_view TakeRaw(qsizetype count);
    qsizetype Position() const { return Pos; }
    qsizetype Length() const { return Size; }
    const char* Buffer() const { return Data; }

private:
    const char* Data;
    qsizetype Size;
    qsizetype Pos = 0;
};

} // namespace rtf
