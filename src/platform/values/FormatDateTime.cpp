/*
 * Walks the pattern once from left to right and appends to the output. Quoted text, AM/PM markers,
 * separators and other non-letters are handled first; what remains is a run of one repeated
 * letter, whose length picks the form of the field. Two pieces of context matter: whether the last
 * field was an hour, which turns a following "m" into minutes, and whether a marker lies ahead,
 * which turns an hour into 12-hour style.
 */
#include "platform/values/FormatDateTime.h"

namespace {

// The first character between two fields of a locale format that is not a letter, blank or quote.
QString SeparatorOf(const QString& format, const QString& fallback)
{
    bool inQuote = false;
    bool afterField = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            // Quoted text in a locale format is literal, so its characters are neither fields nor
            // separators.
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if (c.isLetter()) {
            // Only a character after a field can be the separator: in "d.M.yy" the "d" sets the
            // flag and the "." is returned.
            afterField = true;
        } else if (afterField && !c.isSpace() && c != QLatin1Char(',')) {
            return QString(c);
        }
    }
    return fallback;
}

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// How many times c repeats at position i (case-insensitive).
int RunLength(const QString& p, int i)
{
    const QChar c = p.at(i).toLower();
    int n = 1;
    while (i + n < p.size() && p.at(i + n).toLower() == c)
        ++n;
    return n;
}

bool StartsWithNoCase(const QString& p, int i, QLatin1String what)
{
    // Near the end mid returns a shorter string, which simply fails to match, so callers need no
    // bounds check.
    return p.mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Whether an AM/PM (or A/P) marker follows position i before another hour.
bool TwelveHourAfter(const QString& p, int i)
{
    for (int k = i; k < p.size(); ++k) {
        const QChar c = p.at(k).toLower();
        // The next hour ends the search because a marker beyond it belongs to that hour.
        if (c == QLatin1Char('h'))
            return false;
        if (StartsWithNoCase(p, k, QLatin1String("am/pm")) || StartsWithNoCase(p, k, QLatin1String("a/p")))
            return true;
    }
    return false;
}

// The marker's letters in the case written: "AM/PM" → "AM"/"PM", "am/pm" → "am"/"pm".
QString Marker(const QString& written, bool pm)
{
    // "a/p" splits at index 1 into "a" and "p".
    const int half = written.indexOf(QLatin1Char('/'));
    return pm ? written.mid(half + 1) : written.left(half);
}

} // namespace

QString LocaleDateSeparator(const QLocale& locale)
{
    return SeparatorOf(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString LocaleTimeSeparator(const QLocale& locale)
{
    return SeparatorOf(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

QString FormatDateTime(const QString& p, const QDateTime& moment, const QLocale& locale)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString out;
    bool afterHour = false;   // the last field was an hour: an "m" now means minutes
    int i = 0;
    while (i < p.size()) {
        const QChar ch = p.at(i);
        const QChar c = ch.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = p.indexOf(ch, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            const int stop = end < 0 ? int(p.size()) : end;
            out += p.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // The markers must be tried before the letter runs, or the "a" would be copied as it
        // stands and the "m" read as a month or minute.
        if (c == QLatin1Char('a') && StartsWithNoCase(p, i, QLatin1String("am/pm"))) {
            out += Marker(p.mid(i, 5), time.hour() >= 12);
            i += 5;
            continue;
        }
        if (c == QLatin1Char('a') && StartsWithNoCase(p, i, QLatin1String("a/p"))) {
            out += Marker(p.mid(i, 3), time.hour() >= 12);
            i += 3;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += LocaleDateSeparator(locale);
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += LocaleTimeSeparator(locale);
            ++i;
            continue;
        }
        // Literals and separators leave afterHour alone, which is why the "mm" in "h:mm" still
        // means minutes.
        if (!ch.isLetter()) {
            out += ch;
            ++i;
            continue;
        }
        const int n = RunLength(p, i);
        bool hour = false;
        if (c == QLatin1Char('d')) {
            if (n == 1) out += QString::number(date.day());
            else if (n == 2) out += TwoDigits(date.day());
            else if (n == 3) out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4) out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5) out += locale.toString(date, QLocale::ShortFormat);
            else out += locale.toString(date, QLocale::LongFormat);
        } else if (c == QLatin1Char('m')) {
            // Three or more letters name a month even after an hour.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : TwoDigits(time.minute());
            } else if (n == 1) {
                out += QString::number(date.month());
            } else if (n == 2) {
                out += TwoDigits(date.month());
            } else if (n == 3) {
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            } else {
                out += locale.monthName(date.month(), QLocale::LongFormat);
            }
        } else if (c == QLatin1Char('y')) {
            // The year 2005 gives "05" for one or two letters and "2005" for three or more.
            out += n <= 2 ? TwoDigits(date.year() % 100) : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('h')) {
            int h = time.hour();
            // The search starts behind this run; from i it would meet its own "h" and stop at
            // once.
            if (TwelveHourAfter(p, i + n)) {
                // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : TwoDigits(h);
            hour = true;
        } else if (c == QLatin1Char('n')) {
            out += n == 1 ? QString::number(time.minute()) : TwoDigits(time.minute());
        } else if (c == QLatin1Char('s')) {
            out += n == 1 ? QString::number(time.second()) : TwoDigits(time.second());
        } else {
            out += p.mid(i, n);   // a letter of no meaning stands as written
        }
        // Any other field ends the hour context: in "h:mm:mm" the first "mm" is minutes and the
        // second the month.
        afterHour = hour;
        i += n;
    }
    return out;
}
