/*
 * Exercises TBookDatabase on SQLite and, where a server is available, PostgreSQL: creating and
 * reopening the schema, creation by many at once, refusing a newer schema, passwords, unreachable
 * servers, corrupt and locked files, a full disk, error messages and nested transactions. Each
 * case gets a throwaway database from TTestDatabase, drives the class under test, and often checks
 * the result afterwards through TRawConnection, a separate Qt SQL connection that bypasses
 * TBookDatabase. Failures are caught as Exception by FailureOf and compared as message text, so
 * the tests fix the exact wording the user sees.
 */
#include "book/Tbookdatabase.h"
#include "platform/Tquote.h"
#include "tests/support/Testdatabase.h"
#include "tests/support/Testfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using TEngine = TDatabaseOptions::TEngine;

namespace {

// A connection of the test's own, beside the program's: to look at what it left and to get in its way.
class TRawConnection
{
public:
    // Each instance takes a new number from the static Count, so every raw connection registers
    // its own Qt connection name; reusing a name in addDatabase would replace the earlier
    // connection.
    explicit TRawConnection(const TDatabaseOptions &options) : FName(QStringLiteral("raw-%1").arg(++Count))
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(
            options.Engine == TEngine::PostgreSQL ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
            FName);
        if (options.Engine == TEngine::PostgreSQL) {
            database.setHostName(options.Host);
            database.setDatabaseName(options.DatabaseName);
            // Connects as the test superuser rather than the user in the options, so it can read
            // the catalogs whichever role the book used.
            database.setUserName(TestDatabase::SuperUser);
        } else {
            database.setDatabaseName(options.File);
        }
        // qFatal stops the whole run: with no raw connection, none of the checks that follow would
        // mean anything.
        if (!database.open())
            qFatal("raw connection: %s", qPrintable(database.lastError().text()));
    }
    ~TRawConnection()
    {
        // database(FName, false) looks the connection up without opening it again; it is closed
        // before removeDatabase drops the name from Qt's registry.
        QSqlDatabase::database(FName, false).close();
        QSqlDatabase::removeDatabase(FName);
    }

    bool Run(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(FName, false));
        if (!query.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        // isActive is true only after a successful exec, so a failed statement logs a warning and
        // returns false for the caller's QVERIFY.
        return query.isActive();
    }

    QVariant Scalar(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(FName, false));
        // On failure, or on a query that yields no row, the error text comes back in place of the
        // value, so the comparison fails and shows why.
        if (!query.exec(sql) || !query.next())
            return QStringLiteral("failed: ") + query.lastError().text();
        return query.value(0);
    }

    QStringList Column(const QString &sql)
    {
        QStringList values;
        QSqlQuery query(QSqlDatabase::database(FName, false));
        if (!query.exec(sql))
            values << QStringLiteral("failed: ") + query.lastError().text();
        while (query.next())
            values << query.value(0).toString();
        // Sorted so results can be compared with Tables and Indexes, which are written in sorted
        // order, whatever order the catalog returns.
        values.sort();
        return values;
    }

private:
    static inline int Count = 0;
    QString FName;
};

// The complete set of tables: the tests compare for equality, so any extra or missing table fails.
const QStringList Tables{QStringLiteral("book_schema"), QStringLiteral("journal"),
                         QStringLiteral("order_number"), QStringLiteral("party")};
// Only the indexes the book creates itself; IndexQuery leaves out those the engine makes for keys.
const QStringList Indexes{
    QStringLiteral("journal_amount"), QStringLiteral("journal_date"),  QStringLiteral("journal_inn"),
    QStringLiteral("journal_number"), QStringLiteral("journal_payee"), QStringLiteral("journal_recorded"),
    QStringLiteral("party_account"),  QStringLiteral("party_inn"),     QStringLiteral("party_name")};

QString IndexQuery(TEngine engine)
{
    // On PostgreSQL, names ending in _pkey or _key are the ones made for primary keys and unique
    // constraints; on SQLite, automatic indexes have no sql text in sqlite_master.
    return engine == TEngine::PostgreSQL
               ? QStringLiteral(
                     "SELECT indexname FROM pg_indexes WHERE schemaname = 'public' AND indexname NOT "
                     "LIKE '%_pkey' AND indexname NOT LIKE '%_key'")
               : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
}

QString TableQuery(TEngine engine)
{
    // Only the public schema, so the server's own catalog tables are not listed.
    return engine == TEngine::PostgreSQL
               ? QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public'")
               : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");
}

// A payee row as the book stores it; inn tells rows apart.
void InsertParty(TBookDatabase &database, const QString &inn,
                 const QString &name = QStringLiteral("ООО Ромашка"))
{
    // Every row gets the same account, bik and timestamp, and name_key is the name in upper case;
    // rows sharing an inn clash, which Transactions relies on.
    database.Exec(
        QStringLiteral("INSERT INTO party (kind, name, name_key, inn, kpp, account, bank_name, bik, "
                       "corr_account, updated_at) VALUES ('payee', ?, ?, ?, '', '40702810900000000001', "
                       "'', '044525225', '', '2026-01-01T00:00:00.000Z')"),
        {name, name.toUpper(), inn});
}

qint64 PartyCount(TBookDatabase &database)
{
    QSqlQuery query = database.Exec(QStringLiteral("SELECT count(*) FROM party"));
    // Returns -1 when the count query yields no row, so that case cannot pass for an empty table.
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Returns the message of the Exception the action throws. If TFailure is narrower and the thrown
// exception is another kind, the message is prefixed with "another kind of failure: " so message
// checks fail visibly. Returns "<no failure>" when nothing is thrown. Exceptions not derived from
// Exception are not caught.
template <typename TFailure = Exception> QString FailureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &error) {
        if (std::is_same_v<TFailure, Exception> || dynamic_cast<const TFailure *>(&error) != nullptr)
            return error.Message();
        return QStringLiteral("another kind of failure: ") + error.Message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

class TestBookDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The password cases decide themselves where a password comes from.
        qunsetenv("PGPASSWORD");
        // Both are cleared so a password from the developer's environment cannot make a password
        // case open, or fail, by accident.
        qunsetenv("PGPASSFILE");
    }

    // One data row per engine.
    void CreatesSchemaFromNothing_data() { TestDatabase::AddEngineRows(); }
    void CreatesSchemaFromNothing()
    {
        QFETCH(TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        TTestDatabase fixture(engine);
        {
            // The book is closed at the end of this block, before the raw connection looks at what
            // it left.
            TBookDatabase database(fixture.Options);
            QCOMPARE(database.Engine(), engine);
            // A new book has nothing to set aside, so the name of a set-aside file stays empty.
            QVERIFY(database.SetAsideFile().isEmpty());
            QVERIFY(!database.UserName().isEmpty());
            // Keys are numbered by the database itself.
            InsertParty(database, QStringLiteral("7701000001"));
            InsertParty(database, QStringLiteral("7701000002"));
            // Two inserts with no id given must come back with increasing ids.
            QSqlQuery ids = database.Exec(QStringLiteral("SELECT id FROM party ORDER BY id"));
            QVERIFY(ids.next());
            const qint64 first = ids.value(0).toLongLong();
            QVERIFY(ids.next());
            QVERIFY(ids.value(0).toLongLong() > first);
        }
        TRawConnection raw(fixture.Options);
        // Exactly one schema row, holding version 1.
        QCOMPARE(raw.Column(QStringLiteral("SELECT version FROM book_schema")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(raw.Column(TableQuery(engine)), Tables);
        QCOMPARE(raw.Column(IndexQuery(engine)), Indexes);
        if (engine == TEngine::SQLite) {
            QVERIFY(QFileInfo(fixture.Options.File).isFile());
            // WAL mode is stored in the file itself, so a second connection sees it.
            QCOMPARE(raw.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        } else {
            // Prefix searches read the search keys as ranges of code points, whatever the server's collation.
            QCOMPARE(
                raw.Column(QStringLiteral("SELECT collation_name FROM information_schema.columns WHERE "
                                          "column_name IN ('name_key', 'payee_key') ORDER BY table_name")),
                (QStringList{QStringLiteral("C"), QStringLiteral("C")}));
        }
    }

    // The settings of the connection the program works on.
    void SqliteConnectionSettings()
    {
        TTestDatabase fixture(TEngine::SQLite);
        TBookDatabase database(fixture.Options, QString(), 1234);
        QSqlQuery keys = database.Exec(QStringLiteral("PRAGMA foreign_keys"));
        QVERIFY(keys.next());
        QCOMPARE(keys.value(0).toInt(), 1);
        QSqlQuery timeout = database.Exec(QStringLiteral("PRAGMA busy_timeout"));
        QVERIFY(timeout.next());
        QCOMPARE(timeout.value(0).toInt(), 1234);
        // For SQLite, Description is the file path in the platform's native separators.
        QCOMPARE(database.Description(), QDir::toNativeSeparators(fixture.Options.File));
    }

    // The default file is made, with its folder, under the user's data folder.
    void DefaultFileMadeWithItsFolder()
    {
        QTemporaryDir home;
        // QStandardPaths follows XDG_DATA_HOME on XDG platforms, which moves DefaultFile into the
        // temporary folder. The guard unsets the variable even when a QCOMPARE returns early.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
        QCOMPARE(TBookDatabase::DefaultFile(), home.filePath(QStringLiteral("Vexilo/book.sqlite")));
        TDatabaseOptions options;
        // Default options name no file, so the book opens DefaultFile and creates its missing
        // folder.
        TBookDatabase database(options);
        QCOMPARE(database.Description(),
                 QDir::toNativeSeparators(home.filePath(QStringLiteral("Vexilo/book.sqlite"))));
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("Vexilo/book.sqlite"))).isFile());
    }

    void OpeningAgainChangesNothing_data() { TestDatabase::AddEngineRows(); }
    // Reopening must keep the data and leave the schema version and indexes as they were; two
    // books are open on the same database at once.
    void OpeningAgainChangesNothing()
    {
        QFETCH(TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        TTestDatabase fixture(engine);
        {
            TBookDatabase database(fixture.Options);
            InsertParty(database, QStringLiteral("7701000001"));
        }
        // Two at once as well: the second sees the first's book.
        TBookDatabase again(fixture.Options);
        TBookDatabase other(fixture.Options);
        QCOMPARE(PartyCount(again), 1);
        QCOMPARE(PartyCount(other), 1);
        TRawConnection raw(fixture.Options);
        QCOMPARE(raw.Column(QStringLiteral("SELECT version FROM book_schema")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(raw.Column(IndexQuery(engine)), Indexes);
    }

    // Several programs starting at once on a new book: one creates the tables, the others find them made.
    void CreatedOnceByManyAtOnce_data() { TestDatabase::AddEngineRows(); }
    void CreatedOnceByManyAtOnce()
    {
        QFETCH(TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        TTestDatabase fixture(engine);
        // Each thread writes only its own element of failures, so no locking is needed; all of
        // them are checked after join, on the test thread.
        std::array<QString, 4> failures;
        std::vector<std::thread> threads;
        std::atomic<int> ready{0};
        for (QString &failure : failures)
            threads.emplace_back([&] {
                // Each thread counts itself and spins until all four have started, so the four
                // constructors really run at the same time.
                ++ready;
                while (ready < int(failures.size()))
                    std::this_thread::yield();
                // Any exception from a constructor is turned into text here, inside the thread,
                // instead of escaping it.
                failure = FailureOf([&] { TBookDatabase database(fixture.Options); });
            });
        for (std::thread &thread : threads)
            thread.join();
        for (const QString &failure : failures)
            QVERIFY2(failure == QStringLiteral("<no failure>"), qPrintable(failure));
        TRawConnection raw(fixture.Options);
        // However many tried, the schema table ends up with a single row.
        QCOMPARE(raw.Column(QStringLiteral("SELECT version FROM book_schema")),
                 QStringList{QStringLiteral("1")});
    }

    // A book a later program made is refused, and left exactly as it was.
    void NewerSchemaRefused_data() { TestDatabase::AddEngineRows(); }
    void NewerSchemaRefused()
    {
        QFETCH(TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        TTestDatabase fixture(engine);
        QString description;
        {
            TBookDatabase database(fixture.Options);
            InsertParty(database, QStringLiteral("7701000001"));
            // The class under test is used to mark the book as version 2 and add a table it does
            // not know, as a newer program would.
            database.Exec(QStringLiteral("UPDATE book_schema SET version = ?"), {2});
            database.Exec(QStringLiteral("CREATE TABLE later_table (x INTEGER)"));
            description = database.Description();
        }
        // Opening that book must throw; the message must say a newer version made it, name the
        // book as Quoted formats it, and give version 2.
        const QString message = FailureOf([&] { TBookDatabase database(fixture.Options); });
        QVERIFY2(message.contains(QStringLiteral("более новой версией")), qPrintable(message));
        QVERIFY2(message.contains(Quoted(description)), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("версия 2")), qPrintable(message));

        TRawConnection raw(fixture.Options);
        // Nothing was migrated or dropped: the version is still 2, the party row is kept, and the
        // unknown table remains.
        QCOMPARE(raw.Column(QStringLiteral("SELECT version FROM book_schema")),
                 QStringList{QStringLiteral("2")});
        QCOMPARE(raw.Scalar(QStringLiteral("SELECT count(*) FROM party")).toInt(), 1);
        QVERIFY(raw.Column(TableQuery(engine)).contains(QStringLiteral("later_table")));
    }

    void Passwords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("passFile"); // a PGPASSFILE's line; empty: none
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        // A line in the host:port:database:user:password format of libpq's password file, with
        // wildcards, giving the password role its right password.
        const QByteArray right = "*:*:*:vexilo_pw:" + TestDatabase::Password.toUtf8();
        // Message is a fragment the failure text must contain; empty for rows that open.
        QTest::newRow("none given") << QString() << QByteArray() << false << "просит пароль";
        QTest::newRow("wrong") << "wrong" << QByteArray() << false << "не подошёл";
        QTest::newRow("right") << TestDatabase::Password << QByteArray() << true << "";
        QTest::newRow("from PGPASSFILE") << QString() << right << true << "";
        QTest::newRow("wrong in PGPASSFILE")
            << QString() << QByteArray("*:*:*:vexilo_pw:wrong") << false << "пароль";
    }

    // The server's password role: asked for, given, or found in libpq's own password file.
    void Passwords()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, passFile);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        SKIP_WITHOUT_POSTGRESQL(TEngine::PostgreSQL);
        // The fixture uses the role that needs a password.
        TTestDatabase fixture(TEngine::PostgreSQL, TestDatabase::PasswordUser);
        QTemporaryDir folder;
        if (!passFile.isEmpty()) {
            const QString file = folder.filePath(QStringLiteral("pgpass"));
            WriteAll(file, passFile + '\n');
            // libpq ignores a password file others may read.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
            // PGPASSFILE points libpq at this file instead of the user's own.
            qputenv("PGPASSFILE", QFile::encodeName(file));
        }
        // Unset on every way out of the case, including when the row set nothing.
        const auto restore = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
        if (opens) {
            // A book that opens must report the password role as its user and have an empty party
            // table.
            TBookDatabase database(fixture.Options, password);
            QCOMPARE(database.UserName(), TestDatabase::PasswordUser);
            QCOMPARE(PartyCount(database), 0);
            return;
        }
        // A failing row must throw TPasswordNeeded itself; any other kind of exception gets the
        // prefix from FailureOf and fails the contains check.
        const QString failure = FailureOf<TBookDatabase::TPasswordNeeded>(
            [&] { TBookDatabase database(fixture.Options, password); });
        QVERIFY2(failure.contains(message), qPrintable(failure));
        // The message must name the password role followed by "@".
        QVERIFY2(failure.contains(QStringLiteral("vexilo_pw@")), qPrintable(failure));
    }

    // An office's accountants log in each as themselves and work as one role that owns the book (README): the
    // journal's user is the login, and the tables belong to the shared role, so that the others can use them.
    void LoginWorkingAsSharedRole()
    {
        SKIP_WITHOUT_POSTGRESQL(TEngine::PostgreSQL);
        TTestDatabase fixture(TEngine::PostgreSQL, TestDatabase::PasswordUser);
        // The login role is named after the fixture's database, so parallel fixtures do not
        // collide.
        const QString login = fixture.Options.DatabaseName + QStringLiteral("_login");
        TTestDatabase::Maintain(
            QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(login, TestDatabase::PasswordUser));
        // The guard drops the role at the end of the case; the book and the raw connection are
        // destroyed first, because they are scoped or declared after it.
        const auto drop =
            qScopeGuard([&] { TTestDatabase::Maintain(QStringLiteral("DROP ROLE %1").arg(login)); });
        // ALTER ROLE ... SET role makes every session of the login switch to the shared role as it
        // connects, so whatever the book creates is owned by that role.
        TTestDatabase::Maintain(
            QStringLiteral("ALTER ROLE %1 SET role = '%2'").arg(login, TestDatabase::PasswordUser));
        TDatabaseOptions options = fixture.Options;
        options.UserName = login;
        {
            TBookDatabase database(options);
            // UserName reports the login, not the role the session works as.
            QCOMPARE(database.UserName(), login);
        }
        TRawConnection raw(fixture.Options);
        // Every table in the public schema belongs to the shared role.
        QCOMPARE(raw.Column(
                     QStringLiteral("SELECT DISTINCT tableowner FROM pg_tables WHERE schemaname = 'public'")),
                 QStringList{TestDatabase::PasswordUser});
    }

    // No server behind the socket folder, or no database of that name on the server.
    void Unreachable_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("no server") << false;
        QTest::newRow("no such database") << true;
    }
    void Unreachable()
    {
        QFETCH(bool, server);
        if (server)
            SKIP_WITHOUT_POSTGRESQL(TEngine::PostgreSQL);
        QTemporaryDir folder;
        TDatabaseOptions options;
        options.Engine = TEngine::PostgreSQL;
        // Without a server, Host is an empty temporary folder used as the socket directory, where
        // libpq finds no socket.
        options.Host = server ? TestDatabase::Host() : folder.path();
        options.DatabaseName = QStringLiteral("no_such_book");
        options.UserName = TestDatabase::SuperUser;
        // Sixty seconds bound the attempt: failing to connect must not hang.
        QDeadlineTimer guard(60000);
        const QString message = FailureOf([&] { TBookDatabase database(options); });
        QVERIFY(!guard.hasExpired());
        // The message starts with the book in user@host/database form, followed by the engine's
        // text in quotes.
        QVERIFY2(
            message.startsWith(
                QStringLiteral("Нет связи с базой данных «vexilo@%1/no_such_book»: «").arg(options.Host)),
            qPrintable(message));
        // That text names either the missing database or the socket file libpq tried.
        QVERIFY2(message.contains(server ? QStringLiteral("no_such_book") : QStringLiteral(".s.PGSQL.5432")),
                 qPrintable(message));
    }

    // A file that is no database is kept aside, byte for byte, and the user gets a fresh book.
    void BrokenFileSetAside()
    {
        TTestDatabase fixture(TEngine::SQLite);
        // Repeated 100 times, the text makes a file of a few kilobytes that is not a SQLite
        // database.
        QByteArray junk = "This is no database at all, but the user may want it back.\n";
        junk = junk.repeated(100);
        WriteAll(fixture.Options.File, junk);
        TBookDatabase database(fixture.Options);
        const QString aside = database.SetAsideFile();
        QVERIFY(!aside.isEmpty());
        // The set-aside copy keeps the original path with ".corrupt-" and a suffix appended.
        QVERIFY2(aside.startsWith(fixture.Options.File + QStringLiteral(".corrupt-")), qPrintable(aside));
        QCOMPARE(ReadAll(aside), junk);
        // The fresh book starts empty and accepts writes.
        QCOMPARE(PartyCount(database), 0);
        InsertParty(database, QStringLiteral("7701000001"));
        QCOMPARE(PartyCount(database), 1);
    }

    // Another program holds the file's write lock: the book waits its busy timeout, then says so, and what
    // was there stays. Opening an existing book does not wait for the lock; creating one does.
    void LockedFile_data()
    {
        QTest::addColumn<bool>("created");
        // true: a book already exists and a write to it meets the lock; false: the other
        // connection makes the file with its own table first, so creating the book's schema meets
        // the lock.
        QTest::newRow("write to a book") << true;
        QTest::newRow("create a book") << false;
    }
    void LockedFile()
    {
        QFETCH(bool, created);
        TTestDatabase fixture(TEngine::SQLite);
        if (created) {
            TBookDatabase database(fixture.Options);
            InsertParty(database, QStringLiteral("7701000001"));
        }
        TRawConnection other(fixture.Options);
        if (!created)
            QVERIFY(other.Run(QStringLiteral("CREATE TABLE other (x INTEGER)")));
        // BEGIN IMMEDIATE takes SQLite's write lock at once, and the insert that follows leaves a
        // write pending inside it.
        QVERIFY(other.Run(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(
            other.Run(QStringLiteral("INSERT INTO ") +
                      (created ? QStringLiteral("party (kind, name, name_key, inn, kpp, account, bank_name, "
                                                "bik, corr_account, updated_at) VALUES ('payee', 'Other', "
                                                "'OTHER', '1', '', '', '', '', '', '')")
                               : QStringLiteral("other VALUES (1)"))));
        QDeadlineTimer guard(60000);
        QString message;
        if (created) {
            // Opening succeeds while the lock is held; only the insert waits its 300 ms and fails.
            TBookDatabase database(fixture.Options, QString(), 300);
            message = FailureOf([&] { InsertParty(database, QStringLiteral("7701000002")); });
            // Reading still works during the other's transaction and sees only the committed row.
            QCOMPARE(PartyCount(database), 1);
            // A write inside Transaction must fail with the same message as a plain one.
            QString inTransaction = FailureOf(
                [&] { database.Transaction([&] { InsertParty(database, QStringLiteral("7701000003")); }); });
            QCOMPARE(inTransaction, message);
        } else {
            message = FailureOf([&] { TBookDatabase database(fixture.Options, QString(), 300); });
        }
        QVERIFY(!guard.hasExpired());
        // The 300 ms timeout appears as "0,3 с", with a decimal comma, beside the quoted native
        // path.
        QCOMPARE(message,
                 QStringLiteral("База данных %1 занята другой программой дольше 0,3 с; попробуйте ещё раз.")
                     .arg(Quoted(QDir::toNativeSeparators(fixture.Options.File))));
        // After the other's rollback the book opens normally; its own count is 1 for an existing
        // book and 0 for a newly created one, since the other's insert was undone.
        QVERIFY(other.Run(QStringLiteral("ROLLBACK")));
        TBookDatabase database(fixture.Options);
        QCOMPARE(PartyCount(database), created ? 1 : 0);
    }

    // The disk fills up in the middle of a transaction: nothing of it stays, and the message says why.
    void DiskFull()
    {
        TTestDatabase fixture(TEngine::SQLite);
        TBookDatabase database(fixture.Options);
        InsertParty(database, QStringLiteral("7701000001"));
        QSqlQuery pages = database.Exec(QStringLiteral("PRAGMA page_count"));
        QVERIFY(pages.next());
        // max_page_count is set two pages above the current size, so the file can barely grow.
        database.Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt() + 2));
        // A hundred rows with 2000-character names cannot fit in two more pages, so an insert
        // partway through the transaction fails.
        const QString name = QString(2000, QLatin1Char('N'));
        const QString message = FailureOf([&] {
            database.Transaction([&] {
                for (int i = 0; i < 100; ++i)
                    InsertParty(database, QString::number(7702000000 + i), name);
            });
        });
        QCOMPARE(message, QStringLiteral("Нет места для базы данных %1: диск заполнен.")
                              .arg(Quoted(QDir::toNativeSeparators(fixture.Options.File))));
        // The whole transaction is undone: only the row inserted before it remains.
        QCOMPARE(PartyCount(database), 1);
    }

    // What a failed statement tells the user, and whether it was a unique key (the book retries then).
    void ExecMessages_data()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("unique");
        for (const TEngine engine : TestDatabase::Engines()) {
            // Reinserts every existing row of party, which duplicates the one row InsertParty
            // made.
            QTest::newRow(TestDatabase::RowName(engine, "unique key"))
                << engine
                << "INSERT INTO party (kind, name, name_key, inn, kpp, account, bank_name, bik, "
                   "corr_account, "
                   "updated_at) SELECT kind, name, name_key, inn, kpp, account, bank_name, bik, "
                   "corr_account, "
                   "updated_at FROM party"
                << "запись нарушает ограничение" << true;
            // Two identical rows in one statement clash on the primary key, which also counts as a
            // unique violation.
            QTest::newRow(TestDatabase::RowName(engine, "primary key"))
                << engine
                << "INSERT INTO order_number VALUES ('40702810900000000001', 2026, 1, '', ''), "
                   "('40702810900000000001', 2026, 1, '', '')"
                << "запись нарушает ограничение" << true;
            // A NULL in the first column breaks a not-null constraint, which is not a unique
            // violation.
            QTest::newRow(TestDatabase::RowName(engine, "not null"))
                << engine << "INSERT INTO order_number VALUES (NULL, 2026, 1, '', '')"
                << "запись нарушает ограничение" << false;
            // An empty cause is contained in every message, so this row checks only the prefix and
            // the quotes.
            QTest::newRow(TestDatabase::RowName(engine, "no such table"))
                << engine << "SELECT * FROM no_such_table"
                << "" << false;
        }
    }
    void ExecMessages()
    {
        QFETCH(TEngine, engine);
        QFETCH(QString, sql);
        QFETCH(QString, cause);
        QFETCH(bool, unique);
        SKIP_WITHOUT_POSTGRESQL(engine);
        TTestDatabase fixture(engine);
        TBookDatabase database(fixture.Options);
        InsertParty(database, QStringLiteral("7701000001"));
        const QString message = FailureOf([&] { database.Exec(sql); });
        QVERIFY2(
            message.startsWith(QStringLiteral("Ошибка базы данных %1: ").arg(Quoted(database.Description()))),
            qPrintable(message));
        QVERIFY2(message.contains(cause), qPrintable(message));
        // The engine's own words come quoted.
        QVERIFY2(message.contains(QStringLiteral("«")), qPrintable(message));
        // The flag is set only for the unique and primary key rows.
        QCOMPARE(database.LastWasUniqueViolation(), unique);
        // The next statement that works clears it.
        database.Exec(QStringLiteral("SELECT 1"));
        QVERIFY(!database.LastWasUniqueViolation());
    }

    // A failure inside an inner transaction can be caught and the outer one goes on; one in the outer one
    // undoes everything.
    void Transactions_data() { TestDatabase::AddEngineRows(); }
    void Transactions()
    {
        QFETCH(TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        TTestDatabase fixture(engine);
        TBookDatabase database(fixture.Options);
        InsertParty(database, QStringLiteral("7701000001"));
        // The inner Transaction fails on the duplicate inn and is caught inside the outer one; the
        // outer one then goes on and commits 7701000002 and 7701000003, so the count goes from 1
        // to 3.
        database.Transaction([&] {
            InsertParty(database, QStringLiteral("7701000002"));
            const QString clash = FailureOf(
                [&] { database.Transaction([&] { InsertParty(database, QStringLiteral("7701000001")); }); });
            QVERIFY2(database.LastWasUniqueViolation(), qPrintable(clash));
            InsertParty(database, QStringLiteral("7701000003"));
        });
        QCOMPARE(PartyCount(database), 3);

        // Here the inner transaction succeeds and the outer one then throws: both 7701000004 and
        // 7701000005 are undone, and the thrown message comes through unchanged.
        const QString message = FailureOf([&] {
            database.Transaction([&] {
                InsertParty(database, QStringLiteral("7701000004"));
                database.Transaction([&] { InsertParty(database, QStringLiteral("7701000005")); });
                throw Exception(QStringLiteral("отменено"));
            });
        });
        QCOMPARE(message, QStringLiteral("отменено"));
        QCOMPARE(PartyCount(database), 3);
    }

    // The server ends the program's session under it (restarted, or the network gone).
    void ConnectionLost()
    {
        SKIP_WITHOUT_POSTGRESQL(TEngine::PostgreSQL);
        TTestDatabase fixture(TEngine::PostgreSQL);
        TBookDatabase database(fixture.Options);
        // pg_terminate_backend ends every session on the fixture's database, including the book's
        // own.
        TTestDatabase::Maintain(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                               "datname = '%1'")
                                    .arg(fixture.Options.DatabaseName));
        // The next query must fail with the connection-lost wording after the quoted description.
        const QString message = FailureOf([&] { PartyCount(database); });
        QVERIFY2(message.startsWith(QStringLiteral("Ошибка базы данных %1: связь с сервером потеряна")
                                        .arg(Quoted(database.Description()))),
                 qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestBookDatabase)
#include "tst_tbookdatabase.moc"
