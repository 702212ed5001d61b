/*
 * Tests that TCheckOptions fills each switch from the key ChecksKey gives, takes on for any value
 * that is missing or not a usable integer, and writes that on back, while values the user stored
 * stay as they are. TSettingsTest::init deletes the store file before each case, so a case sees a
 * first run unless it seeds the key through Open first. Seeding sits in an inner scope, so that
 * handle goes out of scope before the options object reads the key.
 */
#include "settings/Tcheckoptions.h"
#include "tests/settings/Settingstest.h"

// The switches of the bank's checks: on by default and written so; each value read on its own.
class TestCheckOptions : public TSettingsTest
{
    Q_OBJECT

private slots:
    void FirstRunWritesDefaults()
    {
        // Constructing with a key already loads. With an empty store, every switch takes its
        // default of on.
        const TCheckOptions options(TCheckOptions::ChecksKey());
        QVERIFY(options.AccountKey && options.Inn && options.Bik && options.Uin && options.Amount);
        // The literal path pins where ChecksKey points. Three value names are stored in upper case
        // (INN, BIK, UIN), unlike the fields.
        TRegistry registry = Open(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Checks"));
        for (const char *name : {"AccountKey", "INN", "BIK", "UIN", "Amount"})
            QCOMPARE(registry.ReadInteger(QLatin1String(name)), 1);
        // The first load creates only the checks key, not the main window's key.
        QVERIFY(!TRegistry().KeyExists(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm")));
    }

    void RoundTrip()
    {
        {
            TCheckOptions options(TCheckOptions::ChecksKey());
            options.Inn = false;
            options.Amount = false;
            QVERIFY(options.Save());
        }
        const TCheckOptions options(TCheckOptions::ChecksKey());
        QVERIFY(!options.Inn && !options.Amount);
        QVERIFY(options.AccountKey && options.Bik && options.Uin);
    }

    // A missing or unreadable value is on, and is written back; the others keep what they hold.
    void OneBadValue()
    {
        {
            TCheckOptions options(TCheckOptions::ChecksKey());
            options.Inn = false;
            options.Uin = false;
            QVERIFY(options.Save());
        }
        {
            TRegistry registry = Open(TCheckOptions::ChecksKey());
            registry.WriteString(QStringLiteral("Bik"), QStringLiteral("0"));
            // UIN is removed, while INN keeps its saved off because its value stays intact.
            QVERIFY(registry.DeleteValue(QStringLiteral("UIN")));
        }
        TCheckOptions options(TCheckOptions::ChecksKey());
        QVERIFY(!options.Inn);
        QVERIFY(options.Uin);
        QVERIFY(options.Bik);
        TRegistry registry = Open(TCheckOptions::ChecksKey());
        QCOMPARE(registry.ReadInteger(QStringLiteral("UIN")), 1);
        QCOMPARE(registry.ReadInteger(QStringLiteral("BIK")), 1);
    }

    // A store written before the directory's switch was there: the switch is on and written, the user's
    // other switches kept.
    void DirectorySwitchAdded()
    {
        {
            // Seeds an older store with no Directory value: the others on, plus a Budget value,
            // and INN off.
            TRegistry registry = Open(TCheckOptions::ChecksKey());
            for (const char *name : {"AccountKey", "BIK", "UIN", "Amount", "Budget"})
                registry.WriteInteger(QLatin1String(name), 1);
            registry.WriteInteger(QStringLiteral("INN"), 0);
        }
        // The key is set by hand and Load is called explicitly so its result can be checked. It
        // returns false because Directory was missing, yet it still sets that switch on and writes
        // it.
        TCheckOptions options;
        options.Key = TCheckOptions::ChecksKey();
        QVERIFY(!options.Load());
        QVERIFY(options.Directory);
        QVERIFY(!options.Inn);
        TRegistry registry = Open(TCheckOptions::ChecksKey());
        QCOMPARE(registry.ReadInteger(QStringLiteral("Directory")), 1);
        QCOMPARE(registry.ReadInteger(QStringLiteral("INN")), 0);
        // Two fresh loads confirm that both the saved off for Directory and the user's off for INN
        // persist.
        options.Directory = false;
        QVERIFY(options.Save());
        QVERIFY(!TCheckOptions(TCheckOptions::ChecksKey()).Directory);
        QVERIFY(!TCheckOptions(TCheckOptions::ChecksKey()).Inn);
    }

    void AnyNonZeroIsOn()
    {
        // Stores 5 rather than 1, which still reads as on.
        Open(TCheckOptions::ChecksKey()).WriteInteger(QStringLiteral("INN"), 5);
        QVERIFY(TCheckOptions(TCheckOptions::ChecksKey()).Inn);
    }
};

QTEST_GUILESS_MAIN(TestCheckOptions)
#include "tst_tcheckoptions.moc"
