// The search's plain-text views of bodies: a view follows the body it was read from, a note that
// was never searched has none, and reading many views on all cores gives what one thread reads.
#include "document/BodyText.h"
#include "document/CNote.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

QByteArray Rtf(const char* text) { return QByteArray("{\\rtf1\\ansi ") + text + "\\par}"; }

} // namespace

class TestBodyText : public QObject {
    Q_OBJECT

private slots:
    void EmptyNoteNeedsNoView()
    {
        CNote note;
        QVERIFY(HasBodyText(note));
        QCOMPARE(BodyText(note), QString());
        QVERIFY(!note.TextView);
    }

    // Each way a body can change leaves the old view behind.
    void ViewFollowsTheBody_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("new array") << 0;
        QTest::newRow("written in place") << 1;
        QTest::newRow("through SetContent") << 2;
        QTest::newRow("emptied") << 3;
    }
    void ViewFollowsTheBody()
    {
        QFETCH(int, change);
        CNote note;
        note.Content = Rtf("alpha");
        QVERIFY(!HasBodyText(note));
        QVERIFY(BodyText(note).startsWith(QStringLiteral("alpha")));
        QVERIFY(HasBodyText(note));

        QString expected;
        switch (change) {
        case 0:
            note.Content = Rtf("bravo");
            expected = QStringLiteral("bravo");
            break;
        case 1:
            note.Content[int(note.Content.indexOf("alpha"))] = 'A';   // detaches from the view's bytes
            expected = QStringLiteral("Alpha");
            break;
        case 2:
            note.SetContent(Rtf("charlie"));
            expected = QStringLiteral("charlie");
            break;
        case 3:
            note.Content.clear();
            break;
        }
        QVERIFY(!HasBodyText(note));
        if (expected.isEmpty())
            QCOMPARE(BodyText(note), QString());
        else
            QVERIFY2(BodyText(note).startsWith(expected), qPrintable(BodyText(note)));
        QVERIFY(HasBodyText(note));
    }

    void PlainBodyLinesBecomeParagraphs()
    {
        CNote note;
        note.Content = "one\r\ntwo";
        QCOMPARE(BodyText(note), QStringLiteral("one") + QChar(QChar::ParagraphSeparator) + QStringLiteral("two"));
    }

    void ManyViewsOnAllCoresMatchOneThread()
    {
        std::vector<std::unique_ptr<CNote>> parallel, single;
        std::vector<CNote*> all;
        for (int i = 0; i < 500; ++i) {
            const QByteArray body = i % 7 == 0 ? QByteArray() : Rtf(QByteArray::number(i * 7919).constData());
            parallel.push_back(std::make_unique<CNote>());
            parallel.back()->Content = body;
            single.push_back(std::make_unique<CNote>());
            single.back()->Content = body;
            all.push_back(parallel.back().get());
        }
        all.push_back(nullptr);   // a node without a record is passed over
        PrepareBodyTexts(all);
        for (std::size_t i = 0; i < single.size(); ++i) {
            QVERIFY(HasBodyText(*parallel[i]));
            QCOMPARE(BodyText(*parallel[i]), BodyText(*single[i]));
        }
    }
};

QTEST_GUILESS_MAIN(TestBodyText)
#include "test_bodytext.moc"
