/*
 * Scans a text once from left to right for addresses. At each word start the known prefixes are
 * tried; after a match the span grows until Ends stops it, then Trailing punctuation is cut from
 * its tail. The scan resumes where the span ended, so results are in order and never overlap.
 */
#include "platform/richedit/UrlDetect.h"

namespace richedit {

namespace {
const char* const Prefixes[] = {"http:", "https:", "ftp:", "mailto:", "news:", "file:", "gopher:",
                                "nntp:", "telnet:", "wais:", "prospero:", "www."};

bool Ends(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c == QChar::ObjectReplacementCharacter ||
           c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"') ||
           c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

bool Trailing(QChar c)
{
    return QStringView(u".,;:!?)]}'").contains(c);
}
} // namespace

std::vector<TUrlSpan> FindUrls(const QString& text)
{
    std::vector<TUrlSpan> spans;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        // A letter, digit or underscore before the prefix means the middle of a word.
        if (i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_'))) {
            ++i;
            continue;
        }
        int prefixLen = 0;
        for (const char* p : Prefixes) {
            const QLatin1StringView prefix(p);
            if (QStringView(text).mid(i).startsWith(prefix, Qt::CaseInsensitive)) {
                prefixLen = int(prefix.size());
                break;
            }
        }
        if (prefixLen == 0) {
            ++i;
            continue;
        }
        int end = i + prefixLen;
        while (end < n && !Ends(text[end]))
            ++end;
        int trimmed = end;
        while (trimmed > i + prefixLen && Trailing(text[trimmed - 1]))
            --trimmed;
        // A prefix with nothing left after it is dropped. With i = 4, a prefix of 4, end = 14 and
        // one trailing full stop, the span is {4, 9}.
        if (trimmed > i + prefixLen)
            spans.push_back({i, trimmed - i});
        i = qMax(end, i + 1);
    }
    return spans;
}

} // namespace richedit
