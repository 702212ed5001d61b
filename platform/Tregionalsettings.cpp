#include "platform/Tregionalsettings.h"

#include "platform/Exception.h"
#include "platform/Tquote.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The first character of a short date format that is neither a letter, a quote nor a blank.
QChar FindDateSeparator(const QString &format)
{
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    }
    return QChar();
}

// Qt's long time format carries the time zone ("t"); the regional long time format has none.
QString WithoutTimeZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

TRegionalSettings::TRegionalSettings()
{
    LoadFrom(QLocale::system());
}

TRegionalSettings &TRegionalSettings::Instance()
{
    static TRegionalSettings settings;
    return settings;
}

void TRegionalSettings::LoadFrom(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    FDecimalSeparator = point.isEmpty() ? QLatin1Char('.') : point.at(0);

    QString format = locale.dateFormat(QLocale::ShortFormat);
    QChar separator = FindDateSeparator(format);
    if (separator.isNull() || format.contains(QLatin1String("MMM"))) {
        // A format with month names or without separators cannot be typed into a date box.
        format = QStringLiteral("dd/MM/yyyy");
        separator = QLatin1Char('/');
    }
    FDateSeparator = separator;
    FShortDateFormat = format.replace(separator, QLatin1Char('/'));
    FLongTimeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
}

QString TRegionalSettings::DateToStr(const QDate &date) const
{
    QString format = FShortDateFormat;
    format.replace(QLatin1Char('/'), QLatin1Char('\'') + FDateSeparator + QLatin1Char('\''));
    return date.toString(format);
}

QDate TRegionalSettings::StrToDate(const QString &text) const
{
    QString format = FShortDateFormat;
    // One-letter day and month fields read one or two digits.
    format.replace(QStringLiteral("dd"), QStringLiteral("d"))
        .replace(QStringLiteral("MM"), QStringLiteral("M"));
    format.replace(QLatin1Char('/'), QLatin1Char('\'') + FDateSeparator + QLatin1Char('\''));
    return QDate::fromString(text.trimmed(), format);
}

QString TRegionalSettings::TimeToStr(const QTime &time) const
{
    return time.toString(FLongTimeFormat);
}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, correctly rounded: d.dddddddddddddde±x
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    const int exponent = std::stoi(text.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    const QChar separator = TRegionalSettings::Instance().DecimalSeparator();
    QString out;
    if (negative)
        out += QLatin1Char('-');
    if (exponent < -4 || exponent >= 15) {
        out += QLatin1Char(digits[0]);
        if (digits.size() > 1) {
            out += separator;
            out += QLatin1String(digits.data() + 1, qsizetype(digits.size() - 1));
        }
        out += QLatin1Char('E');
        out += QString::number(exponent);
    } else if (exponent < 0) {
        out += QLatin1Char('0');
        out += separator;
        out += QString(-exponent - 1, QLatin1Char('0'));
        out += QLatin1String(digits.data(), qsizetype(digits.size()));
    } else {
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out += QLatin1String(digits.data(), qsizetype(digits.size()));
            out += QString(qsizetype(whole - digits.size()), QLatin1Char('0'));
        } else {
            out += QLatin1String(digits.data(), qsizetype(whole));
            out += separator;
            out += QLatin1String(digits.data() + whole, qsizetype(digits.size() - whole));
        }
    }
    return out;
}

namespace {

enum class TParse
{
    Ok,
    Syntax,
    Overflow
};

// The largest double as FloatToStr writes it.
constexpr long double LargestWritten = 1.79769313486232e308L;

TParse ParseFloat(const QString &text, double &value)
{
    const QChar separator = TRegionalSettings::Instance().DecimalSeparator();
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && text.at(i) == QLatin1Char(' '))
        ++i;
    while (end > i && text.at(end - 1) == QLatin1Char(' '))
        --end;

    bool negative = false;
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    std::string whole, fraction;
    bool separatorSeen = false;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            (separatorSeen ? fraction : whole) += char(c.unicode());
        else if (c == separator && !separatorSeen)
            separatorSeen = true;
        else
            break;
    }
    if (whole.empty() && fraction.empty() && !separatorSeen)
        return TParse::Syntax;

    std::string exponent;
    if (i < end && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e'))) {
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            if (text.at(i) == QLatin1Char('-'))
                exponent += '-';
            ++i;
        }
        const qsizetype first = i;
        while (i < end && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            exponent += char(text.at(i++).unicode());
        if (i == first)
            return TParse::Syntax;
    }
    if (i != end)
        return TParse::Syntax;

    std::string number =
        (whole.empty() ? std::string("0") : whole) + '.' + (fraction.empty() ? std::string("0") : fraction);
    if (!exponent.empty())
        number += 'e' + exponent;
    double parsed = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (result.ec == std::errc::result_out_of_range) {
        // The largest double written with fifteen digits reads a little above it, and still means it.
        long double wide = 0;
        const auto wideResult = std::from_chars(number.data(), number.data() + number.size(), wide);
        if (wideResult.ec == std::errc() && wide > 1 && wide <= LargestWritten) {
            value = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
            return TParse::Ok;
        }
        // Out of range: too small rounds to zero, too large is an error. The magnitude is the
        // count of significant whole digits plus the exponent.
        const std::string digits = whole + fraction;
        const std::size_t firstDigit = digits.find_first_not_of('0');
        long long magnitude = 0;
        if (firstDigit != std::string::npos) {
            const std::string absExponent = exponent.substr(exponent.starts_with('-') ? 1 : 0);
            const long long exponentValue =
                absExponent.size() > 9 ? 1000000000LL : std::stoll(absExponent.empty() ? "0" : absExponent);
            magnitude = qint64(whole.size()) - qint64(firstDigit) +
                        (exponent.starts_with('-') ? -exponentValue : exponentValue);
        }
        if (magnitude > 0)
            return TParse::Overflow;
        parsed = 0;
    } else if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        return TParse::Syntax;
    }
    value = negative ? -parsed : parsed;
    return TParse::Ok;
}

} // namespace

bool TryStrToFloat(const QString &text, double &value)
{
    return ParseFloat(text, value) == TParse::Ok;
}

double StrToFloat(const QString &text)
{
    double value = 0;
    switch (ParseFloat(text, value)) {
    case TParse::Ok:
        return value;
    case TParse::Overflow:
        throw Exception(QStringLiteral("Число %1 вне допустимого диапазона.").arg(Quoted(text)));
    case TParse::Syntax:
        break;
    }
    throw Exception(QStringLiteral("%1 не является правильным числом.").arg(Quoted(text)));
}
