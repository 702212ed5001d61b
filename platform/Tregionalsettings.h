#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// The user's regional settings, one object for the whole process. Taken from the system locale at start;
// any of them may be changed while the program runs (a control may set the date separator for everyone).
class TRegionalSettings
{
public:
    static TRegionalSettings &Instance();

    // Takes every setting afresh from a locale (the system locale at start).
    void LoadFrom(const QLocale &locale);

    QChar DecimalSeparator() const { return FDecimalSeparator; }
    void SetDecimalSeparator(QChar separator) { FDecimalSeparator = separator; }

    QChar DateSeparator() const { return FDateSeparator; }
    void SetDateSeparator(QChar separator) { FDateSeparator = separator; }

    // Formats in Qt's notation; in the short date format "/" stands for the current date separator.
    QString ShortDateFormat() const { return FShortDateFormat; }
    void SetShortDateFormat(const QString &format) { FShortDateFormat = format; }
    QString LongTimeFormat() const { return FLongTimeFormat; }
    void SetLongTimeFormat(const QString &format) { FLongTimeFormat = format; }

    QString DateToStr(const QDate &date) const;
    // A date written in the short date format under the current separator, days and months with one or two
    // digits; an invalid date where the text is no such date.
    QDate StrToDate(const QString &text) const;
    QString TimeToStr(const QTime &time) const;

private:
    TRegionalSettings();

    QChar FDecimalSeparator;
    QChar FDateSeparator;
    QString FShortDateFormat;
    QString FLongTimeFormat;
};

// General format: at most 15 significant digits, trailing zeros dropped, the current decimal separator;
// fixed notation from 0.0001 up to below 10^15, "mantissa E exponent" outside it (0.00001 -> "1E-5").
QString FloatToStr(double value);

// The strict conversion: blanks around, an optional sign, digits with at most one decimal separator
// (which may stand first or last; a separator alone reads as 0), an optional exponent. Anything else
// raises Exception. The result is the double nearest to the decimal value written.
double StrToFloat(const QString &text);
// The same conversion without the exception.
bool TryStrToFloat(const QString &text, double &value);
