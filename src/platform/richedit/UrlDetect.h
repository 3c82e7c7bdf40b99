#pragma once
// Finding web, mail and file addresses in a line of plain text (the editor draws them as links).
#include <QString>
#include <vector>

namespace richedit {

struct TUrlSpan {
    int Start;
    int Length;
    bool operator==(const TUrlSpan&) const = default;
};

// Addresses that start with a known scheme (http:, https:, ftp:, mailto:, news:, file:, ...) or
// "www.", at a word start, up to white space; trailing punctuation is not part of them.
std::vector<TUrlSpan> FindUrls(const QString& text);

} // namespace richedit
