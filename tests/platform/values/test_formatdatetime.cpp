// Date and time patterns of the time stamps, with the names and separators of a locale.
#include "platform/values/FormatDateTime.h"

#include <QtTest>

class TestFormatDateTime : public QObject {
    Q_OBJECT
private slots:
    void TimeStampPatternsInUsEnglish_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Tuesday 5 March 2024, 14:07:09.
        QTest::newRow("1") << "m/d/yy" << "3/5/24";
        QTest::newRow("2") << "m/d/yyyy" << "3/5/2024";
        QTest::newRow("3") << "mm/d/yy" << "03/5/24";
        QTest::newRow("4") << "mm/dd/yyyy" << "03/05/2024";
        QTest::newRow("5") << "yy/mm/dd" << "24/03/05";
        QTest::newRow("6") << "yyyy-mm-dd" << "2024-03-05";
        // The length of a run picks its form: dd is the number 05, ddd the short name Tue, and
        // dddd in row 10 the full name.
        QTest::newRow("7") << "dd-ddd-yy" << "05-Tue-24";
        // The locale's own long date: its day has one digit where the old system's had two.
        QTest::newRow("8") << "dddddd" << "Tuesday, March 5, 2024";
        QTest::newRow("9") << "mmmm dd, yyyy" << "March 05, 2024";
        QTest::newRow("10") << "dddd, dd mmmm, yyyy" << "Tuesday, 05 March, 2024";
        QTest::newRow("11") << "dd mmmm, yyyy" << "05 March, 2024";
        // The marker at the end turns the hour before it to the twelve-hour clock, 14 to 2. Here
        // mm follows an hour and means minutes, 07; in rows 3 to 6 it is the month, 03.
        QTest::newRow("12") << "h:mm:ss AM/PM" << "2:07:09 PM";
        QTest::newRow("13") << "hh:mm:ss AM/PM" << "02:07:09 PM";
        QTest::newRow("14") << "h:mm:ss" << "14:07:09";
        // Letters count in either case; the marker keeps the case written.
        QTest::newRow("upper case") << "MM/DD/YYYY H:NN" << "03/05/2024 14:07";
        QTest::newRow("lower marker") << "h:mm am/pm" << "2:07 pm";
        QTest::newRow("short marker") << "h A/P" << "2 P";
        // The d between h and m breaks the tie to the hour, so m gives month 3 and not minute 7.
        QTest::newRow("month after a letter is a month") << "h d m" << "14 5 3";
        QTest::newRow("short month") << "d mmm" << "5 Mar";
        // Both kinds of quote enclose plain text. The doubled quote ends one run and starts the
        // next, so no apostrophe comes out: o and clock join to oclock.
        QTest::newRow("quoted text") << "\"at\" h 'o''clock'" << "at 14 oclock";
        // A marker governs the hour before it, not one that comes after: h gives 2, hh gives 14.
        QTest::newRow("marker before another hour") << "h AM/PM hh" << "2 PM 14";
    }
    void TimeStampPatternsInUsEnglish()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // Day, month, minute and second are different single digits, so swapped fields and lost
        // padding both show. Hour 14 tells the two clocks apart.
        const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
        // The locale is fixed, so the expected names and separators do not depend on the machine's
        // settings.
        QCOMPARE(FormatDateTime(pattern, moment, QLocale(QLocale::English, QLocale::UnitedStates)), expected);
    }

    void HoursAroundMidnightAndNoon_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("twelve");
        QTest::addColumn<QString>("twentyFour");
        // Hour 0 is written 12 on the twelve-hour clock, but a plain 0 without padding on the
        // other.
        QTest::newRow("half past midnight") << QTime(0, 30, 0) << "12:30:00 AM" << "0:30:00";
        // Noon stays 12 and is already PM; taking 12 off every afternoon hour would give 0 here.
        QTest::newRow("noon") << QTime(12, 0, 5) << "12:00:05 PM" << "12:00:05";
        QTest::newRow("last second") << QTime(23, 59, 59) << "11:59:59 PM" << "23:59:59";
    }
    void HoursAroundMidnightAndNoon()
    {
        QFETCH(QTime, time);
        QFETCH(QString, twelve);
        QFETCH(QString, twentyFour);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QDateTime moment(QDate(2024, 3, 5), time);
        QCOMPARE(FormatDateTime(QStringLiteral("h:mm:ss AM/PM"), moment, us), twelve);
        QCOMPARE(FormatDateTime(QStringLiteral("h:mm:ss"), moment, us), twentyFour);
    }

    void NamesAndSeparatorsFollowTheLocale()
    {
        const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
        const QLocale german(QLocale::German, QLocale::Germany);
        QCOMPARE(LocaleDateSeparator(german), QStringLiteral("."));
        // The slash in a pattern stands for the locale's date separator, so it comes out as a dot.
        QCOMPARE(FormatDateTime(QStringLiteral("d/m/yyyy"), moment, german), QStringLiteral("5.3.2024"));
        QCOMPARE(FormatDateTime(QStringLiteral("dddd, dd mmmm"), moment, german), QStringLiteral("Dienstag, 05 März"));
        const QLocale finnish(QLocale::Finnish, QLocale::Finland);
        // The colon likewise stands for the time separator, a dot in Finnish.
        QCOMPARE(FormatDateTime(QStringLiteral("h:mm"), moment, finnish), QStringLiteral("14.07"));
    }
};

QTEST_GUILESS_MAIN(TestFormatDateTime)
#include "test_formatdatetime.moc"
