#include "settings/Teditionoptions.h"
#include "tests/settings/Settingstest.h"

// The window's edition: classic unless the user chose the current one, under a key of its own.
class TestEditionOptions : public TSettingsTest
{
    Q_OBJECT

private slots:
    void ClassicByDefault()
    {
        TEditionOptions options(TEditionOptions::EditionKey());
        QVERIFY(!options.Current);
        QVERIFY(!options.Load());
        // Reading writes nothing: neither its own key nor the window's.
        QVERIFY(!TRegistry().KeyExists(TEditionOptions::EditionKey()));
        QVERIFY(!TRegistry().KeyExists(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm")));
    }

    void RoundTrip_data()
    {
        QTest::addColumn<bool>("current");
        QTest::newRow("current") << true;
        QTest::newRow("classic") << false;
    }

    void RoundTrip()
    {
        QFETCH(bool, current);
        TEditionOptions options(TEditionOptions::EditionKey());
        options.Current = current;
        QVERIFY(options.Save());
        QCOMPARE(Open(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Edition"))
                     .ReadInteger(QStringLiteral("Edition")),
                 current ? 1 : 0);
        QCOMPARE(TEditionOptions(TEditionOptions::EditionKey()).Current, current);
    }

    // Only 1 is the current edition: an unknown number or a value of another type is the classic one.
    void OtherValuesAreClassic_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("0") << 0;
        QTest::newRow("2") << 2;
        QTest::newRow("-1") << -1;
    }

    void OtherValuesAreClassic()
    {
        QFETCH(int, value);
        Open(TEditionOptions::EditionKey()).WriteInteger(QStringLiteral("Edition"), value);
        QVERIFY(!TEditionOptions(TEditionOptions::EditionKey()).Current);
    }

    void TextValueIsClassic()
    {
        Open(TEditionOptions::EditionKey()).WriteString(QStringLiteral("Edition"), QStringLiteral("1"));
        TEditionOptions options(TEditionOptions::EditionKey());
        QVERIFY(!options.Current);
        QVERIFY(!options.Load());
    }
};

QTEST_GUILESS_MAIN(TestEditionOptions)
#include "tst_teditionoptions.moc"
