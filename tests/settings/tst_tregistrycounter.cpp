/*
 * Tests TRegistryCounter, which keeps a run tally under a key. It stores "Counter" as an integer
 * and "Runs" as an eight-byte little-endian double, built by Double. Increment advances both
 * values, calls OnPeriod when a period is due and writes them back. Each loop pass builds a fresh
 * counter, so its state passes between runs only through the store.
 */
#include "settings/Tregistrycounter.h"
#include "tests/settings/Settingstest.h"

#include <limits>

namespace {

// The counter lives directly under the application's root key, not in a subkey.
const QString CounterKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo");

} // namespace

// The run counter: its periods, and what it makes of odd stored values.
class TestRegistryCounter : public TSettingsTest
{
    Q_OBJECT

private slots:
    void CounterPeriods()
    {
        int reminders = 0;
        QList<int> firedOn;
        // With a period of 70 over 141 runs it fires on run 1 (empty store), then on 71 and 141.
        // Each firing writes Counter 0. Runs counts from 0 on the first run, so it reaches 70 on
        // run 71.
        for (int start = 1; start <= 141; ++start) {
            TRegistryCounter counter(CounterKey, 70);
            // Captures start by reference, so firedOn records the run on which OnPeriod fired.
            counter.OnPeriod = [&] {
                ++reminders;
                firedOn << start;
            };
            counter.Increment();
            if (start == 1) {
                TRegistry registry = Open(CounterKey);
                QCOMPARE(registry.ReadInteger(QStringLiteral("Counter")), 0);
                QCOMPARE(registry.ReadBinary(QStringLiteral("Runs")), Double(0));
            }
            if (start == 71) {
                TRegistry registry = Open(CounterKey);
                QCOMPARE(registry.ReadInteger(QStringLiteral("Counter")), 0);
                QCOMPARE(registry.ReadBinary(QStringLiteral("Runs")), Double(70));
            }
        }
        QCOMPARE(firedOn, QList<int>({1, 71, 141}));
        QCOMPARE(reminders, 3);
    }

    void CounterStoredValues_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<QByteArray>("runs"); // empty: value deleted
        QTest::addColumn<bool>("fires");
        QTest::addColumn<int>("counterAfter");
        QTest::addColumn<double>("runsAfter");
        // Examples: 100 or the largest int fires and resets to 0 without overflowing. -5 just
        // steps to -4, while -1 reaches 0 and fires. Runs that is missing or not eight bytes long
        // fires and resets both values to 0. Runs at the largest double fires and restarts Runs at
        // 0, yet Counter advances from 12 to 13.
        QTest::newRow("above the period") << 100 << Double(5) << true << 0 << 6.0;
        QTest::newRow("largest counter") << 2147483647 << Double(5) << true << 0 << 6.0;
        QTest::newRow("negative counts up") << -5 << Double(5) << false << -4 << 6.0;
        QTest::newRow("one before zero") << -1 << Double(5) << true << 0 << 6.0;
        QTest::newRow("runs deleted") << 12 << QByteArray() << true << 0 << 0.0;
        QTest::newRow("runs of four bytes") << 12 << QByteArray(4, '\0') << true << 0 << 0.0;
        QTest::newRow("runs of nine bytes") << 12 << QByteArray(9, '\0') << true << 0 << 0.0;
        QTest::newRow("runs at the largest double")
            << 12 << Double(std::numeric_limits<double>::max()) << true << 13 << 0.0;
    }

    void CounterStoredValues()
    {
        QFETCH(int, counter);
        QFETCH(QByteArray, runs);
        QFETCH(bool, fires);
        QFETCH(int, counterAfter);
        QFETCH(double, runsAfter);
        {
            TRegistry registry = Open(CounterKey);
            registry.WriteInteger(QStringLiteral("Counter"), counter);
            // An empty runs column deletes the value instead of writing zero bytes.
            if (runs.isEmpty())
                registry.DeleteValue(QStringLiteral("Runs"));
            else
                registry.WriteBinary(QStringLiteral("Runs"), runs);
        }
        bool fired = false;
        TRegistryCounter registryCounter(CounterKey, 70);
        registryCounter.OnPeriod = [&] { fired = true; };
        registryCounter.Increment();
        QCOMPARE(fired, fires);
        TRegistry registry = Open(CounterKey);
        QCOMPARE(registry.ReadInteger(QStringLiteral("Counter")), counterAfter);
        QCOMPARE(registry.ReadBinary(QStringLiteral("Runs")), Double(runsAfter));
    }
};

QTEST_GUILESS_MAIN(TestRegistryCounter)
#include "tst_tregistrycounter.moc"
