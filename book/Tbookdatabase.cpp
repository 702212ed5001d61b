#include "book/Tbookdatabase.h"

#include "platform/Tquote.h"
#include "platform/Tsetaside.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QStandardPaths>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

namespace {

QAtomicInteger<quint64> ConnectionCounter;

// SQLite's primary result codes (the driver may report extended ones; the low byte is the primary code).
enum : int
{
    SqliteCorrupt = 11,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoError = 10,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteConstraint = 19,
    SqliteNotADatabase = 26,
};
// Extended codes of a broken unique key and primary key.
constexpr int SqliteConstraintPrimaryKey = 1555;
constexpr int SqliteConstraintUnique = 2067;

// The schema of version 1, the same on both engines but for %ID, the auto-numbered key column, and %KEY, a
// search key column, which prefix searches read as a range of code points.
const char *const SchemaVersion1[] = {
    "CREATE TABLE book_schema (version INTEGER NOT NULL)",
    ("CREATE TABLE party (id %ID, kind TEXT NOT NULL, name TEXT NOT NULL, name_key %KEY,"
     " inn TEXT NOT NULL, kpp TEXT NOT NULL, account TEXT NOT NULL, bank_name TEXT NOT NULL,"
     " bik TEXT NOT NULL, corr_account TEXT NOT NULL, updated_at TEXT NOT NULL,"
     " UNIQUE (kind, inn, account, bik))"),
    "CREATE INDEX party_name ON party (kind, name_key)",
    "CREATE INDEX party_inn ON party (kind, inn)",
    "CREATE INDEX party_account ON party (kind, account)",
    ("CREATE TABLE journal (id %ID, recorded_at TEXT NOT NULL, action TEXT NOT NULL, user_name TEXT NOT NULL,"
     " number TEXT NOT NULL, order_date TEXT NOT NULL, amount BIGINT NOT NULL, payer_account TEXT NOT NULL,"
     " payee_name TEXT NOT NULL, payee_key %KEY, payee_inn TEXT NOT NULL,"
     " payee_account TEXT NOT NULL, fields TEXT NOT NULL)"),
    "CREATE INDEX journal_date ON journal (order_date, id)",
    "CREATE INDEX journal_payee ON journal (payee_key, order_date, id)",
    "CREATE INDEX journal_inn ON journal (payee_inn, order_date, id)",
    "CREATE INDEX journal_amount ON journal (amount, order_date, id)",
    "CREATE INDEX journal_number ON journal (number, order_date, id)",
    "CREATE INDEX journal_recorded ON journal (recorded_at)",
    ("CREATE TABLE order_number (payer_account TEXT NOT NULL, year INTEGER NOT NULL, number BIGINT NOT NULL,"
     " taken_at TEXT NOT NULL, taken_by TEXT NOT NULL, PRIMARY KEY (payer_account, year, number))"),
};

// What the engines do differently, in one place.
struct TDialect
{
    const char *Driver;
    const char *IdColumn;
    // A server's collation of the language would put "ООО Р" and "ООО-Р" side by side and break the ranges.
    const char *KeyColumn;
    // Starts a transaction that writes.
    const char *Begin;
    // Run first in the transaction that creates or migrates the schema, so that two programs starting at once
    // do not both create it (SQLite's BEGIN IMMEDIATE already does).
    const char *SchemaLock;
};

const TDialect SqliteDialect{"QSQLITE", "INTEGER PRIMARY KEY", "TEXT NOT NULL", "BEGIN IMMEDIATE", nullptr};
const TDialect PostgreSqlDialect{"QPSQL", "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY",
                                 "TEXT COLLATE \"C\" NOT NULL", "BEGIN",
                                 "SELECT pg_advisory_xact_lock(1448624715)" /* "VXBK" */};

const TDialect &DialectOf(TDatabaseOptions::TEngine engine)
{
    return engine == TDatabaseOptions::TEngine::PostgreSQL ? PostgreSqlDialect : SqliteDialect;
}

QString DriverPackage(TDatabaseOptions::TEngine engine)
{
    return engine == TDatabaseOptions::TEngine::PostgreSQL ? QStringLiteral("libqt6sql6-psql")
                                                           : QStringLiteral("libqt6sql6-sqlite");
}

QString LoginName()
{
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    for (const char *name : {"USER", "LOGNAME"})
        if (const QString value = qEnvironmentVariable(name); !value.isEmpty())
            return value;
    return QString::number(geteuid());
}

int SqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

// The engine's own words, quoted whole enough to keep the cause, which libpq puts after a long socket path.
QString DriverText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return Quoted(text, 300);
}

// libpq says so in the client's language, the server in its own; these are the English and Russian texts.
bool AsksForPassword(const QString &text)
{
    static const char *const Fragments[] = {
        "no password supplied",
        "password authentication failed",
        "пароль не указан",
        "(по паролю)",
    };
    for (const char *fragment : Fragments)
        if (text.contains(QString::fromUtf8(fragment), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString TBookDatabase::DefaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vexilo/book.sqlite");
}

TBookDatabase::TBookDatabase(const TDatabaseOptions &options, const QString &password, int busyTimeoutMs)
    : FEngine(options.Engine),
      FConnectionName(QStringLiteral("vexilo-book-%1").arg(ConnectionCounter.fetchAndAddRelaxed(1))),
      FBusyTimeoutMs(busyTimeoutMs)
{
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(DialectOf(FEngine).Driver)))
        throw Exception(QStringLiteral("Нет драйвера базы данных %1: установите пакет %2.")
                            .arg(QString::fromLatin1(DialectOf(FEngine).Driver), DriverPackage(FEngine)));
    try {
        if (FEngine == TDatabaseOptions::TEngine::PostgreSQL)
            OpenPostgreSql(options, password);
        else
            OpenSqlite(options);
        CreateOrMigrate();
    } catch (...) {
        Close();
        throw;
    }
}

TBookDatabase::~TBookDatabase()
{
    Close();
}

void TBookDatabase::Close()
{
    FFailedQuery = QSqlQuery();
    if (FDatabase.isValid())
        FDatabase.close();
    FDatabase = QSqlDatabase();
    if (QSqlDatabase::contains(FConnectionName))
        QSqlDatabase::removeDatabase(FConnectionName);
}

void TBookDatabase::OpenSqlite(const TDatabaseOptions &options)
{
    const QString file = QFileInfo(options.File.isEmpty() ? DefaultFile() : options.File).absoluteFilePath();
    FDescription = QDir::toNativeSeparators(file);
    FUserName = LoginName();
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Не удалось создать папку базы данных %1.").arg(Quoted(folder)));

    const auto open = [&] {
        FDatabase = QSqlDatabase::addDatabase(QString::fromLatin1(SqliteDialect.Driver), FConnectionName);
        FDatabase.setDatabaseName(file);
        FDatabase.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(FBusyTimeoutMs));
        if (!FDatabase.open())
            throw Exception(QStringLiteral("Не удалось открыть базу данных %1: %2.")
                                .arg(Quoted(FDescription), DriverText(FDatabase.lastError())));
    };
    open();
    // SQLite reads the file only at the first statement: that is where a file of something else shows.
    QSqlQuery probe(FDatabase);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const int code = SqliteCode(probe.lastError()) & 0xff;
        if (code != SqliteNotADatabase && code != SqliteCorrupt)
            Fail(probe.lastError());
        probe = QSqlQuery();
        Close();
        QString aside;
        if (!TSetAside::Move(file, &aside))
            throw Exception(QStringLiteral("База данных %1 повреждена, и её не удалось переименовать в %2.")
                                .arg(Quoted(FDescription), Quoted(QDir::toNativeSeparators(aside))));
        // The journal files beside it belong to the broken file, not to the fresh one.
        for (const QString &suffix :
             {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            if (QFileInfo::exists(file + suffix))
                QFile::rename(file + suffix, aside + suffix);
        FSetAsideFile = aside;
        open();
    }
    probe = QSqlQuery();
    Run(QStringLiteral("PRAGMA foreign_keys = ON"));
    Run(QStringLiteral("PRAGMA busy_timeout = %1").arg(FBusyTimeoutMs));
    // Readers never wait for the writer, and the writer not for them.
    Run(QStringLiteral("PRAGMA journal_mode = WAL"));
}

void TBookDatabase::OpenPostgreSql(const TDatabaseOptions &options, const QString &password)
{
    FDatabase = QSqlDatabase::addDatabase(QString::fromLatin1(PostgreSqlDialect.Driver), FConnectionName);
    FDatabase.setHostName(options.Host);
    FDatabase.setPort(options.Port);
    FDatabase.setDatabaseName(options.DatabaseName);
    FDatabase.setUserName(options.UserName);
    if (!password.isEmpty())
        FDatabase.setPassword(password);
    FDatabase.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=Vexilo"));
    const QString host = options.Host.isEmpty() ? QStringLiteral("localhost") : options.Host;
    FDescription = QStringLiteral("%1@%2%3/%4")
                       .arg(options.UserName, host,
                            options.Port == 5432 ? QString() : QStringLiteral(":%1").arg(options.Port),
                            options.DatabaseName);
    if (!FDatabase.open()) {
        const QString text = DriverText(FDatabase.lastError());
        if (AsksForPassword(text))
            throw TPasswordNeeded(
                password.isEmpty()
                    ? QStringLiteral("База данных %1 просит пароль.").arg(Quoted(FDescription))
                    : QStringLiteral("Пароль к базе данных %1 не подошёл.").arg(Quoted(FDescription)));
        throw Exception(QStringLiteral("Нет связи с базой данных %1: %2.").arg(Quoted(FDescription), text));
    }
    // The login, not the role an office may have its accountants work as (ALTER ROLE ... SET role), so that
    // the journal tells them apart.
    QSqlQuery user = Exec(QStringLiteral("SELECT session_user"));
    FUserName = user.next() ? user.value(0).toString() : options.UserName;
    if (options.UserName.isEmpty())
        FDescription = QStringLiteral("%1@%2").arg(FUserName, FDescription.mid(1));
}

int TBookDatabase::StoredVersion()
{
    if (!FDatabase.tables().contains(QStringLiteral("book_schema")))
        return 0;
    QSqlQuery query = Exec(QStringLiteral("SELECT max(version) FROM book_schema"));
    if (!query.next() || query.isNull(0))
        throw Exception(
            QStringLiteral("База данных %1 не похожа на книгу получателей: в ней нет номера версии.")
                .arg(Quoted(FDescription)));
    return query.value(0).toInt();
}

void TBookDatabase::CreateOrMigrate()
{
    const auto refuseNewer = [this](int version) {
        if (version > SchemaVersion)
            throw Exception(QStringLiteral("База данных %1 создана более новой версией программы (версия %2, "
                                           "эта программа знает версию %3); она оставлена как есть.")
                                .arg(Quoted(FDescription))
                                .arg(version)
                                .arg(SchemaVersion));
    };
    // A look first, without the write lock: a book in use by others opens without waiting for them.
    int version = StoredVersion();
    refuseNewer(version);
    if (version == SchemaVersion)
        return;
    Transaction([&] {
        if (const char *lock = DialectOf(FEngine).SchemaLock)
            Exec(QString::fromLatin1(lock));
        version = StoredVersion();
        refuseNewer(version);
        if (version == 0) {
            for (const char *statement : SchemaVersion1)
                Exec(QString::fromLatin1(statement)
                         .replace(QLatin1String("%ID"), IdColumn())
                         .replace(QLatin1String("%KEY"), QLatin1String(DialectOf(FEngine).KeyColumn)));
            Exec(QStringLiteral("INSERT INTO book_schema (version) VALUES (?)"), {1});
            version = 1;
        }
        // Later versions migrate here, one step at a time, each ending with its UPDATE of book_schema.
    });
}

TDatabaseOptions::TEngine TBookDatabase::Engine() const
{
    return FEngine;
}

QSqlDatabase TBookDatabase::Connection() const
{
    return FDatabase;
}

QString TBookDatabase::SetAsideFile() const
{
    return FSetAsideFile;
}

QString TBookDatabase::UserName() const
{
    return FUserName;
}

QString TBookDatabase::Description() const
{
    return FDescription;
}

QString TBookDatabase::IdColumn() const
{
    return QString::fromLatin1(DialectOf(FEngine).IdColumn);
}

bool TBookDatabase::LastWasUniqueViolation() const
{
    return FLastWasUniqueViolation;
}

QSqlQuery TBookDatabase::Exec(const QString &sql, const QVariantList &values)
{
    FLastWasUniqueViolation = false;
    FFailedQuery = QSqlQuery();
    QSqlQuery query(FDatabase);
    query.setForwardOnly(true);
    // PostgreSQL prepares only queries and changes of rows, not a CREATE or a SET: without values, nothing is
    // bound and nothing needs preparing.
    if (values.isEmpty()) {
        if (!query.exec(sql))
            Fail(query.lastError());
        return query;
    }
    // PostgreSQL cannot free a prepared statement inside a failed transaction: the failed one is kept until
    // the transaction is rolled back.
    if (!query.prepare(sql)) {
        const QSqlError error = query.lastError();
        FFailedQuery = std::move(query);
        Fail(error);
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        FFailedQuery = std::move(query);
        Fail(error);
    }
    return query;
}

void TBookDatabase::Run(const QString &sql)
{
    FLastWasUniqueViolation = false;
    QSqlQuery query(FDatabase);
    if (!query.exec(sql))
        Fail(query.lastError());
}

void TBookDatabase::Transaction(const std::function<void()> &body)
{
    const int depth = FTransactionDepth;
    const QString savepoint = QStringLiteral("book_%1").arg(depth);
    Run(depth == 0 ? QString::fromLatin1(DialectOf(FEngine).Begin)
                   : QStringLiteral("SAVEPOINT ") + savepoint);
    ++FTransactionDepth;
    try {
        body();
    } catch (...) {
        FTransactionDepth = depth;
        // The failure that brought us here is the one to report; one of the rollback (the connection gone) is
        // not.
        const bool unique = FLastWasUniqueViolation;
        QSqlQuery rollback(FDatabase);
        if (depth == 0) {
            rollback.exec(QStringLiteral("ROLLBACK"));
        } else {
            rollback.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
            rollback.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        }
        FFailedQuery = QSqlQuery();
        FLastWasUniqueViolation = unique;
        throw;
    }
    FTransactionDepth = depth;
    if (depth > 0) {
        Run(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return;
    }
    QSqlQuery commit(FDatabase);
    if (!commit.exec(QStringLiteral("COMMIT"))) {
        const QSqlError error = commit.lastError();
        QSqlQuery(FDatabase).exec(QStringLiteral("ROLLBACK"));
        Fail(error);
    }
}

void TBookDatabase::Fail(const QSqlError &error)
{
    const QString text = DriverText(error);
    const QString where = Quoted(FDescription);
    QString cause;
    if (FEngine == TDatabaseOptions::TEngine::SQLite) {
        const int extended = SqliteCode(error);
        switch (extended & 0xff) {
        case SqliteBusy:
        case SqliteLocked:
            throw Exception(
                QStringLiteral("База данных %1 занята другой программой дольше %2 с; попробуйте ещё раз.")
                    .arg(where, QLocale(QLocale::Russian).toString(FBusyTimeoutMs / 1000.0)));
        case SqliteFull:
            throw Exception(QStringLiteral("Нет места для базы данных %1: диск заполнен.").arg(where));
        case SqliteReadOnly:
        case SqliteCantOpen:
        case SqliteIoError:
            cause = QStringLiteral("файл недоступен для записи");
            break;
        case SqliteCorrupt:
        case SqliteNotADatabase:
            cause = QStringLiteral("файл повреждён");
            break;
        case SqliteConstraint:
            FLastWasUniqueViolation = extended == SqliteConstraintUnique ||
                                      extended == SqliteConstraintPrimaryKey ||
                                      text.contains(QLatin1String("UNIQUE constraint failed"));
            cause = QStringLiteral("запись нарушает ограничение");
            break;
        default:
            break;
        }
    } else {
        const QString state = error.nativeErrorCode();
        if (state == QLatin1String("23505")) {
            FLastWasUniqueViolation = true;
            cause = QStringLiteral("запись нарушает ограничение");
        } else if (state.startsWith(QLatin1String("23"))) {
            cause = QStringLiteral("запись нарушает ограничение");
        } else if (state == QLatin1String("53100")) {
            throw Exception(
                QStringLiteral("Нет места для базы данных %1: диск сервера заполнен.").arg(where));
        } else if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
                   state == QLatin1String("40001")) {
            throw Exception(
                QStringLiteral("База данных %1 занята другой программой; попробуйте ещё раз.").arg(where));
        } else if (state.isEmpty() || state.startsWith(QLatin1String("08")) ||
                   state.startsWith(QLatin1String("57P"))) {
            cause = QStringLiteral("связь с сервером потеряна");
        } else if (state.startsWith(QLatin1String("42501"))) {
            cause = QStringLiteral("нет прав");
        }
    }
    if (cause.isEmpty())
        throw Exception(QStringLiteral("Ошибка базы данных %1: %2.").arg(where, text));
    throw Exception(QStringLiteral("Ошибка базы данных %1: %2 (%3).").arg(where, cause, text));
}
