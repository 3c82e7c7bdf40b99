// The title order and the sort procedure, on plain values.
#include "document/TitleSort.h"

#include <QtTest>

// Titles are compared as lowered single-byte text, and a title that is the start of another counts
// as equal to it. That relation is not transitive, so the result depends on the order of the
// input.
class TestTitleSort : public QObject {
    Q_OBJECT
private slots:
    void Sort_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("case only: stable") << QStringList{"Note", "note", "NOTE"} << QStringList{"Note", "note", "NOTE"};
        QTest::newRow("digits") << QStringList{"9", "10", "1"} << QStringList{"10", "1", "9"};
        QTest::newRow("underscore below letters") << QStringList{"Zeta", "alpha", "_tmp"} << QStringList{"_tmp", "alpha", "Zeta"};
        QTest::newRow("blank first") << QStringList{"b", " z", "_", "1"} << QStringList{" z", "1", "_", "b"};
        QTest::newRow("prefix kept 1") << QStringList{"abc", "ab"} << QStringList{"abc", "ab"};
        QTest::newRow("prefix kept 2") << QStringList{"ab", "abc"} << QStringList{"ab", "abc"};
        QTest::newRow("prefix chain") << QStringList{"b", "ab", "a"} << QStringList{"ab", "a", "b"};
        // The rows fit inserting each title before the first placed one that is greater: "ab"
        // equals "abd" and goes behind it, then "abc" goes before "abd".
        QTest::newRow("order matters 1") << QStringList{"abd", "ab", "abc"} << QStringList{"abc", "abd", "ab"};
        QTest::newRow("order matters 2") << QStringList{"ab", "abd", "abc"} << QStringList{"ab", "abc", "abd"};
        QTest::newRow("mixed") << QStringList{"c1", "B2", "a3", "b1", "A9"} << QStringList{"a3", "A9", "b1", "B2", "c1"};
        QTest::newRow("empty equals all") << QStringList{"b", "", "a"} << QStringList{"a", "b", ""};
        // Both accented titles start with byte E9 once lowered, which is above "z" at 7A.
        QTest::newRow("accented capitals lowered") << QStringList{"\u00C9cole", "\u00E9a", "z"}
                                                   << QStringList{"z", "\u00E9a", "\u00C9cole"};
        QTest::newRow("1252 letters") << QStringList{"\u0160b", "\u0161a"} << QStringList{"\u0161a", "\u0160b"};
        QTest::newRow("reversed") << QStringList{"e", "d", "c", "b", "a"} << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }
    void Sort()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        std::vector<QByteArray> lowered;
        for (const QString& t : before)
            lowered.push_back(AnsiLowerCase1252(t));
        QStringList got;
        // Starts as true, so the rows that stay in order also prove that the call clears it.
        bool moved = true;
        // The sort returns indexes into the input, not titles.
        for (int i : SortChildrenOrder(lowered, &moved))
            got << before.at(i);
        QCOMPARE(got, after);
        QCOMPARE(moved, got != before);
    }

    void LowerCase()
    {
        // The multiplication sign D7 lies among the capitals but has no lower case, and a
        // character outside code page 1252 becomes "?".
        QCOMPARE(AnsiLowerCase1252("AbZ\u00C0\u00DE\u00D7\u0178\u20AC\u4E2D"),
                 QByteArray("abz\xE0\xFE\xD7\xFF\x80?"));
    }
};

QTEST_MAIN(TestTitleSort)
#include "test_titlesort.moc"
