#pragma once

#include "platform/Exception.h"
#include "settings/Tdatabaseoptions.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

// One open connection to the book's database (one per thread; the connection name is unique per object).
// The same schema on both engines: SQLite (driver QSQLITE, one file per user, nothing to set up) and
// PostgreSQL (driver QPSQL, one database shared by an office). The program creates the schema itself and
// records its version in book_schema; a database of a newer version is refused and left as it is.
//
// Every failure throws Exception with a short Russian message that names the database (Description()) and the
// cause; what failed inside a transaction is rolled back, so nothing half-done stays.
class TBookDatabase
{
public:
    static constexpr int SchemaVersion = 1;

    // Where the default SQLite file lives: $XDG_DATA_HOME/Vexilo/book.sqlite (QStandardPaths).
    static QString DefaultFile();

    // Opens the database the options name, creating the SQLite file (and its folder) when missing, then
    // creates or migrates the schema in one transaction. password: for PostgreSQL when libpq's own ~/.pgpass
    // or PGPASSFILE has none (never stored by us). Throws TBookDatabase::TPasswordNeeded when the server asks
    // for a password that was not given (or was wrong), Exception otherwise: server unreachable, schema newer
    // than SchemaVersion (refused, nothing altered), disk full, file locked past the busy timeout.
    // A SQLite file that is not a database (SQLite finds it is not one, or finds it damaged on opening) is
    // set aside with TSetAside and a fresh one made; SetAsideFile() then names where the old one went, so
    // that the window can tell the user.
    explicit TBookDatabase(const TDatabaseOptions &options, const QString &password = QString(),
                           int busyTimeoutMs = 5000);
    ~TBookDatabase();
    TBookDatabase(const TBookDatabase &) = delete;
    TBookDatabase &operator=(const TBookDatabase &) = delete;

    class TPasswordNeeded : public Exception
    {
        using Exception::Exception;
    };

    TDatabaseOptions::TEngine Engine() const;
    QSqlDatabase Connection() const;
    QString SetAsideFile() const;
    // The name recorded as "by which user": the database user for PostgreSQL, the login name for SQLite.
    QString UserName() const;
    // A short description for messages and the window's title line: the file, or "user@host/db".
    QString Description() const;

    // Prepares and runs sql with the values bound in order (positional '?'); throws Exception with a message
    // that names what failed (locked, disk full, connection lost, constraint) on failure.
    QSqlQuery Exec(const QString &sql, const QVariantList &values = {});
    // Runs body in one transaction: commits, or rolls back and rethrows. Called inside another, it runs under
    // a savepoint, so that a failure inside (a unique key taken meanwhile) can be caught and the outer one
    // goes on. On SQLite the transaction takes the write lock at its start, so that writers wait their turn
    // (up to the busy timeout) rather than fail when one of them upgrades from reading.
    void Transaction(const std::function<void()> &body);
    // Whether the last failed statement broke a unique constraint (the engines report it differently).
    bool LastWasUniqueViolation() const;
    // The SQL of an auto-numbered key column, which the engines spell differently
    // ("INTEGER PRIMARY KEY" / "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY").
    QString IdColumn() const;

private:
    void OpenSqlite(const TDatabaseOptions &options);
    void OpenPostgreSql(const TDatabaseOptions &options, const QString &password);
    // 0: no schema yet.
    int StoredVersion();
    void CreateOrMigrate();
    // Runs a statement of the transaction frame (BEGIN, COMMIT, SAVEPOINT...) without binding.
    void Run(const QString &sql);
    [[noreturn]] void Fail(const QSqlError &error);
    void Close();

    TDatabaseOptions::TEngine FEngine;
    QString FConnectionName;
    QSqlDatabase FDatabase;
    QSqlQuery FFailedQuery;
    QString FSetAsideFile;
    QString FUserName;
    QString FDescription;
    int FBusyTimeoutMs;
    int FTransactionDepth = 0;
    bool FLastWasUniqueViolation = false;
};
