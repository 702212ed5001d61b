#include "settings/Tvexilooptions.h"
#include "tests/settings/Settingstest.h"

namespace {

const QString OptionsKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm");

const QStringList OptionNames = {"Height",     "Width",         "Top",           "Left",         "Autosum",
                                 "ControlBIK", "ControlRSchet", "ControlKSchet", "FilterNumber", "FilterSum",
                                 "FilterBIK",  "FilterRSchet",  "FilterKSchet",  "TabulateType"};

} // namespace

// The options and the window position: defaults, one bad value resetting the record, stored values as read.
class TestVexiloOptions : public TSettingsTest
{
    Q_OBJECT

private slots:
    void OptionsFirstRunWritesDefaults()
    {
        TVexiloOptions options(OptionsKey);
        QCOMPARE(options.Left, -1);
        QVERIFY(options.Autosum && options.FilterKSchet);
        QCOMPARE(options.TabulateType, std::int8_t(0));

        TRegistry registry = Open(OptionsKey);
        for (const QString &name : OptionNames) {
            QCOMPARE(registry.GetDataType(name), TRegDataType::Integer);
            const int expected = name == "TabulateType" ? 0 : OptionNames.indexOf(name) < 4 ? -1 : 1;
            QCOMPARE(registry.ReadInteger(name), expected);
        }
    }

    void OptionsRoundTrip()
    {
        {
            TVexiloOptions options(OptionsKey);
            options.Left = 120;
            options.Top = -30; // off the screen is kept as it is
            options.Autosum = false;
            options.FilterBIK = false;
            options.TabulateType = 2;
            QVERIFY(options.Save());
        }
        TVexiloOptions options(OptionsKey);
        QCOMPARE(options.Left, 120);
        QCOMPARE(options.Top, -30);
        QCOMPARE(options.Height, -1);
        QVERIFY(!options.Autosum);
        QVERIFY(!options.FilterBIK);
        QVERIFY(options.ControlBIK);
        QCOMPARE(options.TabulateType, std::int8_t(2));
    }

    // One bad value throws the whole record back to its defaults, and they are written back.
    void OptionsResetOnABadValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("how"); // 0 delete, 1 store as text, 2 store as binary
        QTest::newRow("FilterKSchet deleted") << "FilterKSchet" << 0;
        QTest::newRow("Height deleted") << "Height" << 0;
        QTest::newRow("TabulateType deleted") << "TabulateType" << 0;
        QTest::newRow("Autosum as text") << "Autosum" << 1;
        QTest::newRow("Left as binary") << "Left" << 2;
    }

    void OptionsResetOnABadValue()
    {
        QFETCH(QString, name);
        QFETCH(int, how);
        {
            TVexiloOptions options(OptionsKey);
            options.Left = 10;
            options.Top = 20;
            options.FilterNumber = false;
            options.TabulateType = 1;
            options.Save();
        }
        {
            TRegistry registry = Open(OptionsKey);
            registry.DeleteValue(name);
            if (how == 1)
                registry.WriteString(name, QStringLiteral("1"));
            if (how == 2)
                registry.WriteBinary(name, QByteArray(4, '\0'));
        }
        TVexiloOptions options(OptionsKey);
        QCOMPARE(options.Left, -1);
        QCOMPARE(options.Top, -1);
        QVERIFY(options.FilterNumber);
        QCOMPARE(options.TabulateType, std::int8_t(0));
        TRegistry registry = Open(OptionsKey);
        QCOMPARE(registry.ReadInteger(name), name == "TabulateType"               ? 0
                                             : name == "Left" || name == "Height" ? -1
                                                                                  : 1);
        QCOMPARE(registry.ReadInteger(QStringLiteral("Left")), -1);
        QCOMPARE(registry.ReadInteger(QStringLiteral("FilterNumber")), 1);
    }

    void OptionsStoredValuesAreRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("writtenBack");
        QTest::newRow("flag 5 is true, saved as 1") << "ControlBIK" << 5 << 1 << 1;
        QTest::newRow("flag -1 is true") << "ControlBIK" << -1 << 1 << 1;
        QTest::newRow("flag 0 is false") << "ControlBIK" << 0 << 0 << 0;
        QTest::newRow("focus order 258 keeps its low byte") << "TabulateType" << 258 << 2 << 2;
        QTest::newRow("focus order 3 stays 3") << "TabulateType" << 3 << 3 << 3;
        QTest::newRow("focus order 255 is -1") << "TabulateType" << 255 << -1 << -1;
    }

    void OptionsStoredValuesAreRead()
    {
        QFETCH(QString, name);
        QFETCH(int, stored);
        QFETCH(int, read);
        QFETCH(int, writtenBack);
        TVexiloOptions(OptionsKey).Save();
        Open(OptionsKey).WriteInteger(name, stored);
        TVexiloOptions options(OptionsKey);
        QCOMPARE(name == "TabulateType" ? int(options.TabulateType) : int(options.ControlBIK), read);
        QVERIFY(options.Save());
        QCOMPARE(Open(OptionsKey).ReadInteger(name), writtenBack);
    }
};

QTEST_GUILESS_MAIN(TestVexiloOptions)
#include "tst_tvexilooptions.moc"
