#include "settings/Tregistryfont.h"
#include "tests/settings/Settingstest.h"

namespace {

const QString FontKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\PrintFont");

} // namespace

// The print font: first run, round trip, and a partial reset.
class TestRegistryFont : public TSettingsTest
{
    Q_OBJECT

private slots:
    void FontFirstRun()
    {
        TRegistryFont font(FontKey);
        QCOMPARE(font.Font.Font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.Font.Font.pointSize(), 11);
        QCOMPARE(font.Font.Charset, 204);
        TRegistry registry = Open(FontKey);
        QCOMPARE(quint32(registry.ReadInteger(QStringLiteral("Color"))), 0x80000008u);
        for (const char *style : {"Bold", "Italic", "Underline", "StrikeOut"})
            QCOMPARE(registry.ReadInteger(QLatin1String(style)), 0);
        QCOMPARE(registry.ReadInteger(QStringLiteral("Size")), 11);
        QCOMPARE(registry.ReadString(QStringLiteral("Name")), QStringLiteral("Arial"));
    }

    void FontRoundTripAndPartialReset()
    {
        {
            TRegistryFont font(FontKey);
            font.Font.Font.setFamily(QStringLiteral("Times New Roman"));
            font.Font.Font.setBold(true);
            font.Font.Font.setPointSize(12);
            font.Font.Color = 255;
            font.Font.Charset = 0;
            QVERIFY(font.Save());
        }
        {
            TRegistryFont font(FontKey);
            QCOMPARE(font.Font.Font.family(), QStringLiteral("Times New Roman"));
            QVERIFY(font.Font.Font.bold());
            QCOMPARE(font.Font.Font.pointSize(), 12);
            QCOMPARE(font.Font.Color, 255u);
            QCOMPARE(font.Font.Charset, 204);
        }
        // Without "Name": colour and style stay, size and face go back to their defaults.
        Open(FontKey).DeleteValue(QStringLiteral("Name"));
        TRegistryFont font(FontKey);
        QCOMPARE(font.Font.Color, 255u);
        QVERIFY(font.Font.Font.bold());
        QCOMPARE(font.Font.Font.pointSize(), 11);
        QCOMPARE(font.Font.Font.family(), QStringLiteral("Arial"));
        TRegistry registry = Open(FontKey);
        QCOMPARE(registry.ReadString(QStringLiteral("Name")), QStringLiteral("Arial"));
        QCOMPARE(registry.ReadInteger(QStringLiteral("Bold")), 1);
        QCOMPARE(registry.ReadInteger(QStringLiteral("Size")), 11);
    }
};

QTEST_GUILESS_MAIN(TestRegistryFont)
#include "tst_tregistryfont.moc"
