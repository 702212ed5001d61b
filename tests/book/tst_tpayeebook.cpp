/*
 * Tests TPayeeBook on each engine row, its static helpers NameKey and PrefixEnd, and how TParty
 * maps to and from a ClientBankExchange order. Party builds a record whose KPP, bank name, BIK and
 * correspondent account are fixed, so the tests vary only name, INN, account and kind. Names
 * reduces results to their names, keeping their order. Each database test opens a fresh TBook
 * through Open, which reads the engine column of the current row. The NameKey, PrefixEnd and
 * PartyOfOrder tests need no database.
 */
#include "book/Tbookdatabase.h"
#include "book/Tpayeebook.h"
#include "tests/support/Testdatabase.h"

#include <memory>

// The book of payees and payers on both engines: storing, the dedupe by INN, account and BIK, and the
// searches the dialogs and the name field's type-ahead make.
class TestPayeeBook : public QObject
{
    Q_OBJECT

    static TParty Party(const QString &name, const QString &inn, const QString &account,
                        TParty::TKind kind = TParty::TKind::Payee)
    {
        // The BIK is the same for every party made here, so in these tests two parties differ for
        // the dedupe only by kind, INN and account.
        TParty party;
        party.Kind = kind;
        party.Name = name;
        party.Inn = inn;
        party.Kpp = QStringLiteral("770701001");
        party.Account = account;
        party.BankName = QStringLiteral("ПАО Сбербанк г. Москва");
        party.Bik = QStringLiteral("044525225");
        party.CorrAccount = QStringLiteral("30101810400000000225");
        return party;
    }

    // Names keeps the order of the list it is given, so comparing its result also checks the order
    // Search and CompleteNames return.
    static QStringList Names(const QList<TParty> &parties)
    {
        QStringList names;
        for (const TParty &party : parties)
            names << party.Name;
        return names;
    }

    // The fixture before the database, so that the database closes before its fixture drops it.
    struct TBook
    {
        // The book is built last, on the opened database, and is destroyed first.
        explicit TBook(TDatabaseOptions::TEngine engine)
            : Fixture(engine), Database(Fixture.Options), Book(Database)
        {
        }
        TTestDatabase Fixture;
        TBookDatabase Database;
        TPayeeBook Book;
    };

    // Only a test whose _data adds the engine column may call this.
    static std::unique_ptr<TBook> Open()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        return std::make_unique<TBook>(engine);
    }

private slots:
    void NameKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        // NameKey uppercases Cyrillic and Latin alike and turns ё and Ё into Е. The next rows show
        // that too.
        QTest::newRow("case") << "ООО \"Ромашка\""
                              << "ООО \"РОМАШКА\"";
        QTest::newRow("ё") << "Артёмов Пётр"
                           << "АРТЕМОВ ПЕТР";
        QTest::newRow("Ё") << "ЁЛКА"
                           << "ЕЛКА";
        // Blanks and tabs at both ends are dropped, and each run inside, such as tab plus space,
        // becomes one space, giving "ИП ИВАНОВ И. И.".
        QTest::newRow("blanks") << "  ИП   Иванов\t И. И.  "
                                << "ИП ИВАНОВ И. И.";
        QTest::newRow("latin") << "Company Ltd"
                               << "COMPANY LTD";
    }

    void NameKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(TPayeeBook::NameKey(name), key);
    }

    void PrefixEnd()
    {
        // PrefixEnd raises the last character by one, so "РОМ" gives "РОН" and "A" gives "B". A
        // lone 0xFFFF cannot be raised, and the result is an empty string.
        QCOMPARE(TPayeeBook::PrefixEnd(QStringLiteral("РОМ")), QStringLiteral("РОН"));
        QCOMPARE(TPayeeBook::PrefixEnd(QStringLiteral("A")), QStringLiteral("B"));
        QCOMPARE(TPayeeBook::PrefixEnd(QString(QChar(0xFFFF))), QString());
    }

    // The seven fields of either side of an order, and back into an order that held other values.
    void PartyOfOrder_data()
    {
        // Each list gives the order slots of name, INN, KPP, account, bank name, BIK and
        // correspondent account, in that order, for one side.
        QTest::addColumn<TParty::TKind>("kind");
        QTest::addColumn<QList<int>>("indexes");
        QTest::newRow("payee") << TParty::TKind::Payee << QList<int>{20, 14, 25, 15, 13, 11, 12};
        QTest::newRow("payer") << TParty::TKind::Payer << QList<int>{7, 4, 24, 6, 10, 8, 9};
    }

    void PartyOfOrder()
    {
        QFETCH(TParty::TKind, kind);
        QFETCH(QList<int>, indexes);
        TClientBankExchange::TOrder order;
        // Every slot holds its own index as text, such as "f14", so a field read from the wrong
        // slot shows which one it came from.
        for (size_t index = 0; index < order.size(); ++index)
            order[index] = QStringLiteral("f%1").arg(index);
        const TParty party = TParty::FromOrder(order, kind);
        QCOMPARE(party.Kind, kind);
        const QStringList fields{party.Name,     party.Inn, party.Kpp,        party.Account,
                                 party.BankName, party.Bik, party.CorrAccount};
        for (int at = 0; at < indexes.size(); ++at)
            QCOMPARE(fields[at], QStringLiteral("f%1").arg(indexes[at]));

        TClientBankExchange::TOrder other;
        other.fill(QStringLiteral("x"));
        // ToOrder writes only the seven slots of its side. Every other slot keeps "x".
        party.ToOrder(other);
        for (size_t index = 0; index < other.size(); ++index)
            QCOMPARE(other[index], indexes.contains(int(index)) ? order[index] : QStringLiteral("x"));
    }

    void SaveFindUpdateRemove_data() { TestDatabase::AddEngineRows(); }
    void SaveFindUpdateRemove()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        TParty party = Party(QStringLiteral("  ООО \"Ромашка\" "), QStringLiteral("7707083893"),
                             QStringLiteral("40702810900000000001"));
        party.Id = book->Book.Save(party);
        QVERIFY(party.Id > 0);
        std::optional<TParty> found = book->Book.Find(party.Id);
        QVERIFY(found);
        QCOMPARE(found->Id, party.Id);
        QCOMPARE(found->Kind, TParty::TKind::Payee);
        QCOMPARE(found->Name, QStringLiteral("ООО \"Ромашка\""));
        QCOMPARE(found->Inn, party.Inn);
        QCOMPARE(found->Kpp, party.Kpp);
        QCOMPARE(found->Account, party.Account);
        QCOMPARE(found->BankName, party.BankName);
        QCOMPARE(found->Bik, party.Bik);
        QCOMPARE(found->CorrAccount, party.CorrAccount);

        // An update by Id may change the identifying fields too.
        party.Name = QStringLiteral("АО \"Ромашка\"");
        party.Account = QStringLiteral("40702810900000000002");
        // Saving with an existing Id updates that row and returns the same Id, even though the
        // name and account changed.
        QCOMPARE(book->Book.Save(party), party.Id);
        found = book->Book.Find(party.Id);
        QCOMPARE(found->Name, party.Name);
        QCOMPARE(found->Account, party.Account);
        // One payee remains, so the update did not add a second row.
        QCOMPARE(book->Book.Search(TParty::TKind::Payee, QString()).size(), 1);

        book->Book.Remove(party.Id);
        QVERIFY(!book->Book.Find(party.Id));
        QVERIFY(book->Book.Search(TParty::TKind::Payee, QString()).isEmpty());
        // Saving one removed meanwhile (by another user) stores it anew.
        const qint64 again = book->Book.Save(party);
        QVERIFY(book->Book.Find(again));
    }

    // The same kind, INN, account and BIK is the same party; the kind keeps payees and payers apart.
    void Dedupe_data() { TestDatabase::AddEngineRows(); }
    void Dedupe()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        const QString inn = QStringLiteral("7707083893");
        const QString account = QStringLiteral("40702810900000000001");
        // Same kind, INN and account, with the fixed BIK, but a new name: Save returns the first
        // Id and overwrites the stored name with the later one.
        const qint64 first = book->Book.Save(Party(QStringLiteral("Ромашка"), inn, account));
        const qint64 same = book->Book.Save(Party(QStringLiteral("ООО Ромашка"), inn, account));
        QCOMPARE(same, first);
        QCOMPARE(book->Book.Find(first)->Name, QStringLiteral("ООО Ромашка"));
        // A payer with the same INN, account and BIK is a separate row.
        const qint64 payer =
            book->Book.Save(Party(QStringLiteral("Ромашка"), inn, account, TParty::TKind::Payer));
        QVERIFY(payer != first);
        const qint64 otherAccount =
            book->Book.Save(Party(QStringLiteral("Ромашка"), inn, QStringLiteral("40702810900000000002")));
        QVERIFY(otherAccount != first);
        // Two payees are left: first and otherAccount. The payer is not counted.
        QCOMPARE(book->Book.Search(TParty::TKind::Payee, QString()).size(), 2);

        // Edited into a copy of another: one party is left, under the other's Id.
        TParty edited = *book->Book.Find(otherAccount);
        edited.Account = account;
        edited.Name = QStringLiteral("Ромашка (новое имя)");
        // Once edited, otherAccount matches first's keys. Save returns first's Id, removes the
        // otherAccount row, and leaves the edited name.
        QCOMPARE(book->Book.Save(edited), first);
        QVERIFY(!book->Book.Find(otherAccount));
        QCOMPARE(Names(book->Book.Search(TParty::TKind::Payee, QString())),
                 QStringList{QStringLiteral("Ромашка (новое имя)")});
    }

    void Refused_data()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("message");
        for (const TDatabaseOptions::TEngine engine : TestDatabase::Engines()) {
            // A name of one blank counts as no name, and is refused although an INN is given.
            QTest::newRow(TestDatabase::RowName(engine, "no name")) << engine << " "
                                                                    << "7707083893"
                                                                    << ""
                                                                    << ""
                                                                    << "Не указано наименование получателя";
            // An INN of one blank, with the account and BIK empty, leaves nothing to tell the
            // party apart.
            QTest::newRow(TestDatabase::RowName(engine, "nothing to tell apart"))
                << engine << "Иванов"
                << " "
                << ""
                << ""
                << "нет ни ИНН, ни счета, ни БИК";
        }
    }

    void Refused()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        QFETCH(QString, name);
        QFETCH(QString, inn);
        QFETCH(QString, account);
        QFETCH(QString, bik);
        QFETCH(QString, message);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        TParty party = Party(name, inn, account);
        // The BIK is overwritten after Party, which always fills one in.
        party.Bik = bik;
        try {
            book->Book.Save(party);
            QFAIL("saved");
        } catch (const Exception &error) {
            QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
        }
        // A refused Save stores nothing.
        QVERIFY(book->Book.Search(TParty::TKind::Payee, QString()).isEmpty());
    }

    void Search_data()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // The expected lists are in ascending name order, so the test checks Search's order as
        // well as its content.
        const QStringList all{"Артемов Петр",  "ИП Артёмова", "ООО \"Ромашка\"",
                              "ООО Ромашка-2", "Ромашка и К", "Сто%_процентов"};
        for (const TDatabaseOptions::TEngine engine : TestDatabase::Engines()) {
            QTest::newRow(TestDatabase::RowName(engine, "all")) << engine << "" << all;
            // "рома" also finds names that start with "ООО", so the name is matched anywhere in
            // it, not only at its start.
            QTest::newRow(TestDatabase::RowName(engine, "prefix any case"))
                << engine << "рома" << QStringList{"ООО \"Ромашка\"", "ООО Ромашка-2", "Ромашка и К"};
            QTest::newRow(TestDatabase::RowName(engine, "ё and е alike"))
                << engine << "АРТЁМ" << QStringList{"Артемов Петр", "ИП Артёмова"};
            // "ооо   ром" folds to "ООО РОМ". It matches "ООО Ромашка-2" but not "ООО
            // \"Ромашка\"", where a quote stands between the two words.
            QTest::newRow(TestDatabase::RowName(engine, "blanks folded"))
                << engine << "ооо   ром" << QStringList{"ООО Ромашка-2"};
            // Only the name that holds the characters % and _ matches, so they are not taken as
            // patterns that match anything.
            QTest::newRow(TestDatabase::RowName(engine, "wildcards are letters"))
                << engine << "%_" << QStringList{"Сто%_процентов"};
            // "50" starts the INNs 5000000002 and 5000000003 and no name.
            QTest::newRow(TestDatabase::RowName(engine, "inn prefix"))
                << engine << "50" << QStringList{"ООО Ромашка-2", "Ромашка и К"};
            QTest::newRow(TestDatabase::RowName(engine, "whole inn"))
                << engine << "5000000002" << QStringList{"ООО Ромашка-2"};
            // "40817" starts only Артемов's account. He has no INN and is found by account alone.
            QTest::newRow(TestDatabase::RowName(engine, "account prefix"))
                << engine << "40817" << QStringList{"Артемов Петр"};
            QTest::newRow(TestDatabase::RowName(engine, "nothing")) << engine << "Лютик" << QStringList{};
            // "0000002" lies inside INN 5000000002 and inside account ...0002, yet nothing
            // matches: INN and account match only from their start.
            QTest::newRow(TestDatabase::RowName(engine, "inside an inn is no match"))
                << engine << "0000002" << QStringList{};
        }
    }

    void Search()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        const QList<TParty> parties{
            Party(QStringLiteral("ООО \"Ромашка\""), QStringLiteral("7707083893"),
                  QStringLiteral("40702810900000000001")),
            Party(QStringLiteral("ООО Ромашка-2"), QStringLiteral("5000000002"),
                  QStringLiteral("40702810900000000002")),
            Party(QStringLiteral("Ромашка и К"), QStringLiteral("5000000003"),
                  QStringLiteral("40702810900000000003")),
            Party(QStringLiteral("ИП Артёмова"), QStringLiteral("772900000004"),
                  QStringLiteral("40802810900000000004")),
            Party(QStringLiteral("Артемов Петр"), QString(), QStringLiteral("40817810900000000005")),
            Party(QStringLiteral("Сто%_процентов"), QStringLiteral("7700000006"),
                  QStringLiteral("40702810900000000006")),
        };
        for (const TParty &party : parties)
            book->Book.Save(party);
        // A payer of the same name is not a payee.
        book->Book.Save(Party(QStringLiteral("Ромашка плательщик"), QStringLiteral("5000000009"),
                              QStringLiteral("40702810900000000009"), TParty::TKind::Payer));
        QCOMPARE(Names(book->Book.Search(TParty::TKind::Payee, text)), names);
    }

    void SearchLimitAndKind_data() { TestDatabase::AddEngineRows(); }
    void SearchLimitAndKind()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        // Five payers named Плательщик 0 to 4, with a distinct INN and account each, so none are
        // merged.
        for (int index = 0; index < 5; ++index)
            book->Book.Save(Party(QStringLiteral("Плательщик %1").arg(index),
                                  QStringLiteral("770000000%1").arg(index),
                                  QStringLiteral("4070281090000000000%1").arg(index), TParty::TKind::Payer));
        // With a limit of 3, the first three in name order come back.
        QCOMPARE(Names(book->Book.Search(TParty::TKind::Payer, QStringLiteral("плат"), 3)),
                 (QStringList{"Плательщик 0", "Плательщик 1", "Плательщик 2"}));
        QVERIFY(book->Book.Search(TParty::TKind::Payee, QStringLiteral("плат")).isEmpty());
        // The upper-case prefix "ПЛ" and a limit of 2 give the first two names.
        QCOMPARE(book->Book.CompleteNames(TParty::TKind::Payer, QStringLiteral("ПЛ"), 2),
                 (QStringList{"Плательщик 0", "Плательщик 1"}));
    }

    void CompleteNames_data()
    {
        TestDatabase::AddEngineColumn();
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("names");
        for (const TDatabaseOptions::TEngine engine : TestDatabase::Engines()) {
            // "ром" gives "Ромашка", "Ромб" and "Ромв" in name order. The second "Ромашка" entry
            // still appears only once.
            QTest::newRow(TestDatabase::RowName(engine, "prefix"))
                << engine << "ром" << QStringList{"Ромашка", "Ромб", "Ромв"};
            // "Лё" finds "Лен" as well as "Лёд", because ё and е fold alike.
            QTest::newRow(TestDatabase::RowName(engine, "ё")) << engine << "Лё" << QStringList{"Лёд", "Лен"};
            QTest::newRow(TestDatabase::RowName(engine, "blank inside"))
                << engine << "ООО  р" << QStringList{"ООО Рога"};
            // Not a name that only contains it.
            QTest::newRow(TestDatabase::RowName(engine, "starts only")) << engine << "рога" << QStringList{};
            // A blank prefix gives nothing, unlike Search, where empty text lists all.
            QTest::newRow(TestDatabase::RowName(engine, "empty")) << engine << " " << QStringList{};
            // The last letter of the prefix is the one the range's end raises.
            QTest::newRow(TestDatabase::RowName(engine, "next letter out"))
                << engine << "Ромб" << QStringList{"Ромб"};
        }
    }

    void CompleteNames()
    {
        QFETCH(TDatabaseOptions::TEngine, engine);
        QFETCH(QString, prefix);
        QFETCH(QStringList, names);
        SKIP_WITHOUT_POSTGRESQL(engine);
        auto book = Open();
        // The counter runs from 1 to 6 and gives each name its own INN and account.
        int inn = 0;
        for (const char *name : {"Ромашка", "Ромб", "Ромв", "Лёд", "Лен", "ООО Рога"}) {
            ++inn;
            book->Book.Save(Party(QString::fromUtf8(name), QStringLiteral("770000000%1").arg(inn),
                                  QStringLiteral("4070281090000000000%1").arg(inn)));
        }
        // Two entries of one name (two accounts) give the name once.
        book->Book.Save(Party(QStringLiteral("Ромашка"), QStringLiteral("7700000001"),
                              QStringLiteral("40702810900000000099")));
        QCOMPARE(book->Book.CompleteNames(TParty::TKind::Payee, prefix), names);
    }
};

// QTEST_GUILESS_MAIN supplies a main that runs this test object without a GUI application.
QTEST_GUILESS_MAIN(TestPayeeBook)
#include "tst_tpayeebook.moc"
