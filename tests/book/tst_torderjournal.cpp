/*
 * Exercises TOrderJournal on top of TBookDatabase on both engines: recording an order snapshot and
 * reading it back, the columns derived from it, taking order numbers, each list filter and their
 * combinations, cursor paging and damaged snapshots. Every case opens a TJournal that builds
 * fixture, database and journal in that order from the current data row's engine. Orders come from
 * SampleTaxOrder with a few fields overwritten by index. Record returns the new entry's id, Find
 * and List read entries back, and CursorAfter turns a page's last entry into the starting point of
 * the next page.
 */
#include "book/Tbookdatabase.h"
#include "book/Torderjournal.h"
#include "book/Tordernumbers.h"
#include "tests/support/Sampleorder.h"
#include "tests/support/Testdatabase.h"

#include <QSet>
#include <memory>

// The journal of orders on both engines: a snapshot comes back as it was recorded, each filter and their
// combination, and paging that gives every row once in order.
class TestOrderJournal : public QObject
{
    Q_OBJECT

    struct TJournal
    {
        // Members are initialised in declaration order: Database needs Fixture.Options and Journal
        // needs Database, so reordering the declarations would hand them uninitialised members.
        explicit TJournal(TDatabaseOptions::TEngine engine)
            : Fixture(engine), Database(Fixture.Options), Journal(Database)
        {
        }
        TTestDatabase Fixture;
        TBookDatabase Database;
        TOrderJournal Journal;
    };

    // QFETCH reads the engine from the current data row, so Open works only in cases whose data
    // has an engine column.
    static std::unique_ptr<TJournal> Open()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        return std::make_unique<TJournal>(engine);
    }

    // Field 0 is the number, 1 the date, 5 the amount, 14 the payee's inn and 20 the payee's name;
    // the rest keep the sample's values, including the payer's account in field 6, which
    // RecordRegistersNumber uses.
    static TClientBankExchange::TOrder Order(const QString &number, const QString &date,
                                             const QString &amount, const QString &payee,
                                             const QString &payeeInn)
    {
        TClientBankExchange::TOrder order;
        const std::array<QString, 24> sample = SampleTaxOrder();
        std::copy(sample.begin(), sample.end(), order.begin());
        order[0] = number;
        order[1] = date;
        order[5] = amount;
        order[20] = payee;
        order[14] = payeeInn;
        return order;
    }

    static QList<qint64> Ids(const QList<TJournalEntry> &entries)
    {
        QList<qint64> ids;
        for (const TJournalEntry &entry : entries)
            ids << entry.Id;
        return ids;
    }

private slots:
    // Every text as it was, whatever it holds; the columns taken from it for the list.
    void Snapshot_data() { TestDatabase::AddEngineRows(); }
    void Snapshot()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto journal = Open();
        TClientBankExchange::TOrder order;
        // Every field holds quotes, a backslash, a tab and Cyrillic text, so a round trip checks
        // the stored text as well as the fields.
        for (size_t index = 0; index < order.size(); ++index)
            order[index] = QStringLiteral("поле %1 «ё» \"q\" 'a' \\ \t").arg(index);
        order[0] = QStringLiteral("  42 ");
        order[1] = QStringLiteral("05.03.2024");
        order[5] = QStringLiteral("1500-50");
        order[20] = QStringLiteral("ООО \"Ёлка\"\r\n");
        order[23] = QStringLiteral("Оплата по счету № 1\r\nбез НДС\r\n\r\n");
        order[22] = QString();
        order[TBlankFields::PayeeKppField] = QString();
        order[TBlankFields::StatusField] = QStringLiteral("{\"json\": [1, 2]}");
        // Characters outside the BMP and a control character must come back unchanged.
        order[TBlankFields::BasisField] = QStringLiteral("€ 𝄞 \u0001");
        const QDateTime when(QDate(2024, 3, 6), QTime(9, 30, 15, 123), Qt::UTC);
        const qint64 id = journal->Journal.Record(order, TJournalEntry::TAction::Pdf, when);
        QVERIFY(id > 0);

        const std::optional<TJournalEntry> found = journal->Journal.Find(id);
        QVERIFY(found);
        QCOMPARE(found->Id, id);
        for (size_t index = 0; index < order.size(); ++index)
            QCOMPARE(found->Order[index], order[index]);
        QCOMPARE(found->Action, TJournalEntry::TAction::Pdf);
        QCOMPARE(found->RecordedAt, when);
        QCOMPARE(found->RecordedAt.timeSpec(), Qt::UTC);
        QCOMPARE(found->UserName, journal->Database.UserName());
        QVERIFY(!found->UserName.isEmpty());
        // The derived number is trimmed, while Order[0] keeps its blanks.
        QCOMPARE(found->Number, QStringLiteral("42"));
        QCOMPARE(found->Date, QDate(2024, 3, 5));
        // "1500-50" is rubles and kopecks around a dash: 1500 × 100 + 50 = 150050 kopecks.
        QCOMPARE(found->Amount, 150050);
        // The derived payee name loses the trailing CR LF that the stored field keeps.
        QCOMPARE(found->PayeeName, QStringLiteral("ООО \"Ёлка\""));

        const QList<TJournalEntry> listed = journal->Journal.List({});
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].Order, order);
        // Find returns an empty optional for an id that was never recorded.
        QVERIFY(!journal->Journal.Find(id + 1));
    }

    // What the derived columns become for orders that are not whole; the action comes back as recorded.
    void Derived_data()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<TJournalEntry::TAction>("action");
        QTest::addColumn<QDate>("storedDate");
        QTest::addColumn<qint64>("kopecks");
        for (const TDatabaseOptions::TEngine engine : TestDatabase::Engines()) {
            // A blank date template gives an invalid date, and "1200=" is whole rubles: 1200 × 100
            // = 120000 kopecks.
            QTest::newRow(TestDatabase::RowName(engine, "no date, rubles only"))
                << engine << ""
                << "  .  .    "
                << "1200=" << TJournalEntry::TAction::Print << QDate() << qint64(120000);
            QTest::newRow(TestDatabase::RowName(engine, "no amount"))
                << engine << "7"
                << "31.12.2023"
                << "" << TJournalEntry::TAction::Export1C << QDate(2023, 12, 31) << qint64(0);
            // 31 February is no date, so the stored date is invalid; "0-5" gives 50 kopecks, a
            // single digit after the dash counting as tens.
            QTest::newRow(TestDatabase::RowName(engine, "not a date"))
                << engine << "N-1"
                << "31.02.2023"
                << "0-5" << TJournalEntry::TAction::Pdf << QDate() << qint64(50);
        }
    }

    void Derived()
    {
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(TJournalEntry::TAction, action);
        QFETCH(QDate, storedDate);
        QFETCH(qint64, kopecks);
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto journal = Open();
        // Record is called without a time, so it must stamp the entry with the current UTC time,
        // checked to within ten minutes.
        const qint64 id = journal->Journal.Record(
            Order(number, date, amount, QStringLiteral("Ромашка"), QString()), action);
        const TJournalEntry entry = *journal->Journal.Find(id);
        QCOMPARE(entry.Action, action);
        QCOMPARE(entry.Date, storedDate);
        QCOMPARE(entry.Amount, kopecks);
        // The derived number keeps a non-numeric value as it is.
        QCOMPARE(entry.Number, number);
        QCOMPARE(entry.Order[1], date);
        QVERIFY(qAbs(entry.RecordedAt.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }

    // A recorded number counts as taken for the payer's account and the order's year.
    void RecordRegistersNumber_data() { TestDatabase::AddEngineRows(); }
    void RecordRegistersNumber()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto journal = Open();
        const TClientBankExchange::TOrder order =
            Order(QStringLiteral("41"), QStringLiteral("05.03.2024"), QStringLiteral("1-00"),
                  QStringLiteral("A"), QString());
        journal->Journal.Record(order, TJournalEntry::TAction::Print);
        // Recording the same number twice, for example when printing again, must not fail.
        journal->Journal.Record(order, TJournalEntry::TAction::Print); // printed twice: no clash
        // "б/н" is not a number, so it takes no number.
        journal->Journal.Record(Order(QStringLiteral("б/н"), QStringLiteral("05.03.2024"),
                                      QStringLiteral("1-00"), QStringLiteral("A"), QString()),
                                TJournalEntry::TAction::Print);
        TOrderNumbers numbers(journal->Database);
        // Take returns the next free number for the account and year: 42 after 41 in 2024, and 1
        // in 2023, where nothing was taken.
        QCOMPARE(numbers.Take(order[6], 2024), 42);
        QCOMPARE(numbers.Take(order[6], 2023), 1);
    }

    // Each filter alone and together, against a journal where every row differs from the others in one way.
    void Filters_data()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<qint64>("amount"); // -1: none
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<int>>("rows"); // indexes of the recorded orders, in the list's order
        for (const TDatabaseOptions::TEngine engine : TestDatabase::Engines()) {
            const auto row = [engine](const char *name) -> QTestData & {
                return QTest::newRow(TestDatabase::RowName(engine, name)) << engine;
            };
            // The list is ordered by date, newest first, then by id, newest first, with undated
            // entries last: 5, 4, 3, 2 and 3 before 2 on the same day, then 1, 0 and the undated
            // 6.
            row("none") << QDate() << QDate() << "" << qint64(-1) << "" << QList<int>{5, 4, 3, 2, 1, 0, 6};
            row("month") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "" << qint64(-1) << ""
                         << QList<int>{4, 3, 2, 1};
            row("from") << QDate(2024, 3, 10) << QDate() << "" << qint64(-1) << "" << QList<int>{5, 4, 3, 2};
            // Any date bound excludes undated entries, so the undated order 6 is left out; the
            // bounds are inclusive, as "one day" shows.
            row("to, no undated") << QDate() << QDate(2024, 3, 1) << "" << qint64(-1) << ""
                                  << QList<int>{1, 0};
            row("one day") << QDate(2024, 3, 10) << QDate(2024, 3, 10) << "" << qint64(-1) << ""
                           << QList<int>{3, 2};
            // The payee prefix ignores case and matches orders 0, 1, 2 and 4, but not order 6,
            // whose name starts with a company form.
            row("payee prefix") << QDate() << QDate() << "ромашк" << qint64(-1) << ""
                                << QList<int>{4, 2, 1, 0};
            // ё is not folded into е, so only order 4 matches.
            row("payee prefix, ё") << QDate() << QDate() << "РОМАШКЁ" << qint64(-1) << "" << QList<int>{4};
            // Runs of blanks in the filter match single blanks in the name: only order 6.
            row("payee prefix, blanks")
                << QDate() << QDate() << "ооо  ромашка" << qint64(-1) << "" << QList<int>{6};
            // A prefix that ends with another letter matches only the name with that letter, order
            // 1, and not the names that sort after it.
            row("payee prefix ends") << QDate() << QDate() << "Ромашкб" << qint64(-1) << "" << QList<int>{1};
            // A payee given as digits is trimmed and matched against the payee inn: orders 3 and
            // 5.
            row("payee inn") << QDate() << QDate() << " 7707083893 " << qint64(-1) << "" << QList<int>{5, 3};
            // 100000 kopecks matches "1000-00" and "1000", but not "1000-50" or "1000-01".
            row("amount") << QDate() << QDate() << "" << qint64(100000) << "" << QList<int>{4, 1, 0};
            // The number is trimmed before matching, so " 12 " finds both orders numbered 12.
            row("number") << QDate() << QDate() << "" << qint64(-1) << " 12 " << QList<int>{3, 2};
            // Filters combine with AND: of the prefix matches, only orders 1 and 4 fall in March
            // with 1000 rubles.
            row("month, payee, amount") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "ромашк"
                                        << qint64(100000) << "" << QList<int>{4, 1};
            row("payee inn, number") << QDate() << QDate() << "7707083893" << qint64(-1) << "12"
                                     << QList<int>{3};
            row("all, nothing") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "ромашка" << qint64(100000)
                                << "12" << QList<int>{};
        }
    }

    void Filters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, payee);
        QFETCH(qint64, amount);
        QFETCH(QString, number);
        QFETCH(QList<int>, rows);
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto journal = Open();
        const QList<TClientBankExchange::TOrder> orders{
            Order("10", "29.02.2024", "1000-00", "Ромашка", "5000000001"),     // 0
            Order("11", "01.03.2024", "1000", "Ромашкб", "5000000002"),        // 1
            Order("12", "10.03.2024", "2000-00", "РОМАШКА ", "5000000001"),    // 2
            Order("12", "10.03.2024", "3000-00", "Лютик", "7707083893"),       // 3
            Order("13", "31.03.2024", "1000-00", "Ромашкё", "5000000001"),     // 4
            Order("14", "01.04.2024", "1000-50", "Лютик", "7707083893"),       // 5
            Order("15", "  .  .    ", "1000-01", "ООО Ромашка", "5000000003"), // 6
        };
        QList<qint64> ids;
        for (const TClientBankExchange::TOrder &order : orders)
            ids << journal->Journal.Record(order, TJournalEntry::TAction::Print);
        // The amount filter is set only for rows that give one; -1 means no amount filter.
        TJournalFilter filter;
        filter.From = from;
        filter.To = to;
        filter.Payee = payee;
        if (amount >= 0)
            filter.Amount = amount;
        filter.Number = number;
        QList<qint64> expected;
        for (const int row : rows)
            expected << ids[row];
        QCOMPARE(Ids(journal->Journal.List(filter)), expected);
    }

    // Page after page, with many orders of one date (ties broken by Id) and undated ones at the end: every
    // row once, in the list's order, and the same through each filter's index.
    void Paging_data()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<bool>("byAmount");
        for (const TDatabaseOptions::TEngine engine : TestDatabase::Engines()) {
            QTest::newRow(TestDatabase::RowName(engine, "all, pages of 7")) << engine << 7 << "" << false;
            QTest::newRow(TestDatabase::RowName(engine, "all, pages of 1")) << engine << 1 << "" << false;
            QTest::newRow(TestDatabase::RowName(engine, "one page")) << engine << 1000 << "" << false;
            QTest::newRow(TestDatabase::RowName(engine, "payee prefix")) << engine << 5 << "пол" << false;
            QTest::newRow(TestDatabase::RowName(engine, "payee inn")) << engine << 4 << "7707083893" << false;
            QTest::newRow(TestDatabase::RowName(engine, "amount")) << engine << 3 << "" << true;
        }
    }

    void Paging()
    {
        QFETCH(int, pageSize);
        QFETCH(QString, payee);
        QFETCH(bool, byAmount);
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto journal = Open();
        struct TRow
        {
            QDate Date;
            qint64 Id;
        };
        QList<TRow> expected;
        // All 60 orders are recorded in one transaction.
        journal->Database.Transaction([&] {
            for (int index = 0; index < 60; ++index) {
                // Dates repeat out of the order of recording; every fifth order has none.
                const QDate date = index % 5 == 4 ? QDate() : QDate(2024, 1 + index % 3, 1 + index % 2);
                const bool inn = index % 2 == 0;
                const qint64 id = journal->Journal.Record(
                    Order(QString::number(index), date.isValid() ? date.toString("dd.MM.yyyy") : "  .  .    ",
                          index % 3 == 0 ? "500-00" : "700-00",
                          QStringLiteral("Получатель %1").arg(index % 4), inn ? "7707083893" : "5000000001"),
                    TJournalEntry::TAction::Print);
                // The expected rows mirror each filter: a payee starting with '7' is the inn,
                // which only even indexes have, and the 50000-kopeck amount is the "500-00" of
                // every third index; "пол" matches every payee name.
                if ((!payee.startsWith('7') || inn) && (!byAmount || index % 3 == 0))
                    expected << TRow{date, id};
            }
        });
        // An invalid date becomes an empty string, which sorts lowest, so descending order puts
        // undated rows last and ties fall to the higher id, the order List must follow.
        std::stable_sort(expected.begin(), expected.end(), [](const TRow &a, const TRow &b) {
            const QString left = a.Date.isValid() ? a.Date.toString(Qt::ISODate) : QString();
            const QString right = b.Date.isValid() ? b.Date.toString(Qt::ISODate) : QString();
            return left != right ? left > right : a.Id > b.Id;
        });
        TJournalFilter filter;
        filter.Payee = payee;
        if (byAmount)
            filter.Amount = 50000;
        QList<qint64> seen;
        std::optional<TJournalCursor> cursor;
        // At most one page per expected row plus one, so a cursor that never advances cannot loop
        // forever.
        for (int page = 0; page <= int(expected.size()); ++page) {
            const QList<TJournalEntry> entries = journal->Journal.List(filter, cursor, pageSize);
            QVERIFY(entries.size() <= pageSize);
            if (entries.isEmpty())
                break;
            seen << Ids(entries);
            // The next page starts after the last entry of this one.
            cursor = TOrderJournal::CursorAfter(entries.back());
        }
        QList<qint64> ids;
        for (const TRow &row : expected)
            ids << row.Id;
        QCOMPARE(seen, ids);
        // The smallest expected set, the amount filter's every third index of 60, has exactly 20
        // rows, enough for several pages.
        QVERIFY(ids.size() >= 20);
    }

    // A snapshot written by something else that is not one is told, not taken for an order.
    void BrokenSnapshot_data() { TestDatabase::AddEngineRows(); }
    void BrokenSnapshot()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto journal = Open();
        const qint64 id = journal->Journal.Record(Order("5", "05.03.2024", "1-00", "Ромашка", QString()),
                                                  TJournalEntry::TAction::Print);
        // Each fields text is damaged in its own way: an object instead of an array, numbers
        // instead of strings, JSON cut off, and an array with too many fields.
        for (const QString &fields :
             {QStringLiteral("{\"a\": 1}"), QStringLiteral("[1, 2]"), QStringLiteral("[\"a\""),
              QStringLiteral("[%1]").arg(QStringList(35, QStringLiteral("\"x\"")).join(','))}) {
            // The fields column is overwritten directly, as another program might, bypassing
            // Record.
            journal->Database.Exec(QStringLiteral("UPDATE journal SET fields = ? WHERE id = ?"),
                                   {fields, id});
            try {
                // Find must throw an Exception whose message contains "повреждена", rather than
                // return an entry or crash; QFAIL catches the case where it returns.
                journal->Journal.Find(id);
                QFAIL(qPrintable(fields));
            } catch (const Exception &error) {
                QVERIFY2(error.Message().contains(QStringLiteral("повреждена")), qPrintable(error.Message()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestOrderJournal)
#include "tst_torderjournal.moc"
