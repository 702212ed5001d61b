#include "input/Bankchecks.h"

#include "input/Autosum.h"

// Sources of the rules:
// - Control key of an account: "Порядок расчета контрольного ключа в номере лицевого счета", Bank of Russia,
//   8 September 1997, No. 515 (consultant.ru, document LAW_16053): the conditional number of the bank (BIK
//   digits 7-9) for a client's account at a credit institution, of the settlement centre ("0" and BIK digits
//   5-6) for a correspondent account and for any account at a division of the Bank of Russia, whose BIK
//   ends in 000, 001 or 002 (40101810800000010041 at 044583001, the rule's own example of a budget
//   account); weights 7, 1, 3 over the 23 digits; the key makes the sum of the products' low digits a
//   multiple of ten. Its point 8 gives the digit for a currency letter in the sixth place.
// - BIK: nine digits. Its first two were once the code of Russia, "04" (Bank of Russia letter of 19 August
//   1996 No. 17-1-7/457), but the Bank of Russia's own directory of BIKs also holds "01" and "02" (treasury
//   bodies and offices), "00", "10" (indirect participants) and "20" to "29" (its clients): whether a BIK is
//   a bank's is the directory's to say, not its digits'.
// - INN: its structure, with the check number last (one digit for ten, two for twelve), ФНС России order of
//   29 June 2012 No. ММВ-7-6/435@. The weights are those every publication of the rule gives (for one,
//   zapolnenie.info/algoritm-proverki-inn): 2,4,10,3,5,9,4,6,8 for ten digits; 7,2,4,10,3,5,9,4,6,8 and
//   3,7,2,4,10,3,5,9,4,6,8 for twelve; each check digit is the weighted sum mod 11 mod 10. "0" for a person
//   without an INN: Minfin order of 12 November 2013 No. 107н. The Bank of Russia's message formats type the
//   payer's and payee's INN "ИНН или КИО" of 5 to 12 characters: a foreign organisation's КИО (the code
//   the tax service gives it) is five digits.
// - UIN: Minfin order No. 107н (the identifier in field 22 "Код", "0" when there is none), its check digit as
//   the treasury's GIS GMP order (Казначейство России 30.11.2012 No. 19н) computes it, the method of the
//   all-Russian classifiers' check numbers: weights 1 to 10 repeated, sum mod 11; a remainder of 10 is
//   computed again with the weights shifted by two (3, 4, ...), and a second 10 gives 0. A UIN is never all
//   zeros: "0" alone says there is none.

namespace {

bool AllDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

int Digit(QChar c)
{
    return c.unicode() - '0';
}

// The letters that a clearing-currency account may carry in its sixth place, and the digits they count as.
int CurrencyLetterDigit(QChar c)
{
    static const QString letters = QStringLiteral("АВСЕНКМРТХ");
    return int(letters.indexOf(c));
}

// A division of the Bank of Russia: its BIK's last three digits are 000 to 002.
bool IsBankOfRussiaDivision(const QString &bik)
{
    return bik.endsWith(QLatin1String("000")) || bik.endsWith(QLatin1String("001")) ||
           bik.endsWith(QLatin1String("002"));
}

// The 23 digits the key is computed over, or "" when they cannot be formed.
QString KeyDigits(const QString &account, const QString &bik, TAccountKind kind)
{
    if (account.size() != 20 || bik.size() != 9 || !AllDigits(bik))
        return QString();
    QString digits = account;
    if (const int letter = CurrencyLetterDigit(digits.at(5)); letter >= 0)
        digits[5] = QChar(u'0' + letter);
    if (!AllDigits(digits))
        return QString();
    const bool settlementCentre = kind == TAccountKind::Correspondent || IsBankOfRussiaDivision(bik);
    const QString bank = settlementCentre ? QLatin1Char('0') + bik.mid(4, 2) : bik.mid(6, 3);
    return bank + digits;
}

int WeightedSum(const QString &digits)
{
    static constexpr int weights[3] = {7, 1, 3};
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += Digit(digits.at(i)) * weights[i % 3] % 10;
    return sum;
}

int InnDigit(const QString &inn, std::initializer_list<int> weights)
{
    int sum = 0;
    int i = 0;
    for (const int weight : weights)
        sum += Digit(inn.at(i++)) * weight;
    return sum % 11 % 10;
}

int UinRemainder(const QString &digits, int shift)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += Digit(digits.at(i)) * ((i + shift) % 10 + 1);
    return sum % 11;
}

} // namespace

int AccountKeyDigit(const QString &account, const QString &bik, TAccountKind kind)
{
    QString digits = KeyDigits(account, bik, kind);
    if (digits.isEmpty())
        return -1;
    // The key stands ninth in the account, twelfth of the 23 digits, where the weight is 3; 7 undoes it.
    digits[11] = QLatin1Char('0');
    return (10 - WeightedSum(digits) % 10) % 10 * 7 % 10;
}

QString CheckAccountKey(const QString &account, const QString &bik, TAccountKind kind)
{
    if (kind == TAccountKind::Client && account.startsWith(QLatin1String("03")))
        return QString();
    const QString digits = KeyDigits(account, bik, kind);
    if (digits.isEmpty() || WeightedSum(digits) % 10 == 0)
        return QString();
    return QStringLiteral("контрольный ключ счета не сходится с БИК %1").arg(bik);
}

QString CheckInn(const QString &inn)
{
    if (inn.isEmpty() || inn == QLatin1String("0"))
        return QString();
    // A foreign organisation without an INN gives its КИО, five digits with no check digit.
    if (inn.size() == 5 && AllDigits(inn))
        return QString();
    if ((inn.size() != 10 && inn.size() != 12) || !AllDigits(inn))
        return QStringLiteral("ИНН состоит из 10 цифр (организация) или из 12 цифр (физическое лицо), "
                              "КИО иностранной организации - из 5 цифр");
    if (inn.size() == 10) {
        if (InnDigit(inn, {2, 4, 10, 3, 5, 9, 4, 6, 8}) != Digit(inn.at(9)))
            return QStringLiteral("контрольная цифра ИНН не сходится");
        return QString();
    }
    if (InnDigit(inn, {7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) != Digit(inn.at(10)) ||
        InnDigit(inn, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) != Digit(inn.at(11)))
        return QStringLiteral("контрольные цифры ИНН не сходятся");
    return QString();
}

QString CheckBik(const QString &bik)
{
    if (bik.isEmpty())
        return QString();
    if (bik.size() != 9 || !AllDigits(bik))
        return QStringLiteral("БИК состоит из девяти цифр");
    return QString();
}

QString CheckUin(const QString &code)
{
    if (code.isEmpty() || code == QLatin1String("0"))
        return QString();
    if ((code.size() != 20 && code.size() != 25) || !AllDigits(code))
        return QStringLiteral("УИН состоит из 20 или 25 цифр (или «0», когда его нет)");
    if (code.count(QLatin1Char('0')) == code.size())
        return QStringLiteral("УИН не может состоять из одних нулей");
    const QString digits = code.left(code.size() - 1);
    int check = UinRemainder(digits, 0);
    if (check == 10)
        check = UinRemainder(digits, 2);
    if (check == 10)
        check = 0;
    if (check != Digit(code.back()))
        return QStringLiteral("контрольный разряд УИН не сходится");
    return QString();
}

std::optional<qint64> AmountInKopecks(const QString &amount)
{
    qsizetype at = -1;
    for (const QChar separator : AmountSeparators) {
        at = amount.indexOf(separator);
        if (at >= 0)
            break;
    }
    const QString rubles = at < 0 ? amount : amount.left(at);
    const QString kopecks = at < 0 ? QString() : amount.mid(at + 1);
    if ((rubles.isEmpty() && kopecks.isEmpty()) || !AllDigits(rubles) || !AllDigits(kopecks) ||
        kopecks.size() > 2)
        return std::nullopt;
    // The amount in words goes up to 10^15 rubles; so does an amount here.
    qsizetype first = 0;
    while (first < rubles.size() && rubles.at(first) == QLatin1Char('0'))
        ++first;
    if (rubles.size() - first > 15)
        return std::nullopt;
    const qint64 whole = rubles.isEmpty() ? 0 : rubles.toLongLong();
    const qint64 part =
        kopecks.isEmpty() ? 0 : (kopecks.size() == 1 ? Digit(kopecks.at(0)) * 10 : kopecks.toInt());
    return whole * 100 + part;
}

QString CheckAmount(const QString &amount)
{
    if (amount.isEmpty())
        return QString();
    const std::optional<qint64> kopecks = AmountInKopecks(amount);
    if (!kopecks) {
        qsizetype at = -1;
        for (const QChar separator : AmountSeparators) {
            if ((at = amount.indexOf(separator)) >= 0)
                break;
        }
        const QString tail = at < 0 ? QString() : amount.mid(at + 1);
        if (at >= 0 && tail.size() > 2 && AllDigits(tail))
            return QStringLiteral("после рублей не больше двух цифр копеек");
        return QStringLiteral("сумма не читается: рубли цифрами, затем копейки через «-», «.», «=», «,», «:» "
                              "или «*»");
    }
    if (*kopecks == 0)
        return QStringLiteral("сумма должна быть больше нуля");
    return QString();
}
