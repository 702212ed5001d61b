/*
 * Tests order numbering on each engine row. It covers the 1, 2, 3 sequence per payer's account and
 * year, Register for numbers typed by hand, the refusal of bad input, and a race between two child
 * processes. One executable plays both roles: main sends a run whose first argument is --take to
 * Taker, and any other run goes to the QTest suite. Each test builds a TNumbers, whose members
 * come up in order: a fresh fixture database, a TBookDatabase opened on its options, then
 * TOrderNumbers over it. The race test passes the fixture's options on the command line, so both
 * children open the very database the parent made.
 */
#include "book/Tbookdatabase.h"
#include "book/Tordernumbers.h"
#include "tests/support/Testdatabase.h"

#include <QProcess>
#include <QSet>
#include <QTextStream>
#include <cstring>
#include <memory>

// Order numbers on both engines: 1, 2, 3 per payer's account and year, past the numbers typed by hand, and
// two processes taking numbers at once that get every number once.
namespace {

// The parent tests and the child takers share this account, so the parent's final Take in
// TwoProcesses continues the same sequence the children used.
const QString Account = QStringLiteral("40702810900000000001");
// When this is the first argument, main runs Taker. TwoProcesses puts it first in each child's
// arguments.
const char *TakerArgument = "--take";

// A process of the race: opens the database the arguments name, says "ready", waits for a line on its input
// (so that both start together), takes count numbers and writes each on a line. Exit code 0 when all were
// taken.
int Taker(int argc, char **argv)
{
    // Taker expects argv[0] as the program, then --take, the engine name, file, host, database
    // name, user name, year and count. That makes nine in all, and any other count exits with 2.
    if (argc != 9)
        return 2;
    QCoreApplication application(argc, argv);
    TDatabaseOptions options;
    // Only the exact text postgresql selects PostgreSQL. Any other text falls back to SQLite.
    options.Engine = QByteArray(argv[2]) == "postgresql" ? TDatabaseOptions::TEngine::PostgreSQL
                                                         : TDatabaseOptions::TEngine::SQLite;
    options.File = QString::fromLocal8Bit(argv[3]);
    options.Host = QString::fromLocal8Bit(argv[4]);
    options.DatabaseName = QString::fromLocal8Bit(argv[5]);
    options.UserName = QString::fromLocal8Bit(argv[6]);
    // atoi gives 0 for text that is not a number, and Take refuses year 0, so that case ends in
    // the exception path with exit code 1.
    const int year = std::atoi(argv[7]);
    const int count = std::atoi(argv[8]);
    QTextStream out(stdout);
    try {
        TBookDatabase database(options, QString(), 30000);
        TOrderNumbers numbers(database);
        // endl flushes "ready" at once, so the parent's canReadLine sees it while the child is
        // blocked on stdin below.
        out << "ready" << Qt::endl;
        QTextStream in(stdin);
        // The content of the line is ignored. Reading it only holds this process back until the
        // parent has seen both children ready.
        in.readLine();
        // Each number ends with '\n', so with a count of 300 the output ends in a newline, and the
        // parent's split yields 301 parts.
        for (int index = 0; index < count; ++index)
            out << numbers.Take(Account, year) << '\n';
    } catch (const Exception &error) {
        // The message goes to stderr, which the parent shows through QVERIFY2 when the exit code
        // is not 0.
        QTextStream(stderr) << error.Message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

class TestOrderNumbers : public QObject
{
    Q_OBJECT

    struct TNumbers
    {
        // Members are built in declaration order: the fixture first so that its Options exist,
        // then the database on those options, then the numbers over the database. They are
        // destroyed in reverse order.
        explicit TNumbers(TDatabaseOptions::TEngine engine)
            : Fixture(engine), Database(Fixture.Options), Numbers(Database)
        {
        }
        TTestDatabase Fixture;
        TBookDatabase Database;
        TOrderNumbers Numbers;
    };

    // Open reads the engine column of the current data row, so only a test whose _data adds that
    // column may call it.
    static std::unique_ptr<TNumbers> Open()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        return std::make_unique<TNumbers>(engine);
    }

private slots:
    void Sequence_data() { TestDatabase::AddEngineRows(); }
    void Sequence()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        const QString other = QStringLiteral("40702810900000000002");
        QCOMPARE(book->Numbers.Take(Account, 2024), 1);
        QCOMPARE(book->Numbers.Take(Account, 2024), 2);
        QCOMPARE(book->Numbers.Take(other, 2024), 1);
        QCOMPARE(book->Numbers.Take(Account, 2025), 1);
        // An account with blanks around it continues the Account sequence at 3 rather than
        // starting a new one at 1, so Take trims the account before keying on it.
        QCOMPARE(book->Numbers.Take(QStringLiteral(" %1 ").arg(Account), 2024), 3);
        QCOMPARE(book->Numbers.Take(other, 2024), 2);
        QCOMPARE(book->Numbers.Take(Account, 2025), 2);
        // The row for number 3 must record the database user as taken_by, and a taken_at that
        // parses as an ISO date with milliseconds.
        QSqlQuery query = book->Database.Exec(
            QStringLiteral("SELECT taken_by, taken_at FROM order_number WHERE payer_account = ? AND year = ? "
                           "AND number = ?"),
            {Account, 2024, 3});
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), book->Database.UserName());
        QVERIFY(QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs).isValid());
    }

    // Numbers typed by hand: Take goes past the highest; one registered twice is no error; a gap below is
    // left.
    void Register_data() { TestDatabase::AddEngineRows(); }
    void Register()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        QCOMPARE(book->Numbers.Take(Account, 2024), 1);
        // Registering 10 twice raises no error. Registering 5 afterwards leaves the highest at 10,
        // so the next Take gives 11 and the numbers 2 to 9 stay free.
        book->Numbers.Register(Account, 2024, 10);
        book->Numbers.Register(Account, 2024, 10);
        book->Numbers.Register(Account, 2024, 5);
        QCOMPARE(book->Numbers.Take(Account, 2024), 11);
        // Registering a number Take already gave is accepted, and the next Take still moves past
        // it to 12.
        book->Numbers.Register(Account, 2024, 11);
        QCOMPARE(book->Numbers.Take(Account, 2024), 12);
        // Year 2023 is its own sequence: after 500 is registered, Take gives 501 there, while 2024
        // goes on at 13.
        book->Numbers.Register(Account, 2023, 500);
        QCOMPARE(book->Numbers.Take(Account, 2023), 501);
        QCOMPARE(book->Numbers.Take(Account, 2024), 13);
    }

    void Refused_data()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("message");
        for (const TDatabaseOptions::TEngine engine : TestDatabase::Engines()) {
            QTest::newRow(TestDatabase::RowName(engine, "no account"))
                << engine << "  " << 2024 << "Не указан счет";
            QTest::newRow(TestDatabase::RowName(engine, "year 0")) << engine << Account << 0 << "Год 0";
            QTest::newRow(TestDatabase::RowName(engine, "year 10000"))
                << engine << Account << 10000 << "Год 10000";
        }
    }

    void Refused()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        QFETCH(QString, account);
        QFETCH(int, year);
        QFETCH(QString, message);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        // Take and Register must both refuse the same input with the same message.
        for (const bool take : {true, false}) {
            try {
                if (take)
                    book->Numbers.Take(account, year);
                else
                    book->Numbers.Register(account, year, 1);
                QFAIL("no exception");
            } catch (const Exception &error) {
                QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
            }
        }
        // No refused call may leave a row behind.
        QSqlQuery query = book->Database.Exec(QStringLiteral("SELECT COUNT(*) FROM order_number"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }

    // Two processes on one database take numbers at once: every number from 1 to the total comes out once.
    void TwoProcesses_data() { TestDatabase::AddEngineRows(); }
    void TwoProcesses()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        // The schema is made by this process, so that the takers only take.
        const int each = 300;
        const TDatabaseOptions &options = book->Fixture.Options;
        // These fill argv[1] to argv[8] in the layout Taker checks, with argv[0] being the program
        // itself.
        const QStringList arguments{QString::fromLatin1(TakerArgument),
                                    QString::fromLatin1(TestDatabase::RowName(engine)),
                                    options.File,
                                    options.Host,
                                    options.DatabaseName,
                                    options.UserName,
                                    QStringLiteral("2024"),
                                    QString::number(each)};
        std::array<QProcess, 2> takers;
        for (QProcess &taker : takers) {
            // Runs this same executable, which main routes to Taker because of the first argument.
            taker.start(QCoreApplication::applicationFilePath(), arguments);
            QVERIFY(taker.waitForStarted());
        }
        for (QProcess &taker : takers) {
            // The parent waits until each child's whole "ready" line is there. A timeout fails the
            // test and shows that child's stderr.
            while (!taker.canReadLine())
                QVERIFY2(taker.waitForReadyRead(60000), taker.readAllStandardError().constData());
            QCOMPARE(taker.readLine(), QByteArray("ready\n"));
        }
        // QProcess writes when waited on: both get the line before either is waited for to the end.
        for (QProcess &taker : takers)
            taker.write("go\n");
        for (QProcess &taker : takers)
            QVERIFY(taker.waitForBytesWritten(60000));
        QList<qint64> taken;
        for (QProcess &taker : takers) {
            // A hang guard only: a process takes its numbers in about a second.
            QVERIFY(taker.waitForFinished(240000));
            QVERIFY2(taker.exitStatus() == QProcess::NormalExit && taker.exitCode() == 0,
                     taker.readAllStandardError().constData());
            const QList<QByteArray> lines = taker.readAllStandardOutput().split('\n');
            // Output of 300 lines each ending in '\n' splits into 300 numbers plus one empty part.
            QCOMPARE(lines.size(), each + 1);
            // Each process's own numbers rise.
            qint64 last = 0;
            for (qsizetype index = 0; index < each; ++index) {
                const qint64 number = lines[index].toLongLong();
                // Starting last at 0 also requires the first number to be at least 1.
                QVERIFY(number > last);
                last = number;
                taken << number;
            }
        }
        // After sorting, the two lists together must be exactly 1 to 600, which rules out both
        // duplicates and gaps.
        std::sort(taken.begin(), taken.end());
        QList<qint64> all;
        for (qint64 number = 1; number <= 2 * each; ++number)
            all << number;
        QCOMPARE(taken, all);
        // The parent's own Take continues at 601, past every number the children took.
        QCOMPARE(book->Numbers.Take(Account, 2024), 2 * each + 1);
    }
};

int main(int argc, char **argv)
{
    // The argument is checked before any QCoreApplication exists, because Taker builds its own.
    if (argc > 1 && std::strcmp(argv[1], TakerArgument) == 0)
        return Taker(argc, argv);
    QCoreApplication application(argc, argv);
    TestOrderNumbers test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tordernumbers.moc"
