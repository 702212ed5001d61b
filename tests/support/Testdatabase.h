#pragma once

#include "platform/Exception.h"
#include "settings/Tdatabaseoptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

// A fresh, empty book database for a test, on either engine: SQLite in a temporary folder, or a new database
// of its own on the tests' PostgreSQL server (scripts/pgcluster, started by CTest, found through
// VEXILO_PGHOST), dropped again when the fixture goes. Tests of one program and of several run at once on the
// one server: every database gets a name of its own.
//
//   void TTest::Opens_data() { TestDatabase::AddEngineRows(); }
//   void TTest::Opens()
//   {
//       QFETCH(TDatabaseOptions::TEngine, engine);
//       SKIP_WITHOUT_POSTGRESQL(engine);
//       TTestDatabase fixture(engine);
//       TBookDatabase database(fixture.Options);
//       ...
//   }
//
// With more columns: TestDatabase::AddEngineColumn(), add yours, then a row per engine and case with
// QTest::newRow(TestDatabase::RowName(engine, "case")) << engine << ... for engine in
// TestDatabase::Engines(). Declare the fixture before the TBookDatabase, so that the database is closed
// before it is dropped.

namespace TestDatabase {

// The server's superuser, trusted without a password, and a role asked for its password.
inline const QString SuperUser = QStringLiteral("vexilo");
inline const QString PasswordUser = QStringLiteral("vexilo_pw");
inline const QString Password = QStringLiteral("vexilo-pw-secret");

// The folder of the server's Unix socket.
inline QString Host()
{
    return qEnvironmentVariable("VEXILO_PGHOST");
}

// Why the PostgreSQL cases cannot run here; "" when they can. CTest counts a program whose output says so
// (and which failed nothing) as skipped.
inline QString MissingReason()
{
    if (Host().isEmpty())
        return QStringLiteral("no PostgreSQL server for the tests: run them through ctest, which starts one");
    QFile reason(Host() + QStringLiteral("/skip-reason"));
    if (reason.open(QIODevice::ReadOnly))
        return QStringLiteral("no PostgreSQL server for the tests: ") +
               QString::fromUtf8(reason.readAll()).trimmed();
    return QString();
}

inline QList<TDatabaseOptions::TEngine> Engines()
{
    return {TDatabaseOptions::TEngine::SQLite, TDatabaseOptions::TEngine::PostgreSQL};
}

inline QByteArray RowName(TDatabaseOptions::TEngine engine, const char *name = nullptr)
{
    QByteArray row = engine == TDatabaseOptions::TEngine::PostgreSQL ? "postgresql" : "sqlite";
    if (name)
        row += QByteArray(": ") + name;
    return row;
}

inline void AddEngineColumn()
{
    QTest::addColumn<TDatabaseOptions::TEngine>("engine");
}

// The column "engine" and the rows "sqlite" and "postgresql".
inline void AddEngineRows()
{
    AddEngineColumn();
    for (const TDatabaseOptions::TEngine engine : Engines())
        QTest::newRow(RowName(engine).constData()) << engine;
}

} // namespace TestDatabase

// Skips a PostgreSQL row, saying why, where the tests have no server.
#define SKIP_WITHOUT_POSTGRESQL(engine)                                                                      \
    do {                                                                                                     \
        if ((engine) == TDatabaseOptions::TEngine::PostgreSQL && !TestDatabase::MissingReason().isEmpty())   \
            QSKIP(qPrintable(TestDatabase::MissingReason()));                                                \
    } while (false)

class TTestDatabase
{
public:
    // For PostgreSQL, owner is the role that owns the new database (and may create tables in it) and that
    // Options connects as. Throws Exception when the database cannot be made.
    explicit TTestDatabase(TDatabaseOptions::TEngine engine, const QString &owner = TestDatabase::SuperUser)
    {
        Options.Engine = engine;
        if (engine == TDatabaseOptions::TEngine::SQLite) {
            if (!FFolder.isValid())
                throw Exception(QStringLiteral("no temporary folder: ") + FFolder.errorString());
            Options.File = FFolder.filePath(QStringLiteral("book.sqlite"));
            return;
        }
        Options.Host = TestDatabase::Host();
        Options.UserName = owner;
        Options.DatabaseName = QStringLiteral("vexilo_test_%1_%2_%3")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(Counter()++)
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        Maintain(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(Options.DatabaseName, owner));
        FCreated = true;
    }

    ~TTestDatabase()
    {
        if (FCreated) {
            try {
                Maintain(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Options.DatabaseName));
            } catch (const Exception &error) {
                qWarning("%s", error.what());
            }
        }
    }

    TTestDatabase(const TTestDatabase &) = delete;
    TTestDatabase &operator=(const TTestDatabase &) = delete;

    // Runs one statement on the server as its superuser, outside any test database (PostgreSQL only).
    static void Maintain(const QString &sql)
    {
        const QString name = QStringLiteral("vexilo-test-maintenance-%1").arg(Counter()++);
        QString error;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            database.setHostName(TestDatabase::Host());
            database.setUserName(TestDatabase::SuperUser);
            database.setDatabaseName(QStringLiteral("postgres"));
            if (!database.open())
                error = database.lastError().text();
            else if (QSqlQuery query(database); !query.exec(sql))
                error = query.lastError().text();
            database.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!error.isEmpty())
            throw Exception(sql + QStringLiteral(": ") + error);
    }

    TDatabaseOptions Options;

private:
    static std::atomic<int> &Counter()
    {
        static std::atomic<int> counter{0};
        return counter;
    }

    QTemporaryDir FFolder;
    bool FCreated = false;
};
