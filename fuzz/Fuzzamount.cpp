// Amounts: any text either is refused by the strict conversion or reads as a number; any number either is
// refused by the words or gets words whose own value, read back by a reader of Russian numerals that shares
// nothing with the writer, is the amount cut to kopecks (within the 15 figures the amount is written with),
// with every scale word, the currency word and the kopeck word in the form its number asks for.
#include "fuzz/Tfuzztargets.h"

#include "input/Doubletorubles.h"
#include "platform/Exception.h"
#include "platform/Tregionalsettings.h"

#include "fuzz/Tfuzzinput.h"
#include <QHash>
#include <cmath>
#include <cstring>

namespace {

// The form a noun takes after a number: 1 (not 11) one, 2-4 (not 12-14) few, others many.
enum class TForm
{
    One,
    Few,
    Many
};

TForm FormOf(long long number)
{
    const long long lastTwo = number % 100;
    const long long last = number % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return TForm::Many;
    return last == 1 ? TForm::One : last >= 2 && last <= 4 ? TForm::Few : TForm::Many;
}

struct TNumeral
{
    int Value;
    int Gender; // 0 either, 1 masculine (один, два), 2 feminine (одна, две)
};

const QHash<QString, TNumeral> &Numerals()
{
    static const QHash<QString, TNumeral> numerals{
        {"один", {1, 1}},          {"одна", {1, 2}},          {"два", {2, 1}},
        {"две", {2, 2}},           {"три", {3, 0}},           {"четыре", {4, 0}},
        {"пять", {5, 0}},          {"шесть", {6, 0}},         {"семь", {7, 0}},
        {"восемь", {8, 0}},        {"девять", {9, 0}},        {"десять", {10, 0}},
        {"одиннадцать", {11, 0}},  {"двенадцать", {12, 0}},   {"тринадцать", {13, 0}},
        {"четырнадцать", {14, 0}}, {"пятнадцать", {15, 0}},   {"шестнадцать", {16, 0}},
        {"семнадцать", {17, 0}},   {"восемнадцать", {18, 0}}, {"девятнадцать", {19, 0}},
        {"двадцать", {20, 0}},     {"тридцать", {30, 0}},     {"сорок", {40, 0}},
        {"пятьдесят", {50, 0}},    {"шестьдесят", {60, 0}},   {"семьдесят", {70, 0}},
        {"восемьдесят", {80, 0}},  {"девяносто", {90, 0}},    {"сто", {100, 0}},
        {"двести", {200, 0}},      {"триста", {300, 0}},      {"четыреста", {400, 0}},
        {"пятьсот", {500, 0}},     {"шестьсот", {600, 0}},    {"семьсот", {700, 0}},
        {"восемьсот", {800, 0}},   {"девятьсот", {900, 0}},
    };
    return numerals;
}

struct TNoun
{
    long long Scale; // 1 for the currency
    bool Feminine;
    const char *Forms[3];
};

constexpr TNoun Nouns[] = {
    {1000000000000LL, false, {"триллион", "триллиона", "триллионов"}},
    {1000000000LL, false, {"миллиард", "миллиарда", "миллиардов"}},
    {1000000LL, false, {"миллион", "миллиона", "миллионов"}},
    {1000LL, true, {"тысяча", "тысячи", "тысяч"}},
    {1LL, false, {"рубль", "рубля", "рублей"}},
};

// The rubles the words before the kopecks say, or throws TFailure on a word that is not a numeral, a scale
// word in the wrong form or order, or a numeral of the wrong gender.
long long ReadRubles(const QStringList &words)
{
    long long total = 0;
    long long group = 0;
    int gender = 0;
    long long lastScale = 0;
    for (const QString &word : words) {
        if (const auto numeral = Numerals().constFind(word); numeral != Numerals().cend()) {
            group += numeral->Value;
            if (numeral->Gender != 0)
                gender = numeral->Gender;
            continue;
        }
        const TNoun *noun = nullptr;
        int form = -1;
        for (const TNoun &candidate : Nouns) {
            for (int i = 0; i < 3; ++i) {
                if (word == QString::fromUtf8(candidate.Forms[i])) {
                    noun = &candidate;
                    form = i;
                }
            }
        }
        TFuzzTargets::Check(noun != nullptr, QStringLiteral("«%1» is no numeral").arg(word));
        TFuzzTargets::Check(lastScale == 0 || noun->Scale < lastScale,
                            QStringLiteral("«%1» out of order").arg(word));
        TFuzzTargets::Check(group > 0 || noun->Scale == 1, QStringLiteral("«%1» with no number").arg(word));
        TFuzzTargets::Check(group < 1000, QStringLiteral("a group of %1").arg(group));
        TFuzzTargets::Check(int(FormOf(group)) == form || (group == 0 && form == 2),
                            QStringLiteral("«%1» after %2").arg(word).arg(group));
        if (gender != 0 && group % 100 / 10 != 1)
            TFuzzTargets::Check((gender == 2) == noun->Feminine,
                                QStringLiteral("a numeral of the wrong gender before «%1»").arg(word));
        total += group * noun->Scale;
        lastScale = noun->Scale;
        group = 0;
        gender = 0;
    }
    TFuzzTargets::Check(group == 0, QStringLiteral("a number with no currency word"));
    return total;
}

void CheckWords(double value)
{
    QString words;
    try {
        words = DoubleToRubles(value);
    } catch (const Exception &) {
        TFuzzTargets::Check(!(value >= 0 && value < 1e14),
                            QStringLiteral("the amount %1 has no words").arg(value, 0, 'g', 17));
        return;
    }
    TFuzzTargets::Check(!words.isEmpty() && (!words.at(0).isLetter() || words.at(0).isUpper()),
                        QStringLiteral("words without a capital"));
    QStringList parts = words.toLower().split(QLatin1Char(' '));
    TFuzzTargets::Check(parts.size() >= 2, QStringLiteral("no kopecks in «%1»").arg(words));
    const QString kopeckWord = parts.takeLast();
    const QString kopeckDigits = parts.takeLast();
    bool ok = false;
    const int kopecks = kopeckDigits.toInt(&ok);
    TFuzzTargets::Check(ok && kopeckDigits.size() == 2, QStringLiteral("kopecks «%1»").arg(kopeckDigits));
    static const char *const kopeckForms[3] = {"копейка", "копейки", "копеек"};
    TFuzzTargets::Check(kopeckWord == QString::fromUtf8(kopeckForms[int(FormOf(kopecks))]),
                        QStringLiteral("«%1 %2»").arg(kopeckDigits, kopeckWord));
    const long long rubles = ReadRubles(parts);
    // The words may not say more than the amount, nor a kopeck less, beyond the 15 figures it is written
    // with.
    const double said = double(rubles) + kopecks / 100.0;
    const double slack = std::max(value, 1.0) * 1e-14;
    TFuzzTargets::Check(said <= value + slack && value - said < 0.01 + slack,
                        QStringLiteral("«%1» for %2").arg(words).arg(value, 0, 'g', 17));
}

} // namespace

void FuzzAmount(const uint8_t *data, size_t size)
{
    TFuzzInput provider(data, size);
    double value = 0;
    if (provider.Bool()) {
        const std::string bytes = provider.Bytes(sizeof(double));
        if (bytes.size() != sizeof(double))
            return;
        std::memcpy(&value, bytes.data(), sizeof(double));
    } else {
        const std::string text = provider.Rest();
        const TFuzzTargets::TClock timer;
        const bool read = TryStrToFloat(QString::fromLatin1(text.data(), qsizetype(text.size())), value);
        TFuzzTargets::CheckTime(timer.ElapsedMs(), text.size());
        if (!read)
            return;
    }
    CheckWords(value);
}
