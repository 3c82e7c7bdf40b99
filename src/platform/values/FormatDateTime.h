#pragma once
// Date and time patterns in the old platform's notation ("m/d/yy", "dddd, dd mmmm, yyyy",
// "h:mm:ss AM/PM"), formatted with the names and separators of a locale. Pure logic, no widgets.
#include <QDateTime>
#include <QLocale>
#include <QString>

// The separator the locale writes between the parts of a short date ("/" for en_US, "." for de_DE).
QString LocaleDateSeparator(const QLocale& locale);
// Likewise between hours and minutes (":" for en_US, "." for fi_FI).
QString LocaleTimeSeparator(const QLocale& locale);

// Letters count in either case. d dd ddd dddd: day, two-digit day, short and long weekday name;
// ddddd dddddd: the locale's short and long date; m mm mmm mmmm: month, two-digit month, short and
// long month name (minutes right after an hour); yy yyyy: two- and four-digit year; h hh: hour,
// 12-hour style when AM/PM follows before another hour; n nn: minutes; s ss: seconds; AM/PM and A/P
// in the case written; "/" and ":" the locale's separators; text in quotes as it stands.
QString FormatDateTime(const QString& pattern, const QDateTime& moment, const QLocale& locale = QLocale());
