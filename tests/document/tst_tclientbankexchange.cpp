// The exchange file of accounting programs: what is written, byte for byte against a hand-written file;
// orders going out and coming back unchanged; files of every encoding, with several and foreign documents;
// and the files that are not the format, cut off, empty, junk or very large, each with its message.
#include "document/Tclientbankexchange.h"
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tdoscodepage.h"
#include "platform/Tquote.h"
#include "platform/Tregionalsettings.h"
#include "tests/support/Fifoguard.h"
#include "tests/support/Testfiles.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using TOrder = TClientBankExchange::TOrder;

namespace {

// Copies up to FieldCount strings into a fresh order. An index past the list's end becomes an
// empty QString through value(i), and the fields after FieldCount are not touched.
TOrder Make(const QStringList &fields)
{
    TOrder order;
    for (int i = 0; i < TBlankFields::FieldCount; ++i)
        order[i] = fields.value(i);
    return order;
}

// Index 5 holds the amount in rubles-kopecks form ("1500-50") and index 17 an empty date box.
// Index 21 is the value written after "Код=", and index 23 is a purpose of two lines joined by CR
// LF.
TOrder TaxOrder()
{
    return Make({"15",
                 "05.03.2024",
                 "электронно",
                 "Одна тысяча пятьсот рублей 50 копеек",
                 "7707083893",
                 "1500-50",
                 "40702810900000000025",
                 "ООО \"Ромашка\"",
                 "044525225",
                 "30101810400000000225",
                 "ПАО Сбербанк г. Москва",
                 "004525988",
                 "40102810545370000003",
                 "ГУ Банка России по ЦФО//УФК по г. Москве г. Москва",
                 "7727406020",
                 "03100643000000018500",
                 "01",
                 "  .  .    ",
                 "",
                 "5",
                 "Казначейство России (ФНС России)",
                 "0",
                 "",
                 "Единый налоговый платеж\r\nНДС не облагается"});
}

// Its amount "100" has no kopecks. Because the round trip brings it back as "100-00", the rows
// that compare exactly set "100-00" first.
TOrder SupplierOrder()
{
    return Make({"16",
                 "07.03.2024",
                 "почтой",
                 "Сто рублей 00 копеек (прописью)",
                 "500100732259",
                 "100",
                 "40802810000000000001",
                 "ИП Иванов И. И.",
                 "044525225",
                 "30101810400000000225",
                 "ПАО Сбербанк",
                 "044525225",
                 "30101810400000000225",
                 "ПАО Сбербанк",
                 "7707083893",
                 "40702810900000000025",
                 "01",
                 "10.03.2024",
                 "1",
                 "5",
                 "ООО \"Ромашка\" = поставщик",
                 "",
                 "резерв",
                 "Оплата по счету № 7"});
}

// The order with its fields 102, 103, 101, 104-110, in field order from TBlankFields::PayerKppField.
TOrder Budget(TOrder order, const QStringList &current)
{
    // Fills the CurrentFieldCount fields that follow FieldCount from current, leaving the rest
    // empty. For example, {"", "770701001"} sets only the second of them.
    for (int i = 0; i < TBlankFields::CurrentFieldCount; ++i)
        order[TBlankFields::FieldCount + i] = current.value(i);
    return order;
}

// The keys of a budget payment in the order the format's description lists them (the 1.03 description of
// the exchange with bank clients, its document section: after Код and the purpose, СтатусСоставителя to
// ПоказательТипа, then Очередность); the fields they fill.
const QStringList BudgetKeyNames = {
    "СтатусСоставителя",   "ПлательщикКПП",     "ПолучательКПП",    "ПоказательКБК",  "ОКАТО",
    "ПоказательОснования", "ПоказательПериода", "ПоказательНомера", "ПоказательДаты", "ПоказательТипа"};
// Parallel to BudgetKeyNames, index by index. budgetKeysWritten pairs each key name with the field
// whose value must follow its "=".
const int BudgetKeyFields[] = {TBlankFields::StatusField,   TBlankFields::PayerKppField,
                               TBlankFields::PayeeKppField, TBlankFields::KbkField,
                               TBlankFields::OktmoField,    TBlankFields::BasisField,
                               TBlankFields::PeriodField,   TBlankFields::DocNumberField,
                               TBlankFields::DocDateField,  TBlankFields::PaymentTypeField};

// A fixed creation time, so that what Write produces can be compared with the hand-written
// expected file.
const QDateTime Created(QDate(2024, 3, 5), QTime(10, 20, 30));

// The header lines up to РасчСчет, with Кодировка set to the given name. Callers append document
// sections and "КонецФайла" themselves.
QString Header(const QString &encoding = QStringLiteral("Windows"))
{
    return QStringLiteral(
               "1CClientBankExchange\r\nВерсияФормата=1.03\r\nКодировка=%1\r\nОтправитель=Бухгалтерия\r\n"
               "ДатаСоздания=05.03.2024\r\nВремяСоздания=10:00:00\r\nДатаНачала=01.03.2024\r\n"
               "ДатаКонца=05.03.2024\r\nРасчСчет=40702810900000000025\r\n")
        .arg(encoding);
}

// In the text %4 (the amount) comes before %3, but the multi-argument arg fills placeholders by
// number. So kind, number, payee and amount land on %1 to %4, and the payee fills both Получатель
// lines.
QString Document(const QString &kind, const QString &number, const QString &payee, const QString &amount)
{
    return QStringLiteral("СекцияДокумент=%1\r\nНомер=%2\r\nДата=05.03.2024\r\nСумма=%4\r\n"
                          "ПлательщикСчет=40702810900000000025\r\nПлательщик1=ООО Ромашка\r\n"
                          "Получатель=ИНН 7707083893 %3\r\nПолучатель1=%3\r\nПолучательИНН=7707083893\r\n"
                          "НазначениеПлатежа=Оплата\r\nКонецДокумента\r\n")
        .arg(kind, number, payee, amount);
}

const QString PaymentOrder = QStringLiteral("Платежное поручение");

} // namespace

class TestClientBankExchange : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    QString Path(const QString &name) const { return FDir.filePath(name); }

    // Writes a single order, scans the file and reads order 0 back. A failed Scan calls qFatal,
    // which aborts the whole run rather than one test. Each call overwrites the same
    // roundtrip.txt.
    TOrder RoundTrip(const TOrder &order)
    {
        const QString path = Path(QStringLiteral("roundtrip.txt"));
        WriteAll(path, TClientBankExchange::Write({order}, Created));
        TClientBankExchange file(path);
        if (!file.Scan())
            qFatal("%s", qPrintable(file.Error()));
        return file.ReadOrder(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        // The date and decimal separators shape the boxes and amounts the tests expect. dates()
        // switches the date separator to '/' and sets it back to '.' before it ends.
        TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
        TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(','));
    }

    // What reaches the disk, line by line against the hand-written file: code page 1251, CR LF everywhere.
    void writtenBytes()
    {
        const QByteArray bytes = TClientBankExchange::Write({TaxOrder(), SupplierOrder()}, Created);
        // The source literal is UTF-8, so the raw bytes must not match it, while the same text
        // encoded through TCodePage must.
        QVERIFY(bytes.endsWith("КонецФайла\r\n") == false); // the bytes are 1251, not UTF-8
        QVERIFY(bytes.endsWith(TCodePage::Encode(QStringLiteral("КонецФайла\r\n"))));
        // Equal counts mean every LF and every CR belongs to a CR LF pair.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        const QStringList written = TCodePage::Decode(bytes).split(QStringLiteral("\r\n"));
        QFile expectedFile(QStringLiteral(VEXILO_SOURCE_DIR "/tests/document/data/exchange-expected.txt"));
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        // The expected file is split on LF while the written text is split on CR LF. The line
        // counts, including the empty last element after the final break, must therefore match
        // exactly.
        const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(written.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(written.at(i), expected.at(i));
    }

    void roundTrip_data()
    {
        QTest::addColumn<TOrder>("order");
        QTest::newRow("tax") << TaxOrder();
        TOrder supplier = SupplierOrder();
        supplier[5] = QStringLiteral("100-00");
        QTest::newRow("supplier, words and reserve of its own") << supplier;
        // All date boxes are empty and the amount is "0-00". Each must come back unchanged, with
        // nothing turned into a default date or a bare zero.
        QTest::newRow("empty fields")
            << Make({"", "  .  .    ", "", "", "", "0-00",       "", "", "", "", "", "",
                     "", "",           "", "", "", "  .  .    ", "", "", "", "", "", ""});
        TOrder quotes = TaxOrder();
        // The row requires that quotes, doubled quotes, leading and trailing blanks, several "="
        // in one value, brackets and semicolons all come back unchanged. So must a purpose with an
        // empty middle line and a trailing CR LF.
        quotes[7] = QStringLiteral("\"ООО \"\"Кавычки\"\"\"");
        quotes[20] = QStringLiteral("  А=Б=В  ");
        quotes[10] = QStringLiteral("Банк; [секция] =");
        quotes[23] = QStringLiteral("Строка 1\r\n\r\nСтрока 3 = с равенством\r\n");
        QTest::newRow("quotes, equals, blank lines") << quotes;
        TOrder six = TaxOrder();
        // Six lines come back unchanged; normalised shows a seventh line being joined onto the
        // sixth.
        six[23] = QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6");
        QTest::newRow("six purpose lines") << six;
        TOrder latin = TaxOrder();
        // Besides Cyrillic, ё and Ё, this value has №, guillemets, a dash and a euro sign, which
        // must all survive encoding and decoding in code page 1251.
        latin[7] = QStringLiteral("Ёлка & Co. №1 «ёж» — €");
        QTest::newRow("Cyrillic and the code page's signs") << latin;
        // Budget payments: every tax key goes out and comes back as typed.
        QTest::newRow("single tax payment, the zeros") << Budget(
            TaxOrder(), {"0", "770801001", "01", "18201061201010000510", "0", "0", "0", "0", "0", ""});
        QTest::newRow("customs payment, every key")
            << Budget(TaxOrder(), {"772801001", "773001001", "06", "15310202010011000110", "45328000", "ТП",
                                   "МС.03.2024", "10702020/050324/0012345", "05.03.2024", "1"});
        QTest::newRow("demand of the tax office")
            << Budget(TaxOrder(), {"773601001", "770801001", "02", "18210102010011000110", "45382000000",
                                   "ТР", "15.04.2024", "ТР123-456", "01.03.2024", ""});
        // Only the last budget field is set; budgetKeysWritten shows that one filled field is
        // enough to write all ten keys.
        QTest::newRow("only 110") << Budget(TaxOrder(), {"", "", "", "", "", "", "", "", "", "4"});
        QTest::newRow("only the payee's КПП") << Budget(supplier, {"", "770701001"});
        QTest::newRow("blanks, equals, Cyrillic, long")
            << Budget(TaxOrder(), {" 770801001 ", "КПП=0", "Ё1", QString(200, QChar(0x0416)), "0 0", "  ТП",
                                   "Д1.00.2024=", "№ 1; [2]", "  .  .    ", "ё"});
    }
    void roundTrip()
    {
        QFETCH(TOrder, order);
        const TOrder back = RoundTrip(order);
        // Only the first OrderFieldCount fields are compared; they include the budget fields that
        // Budget fills.
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            QCOMPARE(back[i], order[i]);
    }

    // The budget keys follow Код in the format's order, all ten as soon as one field is filled; a classic
    // order writes none (its bytes are those of writtenBytes).
    void budgetKeysWritten_data()
    {
        QTest::addColumn<TOrder>("order");
        QTest::addColumn<bool>("written");
        QTest::newRow("classic") << TaxOrder() << false;
        QTest::newRow("status only") << Budget(TaxOrder(), {"", "", "01"}) << true;
        QTest::newRow("every key") << Budget(TaxOrder(), {"0", "770801001", "01", "18201061201010000510", "0",
                                                          "0", "0", "0", "0", "1"})
                                   << true;
    }
    void budgetKeysWritten()
    {
        QFETCH(TOrder, order);
        QFETCH(bool, written);
        const QStringList lines =
            TCodePage::Decode(TClientBankExchange::Write({order}, Created)).split(QStringLiteral("\r\n"));
        // The line of Код with the order's field 21. Index 0 is the format's first line, so a real
        // match is always greater than 0.
        const qsizetype code = lines.indexOf(QStringLiteral("Код=") + order[21]);
        QVERIFY(code > 0);
        for (int i = 0; i < BudgetKeyNames.size(); ++i) {
            const QString key = BudgetKeyNames.at(i) + QLatin1Char('=');
            if (!written) {
                // The lines are joined with LF, so a key at the start of any line follows an LF. A
                // key name that only appears inside a value does not count.
                QVERIFY2(!lines.join(QLatin1Char('\n')).contains(QLatin1Char('\n') + key), qPrintable(key));
                continue;
            }
            // The i-th key must sit i+1 lines after Код. For example, ПлательщикКПП (i = 1) must
            // be at code + 2 and hold the payer's КПП field.
            QCOMPARE(lines.value(code + 1 + i), key + order[BudgetKeyFields[i]]);
        }
        // section('=', 0, 0) keeps only the key. The line after the ten budget keys, or right
        // after Код when none is written, must be СрокПлатежа.
        QCOMPARE(lines.value(written ? code + 1 + BudgetKeyNames.size() : code + 1).section('=', 0, 0),
                 QStringLiteral("СрокПлатежа"));
    }

    // A tax order as accounting programs write it: every key of the section, empty ones among them, in the
    // order of the format's description, the name with its INN, the budget keys after the purpose.
    void taxOrderOfAnAccountingProgram()
    {
        // The amount uses a point, each bank is split over Банк1 and Банк2, and the name lines
        // come both with and without the INN. Several keys, such as ДатаСписано and Плательщик2,
        // are present but empty.
        const QString document = QStringLiteral(
            "СекцияДокумент=Платежное поручение\r\n"
            "Номер=27\r\nДата=20.03.2024\r\nСумма=125000.00\r\n"
            "ПлательщикСчет=40702810900000000025\r\nДатаСписано=\r\n"
            "Плательщик=ИНН 7707083893 ООО \"Ромашка\"\r\nПлательщикИНН=7707083893\r\n"
            "Плательщик1=ООО \"Ромашка\"\r\nПлательщик2=\r\nПлательщикРасчСчет=40702810900000000025\r\n"
            "ПлательщикБанк1=ПАО Сбербанк\r\nПлательщикБанк2=г. Москва\r\nПлательщикБИК=044525225\r\n"
            "ПлательщикКорсчет=30101810400000000225\r\nПолучательСчет=03100643000000018500\r\n"
            "ДатаПоступило=\r\nПолучатель=Казначейство России (ФНС России)\r\nПолучательИНН=7727406020\r\n"
            "Получатель1=Казначейство России (ФНС России)\r\nПолучательРасчСчет=03100643000000018500\r\n"
            "ПолучательБанк1=ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области\r\n"
            "ПолучательБанк2=г. Тула\r\nПолучательБИК=017003983\r\n"
            "ПолучательКорсчет=40102810445370000059\r\nВидПлатежа=\r\nВидОплаты=01\r\nКод=0\r\n"
            "НазначениеПлатежа=Единый налоговый платеж\r\n"
            "СтатусСоставителя=01\r\nПлательщикКПП=0\r\nПолучательКПП=770801001\r\n"
            "ПоказательКБК=18201061201010000510\r\nОКАТО=0\r\nПоказательОснования=0\r\n"
            "ПоказательПериода=0\r\nПоказательНомера=0\r\nПоказательДаты=0\r\nПоказательТипа=\r\n"
            "Очередность=5\r\nКонецДокумента\r\n");
        const QString path = Path(QStringLiteral("accounting.txt"));
        WriteAll(path, TCodePage::Encode(Header() + document + "КонецФайла\r\n"));
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        QStringList notes;
        const TOrder order = file.ReadOrder(0, &notes);
        QVERIFY2(notes.isEmpty(), qPrintable(notes.join('\n'))); // the keys we have no field for are empty
        QCOMPARE(order[0], QStringLiteral("27"));
        // "125000.00" from the file is read in the box's rubles-kopecks form.
        QCOMPARE(order[5], QStringLiteral("125000-00"));
        QCOMPARE(order[7], QStringLiteral("ООО \"Ромашка\""));
        // The payee's bank is read as its ПолучательБанк1 and ПолучательБанк2 lines joined by one
        // blank.
        QCOMPARE(order[13],
                 QStringLiteral("ОКЦ № 7 ГУ Банка России по ЦФО//УФК по Тульской области г. Тула"));
        QCOMPARE(order[15], QStringLiteral("03100643000000018500"));
        QCOMPARE(order[21], QStringLiteral("0"));
        const QStringList current = {"0", "770801001", "01", "18201061201010000510", "0", "0", "0",
                                     "0", "0",         ""};
        // The ten budget keys, although they follow the purpose in the file, land in field order
        // after FieldCount.
        for (int i = 0; i < TBlankFields::CurrentFieldCount; ++i)
            QCOMPARE(order[TBlankFields::FieldCount + i], current.at(i));
        // Written again, it comes back the same.
        const TOrder back = RoundTrip(order);
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            QCOMPARE(back[i], order[i]);
    }

    // Keys of the section the order has no field for: each one with a value is counted in a note, named
    // up to five; empty ones and the keys read are not.
    void unreadKeysCounted_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("none") << QString() << 0 << QStringList();
        // A value of blanks only counts as empty, so "Плательщик2=  " adds nothing to the note.
        QTest::newRow("empty ones") << "ДатаСписано=\r\nПлательщик2=  \r\nСрокАкцепта=\r\n"
                                    << 0 << QStringList();
        // Keys with values that are nonetheless read into a field, including the sixth purpose
        // line, the second line of the payer's bank and the amount in words. None of them may be
        // counted.
        QTest::newRow("every key read") << "СтатусСоставителя=01\r\nОКАТО=45382000\r\nКод=0\r\n"
                                           "ПлательщикБанк2=г. Москва\r\nНазначениеПлатежа6=6\r\n"
                                           "КодНазПлатежа=1\r\nСуммаПрописью=Один рубль\r\n"
                                        << 0 << QStringList();
        QTest::newRow("two") << "ДатаСписано=05.03.2024\r\nПлательщик2=р/с 40702810900000000025\r\n"
                             << 2 << QStringList{"ДатаСписано", "Плательщик2"};
        QTest::newRow("a seventh purpose line") << "НазначениеПлатежа7=семь\r\n"
                                                << 1 << QStringList{"НазначениеПлатежа7"};
        // Seven keys with no field; the note must count 7, name only the first five in file order,
        // and end with ", …).".
        QTest::newRow("seven, five named") << "А1=1\r\nА2=2\r\nА3=3\r\nА4=4\r\nА5=5\r\nА6=6\r\nА7=7\r\n"
                                           << 7 << QStringList{"А1", "А2", "А3", "А4", "А5"};
    }
    void unreadKeysCounted()
    {
        QFETCH(QString, keys);
        QFETCH(int, count);
        QFETCH(QStringList, named);
        QString document = Document(PaymentOrder, "9", "ООО Ёжик", "1.00");
        // The extra keys go just before КонецДокумента, so they are inside the order's section.
        document.replace(QStringLiteral("КонецДокумента"), keys + QStringLiteral("КонецДокумента"));
        const QString path = Path(QStringLiteral("unread.txt"));
        WriteAll(path, TCodePage::Encode(Header() + document + "КонецФайла\r\n"));
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        QStringList notes;
        file.ReadOrder(0, &notes);
        if (count == 0) {
            QVERIFY2(notes.isEmpty(), qPrintable(notes.join('\n')));
            return;
        }
        // All unread keys of one order come in a single note that starts with their count and "(".
        QCOMPARE(notes.size(), 1);
        const QString &note = notes.first();
        QVERIFY2(note.startsWith(QStringLiteral("В платежном поручении № 9 ключей, для которых в бланке нет "
                                                "поля, пропущено: %1 (")
                                     .arg(count)),
                 qPrintable(note));
        for (const QString &key : named)
            QVERIFY2(note.contains(Quoted(key)), qPrintable(key));
        // The ellipsis appears only when more keys were counted than named. With two keys, for
        // example, the note ends without it.
        QCOMPARE(note.endsWith(QStringLiteral(", …).")), count > named.size());
    }

    // What the format cannot say comes back in its own form: the amount as rubles-kopecks, a day with its
    // zero.
    void normalised()
    {
        TOrder order = TaxOrder();
        // "1500,5" uses the decimal comma and gives a single kopeck digit. It must come back as
        // "1500-50", and " 5.03.2024" must come back with its zero.
        order[5] = QStringLiteral("1500,5");
        order[1] = QStringLiteral(" 5.03.2024");
        order[23] = QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
        const TOrder back = RoundTrip(order);
        QCOMPARE(back[5], QStringLiteral("1500-50"));
        QCOMPARE(back[1], QStringLiteral("05.03.2024"));
        // The seventh purpose line comes back joined to the sixth with a blank, since six lines is
        // the most kept apart.
        QCOMPARE(back[23], QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6 7"));
    }

    void notAnAmount()
    {
        TOrder order = TaxOrder();
        order[5] = QStringLiteral("сто");
        // An amount that is no number throws. A character that code page 1251 cannot hold, such as
        // the emoji in the payer's name, throws as well.
        QVERIFY_THROWS_EXCEPTION(Exception, TClientBankExchange::Write({order}, Created));
        order[5] = QStringLiteral("1500-50");
        order[7] = QStringLiteral("emoji 😀");
        QVERIFY_THROWS_EXCEPTION(Exception, TClientBankExchange::Write({order}, Created));
    }

    // A date with a part left blank, or no date at all, has no form in the file: the order is refused, not
    // written "05.00.0000".
    void unfinishedDate_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("date");
        // Each row puts an incomplete or impossible date in field 1 (the date) or field 17 (the
        // term); Write must refuse every one.
        QTest::newRow("day only") << 1 << QStringLiteral(" 5.  .    ");
        QTest::newRow("no year") << 1 << QStringLiteral("05.03.    ");
        QTest::newRow("two digits of the year") << 1 << QStringLiteral("05.03.24  ");
        QTest::newRow("no such day") << 1 << QStringLiteral("31.02.2024");
        QTest::newRow("zeros") << 1 << QStringLiteral("00.00.0000");
        QTest::newRow("term, no day") << 17 << QStringLiteral("  .03.2024");
    }
    void unfinishedDate()
    {
        QFETCH(int, field);
        QFETCH(QString, date);
        TOrder order = TaxOrder();
        order[field] = date;
        // The message must quote the date as it was typed, blanks included, so the user can find
        // it.
        QVERIFY_THROWS_EXCEPTION(Exception, TClientBankExchange::Write({order}, Created));
        try {
            TClientBankExchange::Write({order}, Created);
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(date), qPrintable(e.Message()));
        }
        // The fully empty box is accepted and Write returns without throwing.
        order[field] = QStringLiteral("  .  .    ");
        TClientBankExchange::Write({order}, Created);
    }

    // The list of a file's orders shows what choosing one fills in: a key's first value, the payee of
    // "Получатель1" or, when that is empty, of "Получатель".
    void listedAsRead()
    {
        // The order has two Номер, two Дата and two Сумма lines and an empty Получатель1. The
        // listing must take each first value and fall back to Получатель for the payee.
        const QString text = Header() +
                             "СекцияДокумент=Платежное поручение\r\nНомер=7\r\nНомер=8\r\nДата=05.03.2024\r\n"
                             "Дата=06.03.2024\r\nСумма=10.05\r\nСумма=20.00\r\nПолучатель=ООО Ёжик\r\n"
                             "Получатель1=\r\nКонецДокумента\r\nКонецФайла\r\n";
        const QString path = Path(QStringLiteral("repeated.txt"));
        WriteAll(path, TCodePage::Encode(text));
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        QCOMPARE(file.Orders().size(), 1);
        const TClientBankExchange::TEntry listed = file.Orders().first();
        const TOrder order = file.ReadOrder(0);
        QCOMPARE(listed.Number, order[0]);
        QCOMPARE(listed.Number, QStringLiteral("7"));
        QCOMPARE(listed.Date, QStringLiteral("05.03.2024"));
        QCOMPARE(order[1], QStringLiteral("05.03.2024"));
        // The list shows the amount as the file writes it, with a point, while ReadOrder gives it
        // as rubles-kopecks.
        QCOMPARE(listed.Amount, QStringLiteral("10.05"));
        QCOMPARE(order[5], QStringLiteral("10-05"));
        QCOMPARE(listed.Payee, order[20]);
        QCOMPARE(listed.Payee, QStringLiteral("ООО Ёжик"));
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        const QString text = Header() + Document(PaymentOrder, "7", "ООО Ёжик", "10.05") + "КонецФайла\r\n";
        QTest::newRow("Windows") << TCodePage::Encode(text) << "Windows";
        const QString dos = Header(QStringLiteral("DOS")) + Document(PaymentOrder, "7", "ООО Ёжик", "10.05") +
                            "КонецФайла\r\n";
        // The DOS row is encoded in the DOS code page, and its header says so.
        QTest::newRow("DOS") << TDosCodePage::Encode(dos) << "DOS";
        // A UTF-8 file that starts with its byte-order mark.
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "UTF-8";
        // The header still says Windows, but the bytes are UTF-8; Encoding must report UTF-8, so
        // what is detected wins over the key.
        QTest::newRow("UTF-8 saying Windows") << text.toUtf8() << "UTF-8";
        QString bare = text;
        bare.remove(QStringLiteral("Кодировка=Windows\r\n"));
        // With no Кодировка line at all, code page 1251 is assumed.
        QTest::newRow("no encoding key, 1251") << TCodePage::Encode(bare) << "Windows";
        QTest::newRow("LF only") << TCodePage::Encode(QString(text).replace("\r\n", "\n")) << "Windows";
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        const QString path = Path(QStringLiteral("encoding.txt"));
        WriteAll(path, bytes);
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        // Encoding reports what the file was read as, which the UTF-8 rows show need not be what
        // its header states.
        QCOMPARE(file.Encoding(), encoding);
        QCOMPARE(file.Orders().size(), 1);
        QCOMPARE(file.Orders().first().Payee, QStringLiteral("ООО Ёжик"));
        const TOrder order = file.ReadOrder(0);
        QCOMPARE(order[20], QStringLiteral("ООО Ёжик"));
        QCOMPARE(order[5], QStringLiteral("10-05"));
        QCOMPARE(order[1], QStringLiteral("05.03.2024"));
        QCOMPARE(order[7], QStringLiteral("ООО Ромашка"));
        // The document has no СуммаПрописью, yet the words for 10.05 appear in field 3, so reading
        // derives them from the amount.
        QCOMPARE(order[3], QStringLiteral("Десять рублей 05 копеек"));
    }

    void severalAndForeign()
    {
        // An account section, two payment orders and two documents of other kinds. Only the orders
        // are listed; the other two are counted as skipped.
        const QString text = Header() + "СекцияРасчСчет\r\nДатаНачала=01.03.2024\r\nКонецРасчСчет\r\n" +
                             Document(PaymentOrder, "1", "Первый", "1.00") +
                             Document(QStringLiteral("Платежное требование"), "2", "Чужой", "2.00") +
                             Document(PaymentOrder, "3", "Третий", "3") +
                             Document(QStringLiteral("Банковский ордер"), "4", "Чужой", "4.00") +
                             "КонецФайла\r\n";
        const QString path = Path(QStringLiteral("several.txt"));
        WriteAll(path, TCodePage::Encode(text));
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        QCOMPARE(file.Orders().size(), 2);
        QCOMPARE(file.Skipped(), 2);
        QCOMPARE(file.Orders().at(0).Number, QStringLiteral("1"));
        QCOMPARE(file.Orders().at(1).Number, QStringLiteral("3"));
        QCOMPARE(file.Orders().at(1).Payee, QStringLiteral("Третий"));
        // The list gives "3" exactly as written, while ReadOrder on the same order gives "3-00".
        QCOMPARE(file.Orders().at(1).Amount, QStringLiteral("3"));
        QCOMPARE(file.Orders().at(1).Date, QStringLiteral("05.03.2024"));
        QCOMPARE(file.ReadOrder(1)[5], QStringLiteral("3-00"));
        QCOMPARE(file.ReadOrder(0)[20], QStringLiteral("Первый"));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString whole = Header() + Document(PaymentOrder, "1", "Первый", "1.00") + "КонецФайла\r\n";
        QTest::newRow("empty") << QByteArray() << "Файл пуст.";
        QTest::newRow("not the format") << QByteArray("[ID]\r\nID=Vexilo\r\n") << "первая строка не";
        QTest::newRow("cut in a document")
            << TCodePage::Encode(whole.left(whole.indexOf("НазначениеПлатежа"))) << "не закончен";
        QTest::newRow("cut before the end")
            << TCodePage::Encode(whole.left(whole.indexOf("КонецФайла"))) << "нет строки «КонецФайла»";
        // 200 encoded bytes end partway through a line.
        QTest::newRow("cut mid-line") << TCodePage::Encode(whole).left(200) << "Файл обрывается";
        QTest::newRow("document in a document")
            << TCodePage::Encode(Header() + "СекцияДокумент=Платежное поручение\r\nНомер=1\r\n" +
                                 Document(PaymentOrder, "2", "Б", "2") + "КонецФайла\r\n")
            << "не закончен до строки";
        QTest::newRow("a line of no form")
            << TCodePage::Encode(Header() + "просто текст\r\nКонецФайла\r\n") << "«Ключ=Значение»";
        QByteArray junk(4096, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919 + 13) % 256);
        QTest::newRow("binary junk") << junk << "не в формате";
        QTest::newRow("junk after the header") << TCodePage::Encode(Header()) + junk << "не в формате";
        // No line is too long to read, but a long one of junk is still no key and its value.
        QByteArray longJunk(70000, '\x01');
        // The "=" at index 35000 gives a 35000-byte key and a 34999-byte value, both of 0x01
        // bytes. Only the shape, not the length, decides the refusal.
        longJunk[35000] = '=';
        QTest::newRow("a long line of junk") << TCodePage::Encode(Header()) + longJunk + "\r\nКонецФайла\r\n"
                                             << "«Ключ=Значение»";
        QTest::newRow("a bare section in a section")
            << TCodePage::Encode(Header() + "Документ=Платежное поручение\r\nСекцияДокумент\r\nНомер=1\r\n" +
                                 "СекцияДокумент\r\nКонецДокумента\r\nКонецФайла\r\n")
            << "не закончен до строки";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = Path(QStringLiteral("refused.txt"));
        WriteAll(path, bytes);
        TClientBankExchange file(path);
        QVERIFY(!file.Scan());
        QVERIFY2(file.Error().contains(message), qPrintable(file.Error()));
        // After a refusal no order may remain listed.
        QVERIFY(file.Orders().isEmpty());
    }

    void missingFile()
    {
        TClientBankExchange file(Path(QStringLiteral("none.txt")));
        QVERIFY(!file.Scan());
        QVERIFY(file.Error().startsWith(QStringLiteral("Файл не открывается")));
    }

    void characterOutsideTheCodePage()
    {
        const QString path = Path(QStringLiteral("utf8.txt"));
        // The bytes are UTF-8 while the header says Windows. Scan lists the order, but reading it
        // throws, because ☕ has no place in the code page the order is written in.
        WriteAll(path, (Header() + Document(PaymentOrder, "1", "Кафе ☕", "1") + "КонецФайла\r\n").toUtf8());
        TClientBankExchange file(path);
        QVERIFY(file.Scan());
        QVERIFY_THROWS_EXCEPTION(Exception, file.ReadOrder(0));
    }

    // 50 MB of orders are listed in bounded time; 50 MB of junk, with or without the header, are refused
    // at once. The files are made here, never kept.
    void large()
    {
        const qint64 size = 50 * 1024 * 1024;
        const QString path = Path(QStringLiteral("large.txt"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(TCodePage::Encode(Header()));
            const QByteArray one =
                TCodePage::Encode(Document(PaymentOrder, "123", "ООО Получатель", "1500.50"));
            // out.size() grows with each whole document written, so the file ends a little over 50
            // MiB, followed by its end line.
            while (out.size() < size)
                out.write(one);
            out.write(TCodePage::Encode(QStringLiteral("КонецФайла\r\n")));
        }
        QElapsedTimer timer;
        timer.start();
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        // A hang guard only: bench_bankexchange's List50MB lists such a file in about 0.15 s.
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(elapsed < 60000, qPrintable(QString::number(elapsed)));
        QVERIFY(file.Orders().size() > 100000);
        // The last listed order is read too, so reading at the end of a large file works, and
        // "1500.50" comes back as "1500-50".
        QCOMPARE(file.ReadOrder(int(file.Orders().size()) - 1)[5], QStringLiteral("1500-50"));

        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(TCodePage::Encode(Header()));
            // A 1 MiB block built from the index. The "| 1" sets the low bit, so no byte is zero,
            // while CR and LF can still occur and split the junk into lines.
            QByteArray block(1024 * 1024, 'x');
            for (int i = 0; i < block.size(); ++i)
                block[i] = char(((i * 2654435761u) >> 13) & 0xFF) | 1; // no NUL: lines of junk
            while (out.size() < size)
                out.write(block);
        }
        timer.restart();
        TClientBankExchange junk(path);
        QVERIFY(!junk.Scan());
        QVERIFY(timer.elapsed() < 60000); // refused on its first lines: a hang guard only
        QVERIFY2(junk.Error().contains(QStringLiteral("не в формате")), qPrintable(junk.Error()));
        // The 50 MiB file is removed at once instead of waiting for FDir to go at the end of the
        // run.
        QFile::remove(path);
    }

    // What the list reads is told as it goes, and a cancel stops it with nothing listed.
    void progressAndCancel()
    {
        const QString path = Path(QStringLiteral("progress.txt"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(TCodePage::Encode(Header()));
            const QByteArray one = TCodePage::Encode(Document(PaymentOrder, "1", "ООО Получатель", "1.00"));
            // Just over 5 MiB of one-order sections, enough for the scan to report its progress
            // several times.
            while (out.size() < 5 * 1024 * 1024)
                out.write(one);
            out.write(TCodePage::Encode(QStringLiteral("КонецФайла\r\n")));
        }
        const qint64 size = QFileInfo(path).size();
        QList<qint64> seen;
        // Only reports whose total equals the file's size are kept. These must be more than two,
        // never go down, and end at the size itself.
        const auto progress = [&seen, size](qint64 done, qint64 total) {
            if (total == size)
                seen.append(done);
            return true;
        };
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(progress), qPrintable(file.Error()));
        QVERIFY(seen.size() > 2);
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
        QCOMPARE(seen.last(), size);
        QVERIFY(!file.Cancelled());
        const qsizetype listed = file.Orders().size();
        QVERIFY(listed > 10000);

        int calls = 0;
        // The callback returns true on its first two calls and false on the third. Scan must stop
        // there with exactly three calls, mark itself cancelled, list nothing and give an error.
        QVERIFY(!file.Scan([&calls](qint64, qint64) { return ++calls < 3; }));
        QCOMPARE(calls, 3);
        QVERIFY(file.Cancelled());
        QVERIFY(file.Orders().isEmpty());
        QVERIFY(!file.Error().isEmpty());
        // Listed again, all of it.
        QVERIFY(file.Scan());
        QCOMPARE(file.Orders().size(), listed);
    }

    // A FIFO waits for a writer in open(2): it, a folder and a device are refused before they are opened.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("FIFO") << "fifo"
                              << "не обычный файл";
        QTest::newRow("folder") << "folder"
                                << "папка";
        QTest::newRow("device") << "device"
                                << "не обычный файл";
    }
    void notARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString path = Path(QStringLiteral("special-") + kind);
        // mkfifo with mode 0600 must succeed; the folder is created by mkpath, and the device row
        // uses /dev/null.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            path = QStringLiteral("/dev/null");
        // The guard watches the path while Scan runs. Stop returning true fails the test as "the
        // open waited for a writer".
        TFifoGuard guard(path);
        TClientBankExchange file(path);
        const bool scanned = file.Scan();
        QVERIFY2(!guard.Stop(), "the open waited for a writer");
        QVERIFY(!scanned);
        QVERIFY2(file.Error().contains(message), qPrintable(file.Error()));
    }

    // Whatever the writer writes is read back the same: a purpose of any length, on one line or on six.
    void longPurposeComesBack_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<int>("lines");
        QTest::newRow("70,000 bytes, one line") << qsizetype(70000) << 1;
        QTest::newRow("70,000 bytes, six lines") << qsizetype(70000) << 6;
        QTest::newRow("10 MB, one line") << qsizetype(10 * 1024 * 1024) << 1;
        QTest::newRow("10 MB, three lines") << qsizetype(10 * 1024 * 1024) << 3;
    }
    void longPurposeComesBack()
    {
        QFETCH(qsizetype, length);
        QFETCH(int, lines);
        TOrder order = SupplierOrder();
        order[5] = QStringLiteral("100-00");
        QStringList parts;
        for (int i = 0; i < lines; ++i) {
            // Each part has length / lines characters, with its first one replaced by the part's
            // digit so the parts differ. For example, 70000 over 6 lines gives 11666 characters
            // each, 69996 in all plus five CR LF breaks, so 70006.
            QString part(length / lines, QChar(0x0436)); // "ж"
            part[0] = QLatin1Char(char('0' + i));
            parts << part;
        }
        order[TBlankFields::PurposeField] = parts.join(QStringLiteral("\r\n"));
        const TOrder back = RoundTrip(order);
        // The sizes are compared first, so a mismatch is reported as a length rather than as a
        // huge string; the whole order must then be equal.
        QCOMPARE(back[TBlankFields::PurposeField].size(), order[TBlankFields::PurposeField].size());
        QVERIFY(back == order);
    }

    // The dates other programs write are read; one that is no date leaves the field empty and is named.
    void readDates_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("read");
        const QString empty = QStringLiteral("  .  .    ");
        QTest::newRow("d.m.yyyy") << "5.3.2024"
                                  << "05.03.2024" << true;
        QTest::newRow("dd.mm.yyyy") << "05.03.2024"
                                    << "05.03.2024" << true;
        QTest::newRow("yyyy-mm-dd") << "2024-03-01"
                                    << "01.03.2024" << true;
        QTest::newRow("yyyy-mm-ddThh:mm:ss") << "2024-03-01T00:00:00"
                                             << "01.03.2024" << true;
        QTest::newRow("with a time") << "01.03.2024 0:00:00"
                                     << "01.03.2024" << true;
        QTest::newRow("dd/mm/yyyy") << "01/03/2024"
                                    << "01.03.2024" << true;
        QTest::newRow("dd-mm-yyyy") << "01-03-2024"
                                    << "01.03.2024" << true;
        QTest::newRow("dd.mm.yy") << "01.03.24"
                                  << "01.03.2024" << true;
        QTest::newRow("none") << "" << empty << true;
        // Both an absent date and the bare box read as the empty box with no note.
        QTest::newRow("an empty box") << "  .  .    " << empty << true;
        QTest::newRow("no such day") << "31.02.2024" << empty << false;
        QTest::newRow("no such month") << "2024-13-01" << empty << false;
        QTest::newRow("separators mixed") << "01.03/2024" << empty << false;
        QTest::newRow("no year") << "01.03" << empty << false;
        QTest::newRow("words") << "вчера" << empty << false;
        // A trailing tab is accepted as a date, while an escape inside one is not; the two rows
        // pin where control characters are tolerated.
        QTest::newRow("a control character") << "01.03.2024\t"
                                             << "01.03.2024" << true;
        QTest::newRow("an escape") << "01.03\x1b.2024" << empty << false;
    }
    void readDates()
    {
        QFETCH(QString, written);
        QFETCH(QString, box);
        QFETCH(bool, read);
        for (const QString &key : {QStringLiteral("Дата"), QStringLiteral("СрокПлатежа")}) {
            QString document = Document(PaymentOrder, "9", "ООО Ёжик", "1.00");
            // СрокПлатежа is added after Дата, so both keys exist before the one under test gets
            // the written value.
            document.replace(QStringLiteral("Дата=05.03.2024"),
                             QStringLiteral("Дата=05.03.2024\r\nСрокПлатежа=05.03.2024"));
            document.replace(key + QStringLiteral("=05.03.2024"), key + QLatin1Char('=') + written);
            const QString path = Path(QStringLiteral("dates.txt"));
            WriteAll(path, TCodePage::Encode(Header() + document + "КонецФайла\r\n"));
            TClientBankExchange file(path);
            QVERIFY2(file.Scan(), qPrintable(file.Error()));
            QStringList notes;
            const TOrder order = file.ReadOrder(0, &notes);
            const int field =
                key == QStringLiteral("Дата") ? TBlankFields::DateField : TBlankFields::TermField;
            QCOMPARE(order[field], box);
            // DateField + TermField - field gives the other of the two fields: for DateField it is
            // TermField, and the reverse. That field must keep "05.03.2024".
            QCOMPARE(order[TBlankFields::DateField + TBlankFields::TermField - field],
                     QStringLiteral("05.03.2024"));
            if (read) {
                QCOMPARE(notes, QStringList());
                continue;
            }
            QCOMPARE(notes.size(), 1);
            // The note starts with the field's own name, "Дата" or "Срок платежа", and then quotes
            // the value exactly as written.
            QVERIFY2(notes.first().startsWith(key == QStringLiteral("Дата")
                                                  ? QStringLiteral("Дата ")
                                                  : QStringLiteral("Срок платежа ")),
                     qPrintable(notes.first()));
            QVERIFY2(notes.first().contains(Quoted(written) +
                                            QStringLiteral(" платежного поручения № 9 не читается как дата")),
                     qPrintable(notes.first()));
        }
    }

    // Import, export, import: the second import gives the first one's order, and a field of one line holds
    // no line break, whatever the file held.
    void importExportImport_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("lone CR in the payer") << "Плательщик1"
                                              << "ООО А\rБ";
        QTest::newRow("lone CR at the end") << "Получатель1"
                                            << "ООО Б\r \r";
        QTest::newRow("CRs in the bank") << "ПлательщикБанк1"
                                         << "\rБанк\r\rг. Москва";
        QTest::newRow("lone CR in the number") << "Номер"
                                               << "1\r2";
        QTest::newRow("lone CR in the purpose") << "НазначениеПлатежа"
                                                << "Оплата\rпо счету";
        QTest::newRow("nine lines of purpose") << "НазначениеПлатежа"
                                               << "1\r2\r3\r4\r5\r6\r7\r8\r9";
        QTest::newRow("blanks and equals") << "Получатель1"
                                           << "  А = Б  ";
        QTest::newRow("tab") << "Код"
                             << "0\t1";
        QTest::newRow("words of our own with a CR") << "СуммаПрописью"
                                                    << "Один\rрубль";
        QTest::newRow("INN prefix") << "Плательщик"
                                    << "ИНН 7707083893 ООО Ромашка";
        QTest::newRow("ISO date") << "Дата"
                                  << "2024-03-05";
        QTest::newRow("no such date") << "СрокПлатежа"
                                      << "31.02.2024";
        QTest::newRow("amount without kopecks") << "Сумма"
                                                << "7";
        QTest::newRow("amount with leading zeros") << "Сумма"
                                                   << "0099.00";
        QTest::newRow("amount of zero rubles") << "Сумма"
                                               << "000.50";
        QTest::newRow("lone CR in the КБК") << "ПоказательКБК"
                                            << "1820106\r1201010000510";
        QTest::newRow("CR at the end of 109") << "ПоказательДаты"
                                              << "05.03.2024\r";
    }
    void importExportImport()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QString document = Document(PaymentOrder, "9", "ООО Ёжик", "1.00");
        // Removing Плательщик1 leaves Плательщик, with its INN prefix, as the only payer name. The
        // added lines give the INN, an empty term and a bank for the rows to replace.
        document.replace(QStringLiteral("Плательщик1=ООО Ромашка\r\n"), QString());
        document.replace(
            QStringLiteral("КонецДокумента"),
            QStringLiteral("ПлательщикИНН=7707083893\r\nПлательщик=ООО Ромашка\r\nСрокПлатежа=\r\n"
                           "ПлательщикБанк1=Банк\r\nКонецДокумента"));
        // The value replaces the key's first line, or comes first when the document has none.
        const QRegularExpression line(QStringLiteral("(^|\\n)") + QRegularExpression::escape(key) +
                                      QStringLiteral("=[^\\r]*\\r\\n"));
        const QString replacement = QStringLiteral("\\1") + key + QLatin1Char('=') +
                                    QString(value).replace(QLatin1Char('\\'), QStringLiteral("\\\\")) +
                                    QStringLiteral("\r\n");
        if (line.match(document).hasMatch())
            document.replace(line, replacement);
        else
            document.replace(QStringLiteral("СекцияДокумент=Платежное поручение\r\n"),
                             QStringLiteral("СекцияДокумент=Платежное поручение\r\n") + key +
                                 QLatin1Char('=') + value + QStringLiteral("\r\n"));
        const QString path = Path(QStringLiteral("first.txt"));
        WriteAll(path, TCodePage::Encode(Header() + document + "КонецФайла\r\n"));
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        const TOrder first = file.ReadOrder(0);
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i) {
            // Every one-line field must come back with no CR and no LF, whatever lone CRs the file
            // held.
            if (i != TBlankFields::PurposeField)
                QVERIFY2(!first[i].contains(QLatin1Char('\r')) && !first[i].contains(QLatin1Char('\n')),
                         qPrintable(QStringLiteral("field %1: %2").arg(i).arg(Quoted(first[i]))));
        }
        // In the purpose, every line break must be a full CR LF. The expression finds a CR with no
        // LF after it, or an LF with no CR before it.
        QVERIFY(!first[TBlankFields::PurposeField].contains(
            QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
        // Writing the first import and reading it again must change none of its fields.
        const TOrder second = RoundTrip(first);
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            QCOMPARE(second[i], first[i]);
    }

    // The payer and the payee as bank clients write them: a prefix that repeats the side's INN is dropped.
    void namesWithTheInn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("read");
        // An INN prefix is dropped when it matches the side's INN, written as "ИНН n", "n," or "n
        // ". The same rule holds for a shorter code like the KIO row.
        QTest::newRow("ИНН, blank") << "ИНН 7707083893 ООО Ромашка"
                                    << "7707083893"
                                    << "ООО Ромашка";
        QTest::newRow("INN, comma") << "7707083893, ООО \"Ромашка\""
                                    << "7707083893"
                                    << "ООО \"Ромашка\"";
        QTest::newRow("INN, blank") << "7707083893 ООО Ромашка"
                                    << "7707083893"
                                    << "ООО Ромашка";
        QTest::newRow("a KIO") << "ИНН 12345 Foreign Ltd"
                               << "12345"
                               << "Foreign Ltd";
        // A prefix with another INN, a file without an INN key, and a name that merely starts with
        // digits are each kept as they stand.
        QTest::newRow("another INN") << "ИНН 7707083894 ООО Ромашка"
                                     << "7707083893"
                                     << "ИНН 7707083894 ООО Ромашка";
        QTest::newRow("no INN key") << "ИНН 7707083893 ООО Ромашка"
                                    << ""
                                    << "ИНН 7707083893 ООО Ромашка";
        QTest::newRow("digits of the name") << "1С-Рарус"
                                            << "7707083893"
                                            << "1С-Рарус";
    }
    void namesWithTheInn()
    {
        QFETCH(QString, name);
        QFETCH(QString, inn);
        QFETCH(QString, read);
        const QString text = Header() + "СекцияДокумент=Платежное поручение\r\nНомер=1\r\nСумма=1\r\n" +
                             "Плательщик=" + name + "\r\nПлательщикИНН=" + inn + "\r\nПолучатель=" + name +
                             "\r\nПолучательИНН=" + inn + "\r\nКонецДокумента\r\nКонецФайла\r\n";
        const QString path = Path(QStringLiteral("names.txt"));
        WriteAll(path, TCodePage::Encode(text));
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        const TOrder order = file.ReadOrder(0);
        QCOMPARE(order[7], read);
        QCOMPARE(order[20], read);
        // Payer and payee get the same name and INN, so fields 7 and 20 and the listed payee must
        // all agree.
        QCOMPARE(file.Orders().first().Payee, read); // the list shows what is read
    }

    // Files as accounting programs write them: "Платёжное", bare sections of the header's kind, CR LF and
    // LF mixed.
    void kindsAndSections_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("skipped");
        const QString header = Header();
        // "Платёжное" with ё, in capitals and with two blanks between the words, is still accepted
        // as a payment order.
        QTest::newRow("ё") << header + Document(QStringLiteral("Платёжное поручение"), "1", "А", "1") +
                                  Document(QStringLiteral("ПЛАТЁЖНОЕ  ПОРУЧЕНИЕ"), "2", "Б", "2") +
                                  "КонецФайла\r\n"
                           << QStringList{"1", "2"} << 0;
        // Document with an empty kind writes "СекцияДокумент=". The replace turns it into a bare
        // section line, whose kind then comes from the header's Документ line.
        QString bare = header + "Документ=Платёжное поручение\r\n" + Document(QString(), "1", "А", "1") +
                       Document(QString(), "2", "Б", "2") + "КонецФайла\r\n";
        bare.replace(QStringLiteral("СекцияДокумент=\r\n"), QStringLiteral("СекцияДокумент\r\n"));
        QTest::newRow("bare sections") << bare << QStringList{"1", "2"} << 0;
        QString mixed = bare;
        // n counts the CR LF pairs found. Each odd one loses its CR, so the breaks alternate
        // between CR LF and LF.
        for (qsizetype at = mixed.indexOf(QStringLiteral("\r\n")), n = 0; at >= 0;
             at = mixed.indexOf(QStringLiteral("\r\n"), at + 1), ++n) {
            if (n % 2)
                mixed.remove(at, 1);
        }
        QTest::newRow("bare sections, CR LF and LF mixed") << mixed << QStringList{"1", "2"} << 0;
        QString two = bare;
        two.replace(QStringLiteral("Документ=Платёжное поручение\r\n"),
                    QStringLiteral("Документ=Платёжное поручение\r\nДокумент=Банковский ордер\r\n"));
        // With two kinds named in the header, a bare section has no single kind, and both sections
        // are skipped.
        QTest::newRow("bare sections, two kinds in the header") << two << QStringList{} << 2;
        QString other = bare;
        other.replace(QStringLiteral("Документ=Платёжное поручение\r\n"),
                      QStringLiteral("Документ=Банковский ордер\r\n"));
        QTest::newRow("bare sections of another kind") << other << QStringList{} << 2;
    }
    void kindsAndSections()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        QFETCH(int, skipped);
        const QString path = Path(QStringLiteral("kinds.txt"));
        WriteAll(path, TCodePage::Encode(text));
        TClientBankExchange file(path);
        QVERIFY2(file.Scan(), qPrintable(file.Error()));
        QStringList listed;
        for (int i = 0; i < file.Orders().size(); ++i) {
            listed << file.Orders().at(i).Number;
            // Each listed number must match field 0 read from the same order, and each payer must
            // be read from the Плательщик1 line.
            QCOMPARE(file.ReadOrder(i)[0], listed.last());
            QCOMPARE(file.ReadOrder(i)[7], QStringLiteral("ООО Ромашка"));
        }
        QCOMPARE(listed, numbers);
        QCOMPARE(file.Skipped(), skipped);
    }

    // A date box without a digit, whatever became of its blanks, is no date: the order goes out without one.
    void emptyDatesGoOut_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("the box") << "  .  .    ";
        QTest::newRow("unquoted in an older document") << ".  .";
        QTest::newRow("nothing") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("slashes") << "  /  /    ";
    }
    void emptyDatesGoOut()
    {
        QFETCH(QString, date);
        // ExchangeDate returns an empty string for every box without a digit. The written file
        // then holds "СрокПлатежа=" and, in the second write, "Дата=" with nothing after them.
        QCOMPARE(TClientBankExchange::ExchangeDate(date), QString());
        TOrder order = TaxOrder();
        order[TBlankFields::TermField] = date;
        const QString text = TCodePage::Decode(TClientBankExchange::Write({order}, Created));
        QVERIFY(text.contains(QStringLiteral("\r\nСрокПлатежа=\r\n")));
        order[TBlankFields::DateField] = date;
        QVERIFY(TCodePage::Decode(TClientBankExchange::Write({order}, Created))
                    .contains(QStringLiteral("\r\nДата=\r\n")));
    }

    // A message quotes a value whole and shows its control characters: a NUL no longer cuts it.
    void messagesQuoteValues_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NUL in the amount")
            << 5 << QString::fromUtf8("100\0 руб", 11)
            << "Сумма «100\\0 руб» платежного поручения № 15 не читается как сумма.";
        QTest::newRow("line break in the date")
            << 1 << "05.03.20\n4"
            << "Дата «05.03.20\\n4» платежного поручения № 15 не читается как дата.";
        QTest::newRow("% in the term")
            << 17 << "%2.03.2024"
            << "Срок платежа «%2.03.2024» платежного поручения № 15 не читается как дата.";
    }
    void messagesQuoteValues()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        TOrder order = TaxOrder();
        order[field] = value;
        QString message;
        try {
            TClientBankExchange::Write({order}, Created);
        } catch (const Exception &e) {
            message = e.Message();
        }
        // If Write did not throw, message stays empty and the comparison fails.
        QCOMPARE(message, shown);
    }

    void dates()
    {
        QCOMPARE(TClientBankExchange::ExchangeDate(QStringLiteral("  .  .    ")), QString());
        // ExchangeDate pads the day and month with their zeros; BoxDate does the same from
        // unpadded input and turns an empty string into the empty box.
        QCOMPARE(TClientBankExchange::ExchangeDate(QStringLiteral(" 5. 3.2024")),
                 QStringLiteral("05.03.2024"));
        QCOMPARE(TClientBankExchange::BoxDate(QStringLiteral("5.3.2024")), QStringLiteral("05.03.2024"));
        QCOMPARE(TClientBankExchange::BoxDate(QString()), QStringLiteral("  .  .    "));
        TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('/'));
        // With '/' as the separator, BoxDate writes it into the box and ExchangeDate still gives
        // the file's dotted form.
        QCOMPARE(TClientBankExchange::BoxDate(QStringLiteral("05.03.2024")), QStringLiteral("05/03/2024"));
        QCOMPARE(TClientBankExchange::ExchangeDate(QStringLiteral("05/03/2024")),
                 QStringLiteral("05.03.2024"));
        // The separator goes back to '.', the one initTestCase set for the other tests.
        TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
        // "0-5" means 0 rubles and 5 tenths, so it becomes "0.50"; a whole "12" gains ".00".
        QCOMPARE(TClientBankExchange::ExchangeAmount(QStringLiteral("0-5")), QStringLiteral("0.50"));
        QCOMPARE(TClientBankExchange::ExchangeAmount(QStringLiteral("12")), QStringLiteral("12.00"));
    }
};

QTEST_GUILESS_MAIN(TestClientBankExchange)
#include "tst_tclientbankexchange.moc"
