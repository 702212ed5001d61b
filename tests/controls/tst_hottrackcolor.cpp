#include "controls/Hottrackcolor.h"

#include <QApplication>
#include <QTest>

class TestHotTrackColor : public QObject
{
    Q_OBJECT

private slots:
    void PlainColours_data();
    void PlainColours();
    void SystemColourFollowsTheScheme_data();
    void SystemColourFollowsTheScheme();
};

void TestHotTrackColor::PlainColours_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<int>("step");
    QTest::addColumn<quint32>("expected");

    QTest::newRow("navy: blue 128 gains 40") << quint32(clNavy) << 4 << 0x02A80000u;
    QTest::newRow("black: all three tie at 0") << quint32(clBlack) << 4 << 0x02282828u;
    QTest::newRow("white stays white") << quint32(clWhite) << 4 << 0x02FFFFFFu;
    QTest::newRow("pure red stays") << quint32(clRed) << 4 << 0x020000FFu;
    QTest::newRow("pure blue stays") << quint32(clBlue) << 4 << 0x02FF0000u;
    QTest::newRow("216 saturates at 255") << 0x00140AD8u << 4 << 0x02140AFFu;
    QTest::newRow("215 reaches 255 exactly") << 0x000000D7u << 4 << 0x020000FFu;
    QTest::newRow("two tied components both rise") << 0x00326464u << 4 << 0x02328C8Cu;
    QTest::newRow("green alone") << 0x00006400u << 4 << 0x02008C00u;
    QTest::newRow("palette-relative input") << 0x02000080u << 4 << 0x020000A8u;
    QTest::newRow("step 0 only adds the flag") << 0x00123456u << 0 << 0x02123456u;
    QTest::newRow("step 1") << 0x00000010u << 1 << 0x0200001Au;
    QTest::newRow("a negative step stops at 0") << 0x00000010u << -4 << 0x02000000u;
}

void TestHotTrackColor::PlainColours()
{
    QFETCH(quint32, color);
    QFETCH(int, step);
    QFETCH(quint32, expected);
    QCOMPARE(quint32(MakeHotTrackColor(color, step)), expected);
}

void TestHotTrackColor::SystemColourFollowsTheScheme_data()
{
    QTest::addColumn<QColor>("shadow");
    QTest::addColumn<quint32>("expected");

    QTest::newRow("grey shadow: all tie") << QColor(128, 128, 128) << 0x02A8A8A8u;
    QTest::newRow("bluish shadow") << QColor(10, 20, 200) << 0x02F0140Au;
    QTest::newRow("light shadow saturates") << QColor(250, 0, 250) << 0x02FF00FFu;
}

// The button-shadow colour is read off the palette at the time of the call.
void TestHotTrackColor::SystemColourFollowsTheScheme()
{
    QFETCH(QColor, shadow);
    QFETCH(quint32, expected);
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Dark, shadow);
    QApplication::setPalette(palette);
    const quint32 result = MakeHotTrackColor(clBtnShadow, 4);
    QApplication::setPalette(saved);
    QCOMPARE(result, expected);
}

QTEST_MAIN(TestHotTrackColor)
#include "tst_hottrackcolor.moc"
