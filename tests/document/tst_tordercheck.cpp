// The whole order checked as the bank would: every problem at once, in field order, each check switched
// off on its own; the checks that leaving a field runs.
#include "directory/Tbankdirectory.h"
#include "document/Tordercheck.h"
#include "document/Treadwritefields.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Sampleorder.h"

#include <QtTest>

namespace {

// The sample with one key that fails: the payer bank's corr. account is another bank's.
std::array<QString, TBlankFields::FieldCount> GoodOrder()
{
    std::array<QString, TBlankFields::FieldCount> order = SampleTaxOrder();
    order[9] = QStringLiteral("30101810400000000225");
    return order;
}

// Both banks as the directory of 18.05.2023 has them: the payer's in Alfa-Bank, the payee's in Sberbank.
std::array<QString, TBlankFields::FieldCount> DirectoryOrder()
{
    std::array<QString, TBlankFields::FieldCount> order = SampleTaxOrder();
    order[8] = QStringLiteral("044525593");
    order[9] = QStringLiteral("30101810200000000593");
    order[10] = QStringLiteral("АО \"АЛЬФА-БАНК\" г Москва");
    order[11] = QStringLiteral("044525225");
    order[12] = QStringLiteral("30101810400000000225");
    order[13] = QStringLiteral("ПАО Сбербанк г Москва");
    return order;
}

// What the directory adds to the problems found without it.
QStringList Added(const QStringList &with, const QStringList &without)
{
    QStringList added;
    for (const QString &problem : with) {
        if (!without.contains(problem))
            added += problem;
    }
    return added;
}

const QDate DirectoryToday(2023, 5, 19);

} // namespace

class TestOrderCheck : public QObject
{
    Q_OBJECT

    TBankDirectory FDirectory;

private slots:
    void initTestCase()
    {
        TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(','));
        FDirectory = TBankDirectory::FromFile(
            QStringLiteral(VEXILO_SOURCE_DIR "/tests/input/data/20230518_ED807_full.xml"));
        QCOMPARE(FDirectory.Count(), 1627);
    }

    // The directory's problems in the whole order, each naming its field: changes are "index=text" over an
    // order whose banks are as the directory has them; each expected problem is "Field: fragment".
    void directoryProblems_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("as the directory") << QStringList() << QStringList();
        QTest::newRow("case, blanks and quotes")
            << QStringList{"13=пао   СБЕРБАНК  г москва ", "10=АО «Альфа-Банк» г Москва"} << QStringList();
        QTest::newRow("absent BIK, its bank not judged")
            << QStringList{"11=049805746"} << QStringList{"БИК банка получателя: нет в справочнике"};
        QTest::newRow("closing account") << QStringList{"8=044106888", "9=30101810600000000888", "10="}
                                         << QStringList{"Сч. № банка плательщика: 25.05.2023"};
        QTest::newRow("other corr. account")
            << QStringList{"12=30101810200000000593"} << QStringList{"Сч. № банка получателя: "};
        QTest::newRow("other bank name")
            << QStringList{"13=АО Банк Образец"}
            << QStringList{"Банк получателя: в справочнике БИК «ПАО Сбербанк г Москва»."};
        QTest::newRow("both banks")
            << QStringList{"10=Банк", "11=049805746"}
            << QStringList{"Банк плательщика: в справочнике БИК «АО \"АЛЬФА-БАНК\" г Москва».",
                           "БИК банка получателя: нет в справочнике"};
        // The single tax payment's payee as the program ships it.
        QTest::newRow("the single tax payment's bank")
            << QStringList{"11=017003983", "12=40102810445370000059",
                           "13=ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г Тула"}
            << QStringList();
        QTest::newRow("empty account and name, left to fill") << QStringList{"12=", "13="} << QStringList();
        QTest::newRow("not a BIK: its length says it")
            << QStringList{"11=04452522", "13=Банк"} << QStringList();
    }
    void directoryProblems()
    {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, expected);
        auto texts = DirectoryOrder();
        for (const QString &change : changes)
            texts[change.section(QLatin1Char('='), 0, 0).toInt()] = change.section(QLatin1Char('='), 1);
        const TBlankFields fields(texts);
        TOrderCheck check(fields, {});
        check.SetDirectory(&FDirectory, DirectoryToday);
        const QStringList added = Added(check.CheckOrder(), TOrderCheck(fields, {}).CheckOrder());
        QVERIFY2(added.size() == expected.size(), qPrintable(added.join('\n')));
        for (int i = 0; i < expected.size(); ++i) {
            const QString field = expected.at(i).section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ");
            const QString fragment = expected.at(i).section(QStringLiteral(": "), 1);
            QVERIFY2(added.at(i).startsWith(field) && added.at(i).contains(fragment) &&
                         added.at(i).endsWith('.'),
                     qPrintable(added.at(i)));
        }

        // The switch off, or no directory loaded: the order is checked as before.
        TOrderCheck::TSwitches off;
        off.Directory = false;
        TOrderCheck switchedOff(fields, off);
        switchedOff.SetDirectory(&FDirectory, DirectoryToday);
        QCOMPARE(switchedOff.CheckOrder(), TOrderCheck(fields, off).CheckOrder());
        const TBankDirectory none;
        TOrderCheck empty(fields, {});
        empty.SetDirectory(&none, DirectoryToday);
        QCOMPARE(empty.CheckOrder(), TOrderCheck(fields, {}).CheckOrder());
    }

    // Leaving a BIK adds the directory's word on the BIK and on the correspondent account typed before it;
    // leaving the account, on the account.
    void leavingAFieldWithTheDirectory()
    {
        auto texts = DirectoryOrder();
        texts[8] = QStringLiteral("044106888");
        texts[9] = QStringLiteral("30101810600000000888");
        texts[11] = QStringLiteral("049805746");
        const TBlankFields fields(texts);
        TOrderCheck check(fields, {});
        check.SetDirectory(&FDirectory, DirectoryToday);
        const QStringList payer = Added(check.CheckField(8), TOrderCheck(fields, {}).CheckField(8));
        QVERIFY2(payer.size() == 1 && payer.first().startsWith(QStringLiteral("Сч. № банка плательщика: ")) &&
                     payer.first().contains(QStringLiteral("25.05.2023")),
                 qPrintable(payer.join('\n')));
        QCOMPARE(Added(check.CheckField(9), TOrderCheck(fields, {}).CheckField(9)), payer);
        const QStringList payee = Added(check.CheckField(11), TOrderCheck(fields, {}).CheckField(11));
        QVERIFY2(payee.size() == 1 &&
                     payee.first().startsWith(QStringLiteral("БИК банка получателя: нет в справочнике")),
                 qPrintable(payee.join('\n')));
        // The names are the whole order's business: typing one warns of nothing.
        QVERIFY(!TOrderCheck::CheckedFields().contains(10));
    }

    void sameBankName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("same");
        QTest::newRow("as published") << "ФИЛИАЛ \"БАНКА ЗАРЕЧЬЕ\" (АО) В Г. ОРЛЕ г Орёл" << true;
        QTest::newRow("case, blanks, quotes, ё") << "  филиал «Банка Заречье»  (ао) в г. орле г орел" << true;
        QTest::newRow("a word missing") << "ФИЛИАЛ \"БАНКА ЗАРЕЧЬЕ\" В Г. ОРЛЕ г Орёл" << false;
        QTest::newRow("no settlement") << "ФИЛИАЛ \"БАНКА ЗАРЕЧЬЕ\" (АО) В Г. ОРЛЕ" << false;
        QTest::newRow("points and commas") << "Филиал \"Банка Заречье\" (АО) в г Орле, г. Орёл" << true;
        QTest::newRow("a blank inside a word") << "ФИЛИАЛ \"БАНКА ЗАРЕ ЧЬЕ\" (АО) В Г. ОРЛЕ г Орёл" << false;
    }
    void sameBankName()
    {
        QFETCH(QString, field);
        QFETCH(bool, same);
        QCOMPARE(TOrderCheck::SameBankName(field,
                                           QStringLiteral("ФИЛИАЛ \"БАНКА ЗАРЕЧЬЕ\" (АО) В Г. ОРЛЕ г Орёл")),
                 same);
    }

    void goodOrder()
    {
        auto texts = GoodOrder();
        // The payer's bank is the one of the Bank of Russia's worked example; its corr. account is another
        // bank's: the one key that fails.
        const TBlankFields fields(texts);
        const QStringList problems = TOrderCheck(fields, {}).CheckOrder();
        QCOMPARE(problems, QStringList{QStringLiteral(
                               "Сч. № банка плательщика: контрольный ключ счета не сходится с БИК "
                               "049805746 (БИК банка плательщика).")});
    }

    // The order of the README's pictures, which a new user checks first, is a good one.
    void sampleDocumentPasses()
    {
        std::array<QString, TBlankFields::FieldCount> texts;
        TScriptedDialogs dialogs;
        QVERIFY(
            TReadWriteFields(texts, QStringLiteral(VEXILO_SOURCE_DIR "/docs/sample-order.vxl")).ReadFields());
        QCOMPARE(dialogs.Calls().size(), 0);
        QCOMPARE(texts[0], QStringLiteral("15"));
        const TBlankFields fields(texts);
        QCOMPARE(TOrderCheck(fields, {}).CheckOrder(), QStringList());
    }

    void everyProblemInFieldOrder()
    {
        auto texts = GoodOrder();
        texts[0] = QStringLiteral("15а");
        texts[4] = QStringLiteral("7707083894");
        texts[5] = QStringLiteral("0-0");
        texts[6] = QStringLiteral("4060281070000000002"); // 19 digits: the length, no key
        texts[11] = QStringLiteral("04452522А");          // the length's warning, then no key against it
        texts[14] = QStringLiteral("500100732258");
        texts[21] = QStringLiteral("18810577260848002036");
        const TBlankFields fields(texts);
        const QStringList problems = TOrderCheck(fields, {}).CheckOrder();
        QCOMPARE(problems.size(), 8);
        QVERIFY(problems.at(0).startsWith(
            QStringLiteral("№ платежного поручения: Поле должно состоять из  цифр.")));
        QVERIFY(problems.at(1).startsWith(QStringLiteral("ИНН плательщика: контрольная цифра")));
        QVERIFY(problems.at(2).startsWith(QStringLiteral("Сумма: сумма должна быть больше нуля")));
        QVERIFY(
            problems.at(3).startsWith(QStringLiteral("Сч. № плательщика: Поле должно состоять из двадцати")));
        QVERIFY(problems.at(4).startsWith(QStringLiteral("Сч. № банка плательщика: контрольный ключ")));
        QVERIFY(problems.at(5).startsWith(
            QStringLiteral("БИК банка получателя: Поле должно состоять из девяти")));
        QVERIFY(problems.at(6).startsWith(QStringLiteral("ИНН получателя: контрольные цифры")));
        QVERIFY(problems.at(7).startsWith(QStringLiteral("Код: контрольный разряд УИН")));
    }

    void switches_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("field");
        for (int i = 0; i < 8; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i << QList<int>{9, 4, 8, 21, 5, 8, 6, 9}.at(i);
    }
    void switches()
    {
        QFETCH(int, which);
        QFETCH(int, field);
        auto texts = GoodOrder();
        const QStringList wrong{"30101810400000000225",
                                "7707083894",
                                "04452522А",
                                "18810577260848002036",
                                "0-0",
                                "04452522",
                                "4060281070000000002",
                                "3010181040000000022"};
        texts[field] = wrong.at(which);
        bool TOrderCheck::TSwitches::*const members[] = {
            &TOrderCheck::TSwitches::AccountKey,   &TOrderCheck::TSwitches::Inn,
            &TOrderCheck::TSwitches::Bik,          &TOrderCheck::TSwitches::Uin,
            &TOrderCheck::TSwitches::Amount,       &TOrderCheck::TSwitches::LengthBik,
            &TOrderCheck::TSwitches::LengthRSchet, &TOrderCheck::TSwitches::LengthKSchet};
        TOrderCheck::TSwitches on;
        TOrderCheck::TSwitches off;
        off.*members[which] = false;
        // A BIK that is not nine digits is the business of both the length check and the bank's BIK check:
        // each is seen with the other off.
        if (members[which] == &TOrderCheck::TSwitches::LengthBik)
            on.Bik = off.Bik = false;
        if (members[which] == &TOrderCheck::TSwitches::Bik)
            on.LengthBik = off.LengthBik = false;
        // The corr. account of the good order fails its key; put a matching BIK in when it is not the
        // subject.
        if (field != 9 && field != 8)
            texts[8] = QStringLiteral("044525225");
        const TBlankFields fields(texts);
        const QStringList withIt = TOrderCheck(fields, on).CheckOrder();
        const QStringList without = TOrderCheck(fields, off).CheckOrder();
        QVERIFY2(withIt.size() == without.size() + 1,
                 qPrintable(withIt.join('\n') + "\n--\n" + without.join('\n')));
    }

    // Leaving a BIK checks the keys of the accounts typed before it; leaving an account, its own key.
    void leavingAField()
    {
        auto texts = GoodOrder();
        const TBlankFields fields(texts);
        const TOrderCheck check(fields, {});
        QCOMPARE(check.CheckField(8).size(), 1);
        QVERIFY(check.CheckField(8).first().startsWith(QStringLiteral("Сч. № банка плательщика")));
        QCOMPARE(check.CheckField(9).size(), 1);
        QVERIFY(check.CheckField(6).isEmpty());
        QVERIFY(check.CheckField(11).isEmpty());
        QVERIFY(check.CheckField(7).isEmpty());
        texts[8] = QStringLiteral("14980574");
        QCOMPARE(TOrderCheck(fields, {}).CheckField(8).size(),
                 1); // the BIK only: no key against a broken BIK
        QVERIFY(TOrderCheck(fields, {}).CheckField(9).isEmpty());
    }

    // The budget fields are checked when the order holds them, and only then: a classic order to a treasury
    // account has nowhere to put them.
    void budgetFields()
    {
        auto texts = GoodOrder();
        texts[9] = QStringLiteral("30101810400000000225");
        texts[8] = QStringLiteral("044525225");
        TBlankFields::TCurrentTexts current;
        const TBlankFields fields(texts, &current);
        QCOMPARE(TOrderCheck(fields, {}).CheckOrder(), QStringList());

        current[TBlankFields::StatusField - TBlankFields::FieldCount] = QStringLiteral("01");
        current[TBlankFields::KbkField - TBlankFields::FieldCount] = QStringLiteral("18201061201010000510");
        current[TBlankFields::OktmoField - TBlankFields::FieldCount] = QStringLiteral("45000000");
        const QStringList problems = TOrderCheck(fields, {}).CheckOrder();
        QVERIFY2(problems.join('\n').contains(QStringLiteral("ОКТМО (105): единый налоговый платеж")),
                 qPrintable(problems.join('\n')));

        TOrderCheck::TSwitches off;
        off.Budget = false;
        QCOMPARE(TOrderCheck(fields, off).CheckOrder(), QStringList());

        // The single tax payment filled as the rules ask passes whole.
        for (const int field :
             {TBlankFields::PayerKppField, TBlankFields::OktmoField, TBlankFields::BasisField,
              TBlankFields::PeriodField, TBlankFields::DocNumberField, TBlankFields::DocDateField})
            current[field - TBlankFields::FieldCount] = QStringLiteral("0");
        QCOMPARE(TOrderCheck(fields, {}).CheckOrder(), QStringList());
    }

    // Given the print font, the whole order's check names the fields the form cuts, by their captions.
    void fieldsThatDoNotFit()
    {
        auto texts = GoodOrder();
        texts[9] = QStringLiteral("30101810400000000225");
        texts[8] = QStringLiteral("044525225");
        // The classic form's Код is a box of 15 mm: a UIN of 20 digits is cut there.
        const TBlankFields fields(texts);
        TPrintFont font;
        font.Font = QFont(QStringLiteral("Arial"));
        font.Font.setPointSizeF(11);
        QCOMPARE(TOrderCheck(fields, {}, &font).CheckOrder(), QStringList{"Код: не помещается в бланк."});
        texts[21] = QStringLiteral("0");
        QCOMPARE(TOrderCheck(fields, {}, &font).CheckOrder(), QStringList());
        texts[7] = QString(300, QLatin1Char('W'));
        texts[23] = QStringList(400, QStringLiteral("слово")).join(QLatin1Char(' '));
        QCOMPARE(TOrderCheck(fields, {}, &font).CheckOrder(),
                 QStringList(
                     {"Плательщик: не помещается в бланк.", "Назначение платежа: не помещается в бланк."}));
        // Without the font there is nothing to measure with.
        QCOMPARE(TOrderCheck(fields, {}).CheckOrder(), QStringList());
    }

    // Any nine digits are a BIK's shape (the directory of 2023 holds BIKs starting 02, 10 and 20 to 29);
    // a BIK that is not nine digits (typed with the filter and the length check off) is reported once, as a
    // BIK: no account is said to miss a key that such a BIK cannot give.
    void bikShapeAndKeys_data()
    {
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("treasury office 02") << "024501901"
                                            << "03100643000000019502" << QStringList();
        QTest::newRow("client of the Bank of Russia 20") << "200000412"
                                                         << "40703810700000000001" << QStringList();
        QTest::newRow("division of the Bank of Russia") << "044583001"
                                                        << "40101810800000010041" << QStringList();
        QTest::newRow("a letter in the BIK")
            << "04980574А"
            << "40602810700000000025" << QStringList{"БИК банка плательщика: БИК состоит из девяти цифр."};
        QTest::newRow("a key that fails")
            << "044583001"
            << "40101810800000010014"
            << QStringList{"Сч. № плательщика: контрольный ключ счета не сходится с БИК 044583001 (БИК банка "
                           "плательщика)."};
    }
    void bikShapeAndKeys()
    {
        QFETCH(QString, bik);
        QFETCH(QString, account);
        QFETCH(QStringList, problems);
        auto texts = GoodOrder();
        texts[8] = bik;
        texts[6] = account;
        texts[9] = QString(); // the corr. account of the good order is another bank's
        const TBlankFields fields(texts);
        TOrderCheck::TSwitches switches;
        switches.LengthBik = false;
        const TOrderCheck check(fields, switches);
        QCOMPARE(check.CheckOrder(), problems);
        QCOMPARE(check.CheckField(8), problems);
        QCOMPARE(check.CheckField(6).isEmpty(), !problems.join("").contains(QStringLiteral("ключ")));
    }
};

QTEST_MAIN(TestOrderCheck)
#include "tst_tordercheck.moc"
