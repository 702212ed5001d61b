#include "input/Doubletorubles.h"

#include "platform/Exception.h"
#include "platform/Tquote.h"
#include "platform/Tregionalsettings.h"

#include <QStringView>
#include <cmath>

namespace {

// Index 0 is the empty word, so every digit indexes its table directly.
constexpr QStringView Units[10] = {u"",      u"один ",  u"два ",  u"три ",    u"четыре ",
                                   u"пять ", u"шесть ", u"семь ", u"восемь ", u"девять "};
constexpr QStringView FeminineUnits[10] = {u"",      u"одна ",  u"две ",  u"три ",    u"четыре ",
                                           u"пять ", u"шесть ", u"семь ", u"восемь ", u"девять "};
constexpr QStringView Tens[10] = {
    u"",           u"десять ",     u"двадцать ",  u"тридцать ",    u"сорок ",
    u"пятьдесят ", u"шестьдесят ", u"семьдесят ", u"восемьдесят ", u"девяносто "};
constexpr QStringView Teens[10] = {u"",
                                   u"одиннадцать ",
                                   u"двенадцать ",
                                   u"тринадцать ",
                                   u"четырнадцать ",
                                   u"пятнадцать ",
                                   u"шестнадцать ",
                                   u"семнадцать ",
                                   u"восемнадцать ",
                                   u"девятнадцать "};
constexpr QStringView Hundreds[10] = {u"",         u"сто ",      u"двести ",  u"триста ",    u"четыреста ",
                                      u"пятьсот ", u"шестьсот ", u"семьсот ", u"восемьсот ", u"девятьсот "};

struct TScale
{
    QStringView Stem;
    QStringView Start; // also stands for a last digit of 0
    QStringView Teen;  // last two digits 11 to 19
    QStringView One;
    QStringView Few;  // last digit 2 to 4
    QStringView Many; // last digit 5 to 9
    bool Feminine;
};

constexpr TScale Trillions = {u"триллион", u"ов", u"ов", u"", u"а", u"ов", false};
constexpr TScale Billions = {u"миллиард", u"ов", u"ов", u"", u"а", u"ов", false};
constexpr TScale Millions = {u"миллион", u"ов", u"ов", u"", u"а", u"ов", false};
constexpr TScale Thousands = {u"тысяч", u"", u"", u"а", u"и", u"", true};
constexpr TScale Rubles = {u"рубл", u"ей", u"ей", u"ь", u"я", u"ей", false};

struct TGroup
{
    long long Divisor;
    const TScale &Scale;
};

constexpr TGroup UpperGroups[] = {
    {1000000000000LL, Trillions}, {1000000000LL, Billions}, {1000000LL, Millions}, {1000LL, Thousands}};

// Group is 0 to 999; at 0 only the scale word with its starting ending is written.
void AppendGroup(QString &out, int group, const TScale &scale)
{
    QStringView ending = scale.Start;
    out += Hundreds[group / 100];
    const int tens = group % 100;
    if (tens >= 11 && tens <= 19) {
        out += Teens[tens - 10];
        ending = scale.Teen;
    } else {
        out += Tens[tens / 10];
        const int unit = group % 10;
        if (unit != 0) {
            out += (scale.Feminine ? FeminineUnits : Units)[unit];
            ending = unit == 1 ? scale.One : unit <= 4 ? scale.Few : scale.Many;
        }
    }
    out += scale.Stem;
    out += ending;
    out += QLatin1Char(' ');
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void AppendKopecks(QString &out, QStringView kopecks)
{
    if (kopecks.size() != 2 || !IsDigit(kopecks[0]) || !IsDigit(kopecks[1]))
        throw Exception(
            QStringLiteral("%1 не является правильным целым числом.").arg(Quoted(kopecks.toString())));
    const int number = (kopecks[0].unicode() - u'0') * 10 + (kopecks[1].unicode() - u'0');
    out += kopecks;
    out += u" копе";
    const char16_t last = kopecks[1].unicode();
    if (number >= 11 && number <= 14)
        out += u"ек";
    else if (last == u'1')
        out += u"йка";
    else if (last >= u'2' && last <= u'4')
        out += u"йки";
    else
        out += u"ек";
}

[[noreturn]] void ThrowCannotWrite(const QString &written)
{
    throw Exception(QStringLiteral("Сумму %1 нельзя записать прописью.").arg(written));
}

} // namespace

QString KopecksToText(const QString &Kopecks)
{
    QString out;
    AppendKopecks(out, Kopecks);
    return out;
}

QString DoubleToRubles(double Value)
{
    const QString written = FloatToStr(Value);
    // The words end below 10^15 rubles. Just below it the written form already rounds up to "1E15",
    // which has no kopecks to cut: that amount cannot be written either.
    if (!std::isfinite(Value) || Value < 0 || Value >= 1e15 ||
        (Value >= 1 && written.contains(QLatin1Char('E'))))
        ThrowCannotWrite(written);

    // Rubles and kopecks both come from the written form, so they never disagree: 1.9999999999999998 is
    // written "2" and is two rubles. The kopecks are cut from it, never rounded: 1.999 gives 99. Below
    // 0.0001 the written form is an exponent ("1,23E-5"), less than a kopeck: no rubles, no kopecks.
    char16_t kopecks[2] = {u'0', u'0'};
    long long rubles = 0;
    if (!written.contains(QLatin1Char('E'))) {
        const qsizetype separator = written.indexOf(TRegionalSettings::Instance().DecimalSeparator());
        if (separator >= 0) {
            for (qsizetype i = 0; i < 2 && separator + 1 + i < written.size(); ++i)
                kopecks[i] = written.at(separator + 1 + i).unicode();
        }
        bool ok = false;
        rubles = written.left(separator >= 0 ? separator : written.size()).toLongLong(&ok);
        if (!ok)
            ThrowCannotWrite(written);
    }

    QString out;
    out.reserve(200);
    for (const TGroup &group : UpperGroups) {
        const int value = int(rubles / group.Divisor % 1000);
        if (value != 0)
            AppendGroup(out, value, group.Scale);
    }
    if (rubles >= 1)
        AppendGroup(out, int(rubles % 1000), Rubles);
    AppendKopecks(out, QStringView(kopecks, 2));

    out[0] = out.at(0).toUpper();
    return out;
}
