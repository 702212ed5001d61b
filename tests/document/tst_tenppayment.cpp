// The single tax payment: its details read from the shipped file and the user's, and the order it fills.
#include "document/Tenppayment.h"
#include "document/Tordercheck.h"
#include "input/Taxchecks.h"
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tregionalsettings.h"
#include "tests/support/Sampleorder.h"
#include "tests/support/Testfiles.h"

#include <QtTest>

namespace {

using TTexts = std::array<QString, TBlankFields::FieldCount>;

// A payment to a company, from the sample's payer (whose numbers pass the bank's checks), with every field a
// single tax payment changes holding something else.
TTexts PaymentToCompany()
{
    // Every index overwritten below is one the shipped defaults replace or clear, so a field that
    // Fill leaves alone shows up as a mismatch. Fields 17 and 23 keep the sample's text, which is
    // what the keep test compares against.
    TTexts texts = SampleTaxOrder();
    texts[11] = QStringLiteral("044525225");
    texts[12] = QStringLiteral("30101810400000000225");
    texts[13] = QStringLiteral("ПАО Сбербанк");
    texts[14] = QStringLiteral("3664069397");
    texts[15] = QStringLiteral("40702810900000000001");
    texts[16] = QStringLiteral("06");
    // The purpose code and the reserved field get non-empty text here, so the rows that expect
    // them cleared can tell a cleared field from one that was never touched.
    texts[18] = QStringLiteral("1");
    texts[19] = QStringLiteral("3");
    texts[20] = QStringLiteral("ООО \"Поставщик\"");
    texts[21] = QStringLiteral("18810577260848002037");
    texts[22] = QStringLiteral("резерв");
    return texts;
}

// These are the texts of the fields beyond FieldCount, indexed as field minus FieldCount, as the
// budget tests do. Passing them to TBlankFields is what lets Fill write the budget fields; without
// them Fill throws.
TBlankFields::TCurrentTexts SupplierCurrentTexts()
{
    return {QStringLiteral("770701001"),
            QStringLiteral("366401001"),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            QStringLiteral("1")};
}

// Gives the raw bytes that the user-file tests write to disk exactly as they are, so only the rows
// that build their own bytes test other encodings.
QByteArray Utf8(const QString &text)
{
    return text.toUtf8();
}

} // namespace

// Each test runs against a new temporary data folder made by init, so Load finds no user file
// unless that test writes one.
class TestEnpPayment : public QObject
{
    Q_OBJECT

private slots:
    // Fixed once for the whole run, so the amount checks inside the filled order do not depend on
    // the locale of the machine running the tests.
    void initTestCase() { TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(',')); }

    void init()
    {
        // Resetting the pointer destroys the previous test's QTemporaryDir, which removes its
        // folder, so user files never carry over from one test to the next.
        FData.reset(new QTemporaryDir);
        QVERIFY(FData->isValid());
        // UserFileName is built under XDG_DATA_HOME, as the next test confirms, so setting it
        // points every later Load at the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(FData->path()));
        // Makes the folder of the user file exist before any test writes enp.ini into it.
        QVERIFY(QDir().mkpath(FData->filePath(QStringLiteral("Vexilo"))));
    }

    void userFileIsUnderTheDataFolder()
    {
        QCOMPARE(TEnpPayment::UserFileName(), FData->filePath(QStringLiteral("Vexilo/enp.ini")));
    }

    // What the command puts in each field, from the defaults we ship; the rest of the order stays.
    void fillsFromShippedDefaults_data()
    {
        // Each row name starts with the field's number on the printed form, while the column holds
        // its index in the texts. Budget fields lie beyond FieldCount and so are named by their
        // constants.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("16 payee") << 20 << QStringLiteral("Казначейство России (ФНС России)");
        QTest::newRow("61 payee's INN") << 14 << QStringLiteral("7727406020");
        QTest::newRow("103 payee's KPP") << int(TBlankFields::PayeeKppField) << QStringLiteral("770801001");
        QTest::newRow("17 treasury account") << 15 << QStringLiteral("03100643000000018500");
        QTest::newRow("13 payee's bank")
            << 13 << QStringLiteral("ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г Тула");
        QTest::newRow("14 BIK") << 11 << QStringLiteral("017003983");
        QTest::newRow("15 single treasury account") << 12 << QStringLiteral("40102810445370000059");
        QTest::newRow("101 status") << int(TBlankFields::StatusField) << QStringLiteral("01");
        QTest::newRow("104 KBK") << int(TBlankFields::KbkField) << QStringLiteral("18201061201010000510");
        QTest::newRow("102 payer's KPP") << int(TBlankFields::PayerKppField) << QStringLiteral("0");
        QTest::newRow("105 OKTMO") << int(TBlankFields::OktmoField) << QStringLiteral("0");
        QTest::newRow("106 basis") << int(TBlankFields::BasisField) << QStringLiteral("0");
        QTest::newRow("107 period") << int(TBlankFields::PeriodField) << QStringLiteral("0");
        QTest::newRow("108 document number") << int(TBlankFields::DocNumberField) << QStringLiteral("0");
        QTest::newRow("109 document date") << int(TBlankFields::DocDateField) << QStringLiteral("0");
        QTest::newRow("110 cleared") << int(TBlankFields::PaymentTypeField) << QString();
        QTest::newRow("18 kind of operation") << 16 << QStringLiteral("01");
        QTest::newRow("20 purpose code cleared") << 18 << QString();
        QTest::newRow("21 priority") << 19 << QStringLiteral("5");
        QTest::newRow("22 no UIN") << 21 << QStringLiteral("0");
        QTest::newRow("23 reserved cleared") << 22 << QString();
    }

    void fillsFromShippedDefaults()
    {
        QFETCH(int, field);
        QFETCH(QString, expected);
        // With no user file in the fresh folder, Load should rest on the built-in values alone and
        // report nothing.
        const TEnpPayment payment = TEnpPayment::Load();
        QCOMPARE(payment.Warnings(), QStringList());
        TTexts texts = PaymentToCompany();
        TBlankFields::TCurrentTexts current = SupplierCurrentTexts();
        TBlankFields fields(texts, &current);
        payment.Fill(fields);
        QCOMPARE(fields.GetFieldText(field), expected);
    }

    // The filled order is one the bank takes: the budget rules and every bank check pass.
    void filledOrderPassesTheChecks()
    {
        TTexts texts = PaymentToCompany();
        TBlankFields::TCurrentTexts current = SupplierCurrentTexts();
        TBlankFields fields(texts, &current);
        // The fill writes through fields into both texts and current, so every check below sees
        // the filled values.
        TEnpPayment::Load().Fill(fields);

        TTaxOrder order;
        // GetFieldText reads both arrays, so this copies the budget fields as well into the order
        // that CheckBudgetPayment takes.
        for (int i = 0; i < TaxOrderFieldCount; ++i)
            order[i] = fields.GetFieldText(i);
        QCOMPARE(CheckBudgetPayment(order), QStringList());
        const QStringList problems = TOrderCheck(fields, {}).CheckOrder();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The order counts as the current edition because current texts were given and filled.
        QCOMPARE(fields.Edition(), TQRListForm::TEdition::Current);
    }

    // The payer, and what the user types for each payment, stay as they were.
    void keepsThePayerAndTheUsersFields()
    {
        // Kept as an untouched copy, so each of the user's fields can be compared after Fill has
        // written into texts.
        const TTexts before = PaymentToCompany();
        TTexts texts = before;
        TBlankFields::TCurrentTexts current = SupplierCurrentTexts();
        TBlankFields fields(texts, &current);
        TEnpPayment::Load().Fill(fields);
        // Number, date, kind of payment, amount in words, payer's INN, amount, payer's account, payer,
        // payer's BIK, corr. account and bank, term, purpose.
        for (int field : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 23})
            QCOMPARE(texts[field], before[field]);
        QCOMPARE(texts[23], QStringLiteral("Единый налоговый платеж\r\nбез НДС"));
    }

    void orderWithoutCurrentFieldsIsRefusedUntouched()
    {
        const TTexts before = PaymentToCompany();
        TTexts texts = before;
        // Built without current texts, so there is nowhere to put the budget fields. Fill must
        // throw before writing anything, which the comparison with before then proves.
        TBlankFields fields(texts);
        QVERIFY_THROWS_EXCEPTION(Exception, TEnpPayment::Load().Fill(fields));
        QCOMPARE(texts, before);
    }

    // A user's file holds only what changed; the other values stay the shipped ones.
    void userFileOverrides_data()
    {
        // The rows cover the encodings, a comment line starting with ';', a byte order mark,
        // blanks, quotes and the case of section and key names. A repeated key keeps its first
        // value. An empty section falls back to the shipped KPP.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kpp");
        QTest::newRow("UTF-8") << Utf8(QStringLiteral("[ЕНП]\nКПП=770701001\n"))
                               << QStringLiteral("770701001");
        QTest::newRow("code page 1251, CR LF")
            << TCodePage::Encode(QStringLiteral("; новый КПП\r\n[ЕНП]\r\nКПП=770701001\r\n"))
            << QStringLiteral("770701001");
        QTest::newRow("UTF-8 with BOM, blanks, quotes")
            << QByteArray("\xEF\xBB\xBF") + Utf8(QStringLiteral("  [ енп ]\r\n  кпп = \"770701001\"  \r\n"))
            << QStringLiteral("770701001");
        QTest::newRow("first of two keys")
            << Utf8(QStringLiteral("[ЕНП]\nКПП=770701001\nКПП=770901001\n")) << QStringLiteral("770701001");
        QTest::newRow("other sections ignored")
            << Utf8(QStringLiteral("[Прочее]\nКПП=1\nЧтото=2\n[ЕНП]\nКПП=770701001\n"))
            << QStringLiteral("770701001");
        QTest::newRow("section empty") << Utf8(QStringLiteral("[ЕНП]\n")) << QStringLiteral("770801001");
    }

    void userFileOverrides()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kpp);
        WriteAll(TEnpPayment::UserFileName(), bytes);
        const TEnpPayment payment = TEnpPayment::Load();
        QCOMPARE(payment.Warnings(), QStringList());
        // Only the KPP comes from the user's file; BIK and payee stay the shipped values, so the
        // layers merge key by key.
        QCOMPARE(payment.Value(QStringLiteral("КПП")), kpp);
        QCOMPARE(payment.Value(QStringLiteral("БИК")), QStringLiteral("017003983"));
        QCOMPARE(payment.Value(QStringLiteral("Получатель")),
                 QStringLiteral("Казначейство России (ФНС России)"));

        TTexts texts = PaymentToCompany();
        // An empty set of current texts is enough for Fill to accept the order and write the
        // payee's KPP.
        TBlankFields::TCurrentTexts current;
        TBlankFields fields(texts, &current);
        payment.Fill(fields);
        QCOMPARE(fields.GetFieldText(TBlankFields::PayeeKppField), kpp);
    }

    // A broken file is left out whole (its good KPP too), and the warning says which file and which line.
    void brokenUserFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Starts most rows with a valid KPP, so the test also shows that one bad line throws out
        // the good lines before it.
        const QByteArray head = Utf8(QStringLiteral("[ЕНП]\nКПП=770701001\n"));
        QTest::newRow("KPP of eight digits") << Utf8(QStringLiteral("[ЕНП]\nКПП=77070100\n"))
                                             << QStringLiteral("строка 2, КПП «77070100»: КПП");
        QTest::newRow("misspelt key") << head + Utf8(QStringLiteral("КорСчет=40102810445370000059\n"))
                                      << QStringLiteral("строка 3: неизвестный ключ «КорСчет»");
        QTest::newRow("no key=value") << head + Utf8(QStringLiteral("Банк России\n"))
                                      << QStringLiteral("строка 3: ожидалось «ключ=значение»");
        QTest::newRow("empty value") << head + Utf8(QStringLiteral("БИК=\n"))
                                     << QStringLiteral("строка 3, БИК «»: значение пусто");
        QTest::newRow("BIK of eight digits")
            << head + Utf8(QStringLiteral("БИК=01700398\n")) << QStringLiteral("БИК состоит из девяти цифр");
        QTest::newRow("status 20") << head + Utf8(QStringLiteral("Статус=20\n"))
                                   << QStringLiteral("статус 20 с 01.04.2026 не применяется");
        // The section name is in Latin letters here on purpose, so this row fails only on the
        // missing bracket.
        QTest::newRow("unfinished section") << QByteArray("[ENP\n") << QStringLiteral("строка 1: нет «]»");
        QTest::newRow("no section [ЕНП]") << Utf8(QStringLiteral("[Получатель]\nКПП=770701001\n"))
                                          << QStringLiteral("в файле нет раздела [ЕНП]");
        // The character cannot be encoded in code page 1251, so a file holding it is refused
        // rather than saved with a lost character.
        QTest::newRow("letter code page 1251 lacks")
            << head + Utf8(QStringLiteral("Банк=Банк ☺\n")) << QStringLiteral("знак «☺» не сохранится");
        // The bytes are 102400 semicolons, that is one long comment line, which would parse as
        // valid. The file is refused on its size alone, being over the 64 KB limit.
        QTest::newRow("a file too large")
            << QByteArray(100 * 1024, ';') << QStringLiteral("файл больше 64 КБ");
    }

    void brokenUserFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        WriteAll(TEnpPayment::UserFileName(), bytes);
        const TEnpPayment payment = TEnpPayment::Load();
        // Exactly one warning, prefixed with the file's name. Both values below are the shipped
        // ones, so nothing of the broken file is kept.
        QCOMPARE(payment.Warnings().size(), 1);
        const QString warning = payment.Warnings().first();
        QVERIFY2(warning.contains(reason), qPrintable(warning));
        QVERIFY2(
            warning.startsWith(
                QStringLiteral("Реквизиты ЕНП из файла «%1» не взяты: ").arg(TEnpPayment::UserFileName())),
            qPrintable(warning));
        QCOMPARE(payment.Value(QStringLiteral("КПП")), QStringLiteral("770801001"));
        QCOMPARE(payment.Value(QStringLiteral("БИК")), QStringLiteral("017003983"));
    }

    void unreadableUserFile()
    {
        WriteAll(TEnpPayment::UserFileName(), Utf8(QStringLiteral("[ЕНП]\nКПП=770701001\n")));
        // Taking away every permission makes the file unreadable for an ordinary user.
        QVERIFY(QFile::setPermissions(TEnpPayment::UserFileName(), QFileDevice::Permissions()));
        // A user who can still open the file, such as an administrator, cannot see this failure,
        // so the test is skipped rather than failed.
        if (QFile(TEnpPayment::UserFileName()).open(QIODevice::ReadOnly))
            QSKIP("running as a user who reads any file");
        const TEnpPayment payment = TEnpPayment::Load();
        QCOMPARE(payment.Warnings().size(), 1);
        QVERIFY2(payment.Warnings().first().contains(QStringLiteral("файл не читается")),
                 qPrintable(payment.Warnings().first()));
        QCOMPARE(payment.Value(QStringLiteral("КПП")), QStringLiteral("770801001"));
    }

    // The file installed beside the program is a layer between the built-in defaults and the user's file.
    void installedFileIsTheMiddleLayer()
    {
        const QString installed = FData->filePath(QStringLiteral("installed.ini"));
        WriteAll(installed,
                 Utf8(QStringLiteral("[ЕНП]\nКПП=770701001\nКБК=18201061201010000510\nОКТМО=0\n")));
        WriteAll(TEnpPayment::UserFileName(), Utf8(QStringLiteral("[ЕНП]\nКПП=770901001\n")));

        // The two-argument Load takes the installed and user paths explicitly. The user's KPP wins
        // over the installed one, and the installed one wins over the built-in value.
        const TEnpPayment both = TEnpPayment::Load(installed, TEnpPayment::UserFileName());
        QCOMPARE(both.Warnings(), QStringList());
        QCOMPARE(both.Value(QStringLiteral("КПП")), QStringLiteral("770901001"));

        // A user file that does not exist is simply skipped, with no warning, and the installed
        // values show through.
        const TEnpPayment installedOnly =
            TEnpPayment::Load(installed, FData->filePath(QStringLiteral("none.ini")));
        QCOMPARE(installedOnly.Warnings(), QStringList());
        QCOMPARE(installedOnly.Value(QStringLiteral("КПП")), QStringLiteral("770701001"));
    }

    // The values shipped with the package are the ones built in.
    void installedDefaultsAreTheBuiltInOnes()
    {
        // VEXILO_SOURCE_DIR comes from the build, so this reads the copy in the source tree rather
        // than an installed one.
        const QString shipped = QStringLiteral(VEXILO_SOURCE_DIR "/desktop/enp.ini");
        QCOMPARE(ReadAll(shipped), ReadAll(TEnpPayment::BuiltInFileName()));
        // Guards against both reads coming back empty, which would make the comparison above pass
        // without proving anything.
        QVERIFY(!ReadAll(shipped).isEmpty());
    }

private:
    // Owns the folder of the current test and is replaced by each init.
    std::unique_ptr<QTemporaryDir> FData;
};

QTEST_MAIN(TestEnpPayment)
#include "tst_tenppayment.moc"
