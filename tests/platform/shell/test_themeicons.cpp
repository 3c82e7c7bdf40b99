// Badged icons are drawn size by size when first asked for; every answer is the one the icon with
// all its sizes drawn up front gives.
#include "platform/shell/ThemeIcons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

namespace {
// The icon as it was composed before: every size drawn at once.
QIcon EagerBadged(const QString& baseName, const QString& badgeName)
{
    const QIcon base = QIcon::fromTheme(baseName);
    const QIcon badge = QIcon::fromTheme(badgeName);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pm = base.pixmap(size, size);
        pm.setDevicePixelRatio(1);
        if (pm.isNull())
            continue;
        QPainter p(&pm);
        const int b = size * 5 / 8;
        p.drawPixmap(size - b, size - b, badge.pixmap(b, b));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// An icon theme in the data folder: a red base and a blue badge at each size.
bool WriteTheme(const QString& name, const QList<int>& sizes)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/icons/") + name;
    QByteArray index = "[Icon Theme]\nName=" + name.toLatin1() + "\nDirectories=";
    QByteArray dirs;
    for (int size : sizes) {
        const QString dir = root + QLatin1Char('/') + QString::number(size);
        if (!QDir().mkpath(dir))
            return false;
        index += QByteArray::number(size) + (size == sizes.last() ? "\n" : ",");
        dirs += "\n[" + QByteArray::number(size) + "]\nSize=" + QByteArray::number(size) + "\nType=Fixed\n";
        for (auto [file, color] : {std::pair{"plain-base", Qt::red}, std::pair{"plain-badge", Qt::blue}}) {
            QImage img(size, size, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.fillRect(img.rect().adjusted(2, 2, -2, -2), color);
            p.end();
            if (!img.save(dir + QLatin1Char('/') + QString::fromLatin1(file) + QStringLiteral(".png")))
                return false;
        }
    }
    QFile f(root + QStringLiteral("/index.theme"));
    return f.open(QIODevice::WriteOnly) && f.write(index + dirs) > 0;
}

const QList<QSize> Requests = {{16, 16}, {48, 48}, {20, 20}, {22, 22}, {8, 8},    {24, 24},
                               {64, 64}, {32, 32}, {30, 16}, {40, 40}, {100, 100}};
const QList<QIcon::Mode> Modes = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};

// Asks the lazy icon in the order given, each size in every mode, and compares with the eager one.
void CompareAll(const QString& base, const QString& badge, const QList<QSize>& order)
{
    const QIcon eager = EagerBadged(base, badge);
    const QIcon lazy = ThemeIcon(base + QLatin1Char('+') + badge);
    QVERIFY(!eager.isNull());
    QCOMPARE(lazy.isNull(), false);
    for (const QSize& size : order)
        for (QIcon::Mode mode : Modes) {
            const QPixmap want = eager.pixmap(size, mode);
            const QPixmap got = lazy.pixmap(size, mode);
            QVERIFY2(!want.isNull(), qPrintable(QStringLiteral("size %1").arg(size.width())));
            QCOMPARE(got.size(), want.size());
            QVERIFY2(got.toImage() == want.toImage(),
                     qPrintable(QStringLiteral("%1x%2 in mode %3").arg(size.width()).arg(size.height()).arg(int(mode))));
            QCOMPARE(lazy.actualSize(size, mode), eager.actualSize(size, mode));
        }
    QCOMPARE(lazy.availableSizes(), eager.availableSizes());
}
} // namespace

class TestThemeIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Themes of fixed-size pictures, for bases that give less than asked: one of 16 pixels
        // only, one of 16 and 48 pixels.
        for (const QString& theme : {QStringLiteral("sixteen"), QStringLiteral("gaps")})
            QVERIFY(WriteTheme(theme, theme == QLatin1String("gaps") ? QList<int>{16, 48} : QList<int>{16}));
        // A picture that cannot be read.
        QFile broken(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/icons/sixteen/16/broken-base.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a picture") > 0);
        broken.close();
        InstallIconTheme();
    }
    void init() { QIcon::setThemeName(QStringLiteral("breeze")); }

    void SameAsEveryDrawnSize_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("reversed");
        QTest::newRow("find next") << "edit-find" << "go-next" << false;
        QTest::newRow("find next, largest first") << "edit-find" << "go-next" << true;
        QTest::newRow("text locked") << "draw-text" << "object-locked" << false;
    }
    void SameAsEveryDrawnSize()
    {
        QFETCH(QString, base);
        QFETCH(QString, badge);
        QFETCH(bool, reversed);
        if (QIcon::fromTheme(base).isNull() || QIcon::fromTheme(badge).isNull())
            QSKIP("the Breeze icons are not installed");
        QList<QSize> order = Requests;
        if (reversed)
            std::reverse(order.begin(), order.end());
        CompareAll(base, badge, order);
    }

    // A base that cannot give every size: the icon has every size drawn, as before.
    void BaseSmallerThanAsked_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("smaller"); // a size the base gives less of
        QTest::newRow("16 only") << "sixteen" << QSize(48, 48);
        QTest::newRow("16 and 48") << "gaps" << QSize(22, 22);
    }
    void BaseSmallerThanAsked()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, smaller);
        QIcon::setThemeName(theme);
        QVERIFY(QIcon::fromTheme(QStringLiteral("plain-base")).pixmap(smaller, 1.0).width() < smaller.width());
        CompareAll(QStringLiteral("plain-base"), QStringLiteral("plain-badge"), Requests);
    }

    // A base the theme names but whose picture cannot be read gives no icon, as before.
    void BaseWithoutPictures()
    {
        QIcon::setThemeName(QStringLiteral("sixteen"));
        QVERIFY(!QIcon::fromTheme(QStringLiteral("broken-base")).isNull());
        QVERIFY(EagerBadged(QStringLiteral("broken-base"), QStringLiteral("plain-badge")).isNull());
        QVERIFY(ThemeIcon(QStringLiteral("broken-base+plain-badge")).isNull());
        QVERIFY(!ThemeIcon(QStringLiteral("plain-base+plain-badge")).isNull());
    }
};

QTEST_MAIN(TestThemeIcons)
#include "test_themeicons.moc"
