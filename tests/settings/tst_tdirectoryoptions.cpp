/*
 * Tests TDirectoryOptions, which holds the address the BIK directory is fetched from. The
 * constructor sets the central bank's address as the default. Loading an absent key returns false
 * and creates no key, unlike the check options. A saved address reads back through a fresh object.
 * An empty, blank or integer value makes Load return false and leaves DefaultAddress in place.
 */
#include "settings/Tdirectoryoptions.h"
#include "tests/settings/Settingstest.h"

// The address the directory of BIKs is fetched from: the Bank of Russia's unless the user set another.
class TestDirectoryOptions : public TSettingsTest
{
    Q_OBJECT

private slots:
    void DefaultNotWritten()
    {
        TDirectoryOptions options(TDirectoryOptions::DirectoryKey());
        QCOMPARE(options.Address, QStringLiteral("https://www.cbr.ru/s/newbik"));
        QVERIFY(!options.Load());
        // Reading alone must not create the key.
        QVERIFY(!TRegistry().KeyExists(TDirectoryOptions::DirectoryKey()));
    }

    void RoundTrip()
    {
        {
            TDirectoryOptions options(TDirectoryOptions::DirectoryKey());
            options.Address = QStringLiteral("https://mirror.example/ed807.zip");
            QVERIFY(options.Save());
        }
        // The literal path pins where DirectoryKey points, and the value is stored as text under
        // "Address".
        QCOMPARE(Open(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Directory"))
                     .ReadString(QStringLiteral("Address")),
                 QStringLiteral("https://mirror.example/ed807.zip"));
        TDirectoryOptions options(TDirectoryOptions::DirectoryKey());
        QVERIFY(options.Load());
        QCOMPARE(options.Address, QStringLiteral("https://mirror.example/ed807.zip"));
    }

    // A value the user emptied, or one of another type, is no address: the default serves.
    void UnusableValueIsDefault_data()
    {
        QTest::addColumn<bool>("integer");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << false << "";
        // Only spaces count as no address, just like an empty string.
        QTest::newRow("blanks") << false << "   ";
        QTest::newRow("integer") << true << "";
    }

    void UnusableValueIsDefault()
    {
        QFETCH(bool, integer);
        QFETCH(QString, text);
        TRegistry registry = Open(TDirectoryOptions::DirectoryKey());
        // An integer stored under the same name is a value of the wrong type, so it is not read as
        // text.
        if (integer)
            registry.WriteInteger(QStringLiteral("Address"), 1);
        else
            registry.WriteString(QStringLiteral("Address"), text);
        TDirectoryOptions options(TDirectoryOptions::DirectoryKey());
        QVERIFY(!options.Load());
        QCOMPARE(options.Address, TDirectoryOptions::DefaultAddress());
    }
};

QTEST_GUILESS_MAIN(TestDirectoryOptions)
#include "tst_tdirectoryoptions.moc"
