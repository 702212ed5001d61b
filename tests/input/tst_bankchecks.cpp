// The bank's checks, each a table of published values and of what a typo makes of them; every row says
// where its value comes from.
#include "input/Bankchecks.h"
#include "platform/Tcodepage.h"
#include "platform/Tregionalsettings.h"

#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Sources of the rows.
const char *const Cbr515 = "Bank of Russia 515 (8.9.1997), example 3";
// The last column of every table holds one of these strings. No slot fetches that column, so it
// records where a row's value comes from and never affects a verdict.
const char *const Key3net = "3-net.ru, worked example of the key rule";
const char *const SberApi = "developers.sber.ru, payment requests overview: Sberbank's BIK and corr. account";
const char *const MtsFeed = "pastebin.com/wA9930xU, bank message: BankId 044525232, CorrAcct ...232";
const char *const UfkMoscow = "public requisites of УФК по г. Москве: БИК ТОФК 004525988, ЕКС ...0003, "
                              "treasury account 03100643000000017300";
const char *const EnpTula = "ЕНП requisites (ФНС): БИК 017003983, ЕКС 40102810445370000059";
const char *const Typo = "the published value with one digit changed or two swapped";
// Rows with this source hold input the digit rule cannot be applied to. The tables expect some of
// them to pass, such as an empty value, and others to be refused, such as a wrong length.
const char *const Shape = "the rule's shape (lengths, letters, blanks)";
const char *const Inn107n = "Minfin 107н: \"0\" for a person without an INN";
const char *const Sber = "Sberbank (ПАО Сбербанк) INN 7707083893, published on its requisites page";
const char *const Fns = "Казначейство России (ФНС России) INN 7727406020, the ЕНП recipient";
const char *const Ufk = "УФК по г. Москве INN 7707089101 (same requisites as above)";
const char *const Inn12 = "12-digit INN 500100732259, the sample of the check rule's publications";
const char *const Fine = "UIN 18810577260848002037 of a traffic fine notice (public test text)";
const char *const UinRule = "computed by the rule (ОКПО method, Казначейство 19н): a value to check";
const char *const Cbr515Budget = "Bank of Russia 515, the budget account 40101810800000010041 at 044583001";
const char *const Rule515 = "computed by rule 515: a value to check";
const char *const Ed807 = "the Bank of Russia's BIK directory of 18.05.2023 (tests/input/data)";
const char *const KioFormat =
    "Bank of Russia message formats: payer's and payee's INN typed «ИНН или КИО», 5-12";

// One account of the directory: whose it is, the division of the Bank of Russia that holds it, its type.
struct TDirectoryAccount
{
    // The BIC of the BICDirectoryEntry this account was read inside.
    QString Bik;
    QString Account;
    // The AccountCBRBIC attribute: the BIK against which the account is checked as a client
    // account.
    QString HolderBik;
    // The RegulationAccountType attribute. Accounts of type "CRSA" or "UTRA" also get the
    // correspondent check in directory().
    QString Type;
};

// Holds every entry's BIC in file order and every Accounts element. Both lists stay empty when the
// file cannot be opened.
struct TDirectory
{
    QStringList Biks;
    QList<TDirectoryAccount> Accounts;
};

// The published full directory (ED807), read with only what these checks need.
TDirectory ReadDirectory()
{
    TDirectory directory;
    QFile file(QStringLiteral(VEXILO_SOURCE_DIR "/tests/input/data/20230518_ED807_full.xml"));
    // A file that cannot be opened returns an empty directory. That directory then fails the
    // pinned counts in directory() instead of passing with nothing checked.
    if (!file.open(QIODevice::ReadOnly))
        return directory;
    // Decoded here: the file is in code page 1251, which the reader is not asked to know.
    QXmlStreamReader xml(TCodePage::Decode(file.readAll()));
    const QString ns = QStringLiteral("urn:cbr-ru:ed:v2.0");
    // Holds the BIC of the last entry started, so each Accounts element is paired with the entry
    // it follows in document order. An Accounts element before any entry would get an empty Bik.
    QString bik;
    while (!xml.atEnd()) {
        // Only start elements in the directory's namespace are looked at. End tags, text and
        // elements of other namespaces are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.namespaceUri() != ns)
            continue;
        if (xml.name() == QLatin1String("BICDirectoryEntry")) {
            bik = xml.attributes().value(QLatin1String("BIC")).toString();
            directory.Biks.append(bik);
        } else if (xml.name() == QLatin1String("Accounts")) {
            const QXmlStreamAttributes a = xml.attributes();
            directory.Accounts.append({bik, a.value(QLatin1String("Account")).toString(),
                                       a.value(QLatin1String("AccountCBRBIC")).toString(),
                                       a.value(QLatin1String("RegulationAccountType")).toString()});
        }
    }
    // A parse error only logs a warning and returns what was read so far. The counts in
    // directory() turn a short read into a failure.
    if (xml.hasError())
        qWarning("the directory does not read: %s", qPrintable(xml.errorString()));
    return directory;
}

} // namespace

class TestBankChecks : public QObject
{
    Q_OBJECT

private slots:
    // Set once before any slot runs, so the amount rows run under a comma whatever an earlier
    // setting was.
    void initTestCase() { TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(',')); }

    void accountKey_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<bool>("correspondent");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("source");
        // Each row holds a name, the account, the BIK, true to check as a correspondent account,
        // the expected verdict, and the source.
        const auto row = [](const char *name, const char *account, const char *bik, bool corr, bool good,
                            const char *source) {
            QTest::newRow(name) << QString::fromUtf8(account) << QString::fromUtf8(bik) << corr << good
                                << QString::fromUtf8(source);
        };
        row("515 client", "40602810700000000025", "049805746", false, true, Cbr515);
        // The key is the ninth digit. The passing account has 7 there, and keyDigit shows that 7
        // is the only right key, so 0 must fail.
        row("515 client, key 0", "40602810000000000025", "049805746", false, false, Typo);
        // The same account checked against a different BIK must fail, since the BIK enters the
        // key.
        row("515 client of another bank", "40602810700000000025", "044030653", false, false, Typo);
        row("3-net client", "40702810900000000025", "044514512", false, true, Key3net);
        row("Sberbank corr", "30101810400000000225", "044525225", true, true, SberApi);
        // The kind decides which BIK digits enter the key, so the correspondent account fails when
        // checked as a client's.
        row("Sberbank corr as client", "30101810400000000225", "044525225", false, false, Typo);
        // Here the last two digits are swapped.
        row("Sberbank corr, swapped", "30101810400000000252", "044525225", true, false, Typo);
        row("Sberbank corr, other BIK", "30101810400000000225", "044030653", true, false, Typo);
        row("MTS corr", "30101810600000000232", "044525232", true, true, MtsFeed);
        row("treasury single account", "40102810545370000003", "004525988", true, true, UfkMoscow);
        row("treasury single account, typo", "40102810545370000013", "004525988", true, false, Typo);
        row("ЕНП single account", "40102810445370000059", "017003983", true, true, EnpTula);
        // A treasury account starting with 03 is expected to pass as a client account at the
        // treasury office's BIK.
        row("treasury account unchecked", "03100643000000017300", "004525988", false, true, UfkMoscow);
        // Values the key rule cannot be applied to (a 19-digit account, a BIK with a letter, an
        // empty account or an empty BIK) come back with no reason. The key check passes them
        // rather than refusing them.
        row("19 digits not checked", "4060281070000000002", "049805746", false, true, Shape);
        row("BIK with a letter not checked", "40602810700000000025", "04980574A", false, true, Shape);
        row("empty account", "", "049805746", false, true, Shape);
        // At a division of the Bank of Russia (a BIK ending 000, 001 or 002) a client's account is keyed with
        // "0" and the BIK's fifth and sixth digits, as a correspondent account is.
        row("515 budget account", "40101810800000010041", "044583001", false, true, Cbr515Budget);
        row("515 budget account, typo", "40101810800000010014", "044583001", false, false, Typo);
        // This BIK ends in 101, not 000, 001 or 002, so the account is keyed as one held at a
        // bank, and it fails.
        row("515 budget account at a bank", "40101810800000010041", "044583101", false, false, Typo);
        row("treasury office at its division", "40116810100000010010", "041280002", false, true, Ed807);
        row("treasury office at its division, typo", "40116810100000010011", "041280002", false, false, Typo);
        row("division ending 000", "40101810200000010002", "045004000", false, true, Rule515);
        // A BIK ending in 003 is not a division, so the same account fails.
        row("division ending 000, as a bank's", "40101810200000010002", "045004003", false, false, Typo);
        row("empty BIK", "40602810700000000025", "", false, true, Shape);
    }
    void accountKey()
    {
        QFETCH(QString, account);
        QFETCH(QString, bik);
        QFETCH(bool, correspondent);
        QFETCH(bool, good);
        const TAccountKind kind = correspondent ? TAccountKind::Correspondent : TAccountKind::Client;
        // An empty reason means the account passes.
        const QString reason = CheckAccountKey(account, bik, kind);
        QCOMPARE(reason.isEmpty(), good);
        // A refusal must name the BIK it was checked with, for example 044030653 for the
        // other-bank rows.
        if (!good)
            QVERIFY2(reason.contains(bik), qPrintable(reason));
    }

    void keyDigit()
    {
        // The worked example: the key that makes the account right is 7.
        QCOMPARE(AccountKeyDigit(QStringLiteral("40602810000000000025"), QStringLiteral("049805746"),
                                 TAccountKind::Client),
                 7);
        // The correspondent account with its ninth digit set to 0 yields 4, the digit its passing
        // form 30101810400000000225 carries there.
        QCOMPARE(AccountKeyDigit(QStringLiteral("30101810000000000225"), QStringLiteral("044525225"),
                                 TAccountKind::Correspondent),
                 4);
        // An account too short to be keyed yields -1 instead of a digit.
        QCOMPARE(AccountKeyDigit(QStringLiteral("301"), QStringLiteral("044525225"), TAccountKind::Client),
                 -1);
    }

    // Every BIK of the Bank of Russia's directory is a BIK, and every account it lists has the right key:
    // as a client's account at the division of the Bank of Russia that holds it, and, for a bank's
    // correspondent account and the treasury's single account, as the correspondent account of the BIK.
    void directory()
    {
        // The counts pin the whole file. A missing, short or misread directory changes them and
        // fails here, before any account is checked.
        const TDirectory directory = ReadDirectory();
        QCOMPARE(directory.Biks.size(), 1627);
        QCOMPARE(directory.Accounts.size(), 1671);
        for (const QString &bik : directory.Biks)
            QVERIFY2(CheckBik(bik).isEmpty(), qPrintable(bik + QStringLiteral(": ") + CheckBik(bik)));
        int correspondent = 0;
        for (const TDirectoryAccount &account : directory.Accounts) {
            // Builds the prefix "BIK account " for the failure messages.
            const QString what = account.Bik + QLatin1Char(' ') + account.Account + QLatin1Char(' ');
            // Every account must pass as a client account at the BIK of the division that holds
            // it. For a division BIK this uses the keying described above the budget rows.
            const QString atDivision =
                CheckAccountKey(account.Account, account.HolderBik, TAccountKind::Client);
            QVERIFY2(atDivision.isEmpty(), qPrintable(what + atDivision));
            // Only these two types are also checked as correspondent accounts of their own entry's
            // BIK, and counted.
            if (account.Type == QLatin1String("CRSA") || account.Type == QLatin1String("UTRA")) {
                const QString own =
                    CheckAccountKey(account.Account, account.Bik, TAccountKind::Correspondent);
                QVERIFY2(own.isEmpty(), qPrintable(what + own));
                ++correspondent;
            }
        }
        // Pins how many accounts took the second check. A change to the type strings, or to the
        // reader, that skips accounts makes this fail.
        QCOMPARE(correspondent, 1098 + 91);
    }

    void inn_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("source");
        const auto row = [](const char *inn, bool good, const char *source) {
            // An empty value cannot name a row, so that row is called "empty".
            QTest::newRow(inn[0] ? inn : "empty")
                << QString::fromUtf8(inn) << good << QString::fromUtf8(source);
        };
        row("7707083893", true, Sber);
        row("7727406020", true, Fns);
        row("7707089101", true, Ufk);
        row("500100732259", true, Inn12);
        // The first two rows change the tenth digit, then swap two digits. For the 12-digit INN
        // the last digit and then the eleventh digit are changed in turn.
        row("7707083894", false, Typo);
        row("7707038893", false, Typo);
        row("500100732258", false, Typo);
        row("500100732269", false, Typo);
        // "0" passes here, as it does for a UIN, though it has neither a valid length nor a check
        // digit.
        row("0", true, Inn107n);
        // An empty INN passes: the check refuses only what is present and wrong.
        row("", true, Shape);
        // Nine, eleven and thirteen digits, a blank inside, the letter O in place of a zero, and a
        // trailing blank are all refused, so nothing is trimmed.
        row("770708389", false, Shape);
        row("77070838931", false, Shape);
        row("5001007322590", false, Shape);
        row("77070838 3", false, Shape);
        row("77O7083893", false, Shape);
        row("7707083893 ", false, Shape);
        // A foreign organisation's КИО: five digits, no check digit.
        row("10012", true, KioFormat);
        // Four digits and six digits are neither a КИО nor an INN, and a letter among five
        // characters is no КИО either.
        row("1001", false, Shape);
        row("1001A", false, Shape);
        row("100120", false, Shape);
    }
    void inn()
    {
        QFETCH(QString, inn);
        QFETCH(bool, good);
        QCOMPARE(CheckInn(inn).isEmpty(), good);
    }

    void bik_data()
    {
        QTest::addColumn<QString>("bik");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("source");
        const auto row = [](const char *bik, bool good, const char *source) {
            QTest::newRow(bik[0] ? bik : "empty")
                << QString::fromUtf8(bik) << good << QString::fromUtf8(source);
        };
        row("044525225", true, SberApi);
        row("049805746", true, Cbr515);
        row("004525988", true, UfkMoscow);
        row("017003983", true, EnpTula);
        // Directory BIKs whose first digits differ from the 04 of the rows above still pass, so
        // the check must not demand that prefix.
        row("024501901", true, Ed807);
        row("000816041", true, Ed807);
        row("100070010", true, Ed807);
        row("200000412", true, Ed807);
        row("296000010", true, Ed807);
        // Eight digits, ten digits, a letter as the last character and a blank inside are refused.
        row("04452522", false, Shape);
        row("0445252250", false, Shape);
        row("04452522А", false, Shape);
        row("04452 225", false, Shape);
        // An empty BIK passes, as an empty INN does.
        row("", true, Shape);
    }
    void bik()
    {
        QFETCH(QString, bik);
        QFETCH(bool, good);
        QCOMPARE(CheckBik(bik).isEmpty(), good);
    }

    void uin_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("good");
        QTest::addColumn<QString>("source");
        const auto row = [](const char *code, bool good, const char *source) {
            QTest::newRow(code[0] ? code : "empty")
                << QString::fromUtf8(code) << good << QString::fromUtf8(source);
        };
        row("18810577260848002037", true, Fine);
        // The first row changes the last digit; the next swaps two digits.
        row("18810577260848002036", false, Typo);
        row("18810577260848000237", false, Typo);
        // The first remainder is 10: the second pass with weights shifted by two gives 4.
        row("10000000000000000014", true, UinRule);
        row("10000000000000000010", false, UinRule);
        // A 25-character code is accepted as well as a 20-character one.
        row("3221170816017371300000008", true, UinRule);
        row("3221170816017371300000007", false, Typo);
        row("0", true, Inn107n);
        row("", true, Shape);
        // All zeros are refused at 2, 20 and 25 characters, though "0" alone passes.
        row("00", false, Shape);
        row("00000000000000000000", false, Shape);
        row("0000000000000000000000000", false, Shape);
        // 19 digits, 21 digits, and a letter as the last character are refused.
        row("1881057726084800203", false, Shape);
        row("188105772608480020370", false, Shape);
        row("1881057726084800203A", false, Shape);
    }
    void uin()
    {
        QFETCH(QString, code);
        QFETCH(bool, good);
        QCOMPARE(CheckUin(code).isEmpty(), good);
    }

    void amount_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("good");
        QTest::addColumn<qlonglong>("kopecks"); // -1: not an amount
        // Each row holds a name, the text, CheckAmount's verdict, and the kopecks AmountInKopecks
        // reads.
        const auto row = [](const char *name, const char *amount, bool good, qlonglong kopecks) {
            QTest::newRow(name) << QString::fromUtf8(amount) << good << kopecks;
        };
        row("dash", "1500-50", true, 150050);
        row("point", "1500.50", true, 150050);
        // A single kopeck digit counts as tenths: 1500,5 reads as 1500 rubles 50 kopecks, which is
        // 150050.
        row("comma", "1500,5", true, 150050);
        row("each separator", "7=05", true, 705);
        row("colon", "7:05", true, 705);
        row("star", "7*05", true, 705);
        row("rubles only", "1500", true, 150000);
        row("kopecks only", "-50", true, 50);
        row("separator last", "12-", true, 1200);
        // Zero is refused by CheckAmount yet still read as 0 kopecks, so the two functions are
        // checked separately on every row.
        row("zero", "0-0", false, 0);
        row("zeros", "000", false, 0);
        // An empty amount passes the check but reads as no amount.
        row("empty", "", true, -1);
        row("three kopeck digits", "1500-505", false, -1);
        row("two separators", "1-2-3", false, -1);
        row("separator alone", "-", false, -1);
        row("letter", "15a0", false, -1);
        row("blank", "15 00", false, -1);
        // Fifteen ruble digits and two kopeck digits give 999999999999999 * 100 + 99. One more
        // ruble digit is too large.
        row("largest", "999999999999999-99", true, 99999999999999999LL);
        row("too large", "1000000000000000", false, -1);
    }
    void amount()
    {
        QFETCH(QString, amount);
        QFETCH(bool, good);
        QFETCH(qlonglong, kopecks);
        QCOMPARE(CheckAmount(amount).isEmpty(), good);
        const std::optional<qint64> read = AmountInKopecks(amount);
        // An amount that is not read is compared as -1, matching the column's marker.
        QCOMPARE(read ? qlonglong(*read) : -1LL, kopecks);
    }
};

QTEST_GUILESS_MAIN(TestBankChecks)
#include "tst_bankchecks.moc"
