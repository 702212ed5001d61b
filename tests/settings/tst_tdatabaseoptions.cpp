/*
 * Tests TDatabaseOptions: its defaults when nothing is stored, a full round trip for a server
 * engine, and how stored values it cannot use fall back. The engine is stored as its name in text
 * and the port as an integer. The data-driven case seeds the key with raw values, then checks each
 * field on its own, so one bad value never resets another.
 */
#include "settings/Tdatabaseoptions.h"
#include "tests/settings/Settingstest.h"

// Which database holds the book: SQLite's default file unless the user chose a server.
class TestDatabaseOptions : public TSettingsTest
{
    Q_OBJECT

private slots:
    void MissingKeyIsDefaultSqlite()
    {
        // The constructor has already tried to load. Calling Load again returns false on the
        // absent key and leaves Key and the defaults as they were: SQLite, an empty File, and port
        // 5432 even for SQLite.
        TDatabaseOptions options(TDatabaseOptions::DatabaseKey());
        QVERIFY(!options.Load());
        QCOMPARE(options.Key, TDatabaseOptions::DatabaseKey());
        QCOMPARE(options.Engine, TDatabaseOptions::TEngine::SQLite);
        QVERIFY(options.File.isEmpty());
        QCOMPARE(options.Port, 5432);
    }

    void RoundTrip()
    {
        {
            TDatabaseOptions options(TDatabaseOptions::DatabaseKey());
            options.Engine = TDatabaseOptions::TEngine::PostgreSQL;
            options.Host = QStringLiteral("db.office.example");
            options.Port = 6543;
            options.DatabaseName = QStringLiteral("vexilo");
            options.UserName = QStringLiteral("buh1");
            // A non-ASCII path checks that text survives the store byte for byte.
            options.File = QStringLiteral("/home/buh/книга.sqlite");
            QVERIFY(options.Save());
        }
        TRegistry registry = Open(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Database"));
        // The engine goes to the store as its name, PostgreSQL, not as an enum number.
        QCOMPARE(registry.ReadString(QStringLiteral("Engine")), QStringLiteral("PostgreSQL"));
        QCOMPARE(registry.ReadInteger(QStringLiteral("Port")), 6543);
        // No password value is written under either spelling, even after a full save.
        for (const char *name : {"Password", "password"})
            QVERIFY(!registry.ValueExists(QString::fromLatin1(name)));

        TDatabaseOptions options(TDatabaseOptions::DatabaseKey());
        QCOMPARE(options.Engine, TDatabaseOptions::TEngine::PostgreSQL);
        QCOMPARE(options.Host, QStringLiteral("db.office.example"));
        QCOMPARE(options.Port, 6543);
        QCOMPARE(options.DatabaseName, QStringLiteral("vexilo"));
        QCOMPARE(options.UserName, QStringLiteral("buh1"));
        QCOMPARE(options.File, QStringLiteral("/home/buh/книга.sqlite"));
    }

    // Values another program or a hand edit left: what cannot be used keeps the default.
    void UnusableValues_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("port");
        QTest::addColumn<TDatabaseOptions::TEngine>("expectedEngine");
        QTest::addColumn<int>("expectedPort");
        // An unknown name keeps SQLite while the port of 5433 is still taken, and a name matches
        // regardless of case. A port of 0 or 70000 falls back to 5432 while the engine is kept.
        QTest::newRow("unknown engine") << "Oracle" << 5433 << TDatabaseOptions::TEngine::SQLite << 5433;
        QTest::newRow("engine in other case")
            << "postgresql" << 5432 << TDatabaseOptions::TEngine::PostgreSQL << 5432;
        QTest::newRow("port zero") << "PostgreSQL" << 0 << TDatabaseOptions::TEngine::PostgreSQL << 5432;
        QTest::newRow("port too large")
            << "PostgreSQL" << 70000 << TDatabaseOptions::TEngine::PostgreSQL << 5432;
    }

    void UnusableValues()
    {
        QFETCH(QString, engine);
        QFETCH(int, port);
        QFETCH(TDatabaseOptions::TEngine, expectedEngine);
        QFETCH(int, expectedPort);
        {
            TRegistry registry = Open(TDatabaseOptions::DatabaseKey());
            registry.WriteString(QStringLiteral("Engine"), engine);
            registry.WriteInteger(QStringLiteral("Port"), port);
            // Host is stored as an integer: a value of the wrong type leaves Host empty.
            registry.WriteInteger(QStringLiteral("Host"), 1);
        }
        TDatabaseOptions options(TDatabaseOptions::DatabaseKey());
        QCOMPARE(options.Engine, expectedEngine);
        QCOMPARE(options.Port, expectedPort);
        QVERIFY(options.Host.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseOptions)
#include "tst_tdatabaseoptions.moc"
