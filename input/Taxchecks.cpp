#include "input/Taxchecks.h"

#include "input/Datetext.h"
#include "platform/Tquote.h"

#include <QDate>
#include <QRegularExpression>

// Sources of the rules:
// - [58н] Minfin order of 16 May 2025 No. 58н, the rules of the information that identifies a payment to the
//   budget, in force from 1 April 2026 in place of order 107н of 12 November 2013 (its publication: the
//   official legal portal, 2 July 2025). Its full text is not at hand here: where a rule below rests on a
//   retelling, it says so.
// - [Bank] A bank's published rules of budget payments from 1 April 2026 (developers.tochka.com, "Бюджетные
//   платежи"): the list of 101 with 34 added and 20 refused; the codes of 106 with ПР added; 107 "0", or
//   the eight-digit code of a customs body when the КБК starts with 153, the period "МС.NN.YYYY" refused.
// - [107н] Minfin order 107н with its amendments, the rules before 2026: КПП, КБК and ОКТМО shapes ("0"
//   where there is no value, never all zeros), 108 of at most 15 characters, 109 "дд.мм.гггг" or "0",
//   the tax codes of 106 (retold by ddbig.ru, "основание платежа 106": ТП, ЗД, ТР, РС, РТ, ОТ, ...).
// - [ЕНП] The single tax payment as the tax service publishes it: status 01, КБК 18201061201010000510, "0"
//   in 102 and 105-109 (the requisites gathered in the project's facts of the current edition).
// - [3025-У] Bank of Russia 3025-У and [107н]: field 22 "Код" holds the UIN, or "0" when there is none;
//   a payment to the budget never leaves it empty.

namespace {

bool AllDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

bool AllZeros(const QString &text)
{
    return text.count(QLatin1Char('0')) == text.size();
}

bool IsZero(const QString &text)
{
    return text == QLatin1String("0");
}

bool IsBudgetAccount(const QString &account)
{
    return account.startsWith(QLatin1String("03"));
}

} // namespace

QString CheckKpp(const QString &kpp)
{
    // [107н] and the tax service's order of 29.06.2012 ММВ-7-6/435@: NNNN PP XXX, where PP is the reason of
    // the registration, two digits or capital Latin letters.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}[0-9A-Z]{2}[0-9]{3}$"));
    if (kpp.isEmpty() || IsZero(kpp) || shape.match(kpp).hasMatch())
        return QString();
    return QStringLiteral("КПП - девять знаков: четыре цифры, две цифры или заглавные латинские буквы, "
                          "три цифры (или «0»), а не %1")
        .arg(Quoted(kpp));
}

QStringList PayerStatuses()
{
    // [Bank], [58н] as retold: 01-08, 13, 15-17, 19, 23, 24, 27-34; 34 (customs) is new, 20 is refused.
    return {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
            QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"),
            QStringLiteral("13"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"),
            QStringLiteral("19"), QStringLiteral("23"), QStringLiteral("24"), QStringLiteral("27"),
            QStringLiteral("28"), QStringLiteral("29"), QStringLiteral("30"), QStringLiteral("31"),
            QStringLiteral("32"), QStringLiteral("33"), QStringLiteral("34")};
}

QString CheckPayerStatus(const QString &status, const QStringList &allowed)
{
    if (status.isEmpty() || allowed.contains(status))
        return QString();
    if (status == QLatin1String("20"))
        return QStringLiteral("статус 20 с 01.04.2026 не применяется");
    return QStringLiteral("статус %1 не из перечня: %2")
        .arg(Quoted(status), allowed.join(QStringLiteral(", ")));
}

QString CheckKbk(const QString &kbk)
{
    // [107н]: twenty characters, not all of them zeros; "0" where the rules let a payment go without one.
    // Whether a КБК exists is the budget classification's to say, not its digits'.
    if (kbk.isEmpty() || IsZero(kbk))
        return QString();
    if (kbk.size() != 20 || !AllDigits(kbk))
        return QStringLiteral("КБК состоит из 20 цифр (или «0»), а не %1").arg(Quoted(kbk));
    if (AllZeros(kbk))
        return QStringLiteral("КБК не может состоять из одних нулей");
    return QString();
}

QString CheckOktmo(const QString &oktmo)
{
    // [107н], [58н] as retold: the code of the municipality of the classifier ОКТМО, 8 or 11 digits, never
    // all zeros; "0" for the single tax payment.
    if (oktmo.isEmpty() || IsZero(oktmo))
        return QString();
    if ((oktmo.size() != 8 && oktmo.size() != 11) || !AllDigits(oktmo))
        return QStringLiteral("ОКТМО состоит из 8 или 11 цифр (или «0»), а не %1").arg(Quoted(oktmo));
    if (AllZeros(oktmo))
        return QStringLiteral("ОКТМО не может состоять из одних нулей");
    return QString();
}

QStringList BasisCodes()
{
    // The union of what the rules of 2026 and those before them name, since the full list of 58н is
    // unconfirmed here and a code refused in error costs an accountant more than one let through:
    // [Bank] 00, ПК, ПР (new: a customs body's decision), КЭ, УВ, ИЛ, ПБ, ТГ, ТБ, ТД, ПВ, ИН;
    // [107н] tax codes ТП, ЗД, БФ, ТР, РС, ОТ, РТ, ПБ, ПР, АП, АР, ИН, ТЛ, ЗТ and customs codes ДЕ, ПО,
    // КВ, КТ, ИД, ИП, ТУ, БД, КП.
    return {QStringLiteral("00"), QStringLiteral("ПК"), QStringLiteral("ПР"), QStringLiteral("КЭ"),
            QStringLiteral("УВ"), QStringLiteral("ИЛ"), QStringLiteral("ПБ"), QStringLiteral("ТГ"),
            QStringLiteral("ТБ"), QStringLiteral("ТД"), QStringLiteral("ПВ"), QStringLiteral("ИН"),
            QStringLiteral("ТП"), QStringLiteral("ЗД"), QStringLiteral("БФ"), QStringLiteral("ТР"),
            QStringLiteral("РС"), QStringLiteral("ОТ"), QStringLiteral("РТ"), QStringLiteral("АП"),
            QStringLiteral("АР"), QStringLiteral("ТЛ"), QStringLiteral("ЗТ"), QStringLiteral("ДЕ"),
            QStringLiteral("ПО"), QStringLiteral("КВ"), QStringLiteral("КТ"), QStringLiteral("ИД"),
            QStringLiteral("ИП"), QStringLiteral("ТУ"), QStringLiteral("БД"), QStringLiteral("КП")};
}

QString CheckBasis(const QString &basis, const QStringList &codes)
{
    // [Bank] limits "0" to status 27 and some treasury accounts, but [ЕНП] puts "0" here with status 01:
    // "0" is taken whatever the status.
    if (basis.isEmpty() || IsZero(basis) || codes.contains(basis))
        return QString();
    return QStringLiteral("основание платежа - «0» или код из перечня, а не %1").arg(Quoted(basis));
}

QString CheckPeriod(const QString &period)
{
    // [Bank]: from 1 April 2026 field 107 holds "0", or a customs body's code of eight digits; the tax
    // period ("МС.03.2026", "КВ.01.2026", "ГД.00.2026") and the date of the older rules are refused.
    if (period.isEmpty() || IsZero(period) || (period.size() == 8 && AllDigits(period)))
        return QString();
    static const QRegularExpression oldPeriod(QStringLiteral("^(МС|КВ|ПЛ|ГД)\\.[0-9]{2}\\.[0-9]{4}$"));
    if (oldPeriod.match(period).hasMatch())
        return QStringLiteral("налоговый период %1 с 01.04.2026 не указывается: «0» или код таможенного "
                              "органа из 8 цифр")
            .arg(Quoted(period));
    return QStringLiteral("поле 107 - «0» или код таможенного органа из 8 цифр, а не %1").arg(Quoted(period));
}

QString CheckDocNumber(const QString &number)
{
    // [107н]: at most 15 characters, "0" where there is no document. What the number may hold with each
    // basis under 58н is unconfirmed here: only the length is checked, and that the field is not blanks.
    if (number.isEmpty())
        return QString();
    if (number.size() > 15)
        return QStringLiteral("номер документа - не больше 15 знаков, а в поле их %1").arg(number.size());
    if (number.trimmed().isEmpty())
        return QStringLiteral("номер документа состоит из одних пробелов: укажите номер или «0»");
    return QString();
}

QString CheckDocDate(const QString &date)
{
    // [107н]: "дд.мм.гггг", or "0" when there is no document.
    if (IsEmptyDate(date) || IsZero(date))
        return QString();
    if (date.size() == 10 && QDate::fromString(date, QStringLiteral("dd.MM.yyyy")).isValid())
        return QString();
    return QStringLiteral("дата документа - «дд.мм.гггг» или «0», а не %1").arg(Quoted(date));
}

QString CheckPaymentType(const QString &type)
{
    // The facts of the current edition: "1" for the payments to persons from the budget that the law names,
    // else empty. Unconfirmed against the text of 58н.
    if (type.isEmpty() || type == QLatin1String("1"))
        return QString();
    return QStringLiteral("поле 110 - пусто или «1», а не %1").arg(Quoted(type));
}

QString TaxFieldName(int index)
{
    switch (index) {
    case TaxPayeeAccount:
        return QStringLiteral("Сч. № получателя");
    case TaxCode:
        return QStringLiteral("Код (22)");
    case TaxPayerKpp:
        return QStringLiteral("КПП плательщика (102)");
    case TaxPayeeKpp:
        return QStringLiteral("КПП получателя (103)");
    case TaxStatus:
        return QStringLiteral("Статус плательщика (101)");
    case TaxKbk:
        return QStringLiteral("КБК (104)");
    case TaxOktmo:
        return QStringLiteral("ОКТМО (105)");
    case TaxBasis:
        return QStringLiteral("Основание платежа (106)");
    case TaxPeriod:
        return QStringLiteral("Поле 107");
    case TaxDocNumber:
        return QStringLiteral("Номер документа (108)");
    case TaxDocDate:
        return QStringLiteral("Дата документа (109)");
    case TaxPaymentType:
        return QStringLiteral("Поле 110");
    default:
        return QStringLiteral("Поле %1").arg(index);
    }
}

QStringList CheckBudgetPayment(const TTaxOrder &order)
{
    const auto text = [&order](int index) -> const QString & { return order[std::size_t(index)]; };
    // The date box leaves "  .  .    " in an empty 109: it is empty.
    const auto filled = [&text](int index) {
        return index == TaxDocDate ? !IsEmptyDate(text(index)) : !text(index).isEmpty();
    };

    QString own[TaxOrderFieldCount];
    own[TaxPayerKpp] = CheckKpp(text(TaxPayerKpp));
    own[TaxPayeeKpp] = CheckKpp(text(TaxPayeeKpp));
    own[TaxStatus] = CheckPayerStatus(text(TaxStatus));
    own[TaxKbk] = CheckKbk(text(TaxKbk));
    own[TaxOktmo] = CheckOktmo(text(TaxOktmo));
    own[TaxBasis] = CheckBasis(text(TaxBasis));
    own[TaxPeriod] = CheckPeriod(text(TaxPeriod));
    own[TaxDocNumber] = CheckDocNumber(text(TaxDocNumber));
    own[TaxDocDate] = CheckDocDate(text(TaxDocDate));
    own[TaxPaymentType] = CheckPaymentType(text(TaxPaymentType));

    // A field whose own text is wrong gets no further warning, as in the whole-order check.
    QString tied[TaxOrderFieldCount];
    const auto tie = [&](int index, const QString &reason) {
        if (own[index].isEmpty() && tied[index].isEmpty())
            tied[index] = reason;
    };

    const bool budget = IsBudgetAccount(text(TaxPayeeAccount)) || filled(TaxStatus);
    if (budget) {
        // [58н], [107н]: a payment to the budget carries the status and the whole row 104-109; "0" stands
        // where a value does not apply. 110 is filled only for the payments it names.
        const QString missing = QStringLiteral("платеж в бюджет требует значения (или «0»)");
        if (!filled(TaxStatus))
            tie(TaxStatus, QStringLiteral("платеж на казначейский счет требует статуса плательщика"));
        for (const int index : {TaxKbk, TaxOktmo, TaxBasis, TaxPeriod, TaxDocNumber, TaxDocDate}) {
            if (!filled(index))
                tie(index, missing);
        }
        // [3025-У], [107н].
        if (text(TaxCode).isEmpty())
            tie(TaxCode, QStringLiteral("платеж в бюджет требует УИН или «0»"));

        if (text(TaxStatus) == QStringView(EnpStatus)) {
            // [ЕНП]: the single tax payment names no КПП of the payer, no municipality and no document.
            const QString zero = QStringLiteral("единый налоговый платеж (статус 01) требует «0»");
            for (const int index : {TaxPayerKpp, TaxOktmo, TaxBasis, TaxPeriod, TaxDocNumber, TaxDocDate}) {
                if (!IsZero(text(index)))
                    tie(index, zero);
            }
            if (filled(TaxKbk) && text(TaxKbk) != QStringView(EnpKbk))
                tie(TaxKbk, QStringLiteral("единый налоговый платеж (статус 01) идет на КБК %1")
                                .arg(QStringView(EnpKbk)));
        }

        // [Bank]: the customs body's code in 107 goes with a customs КБК (153...), "0" with any other.
        const QString &period = text(TaxPeriod);
        const bool customsCode = period.size() == 8 && AllDigits(period);
        if (own[TaxKbk].isEmpty() && AllDigits(text(TaxKbk)) && text(TaxKbk).size() == 20) {
            const bool customsKbk = text(TaxKbk).startsWith(QLatin1String("153"));
            if (customsKbk && IsZero(period))
                tie(TaxPeriod, QStringLiteral("при КБК таможенного органа (153...) здесь код таможенного "
                                              "органа из 8 цифр"));
            else if (!customsKbk && customsCode)
                tie(TaxPeriod, QStringLiteral("код таможенного органа указывается только при КБК, "
                                              "начинающемся с 153; иначе «0»"));
        }
    }

    QStringList problems;
    for (int index = 0; index < TaxOrderFieldCount; ++index) {
        for (const QString *reason : {&own[index], &tied[index]}) {
            if (!reason->isEmpty())
                problems += TaxFieldName(index) + QStringLiteral(": ") + *reason + QLatin1Char('.');
        }
    }
    return problems;
}
