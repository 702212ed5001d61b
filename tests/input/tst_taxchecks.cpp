// The checks of the budget fields, each a table of published values and of what a slip makes of them; every
// row says where its value comes from. The whole-order rules start from the single tax payment of the facts
// of the current edition and change one or a few fields.
#include "input/Taxchecks.h"

#include <QtTest>

namespace {

// Sources of the rows.
const char *const Facts = "the facts of the current edition: the ЕНП requisites (status 01, КБК "
                          "18201061201010000510, \"0\" in 102 and 105-109, payee КПП 770801001)";
// The bank's budget payment rules, cited for the status list and for refusing the old period
// forms.
const char *const Bank = "developers.tochka.com, «Бюджетные платежи»: the rules from 01.04.2026";
const char *const Kpp435 = "ФНС ММВ-7-6/435@: КПП NNNN PP XXX, PP digits or capital Latin letters";
const char *const Sber = "ПАО Сбербанк, КПП 773601001 on its requisites page";
const char *const Ndfl = "КБК 18210102010011000110, НДФЛ of a tax agent, the budget classification";
const char *const Customs = "КБК 15311009000010000180, advance customs payments, the budget classification";
const char *const Ok033 = "ОК 033-2013: 45000000 г Москва, 70701000 г Тула, 70701000001 its settlement";
const char *const Old107 =
    "Minfin 107н (before 2026): the tax period МС.NN.YYYY, КВ, ПЛ, ГД; dates дд.мм.гггг";
const char *const Codes107 = "Minfin 107н: 106 codes ТП, ЗД, ТР, РС, ОТ, РТ (retold by ddbig.ru)";
const char *const Rule107 = "Minfin 107н: КБК 20 and ОКТМО 8/11 characters, never all zeros; 108 up to 15";
// Cited by rows whose value is a made-up slip of a valid one, such as a digit dropped or a letter
// put in.
const char *const Shape = "the rule's shape (lengths, letters, blanks): a slip of the published value";

// Selects which single-field check Run calls; it is stored as an int in the data table.
enum TCheck
{
    Kpp,
    Status,
    Kbk,
    Oktmo,
    Basis,
    Period,
    DocNumber,
    DocDate,
    PaymentType
};

// Dispatches to the chosen check. Each check returns an empty string to accept and a reason to
// refuse, and the fallback return is reached only by a value outside the enum.
QString Run(TCheck check, const QString &text)
{
    switch (check) {
    case Kpp:
        return CheckKpp(text);
    case Status:
        return CheckPayerStatus(text);
    case Kbk:
        return CheckKbk(text);
    case Oktmo:
        return CheckOktmo(text);
    case Basis:
        return CheckBasis(text);
    case Period:
        return CheckPeriod(text);
    case DocNumber:
        return CheckDocNumber(text);
    case DocDate:
        return CheckDocDate(text);
    case PaymentType:
        return CheckPaymentType(text);
    }
    return QString();
}

// The single tax payment as the facts of the current edition give it, from a payer of our own.
TTaxOrder EnpOrder()
{
    // Starts from a default order, then fills the classic fields by index and the budget fields by
    // their named constants.
    TTaxOrder order;
    order[0] = QStringLiteral("12");
    order[1] = QStringLiteral("02.04.2026");
    order[4] = QStringLiteral("7707083893");
    order[5] = QStringLiteral("15000-00");
    order[7] = QStringLiteral("ООО «Ромашка»");
    order[8] = QStringLiteral("044525225");
    order[11] = QStringLiteral("017003983");
    order[12] = QStringLiteral("40102810445370000059");
    order[13] = QStringLiteral("ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г Тула");
    order[14] = QStringLiteral("7727406020");
    order[15] = QStringLiteral("03100643000000018500");
    order[19] = QStringLiteral("5");
    order[20] = QStringLiteral("Казначейство России (ФНС России)");
    order[21] = QStringLiteral("0");
    order[23] = QStringLiteral("Единый налоговый платеж");
    // For this payment the payer's КПП is "0"; the rows below name both a real КПП and an empty
    // one here.
    order[TaxPayerKpp] = QStringLiteral("0");
    order[TaxPayeeKpp] = QStringLiteral("770801001");
    order[TaxStatus] = QStringLiteral("01");
    order[TaxKbk] = QStringLiteral("18201061201010000510");
    // OKTMO, basis, period, document number and date all hold "0"; the loop variable is an int, so
    // each one is cast to the index type.
    for (const int index : {TaxOktmo, TaxBasis, TaxPeriod, TaxDocNumber, TaxDocDate})
        order[std::size_t(index)] = QStringLiteral("0");
    return order;
}

// A customs payment by the bank's rules of 2026: a customs КБК, the customs body's code in 107.
TTaxOrder CustomsOrder()
{
    // Built on the ЕНП order, so only the fields a customs payment changes differ from it.
    TTaxOrder order = EnpOrder();
    order[15] = QStringLiteral("03100643000000017300");
    order[TaxPayerKpp] = QStringLiteral("773601001");
    order[TaxStatus] = QStringLiteral("34");
    order[TaxKbk] = QStringLiteral("15311009000010000180");
    order[TaxOktmo] = QStringLiteral("45000000");
    order[TaxBasis] = QStringLiteral("00");
    // An eight-digit customs body code in the period field, which the period check accepts
    // alongside "0".
    order[TaxPeriod] = QStringLiteral("10000010");
    return order;
}

// A plain order between two companies: no budget field at all.
TTaxOrder ClassicOrder()
{
    TTaxOrder order;
    order[15] = QStringLiteral("40702810900000000025");
    // Index 21 is emptied outright, unlike the "0" the ЕНП order puts there; no status is set, and
    // the classic-order row expects no problem from this order.
    order[21] = QString();
    return order;
}

} // namespace

class TestTaxChecks : public QObject
{
    Q_OBJECT

private slots:
    void fields_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("good");
        // The source column is filled but never fetched by fields(); it only records where each
        // value comes from.
        QTest::addColumn<QString>("source");
        // Wraps newRow so each row fits on one line and both texts are converted from UTF-8.
        const auto row = [](const char *name, TCheck check, const char *text, bool good, const char *source) {
            QTest::newRow(name) << int(check) << QString::fromUtf8(text) << good << QString::fromUtf8(source);
        };
        // A valid КПП has nine characters, all digits except the fifth and sixth, which may also
        // be capital Latin letters; "0" and empty also pass.
        row("КПП ФНС", Kpp, "770801001", true, Facts);
        row("КПП Сбербанка", Kpp, "773601001", true, Sber);
        row("КПП with letters", Kpp, "7736AB001", true, Kpp435);
        row("КПП 0", Kpp, "0", true, Facts);
        // Every single-field check accepts empty text; whether a field is required is left to the
        // whole-order check below.
        row("КПП empty", Kpp, "", true, Shape);
        row("КПП 8 digits", Kpp, "77360100", false, Shape);
        row("КПП 10 digits", Kpp, "7736010010", false, Shape);
        row("КПП small letters", Kpp, "7736ab001", false, Kpp435);
        row("КПП Cyrillic letters", Kpp, "7736АВ001", false, Kpp435);
        row("КПП letter in the first part", Kpp, "77A601001", false, Kpp435);
        row("КПП letter in the last part", Kpp, "77360100A", false, Kpp435);
        row("КПП blank", Kpp, "773601 01", false, Shape);

        // A status must be two characters from the list; 20, 09, 14 and 35 are refused by the
        // list, while 1 and 001 fail on length.
        row("status 01 ЕНП", Status, "01", true, Facts);
        row("status 02", Status, "02", true, Bank);
        row("status 08", Status, "08", true, Bank);
        row("status 13", Status, "13", true, Bank);
        row("status 24", Status, "24", true, Bank);
        row("status 33", Status, "33", true, Bank);
        row("status 34 customs, new", Status, "34", true, Bank);
        row("status 20 refused", Status, "20", false, Bank);
        row("status 09 not listed", Status, "09", false, Bank);
        row("status 14 not listed", Status, "14", false, Bank);
        row("status 35 not listed", Status, "35", false, Bank);
        row("status 1", Status, "1", false, Shape);
        row("status 001", Status, "001", false, Shape);
        row("status empty", Status, "", true, Shape);

        // A КБК must be exactly 20 digits or "0"; twenty zeros are refused even though their shape
        // is right.
        row("КБК ЕНП", Kbk, "18201061201010000510", true, Facts);
        row("КБК НДФЛ", Kbk, "18210102010011000110", true, Ndfl);
        row("КБК customs", Kbk, "15311009000010000180", true, Customs);
        row("КБК 0", Kbk, "0", true, Rule107);
        row("КБК empty", Kbk, "", true, Shape);
        row("КБК 19 digits", Kbk, "1820106120101000051", false, Shape);
        row("КБК 21 digits", Kbk, "182010612010100005100", false, Shape);
        row("КБК with blanks", Kbk, "182 1 06 12010 01 0000 510", false, Shape);
        row("КБК letter", Kbk, "18201061201010000S10", false, Shape);
        row("КБК zeros", Kbk, "00000000000000000000", false, Rule107);

        // An ОКТМО must be 8 or 11 digits or "0", never all zeros at either length; 9 or 10 digits
        // fall between the two lengths and fail.
        row("ОКТМО Москва", Oktmo, "45000000", true, Ok033);
        row("ОКТМО Тула", Oktmo, "70701000", true, Ok033);
        row("ОКТМО 11 digits", Oktmo, "70701000001", true, Ok033);
        row("ОКТМО 0", Oktmo, "0", true, Facts);
        row("ОКТМО empty", Oktmo, "", true, Shape);
        row("ОКТМО 7 digits", Oktmo, "4500000", false, Shape);
        row("ОКТМО 9 digits", Oktmo, "450000000", false, Shape);
        row("ОКТМО 10 digits", Oktmo, "7070100000", false, Shape);
        row("ОКТМО letter", Oktmo, "4500000O", false, Shape);
        row("ОКТМО zeros", Oktmo, "00000000", false, Rule107);
        row("ОКТМО 11 zeros", Oktmo, "00000000000", false, Rule107);

        // Basis codes are capital Cyrillic pairs from a list, besides "0" and "00"; Latin
        // look-alikes such as TP, lowercase letters and three letters are refused.
        row("106 0", Basis, "0", true, Facts);
        row("106 00", Basis, "00", true, Bank);
        row("106 ПР, new", Basis, "ПР", true, Bank);
        row("106 ПК", Basis, "ПК", true, Bank);
        row("106 ТД", Basis, "ТД", true, Bank);
        row("106 ТП", Basis, "ТП", true, Codes107);
        row("106 ЗД", Basis, "ЗД", true, Codes107);
        row("106 ТР", Basis, "ТР", true, Codes107);
        row("106 Latin letters", Basis, "TP", false, Shape);
        row("106 small letters", Basis, "тп", false, Shape);
        row("106 unknown code", Basis, "ЯЯ", false, Shape);
        row("106 three letters", Basis, "ТПП", false, Shape);
        row("106 empty", Basis, "", true, Shape);

        // 107 takes only "0" or an eight-digit code; every dotted month, quarter, year or date
        // form is refused.
        row("107 0", Period, "0", true, Bank);
        row("107 customs body code", Period, "10000010", true, Bank);
        row("107 month, refused", Period, "МС.03.2026", false, Bank);
        row("107 quarter, refused", Period, "КВ.01.2026", false, Old107);
        row("107 year, refused", Period, "ГД.00.2025", false, Old107);
        row("107 date, refused", Period, "28.04.2026", false, Old107);
        row("107 7 digits", Period, "1000001", false, Shape);
        row("107 9 digits", Period, "100000100", false, Shape);
        row("107 empty", Period, "", true, Shape);

        // 108 takes any text up to 15 characters, but not blanks only.
        row("108 0", DocNumber, "0", true, Facts);
        row("108 number", DocNumber, "ТР0000000000001", true, Rule107);
        row("108 15 characters", DocNumber, "123456789012345", true, Rule107);
        row("108 16 characters", DocNumber, "1234567890123456", false, Rule107);
        row("108 blanks", DocNumber, "   ", false, Shape);
        row("108 empty", DocNumber, "", true, Shape);

        row("109 0", DocDate, "0", true, Facts);
        // 109 needs a real calendar date written dd.mm.yyyy; 29 February passes only in a leap
        // year, and a two-digit year or dashes fail.
        row("109 date", DocDate, "01.04.2026", true, Rule107);
        row("109 29 February of a leap year", DocDate, "29.02.2028", true, Shape);
        row("109 29 February of a common year", DocDate, "29.02.2026", false, Shape);
        row("109 no such month", DocDate, "01.13.2026", false, Shape);
        row("109 two-digit year", DocDate, "01.04.26", false, Shape);
        row("109 dashes", DocDate, "01-04-2026", false, Shape);
        // An input mask leaves blanks and dots: a mask with no digits, with or without its blanks,
        // counts as empty, but a partly filled one is refused.
        row("109 partly typed box", DocDate, "01.04.    ", false, Shape);
        row("109 empty box", DocDate, "  .  .    ", true, Shape);
        row("109 stripped empty box", DocDate, ".  .", true, Shape);
        row("109 empty", DocDate, "", true, Shape);
        // "00" is refused here, though "0" passes.
        row("109 00", DocDate, "00", false, Shape);

        // 110 is either empty or "1".
        row("110 empty", PaymentType, "", true, Facts);
        row("110 1", PaymentType, "1", true, Facts);
        row("110 2", PaymentType, "2", false, Facts);
        row("110 11", PaymentType, "11", false, Facts);
    }
    void fields()
    {
        QFETCH(int, check);
        QFETCH(QString, text);
        QFETCH(bool, good);
        // An empty reason means accepted, so good must equal reason.isEmpty().
        const QString reason = Run(TCheck(check), text);
        // On failure the reason is printed; when a bad value is wrongly accepted, that printed
        // reason is empty.
        QVERIFY2(reason.isEmpty() == good, qPrintable(reason));
    }

    // The refusal names the value it refuses, so the user sees what was read.
    void refusalQuotesValue()
    {
        // The КПП and period refusals must quote the refused value in «»; for the status, the
        // value only has to appear.
        QVERIFY(CheckKpp(QStringLiteral("77360100")).contains(QStringLiteral("«77360100»")));
        QVERIFY(CheckPeriod(QStringLiteral("МС.03.2026")).contains(QStringLiteral("«МС.03.2026»")));
        QVERIFY(CheckPayerStatus(QStringLiteral("20")).contains(QStringLiteral("20")));
    }

    // The lists are data: an updated list decides, not the one we ship.
    void updatedLists()
    {
        // 35 is refused by the default list but passes once it is appended to PayerStatuses().
        QVERIFY(!CheckPayerStatus(QStringLiteral("35")).isEmpty());
        QVERIFY(CheckPayerStatus(QStringLiteral("35"), PayerStatuses() << QStringLiteral("35")).isEmpty());
        // A given list replaces the default one: with only 02 in it, 01 is refused.
        QVERIFY(!CheckPayerStatus(QStringLiteral("01"), {QStringLiteral("02")}).isEmpty());
        QVERIFY(!CheckBasis(QStringLiteral("ЯЯ")).isEmpty());
        QVERIFY(CheckBasis(QStringLiteral("ЯЯ"), {QStringLiteral("ЯЯ")}).isEmpty());
        // "0" passes the basis check even with an empty list, so it is not looked up in the list.
        QVERIFY(CheckBasis(QStringLiteral("0"), {}).isEmpty());
    }

    void budgetPayment_data()
    {
        // Base 0 picks the ЕНП order, 1 the customs order, and any other value the classic order.
        QTest::addColumn<int>("base");            // 0 ЕНП, 1 customs, 2 classic
        // Each change is a field index and its new text joined by '=', as built by set below.
        QTest::addColumn<QStringList>("changes"); // "index=text"
        // The problems must match this list in count and order; an empty list means the order must
        // pass.
        QTest::addColumn<QStringList>("named");   // the fields the problems name, in order
        QTest::addColumn<QString>("source");
        const auto row = [](const char *name, int base, const QStringList &changes, const QStringList &named,
                            const char *source) {
            QTest::newRow(name) << base << changes << named << QString::fromUtf8(source);
        };
        // The expected prefixes come from TaxFieldName itself, so the rows do not depend on the
        // display names.
        const QString status = TaxFieldName(TaxStatus);
        const QString code = TaxFieldName(TaxCode);
        const QString payerKpp = TaxFieldName(TaxPayerKpp);
        const QString kbk = TaxFieldName(TaxKbk);
        const QString oktmo = TaxFieldName(TaxOktmo);
        const QString basis = TaxFieldName(TaxBasis);
        const QString period = TaxFieldName(TaxPeriod);
        const QString number = TaxFieldName(TaxDocNumber);
        const QString date = TaxFieldName(TaxDocDate);
        const auto set = [](int index, const char *text) {
            return QString::number(index) + QLatin1Char('=') + QString::fromUtf8(text);
        };

        // The ЕНП order passes as it stands; each row after it changes one or a few fields.
        row("ЕНП whole", 0, {}, {}, Facts);
        row("ЕНП with the payer's КПП", 0, {set(TaxPayerKpp, "773601001")}, {payerKpp}, Facts);
        row("ЕНП without the payer's КПП", 0, {set(TaxPayerKpp, "")}, {payerKpp}, Facts);
        row("ЕНП with an ОКТМО", 0, {set(TaxOktmo, "45000000")}, {oktmo}, Facts);
        row("ЕНП with basis ТП", 0, {set(TaxBasis, "ТП")}, {basis}, Facts);
        // Filling both document fields names each of them, number first.
        row("ЕНП with a document", 0, {set(TaxDocNumber, "123"), set(TaxDocDate, "01.04.2026")},
            {number, date}, Facts);
        row("ЕНП with the old period", 0, {set(TaxPeriod, "МС.03.2026")}, {period}, Bank);
        row("ЕНП on another КБК", 0, {set(TaxKbk, "18210102010011000110")}, {kbk}, Facts);
        row("ЕНП on a broken КБК", 0, {set(TaxKbk, "1820106120101000051")}, {kbk}, Shape);
        // Код must not be empty, while a UIN in it is accepted.
        row("ЕНП without Код", 0, {set(TaxCode, "")}, {code}, Facts);
        row("ЕНП with a UIN", 0, {set(TaxCode, "18810577260848002037")}, {}, Facts);
        row("ЕНП with status 20", 0, {set(TaxStatus, "20")}, {status}, Bank);
        // Emptying the status of this order names only the status field.
        row("treasury account without a status", 0, {set(TaxStatus, "")}, {status}, Facts);
        // The single-field check accepts an empty date box, yet the whole-order check names it
        // here.
        row("ЕНП with an empty date box", 0, {set(TaxDocDate, "  .  .    ")}, {date}, Facts);
        // Emptying the whole tax row names each of the six fields, in field order.
        row("ЕНП without the tax row", 0,
            {set(TaxKbk, ""), set(TaxOktmo, ""), set(TaxBasis, ""), set(TaxPeriod, ""), set(TaxDocNumber, ""),
             set(TaxDocDate, "")},
            {kbk, oktmo, basis, period, number, date}, Facts);
        row("ЕНП with 110", 0, {set(TaxPaymentType, "1")}, {}, Facts);

        row("customs whole", 1, {}, {}, Bank);
        row("customs with 107 0", 1, {set(TaxPeriod, "0")}, {period}, Bank);
        // The period follows the КБК: a customs КБК needs a customs body code and a tax КБК needs
        // "0", so changing only one of the two names the period.
        row("customs body code with a tax КБК", 1, {set(TaxKbk, "18210102010011000110")}, {period}, Bank);
        row("tax КБК with 107 0", 1, {set(TaxKbk, "18210102010011000110"), set(TaxPeriod, "0")}, {}, Bank);

        row("classic order", 2, {}, {}, Shape);
        // A malformed КБК is named even on an order with no status.
        row("classic order with a stray КБК", 2, {set(TaxKbk, "18201")}, {kbk}, Shape);
        // A status alone turns the classic order into a budget payment, so each field from Код
        // through the document date is named, in field order.
        row("status alone makes a budget payment", 2, {set(TaxStatus, "02")},
            {code, kbk, oktmo, basis, period, number, date}, Facts);
    }
    void budgetPayment()
    {
        QFETCH(int, base);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, named);
        // Each row starts from a fresh order, so changes never leak from one row to the next.
        TTaxOrder order = base == 0 ? EnpOrder() : base == 1 ? CustomsOrder() : ClassicOrder();
        for (const QString &change : changes) {
            // Splits at the first '=', so the new text may itself contain '='; an empty text after
            // it empties the field.
            const qsizetype at = change.indexOf(QLatin1Char('='));
            order[std::size_t(change.left(at).toInt())] = change.mid(at + 1);
        }
        const QStringList problems = CheckBudgetPayment(order);
        // The count is checked first, so the loop below never reads past the expected names; on a
        // mismatch all the problems are printed.
        QVERIFY2(problems.size() == named.size(), qPrintable(problems.join(QLatin1Char('\n'))));
        for (qsizetype i = 0; i < problems.size(); ++i) {
            // Each problem starts with its field's name and ": ", which is how the expected field
            // order is checked.
            QVERIFY2(problems.at(i).startsWith(named.at(i) + QStringLiteral(": ")),
                     qPrintable(problems.at(i)));
            QVERIFY2(problems.at(i).endsWith(QLatin1Char('.')), qPrintable(problems.at(i)));
        }
    }
};

// Runs the slots without a GUI application; the moc include is needed for the Q_OBJECT class
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestTaxChecks)
#include "tst_taxchecks.moc"
