// The whole order checked as the bank would: every problem at once, in field order, each check switched
// off on its own; the checks that leaving a field runs.
#include "document/Tordercheck.h"
#include "platform/Tregionalsettings.h"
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

} // namespace

class TestOrderCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(',')); }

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

    void everyProblemInFieldOrder()
    {
        auto texts = GoodOrder();
        texts[0] = QStringLiteral("15а");
        texts[4] = QStringLiteral("7707083894");
        texts[5] = QStringLiteral("0-0");
        texts[6] = QStringLiteral("4060281070000000002"); // 19 digits: the length, no key
        texts[11] = QStringLiteral("144525225");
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
        QVERIFY(problems.at(5).startsWith(QStringLiteral("БИК банка получателя: БИК банка начинается")));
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
                                "144525225",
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
        // A BIK of the wrong length is the bank's BIK check's business too.
        if (members[which] == &TOrderCheck::TSwitches::LengthBik)
            on.Bik = off.Bik = false;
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

    // A BIK of nine digits that is no bank's (wrong first digits) is reported once, as a BIK: no account is
    // said to miss a key that such a BIK cannot give, neither on leaving a field nor in the whole order.
    void noKeyAgainstABadBik()
    {
        auto texts = GoodOrder();
        texts[8] = QStringLiteral("149805746");
        const TBlankFields fields(texts);
        const TOrderCheck check(fields, {});
        QVERIFY2(check.CheckField(9).isEmpty(), qPrintable(check.CheckField(9).join('\n')));
        QVERIFY(check.CheckField(6).isEmpty());
        const QStringList problems = check.CheckOrder();
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(QStringLiteral("БИК банка плательщика: ")),
                 qPrintable(problems.first()));
        QCOMPARE(check.CheckField(8), problems);
        // With the BIK's check switched off, the key is what says something is wrong.
        TOrderCheck::TSwitches noBik;
        noBik.Bik = false;
        const QStringList keyOnly = TOrderCheck(fields, noBik).CheckOrder();
        QCOMPARE(keyOnly.size(), 1);
        QVERIFY2(keyOnly.first().startsWith(QStringLiteral("Сч. № банка плательщика: контрольный ключ")),
                 qPrintable(keyOnly.first()));
    }
};

QTEST_GUILESS_MAIN(TestOrderCheck)
#include "tst_tordercheck.moc"
