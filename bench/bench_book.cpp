// The journal of orders at the scale of an office's years: 1,000,000 orders over three years (2,000 payees,
// ten payer's accounts), then the list of a month (its first page and the fiftieth), the searches by payee
// name prefix, by INN, by amount and by number, and the taking of an order number. SQLite in a temporary
// folder (or in VEXILO_BENCH_DIR, kept for a look at the query plans), and PostgreSQL when VEXILO_PGHOST
// names a running server (scripts/pgcluster start DIR): a database of its own there, dropped at the end. The
// fill's time goes to standard error; it is one transaction of multi-row inserts.
#include "book/Tbookdatabase.h"
#include "book/Torderjournal.h"
#include "book/Tordernumbers.h"
#include "book/Tpayeebook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// VEXILO_BENCH_ORDERS gives a smaller journal for a quick look.
const int OrderCount = qEnvironmentVariableIsSet("VEXILO_BENCH_ORDERS")
                           ? qEnvironmentVariableIntValue("VEXILO_BENCH_ORDERS")
                           : 1000000;
constexpr int PayeeCount = 2000;
constexpr int AccountCount = 10;
constexpr int RowsPerInsert = 100;
const QDate FirstDate(2022, 1, 1);
constexpr int Days = 1096;

QString PayerAccount(int account)
{
    return QStringLiteral("407028109000000000%1").arg(account, 2, 10, QLatin1Char('0'));
}

QString PayeeName(int payee)
{
    static const char *const forms[] = {"ООО", "АО", "ИП", "ПАО", "ЗАО"};
    return QStringLiteral("%1 Поставщик %2")
        .arg(QString::fromUtf8(forms[payee % 5]))
        .arg(payee, 4, 10, QLatin1Char('0'));
}

QString PayeeInn(int payee)
{
    return QString::number(7700000000LL + payee);
}

// Order i: its date rises with i, as a journal is written; payee and amount are scattered.
struct TGenerated
{
    QDate Date;
    int Payee;
    qint64 Amount;
    int Account;
};

TGenerated Generated(int index)
{
    const quint32 hash = quint32(index) * 2654435761u;
    return {FirstDate.addDays(qint64(index) * Days / OrderCount), int(hash % PayeeCount),
            qint64((hash >> 7) % 100000 + 1) * 100, index % AccountCount};
}

class TBench
{
public:
    explicit TBench(TDatabaseOptions::TEngine engine) : FEngine(engine)
    {
        TDatabaseOptions options;
        options.Engine = engine;
        if (engine == TDatabaseOptions::TEngine::SQLite) {
            const QString kept = qEnvironmentVariable("VEXILO_BENCH_DIR");
            options.File = (kept.isEmpty() ? FFolder.path() : kept) + QStringLiteral("/bench.sqlite");
            FReused = !kept.isEmpty() && qEnvironmentVariableIsSet("VEXILO_BENCH_REUSE") &&
                      QFile::exists(options.File);
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                if (!FReused)
                    QFile::remove(options.File + suffix);
        } else {
            options.Host = qEnvironmentVariable("VEXILO_PGHOST");
            options.UserName = QStringLiteral("vexilo");
            options.DatabaseName = qEnvironmentVariable("VEXILO_BENCH_PGDATABASE");
            FReused = !options.DatabaseName.isEmpty();
            if (!FReused) {
                options.DatabaseName =
                    QStringLiteral("vexilo_bench_%1").arg(QCoreApplication::applicationPid());
                Maintain(QStringLiteral("CREATE DATABASE %1").arg(options.DatabaseName));
                FDropped = options.DatabaseName;
            }
        }
        FDatabase = std::make_unique<TBookDatabase>(options);
        if (!FReused)
            Fill();
    }

    ~TBench()
    {
        FDatabase.reset();
        if (!FDropped.isEmpty())
            Maintain(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FDropped));
    }

    TBookDatabase &Database() { return *FDatabase; }

private:
    static void Maintain(const QString &sql)
    {
        {
            QSqlDatabase database =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("maintenance"));
            database.setHostName(qEnvironmentVariable("VEXILO_PGHOST"));
            database.setUserName(QStringLiteral("vexilo"));
            database.setDatabaseName(QStringLiteral("postgres"));
            QSqlQuery query(database);
            if (!database.open() || !query.exec(sql))
                qFatal("%s: %s %s", qPrintable(sql), qPrintable(database.lastError().text()),
                       qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("maintenance"));
    }

    void Fill()
    {
        QElapsedTimer timer;
        timer.start();
        std::array<QString, 24> sample{"",
                                       "",
                                       "электронно",
                                       "",
                                       "7707083893",
                                       "",
                                       "",
                                       "ООО \"Ромашка\"",
                                       "044525225",
                                       "30101810400000000225",
                                       "ПАО Сбербанк г. Москва",
                                       "044525974",
                                       "30101810145250000974",
                                       "АО \"Тинькофф Банк\" г. Москва",
                                       "",
                                       "",
                                       "01",
                                       "  .  .    ",
                                       "",
                                       "5",
                                       "",
                                       "",
                                       "",
                                       "Оплата по договору поставки\r\nв т.ч. НДС 20%"};
        const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        QStringList rows;
        for (int index = 0; index < RowsPerInsert; ++index)
            rows << row;
        const QString insertJournal =
            QStringLiteral(
                "INSERT INTO journal (recorded_at, action, user_name, number, order_date, amount, "
                "payer_account, payee_name, payee_key, payee_inn, payee_account, fields) VALUES ") +
            rows.join(',');
        rows.clear();
        for (int index = 0; index < RowsPerInsert; ++index)
            rows << QStringLiteral("(?, ?, ?, ?, ?)");
        const QString insertNumbers =
            QStringLiteral(
                "INSERT INTO order_number (payer_account, year, number, taken_at, taken_by) VALUES ") +
            rows.join(',');
        std::array<std::array<int, 4>, AccountCount> numbers{}; // per account, per year
        // Prepared once: SQLite's parse of a statement grows with the square of its placeholders.
        QSqlQuery journalQuery(FDatabase->Connection());
        QSqlQuery numbersQuery(FDatabase->Connection());
        if (!journalQuery.prepare(insertJournal) || !numbersQuery.prepare(insertNumbers))
            qFatal("%s", qPrintable(journalQuery.lastError().text() + numbersQuery.lastError().text()));
        FDatabase->Transaction([&] {
            int journalAt = 0, takenAt = 0;
            for (int index = 0; index < OrderCount; ++index) {
                const TGenerated order = Generated(index);
                const int year = order.Date.year() - FirstDate.year();
                const int number = ++numbers[size_t(order.Account)][size_t(year)];
                const QString recorded =
                    order.Date.startOfDay(Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
                QJsonArray fields;
                for (size_t field = 0; field < 34; ++field) {
                    QString text = field < sample.size() ? sample[field] : QString();
                    switch (field) {
                    case 0:
                        text = QString::number(number);
                        break;
                    case 1:
                        text = order.Date.toString(QStringLiteral("dd.MM.yyyy"));
                        break;
                    case 5:
                        text = QStringLiteral("%1-00").arg(order.Amount / 100);
                        break;
                    case 6:
                        text = PayerAccount(order.Account);
                        break;
                    case 14:
                        text = PayeeInn(order.Payee);
                        break;
                    case 15:
                        text = QStringLiteral("40702810%1").arg(order.Payee, 12, 10, QLatin1Char('0'));
                        break;
                    case 20:
                        text = PayeeName(order.Payee);
                        break;
                    }
                    fields.append(text);
                }
                for (const QVariant &value :
                     {QVariant(recorded), QVariant(QStringLiteral("print")),
                      QVariant(QStringLiteral("bench")), QVariant(QString::number(number)),
                      QVariant(order.Date.toString(Qt::ISODate)), QVariant(order.Amount),
                      QVariant(PayerAccount(order.Account)), QVariant(PayeeName(order.Payee)),
                      QVariant(TPayeeBook::NameKey(PayeeName(order.Payee))), QVariant(PayeeInn(order.Payee)),
                      QVariant(fields[15].toString()),
                      QVariant(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)))})
                    journalQuery.bindValue(journalAt++, value);
                for (const QVariant &value :
                     {QVariant(PayerAccount(order.Account)), QVariant(order.Date.year()), QVariant(number),
                      QVariant(recorded), QVariant(QStringLiteral("bench"))})
                    numbersQuery.bindValue(takenAt++, value);
                if ((index + 1) % RowsPerInsert == 0) {
                    if (!journalQuery.exec() || !numbersQuery.exec())
                        qFatal("%s",
                               qPrintable(journalQuery.lastError().text() + numbersQuery.lastError().text()));
                    journalAt = takenAt = 0;
                }
            }
        });
        const qint64 filled = timer.elapsed();
        // PostgreSQL's autovacuum analyzes a table this size soon after; the program never analyzes SQLite.
        if (FEngine == TDatabaseOptions::TEngine::PostgreSQL)
            FDatabase->Exec(QStringLiteral("ANALYZE"));
        std::fprintf(stderr, "%s: %d orders filled in %.1f s (analyzed after %.1f s)\n",
                     FEngine == TDatabaseOptions::TEngine::SQLite ? "sqlite" : "postgresql", OrderCount,
                     double(filled) / 1000, double(timer.elapsed()) / 1000);
    }

    TDatabaseOptions::TEngine FEngine;
    QTemporaryDir FFolder;
    QString FDropped;
    bool FReused = false;
    std::unique_ptr<TBookDatabase> FDatabase;
};

std::unique_ptr<TBench> Benches[2];

TBench &Bench(TDatabaseOptions::TEngine engine)
{
    std::unique_ptr<TBench> &bench = Benches[engine == TDatabaseOptions::TEngine::SQLite ? 0 : 1];
    if (!bench)
        bench = std::make_unique<TBench>(engine);
    return *bench;
}

void List(benchmark::State &state, TDatabaseOptions::TEngine engine, const TJournalFilter &filter,
          int skipPages)
{
    TOrderJournal journal(Bench(engine).Database());
    std::optional<TJournalCursor> cursor;
    for (int page = 0; page < skipPages; ++page) {
        const QList<TJournalEntry> entries = journal.List(filter, cursor);
        if (entries.isEmpty()) {
            state.SkipWithError("the filter found too few pages");
            return;
        }
        cursor = TOrderJournal::CursorAfter(entries.back());
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<TJournalEntry> entries = journal.List(filter, cursor);
        // Not DoNotOptimize(rows): Debian's Google Benchmark 1.7.1 with GCC garbles a small value it is given.
        benchmark::DoNotOptimize(entries);
        rows = entries.size();
    }
    if (rows == 0)
        state.SkipWithError("the filter found nothing");
    state.counters["rows"] = double(rows);
}

void Take(benchmark::State &state, TDatabaseOptions::TEngine engine)
{
    TOrderNumbers numbers(Bench(engine).Database());
    for (auto _ : state)
        benchmark::DoNotOptimize(numbers.Take(PayerAccount(3), 2024));
}

void Register(TDatabaseOptions::TEngine engine)
{
    const QString name = engine == TDatabaseOptions::TEngine::SQLite ? QStringLiteral("sqlite/")
                                                                     : QStringLiteral("postgresql/");
    const auto add = [&](const char *what, const TJournalFilter &filter, int skipPages = 0) {
        benchmark::RegisterBenchmark(
            (name + QString::fromLatin1(what)).toUtf8().constData(),
            [engine, filter, skipPages](benchmark::State &state) { List(state, engine, filter, skipPages); })
            ->Unit(benchmark::kMillisecond);
    };
    TJournalFilter month;
    month.From = QDate(2023, 6, 1);
    month.To = QDate(2023, 6, 30);
    add("month first page", month);
    add("month page 50", month, 49);
    TJournalFilter all;
    add("everything page 50", all, 49);
    TJournalFilter payee;
    payee.Payee = QStringLiteral("ооо поставщик 0040");
    add("payee name prefix (one payee)", payee);
    payee.Payee = QStringLiteral("ооо поставщик 00");
    add("payee name prefix (20 payees)", payee);
    payee.Payee = QStringLiteral("ООО");
    add("payee name prefix (a fifth of all)", payee);
    TJournalFilter inn;
    inn.Payee = PayeeInn(42);
    add("payee INN", inn);
    TJournalFilter amount;
    amount.Amount = Generated(500000).Amount;
    add("amount", amount);
    TJournalFilter number;
    number.Number = QStringLiteral("1234");
    add("number", number);
    TJournalFilter combined = month;
    combined.Payee = QStringLiteral("ооо поставщик 0040");
    add("month and payee", combined);
    benchmark::RegisterBenchmark((name + QStringLiteral("take a number")).toUtf8().constData(),
                                 [engine](benchmark::State &state) { Take(state, engine); })
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Register(TDatabaseOptions::TEngine::SQLite);
    if (!qEnvironmentVariableIsEmpty("VEXILO_PGHOST"))
        Register(TDatabaseOptions::TEngine::PostgreSQL);
    else
        std::fprintf(stderr, "postgresql: not measured, VEXILO_PGHOST names no server\n");
    // Filled before any is timed: a fill of minutes inside the first benchmark's call upset the runner, whose
    // later runs then read no rows.
    const QByteArray filter = qgetenv("VEXILO_BENCH_ENGINE");
    if (filter.isEmpty() || filter == "sqlite")
        Bench(TDatabaseOptions::TEngine::SQLite);
    if ((filter.isEmpty() || filter == "postgresql") && !qEnvironmentVariableIsEmpty("VEXILO_PGHOST"))
        Bench(TDatabaseOptions::TEngine::PostgreSQL);
    benchmark::RunSpecifiedBenchmarks();
    Benches[0].reset();
    Benches[1].reset();
    benchmark::Shutdown();
    return 0;
}
