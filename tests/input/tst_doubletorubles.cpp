/*
 * Checks DoubleToRubles, which writes a double as Russian words for the rubles plus two kopeck
 * digits, and KopecksToText, which writes a two-digit kopeck string with its ending. The tables
 * pin the endings and genders of every group from units to trillions, kopecks cut rather than
 * rounded, values below a kopeck, and the values that must throw. The global decimal separator is
 * shared state. init sets a comma before each row, WritesAmount and RejectsAmount then set the
 * row's own separator, and cleanup reloads the settings from a Russian locale, so no row inherits
 * another's separator.
 */
#include "input/Doubletorubles.h"
#include "platform/Exception.h"
#include "platform/Tregionalsettings.h"

#include <QtTest>
#include <limits>

class TestDoubleToRubles : public QObject
{
    Q_OBJECT

private:
    // Every row twice: the kopecks must be found under whichever decimal separator is current.
    static void AddUnderBothSeparators(const char *name, double value, const QString &expected)
    {
        // Adds rows such as "one ruble under ," and "one ruble under .". Values go in as
        // separator, value, expected, the order in which WritesAmount_data declares its columns. A
        // different order there would break every row.
        for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')})
            QTest::addRow("%s under %c", name, separator.toLatin1()) << separator << value << expected;
    }

    // Works like AddUnderBothSeparators but with two columns, matching RejectsAmount_data's
    // separator-then-value order.
    static void AddFailureUnderBothSeparators(const char *name, double value)
    {
        for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')})
            QTest::addRow("%s under %c", name, separator.toLatin1()) << separator << value;
    }

    // The endings tables use these columns alone, with no separator column, so their rows run
    // under the comma that init sets.
    static void AmountColumns()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
    }

    // QFETCH works from this helper because it reads the row of the running test function. A
    // failing QCOMPARE returns from this helper only, which is why every caller calls it last.
    static void CompareAmount()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(DoubleToRubles(value), expected);
    }

private slots:
    // Runs before every row, so the tables without a separator column start from a comma.
    void init() { TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(',')); }
    // Runs after every row and replaces whatever separator the row set with the settings of a
    // Russian locale.
    void cleanup() { TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia)); }

    void WritesAmount_data()
    {
        QTest::addColumn<QChar>("separator");
        AmountColumns();

        // Zero rubles writes no ruble part at all.
        AddUnderBothSeparators("zero: kopecks alone, no capital", 0, QStringLiteral("00 копеек"));
        AddUnderBothSeparators("one kopeck", 0.01, QStringLiteral("01 копейка"));
        // Kopecks are cut, not rounded: 0.125 gives 12, not 13, and 0.999 gives 99, not a ruble.
        AddUnderBothSeparators("kopecks cut from 0.125", 0.125, QStringLiteral("12 копеек"));
        AddUnderBothSeparators("half a ruble", 0.5, QStringLiteral("50 копеек"));
        AddUnderBothSeparators("kopecks cut from 0.999", 0.999, QStringLiteral("99 копеек"));
        // Ten to thirteen kopecks take копеек, 21 takes копейка, and 22 to 24 take копейки. The
        // last digit decides, unless the tens digit is 1.
        AddUnderBothSeparators("11 kopecks", 0.11, QStringLiteral("11 копеек"));
        AddUnderBothSeparators("12 kopecks", 0.12, QStringLiteral("12 копеек"));
        AddUnderBothSeparators("13 kopecks", 0.13, QStringLiteral("13 копеек"));
        AddUnderBothSeparators("21 kopecks", 0.21, QStringLiteral("21 копейка"));
        AddUnderBothSeparators("22 kopecks", 0.22, QStringLiteral("22 копейки"));
        AddUnderBothSeparators("23 kopecks", 0.23, QStringLiteral("23 копейки"));
        AddUnderBothSeparators("24 kopecks", 0.24, QStringLiteral("24 копейки"));
        // 0.0001 is the smallest value still written in fixed form, and it yields no kopeck.
        AddUnderBothSeparators("smallest fixed form", 0.0001, QStringLiteral("00 копеек"));
        // Below 0.0001 the written form is an exponent: less than a kopeck, whatever its digits.
        AddUnderBothSeparators("one significant digit below 0.0001", 0.00001, QStringLiteral("00 копеек"));
        AddUnderBothSeparators("two significant digits below 0.0001", 0.000015, QStringLiteral("00 копеек"));
        AddUnderBothSeparators("two significant digits far below 0.0001", 0.0000015,
                               QStringLiteral("00 копеек"));
        AddUnderBothSeparators("three significant digits below 0.0001", 0.0000125,
                               QStringLiteral("00 копеек"));
        AddUnderBothSeparators("1.23e-5", 1.23e-5, QStringLiteral("00 копеек"));
        // Even the smallest subnormal double must come out as 00 копеек through the exponent form.
        AddUnderBothSeparators("smallest double", std::numeric_limits<double>::denorm_min(),
                               QStringLiteral("00 копеек"));
        // Rubles and kopecks from the same written form.
        AddUnderBothSeparators("just below two rubles", 1.9999999999999998,
                               QStringLiteral("Два рубля 00 копеек"));
        // Rubles and kopecks move together. 1.9999999999999998 and 999.9999999999999 both come out
        // as the next whole ruble with 00, never as the lower ruble with 99, while 1.239 still
        // cuts to 23.
        AddUnderBothSeparators("just below a thousand", 999.9999999999999,
                               QStringLiteral("Одна тысяча рублей 00 копеек"));
        AddUnderBothSeparators("kopecks still cut", 1.239, QStringLiteral("Один рубль 23 копейки"));

        AddUnderBothSeparators("one ruble", 1, QStringLiteral("Один рубль 00 копеек"));
        // Three decimals are cut to two, so 1.999 stays one ruble 99, unlike the longer values
        // above.
        AddUnderBothSeparators("kopecks cut from 1.999", 1.999, QStringLiteral("Один рубль 99 копеек"));
        AddUnderBothSeparators("two rubles", 2, QStringLiteral("Два рубля 00 копеек"));
        AddUnderBothSeparators("five rubles", 5, QStringLiteral("Пять рублей 00 копеек"));
        AddUnderBothSeparators("ten rubles", 10, QStringLiteral("Десять рублей 00 копеек"));
        AddUnderBothSeparators("eleven rubles", 11, QStringLiteral("Одиннадцать рублей 00 копеек"));
        AddUnderBothSeparators("whole", 12, QStringLiteral("Двенадцать рублей 00 копеек"));
        AddUnderBothSeparators("tenths", 12.5, QStringLiteral("Двенадцать рублей 50 копеек"));
        // The kopeck part keeps its leading zero: 12.05 writes 05.
        AddUnderBothSeparators("leading zero kopeck", 12.05, QStringLiteral("Двенадцать рублей 05 копеек"));
        AddUnderBothSeparators("kopecks cut from 12.345", 12.345,
                               QStringLiteral("Двенадцать рублей 34 копейки"));
        AddUnderBothSeparators("14.14", 14.14, QStringLiteral("Четырнадцать рублей 14 копеек"));
        // Units take the masculine один рубль, and 21 kopecks take the singular копейка.
        AddUnderBothSeparators("21", 21, QStringLiteral("Двадцать один рубль 00 копеек"));
        AddUnderBothSeparators("21.21", 21.21, QStringLiteral("Двадцать один рубль 21 копейка"));
        AddUnderBothSeparators("40.04", 40.04, QStringLiteral("Сорок рублей 04 копейки"));
        AddUnderBothSeparators("111", 111, QStringLiteral("Сто одиннадцать рублей 00 копеек"));

        // Thousands are feminine: одна тысяча, две тысячи, and 21 000 is двадцать одна тысяча.
        AddUnderBothSeparators("1 000", 1000, QStringLiteral("Одна тысяча рублей 00 копеек"));
        AddUnderBothSeparators("2 000", 2000, QStringLiteral("Две тысячи рублей 00 копеек"));
        AddUnderBothSeparators("10 000", 10000, QStringLiteral("Десять тысяч рублей 00 копеек"));
        AddUnderBothSeparators("11 000", 11000, QStringLiteral("Одиннадцать тысяч рублей 00 копеек"));
        AddUnderBothSeparators("21 000", 21000, QStringLiteral("Двадцать одна тысяча рублей 00 копеек"));
        AddUnderBothSeparators("22 000", 22000, QStringLiteral("Двадцать две тысячи рублей 00 копеек"));
        AddUnderBothSeparators("12 345", 12345,
                               QStringLiteral("Двенадцать тысяч триста сорок пять рублей 00 копеек"));
        AddUnderBothSeparators("1 500.50", 1500.50, QStringLiteral("Одна тысяча пятьсот рублей 50 копеек"));

        // An empty group is left out: a million with zero thousands and zero units writes neither
        // group.
        AddUnderBothSeparators("whole million, no thousands", 1000000,
                               QStringLiteral("Один миллион рублей 00 копеек"));
        AddUnderBothSeparators("1 000 001", 1000001, QStringLiteral("Один миллион один рубль 00 копеек"));
        // Thousands stay feminine between masculine millions and units: один миллион одна тысяча
        // один рубль.
        AddUnderBothSeparators("feminine thousands between masculine groups", 1001001,
                               QStringLiteral("Один миллион одна тысяча один рубль 00 копеек"));
        // Half a ruble is 50 kopecks, and the empty units group after одна тысяча is dropped.
        AddUnderBothSeparators("2 001 000.5", 2001000.5,
                               QStringLiteral("Два миллиона одна тысяча рублей 50 копеек"));
        AddUnderBothSeparators("11 000 000", 11000000,
                               QStringLiteral("Одиннадцать миллионов рублей 00 копеек"));
        // At nine ruble digits, the expected kopecks are still 99.
        AddUnderBothSeparators("123 456 789.99", 123456789.99,
                               QStringLiteral("Сто двадцать три миллиона четыреста пятьдесят шесть тысяч "
                                              "семьсот восемьдесят девять рублей 99 копеек"));
        AddUnderBothSeparators(
            "999 999 999.99", 999999999.99,
            QStringLiteral("Девятьсот девяносто девять миллионов девятьсот девяносто девять "
                           "тысяч девятьсот девяносто девять рублей 99 копеек"));

        // Billions and trillions are masculine like millions: один миллиард, два миллиарда.
        AddUnderBothSeparators("1 000 000 000", 1e9, QStringLiteral("Один миллиард рублей 00 копеек"));
        AddUnderBothSeparators("2 000 000 001", 2000000001,
                               QStringLiteral("Два миллиарда один рубль 00 копеек"));
        AddUnderBothSeparators("5 000 000 000.05", 5000000000.05,
                               QStringLiteral("Пять миллиардов рублей 05 копеек"));
        AddUnderBothSeparators("1 000 000 000 000", 1e12, QStringLiteral("Один триллион рублей 00 копеек"));
        // Every group set to one checks the gender of each group within a single text.
        AddUnderBothSeparators(
            "every group at one", 1001001001001,
            QStringLiteral("Один триллион один миллиард один миллион одна тысяча один рубль "
                           "00 копеек"));
        // The largest accepted amount is fifteen nines. 10^15, and values that round to it, throw
        // in RejectsAmount.
        AddUnderBothSeparators(
            "largest amount", 999999999999999,
            QStringLiteral("Девятьсот девяносто девять триллионов девятьсот девяносто девять "
                           "миллиардов девятьсот девяносто девять миллионов девятьсот "
                           "девяносто девять тысяч девятьсот девяносто девять рублей "
                           "00 копеек"));
    }

    // Sets the row's separator after init's comma, so each value is written once under a comma and
    // once under a point.
    void WritesAmount()
    {
        QFETCH(QChar, separator);
        TRegionalSettings::Instance().SetDecimalSeparator(separator);
        CompareAmount();
    }

    // Endings of the units group: 1, 21 and 101 take рубль; 2, 4 and 22 take рубля; 5, 10, 20 and
    // 25 take рублей. 11 to 19 take рублей whatever their last digit, and 111 shows that only the
    // last two digits count.
    void UnitsEndings_data()
    {
        AmountColumns();
        QTest::newRow("1") << 1.0 << QStringLiteral("Один рубль 00 копеек");
        QTest::newRow("2") << 2.0 << QStringLiteral("Два рубля 00 копеек");
        QTest::newRow("4") << 4.0 << QStringLiteral("Четыре рубля 00 копеек");
        QTest::newRow("5") << 5.0 << QStringLiteral("Пять рублей 00 копеек");
        QTest::newRow("10") << 10.0 << QStringLiteral("Десять рублей 00 копеек");
        QTest::newRow("11") << 11.0 << QStringLiteral("Одиннадцать рублей 00 копеек");
        QTest::newRow("12") << 12.0 << QStringLiteral("Двенадцать рублей 00 копеек");
        QTest::newRow("14") << 14.0 << QStringLiteral("Четырнадцать рублей 00 копеек");
        QTest::newRow("19") << 19.0 << QStringLiteral("Девятнадцать рублей 00 копеек");
        QTest::newRow("20") << 20.0 << QStringLiteral("Двадцать рублей 00 копеек");
        QTest::newRow("21") << 21.0 << QStringLiteral("Двадцать один рубль 00 копеек");
        QTest::newRow("22") << 22.0 << QStringLiteral("Двадцать два рубля 00 копеек");
        QTest::newRow("25") << 25.0 << QStringLiteral("Двадцать пять рублей 00 копеек");
        QTest::newRow("100") << 100.0 << QStringLiteral("Сто рублей 00 копеек");
        QTest::newRow("101") << 101.0 << QStringLiteral("Сто один рубль 00 копеек");
        QTest::newRow("111") << 111.0 << QStringLiteral("Сто одиннадцать рублей 00 копеек");
        QTest::newRow("999") << 999.0 << QStringLiteral("Девятьсот девяносто девять рублей 00 копеек");
    }

    // Runs only under the comma that init sets.
    void UnitsEndings() { CompareAmount(); }

    // The same numbers as thousands: 1, 21 and 101 take одна тысяча; 2 and 22 take две тысячи; 4
    // takes тысячи. 5, 10 to 20, 25, 100, 111 and 999 take тысяч.
    void ThousandsEndings_data()
    {
        AmountColumns();
        QTest::newRow("1") << 1e3 << QStringLiteral("Одна тысяча рублей 00 копеек");
        QTest::newRow("2") << 2e3 << QStringLiteral("Две тысячи рублей 00 копеек");
        QTest::newRow("4") << 4e3 << QStringLiteral("Четыре тысячи рублей 00 копеек");
        QTest::newRow("5") << 5e3 << QStringLiteral("Пять тысяч рублей 00 копеек");
        QTest::newRow("10") << 10e3 << QStringLiteral("Десять тысяч рублей 00 копеек");
        QTest::newRow("11") << 11e3 << QStringLiteral("Одиннадцать тысяч рублей 00 копеек");
        QTest::newRow("12") << 12e3 << QStringLiteral("Двенадцать тысяч рублей 00 копеек");
        QTest::newRow("14") << 14e3 << QStringLiteral("Четырнадцать тысяч рублей 00 копеек");
        QTest::newRow("19") << 19e3 << QStringLiteral("Девятнадцать тысяч рублей 00 копеек");
        QTest::newRow("20") << 20e3 << QStringLiteral("Двадцать тысяч рублей 00 копеек");
        QTest::newRow("21") << 21e3 << QStringLiteral("Двадцать одна тысяча рублей 00 копеек");
        QTest::newRow("22") << 22e3 << QStringLiteral("Двадцать две тысячи рублей 00 копеек");
        QTest::newRow("25") << 25e3 << QStringLiteral("Двадцать пять тысяч рублей 00 копеек");
        QTest::newRow("100") << 100e3 << QStringLiteral("Сто тысяч рублей 00 копеек");
        QTest::newRow("101") << 101e3 << QStringLiteral("Сто одна тысяча рублей 00 копеек");
        QTest::newRow("111") << 111e3 << QStringLiteral("Сто одиннадцать тысяч рублей 00 копеек");
        QTest::newRow("999") << 999e3 << QStringLiteral("Девятьсот девяносто девять тысяч рублей 00 копеек");
    }

    void ThousandsEndings() { CompareAmount(); }

    // Millions are masculine (один миллион, два миллиона, пять миллионов), with the ending chosen
    // by the last two digits, as above.
    void MillionsEndings_data()
    {
        AmountColumns();
        QTest::newRow("1") << 1e6 << QStringLiteral("Один миллион рублей 00 копеек");
        QTest::newRow("2") << 2e6 << QStringLiteral("Два миллиона рублей 00 копеек");
        QTest::newRow("4") << 4e6 << QStringLiteral("Четыре миллиона рублей 00 копеек");
        QTest::newRow("5") << 5e6 << QStringLiteral("Пять миллионов рублей 00 копеек");
        QTest::newRow("10") << 10e6 << QStringLiteral("Десять миллионов рублей 00 копеек");
        QTest::newRow("11") << 11e6 << QStringLiteral("Одиннадцать миллионов рублей 00 копеек");
        QTest::newRow("12") << 12e6 << QStringLiteral("Двенадцать миллионов рублей 00 копеек");
        QTest::newRow("14") << 14e6 << QStringLiteral("Четырнадцать миллионов рублей 00 копеек");
        QTest::newRow("19") << 19e6 << QStringLiteral("Девятнадцать миллионов рублей 00 копеек");
        QTest::newRow("20") << 20e6 << QStringLiteral("Двадцать миллионов рублей 00 копеек");
        QTest::newRow("21") << 21e6 << QStringLiteral("Двадцать один миллион рублей 00 копеек");
        QTest::newRow("22") << 22e6 << QStringLiteral("Двадцать два миллиона рублей 00 копеек");
        QTest::newRow("25") << 25e6 << QStringLiteral("Двадцать пять миллионов рублей 00 копеек");
        QTest::newRow("100") << 100e6 << QStringLiteral("Сто миллионов рублей 00 копеек");
        QTest::newRow("101") << 101e6 << QStringLiteral("Сто один миллион рублей 00 копеек");
        QTest::newRow("111") << 111e6 << QStringLiteral("Сто одиннадцать миллионов рублей 00 копеек");
        QTest::newRow("999") << 999e6
                             << QStringLiteral("Девятьсот девяносто девять миллионов рублей 00 копеек");
    }

    void MillionsEndings() { CompareAmount(); }

    // Billions follow the millions pattern with миллиард, миллиарда and миллиардов.
    void BillionsEndings_data()
    {
        AmountColumns();
        QTest::newRow("1") << 1e9 << QStringLiteral("Один миллиард рублей 00 копеек");
        QTest::newRow("2") << 2e9 << QStringLiteral("Два миллиарда рублей 00 копеек");
        QTest::newRow("4") << 4e9 << QStringLiteral("Четыре миллиарда рублей 00 копеек");
        QTest::newRow("5") << 5e9 << QStringLiteral("Пять миллиардов рублей 00 копеек");
        QTest::newRow("10") << 10e9 << QStringLiteral("Десять миллиардов рублей 00 копеек");
        QTest::newRow("11") << 11e9 << QStringLiteral("Одиннадцать миллиардов рублей 00 копеек");
        QTest::newRow("12") << 12e9 << QStringLiteral("Двенадцать миллиардов рублей 00 копеек");
        QTest::newRow("14") << 14e9 << QStringLiteral("Четырнадцать миллиардов рублей 00 копеек");
        QTest::newRow("19") << 19e9 << QStringLiteral("Девятнадцать миллиардов рублей 00 копеек");
        QTest::newRow("20") << 20e9 << QStringLiteral("Двадцать миллиардов рублей 00 копеек");
        QTest::newRow("21") << 21e9 << QStringLiteral("Двадцать один миллиард рублей 00 копеек");
        QTest::newRow("22") << 22e9 << QStringLiteral("Двадцать два миллиарда рублей 00 копеек");
        QTest::newRow("25") << 25e9 << QStringLiteral("Двадцать пять миллиардов рублей 00 копеек");
        QTest::newRow("100") << 100e9 << QStringLiteral("Сто миллиардов рублей 00 копеек");
        QTest::newRow("101") << 101e9 << QStringLiteral("Сто один миллиард рублей 00 копеек");
        QTest::newRow("111") << 111e9 << QStringLiteral("Сто одиннадцать миллиардов рублей 00 копеек");
        QTest::newRow("999") << 999e9
                             << QStringLiteral("Девятьсот девяносто девять миллиардов рублей 00 копеек");
    }

    void BillionsEndings() { CompareAmount(); }

    // Trillions follow the same pattern, up to 999e12, which is still below the largest accepted
    // amount.
    void TrillionsEndings_data()
    {
        AmountColumns();
        QTest::newRow("1") << 1e12 << QStringLiteral("Один триллион рублей 00 копеек");
        QTest::newRow("2") << 2e12 << QStringLiteral("Два триллиона рублей 00 копеек");
        QTest::newRow("4") << 4e12 << QStringLiteral("Четыре триллиона рублей 00 копеек");
        QTest::newRow("5") << 5e12 << QStringLiteral("Пять триллионов рублей 00 копеек");
        QTest::newRow("10") << 10e12 << QStringLiteral("Десять триллионов рублей 00 копеек");
        QTest::newRow("11") << 11e12 << QStringLiteral("Одиннадцать триллионов рублей 00 копеек");
        QTest::newRow("12") << 12e12 << QStringLiteral("Двенадцать триллионов рублей 00 копеек");
        QTest::newRow("14") << 14e12 << QStringLiteral("Четырнадцать триллионов рублей 00 копеек");
        QTest::newRow("19") << 19e12 << QStringLiteral("Девятнадцать триллионов рублей 00 копеек");
        QTest::newRow("20") << 20e12 << QStringLiteral("Двадцать триллионов рублей 00 копеек");
        QTest::newRow("21") << 21e12 << QStringLiteral("Двадцать один триллион рублей 00 копеек");
        QTest::newRow("22") << 22e12 << QStringLiteral("Двадцать два триллиона рублей 00 копеек");
        QTest::newRow("25") << 25e12 << QStringLiteral("Двадцать пять триллионов рублей 00 копеек");
        QTest::newRow("100") << 100e12 << QStringLiteral("Сто триллионов рублей 00 копеек");
        QTest::newRow("101") << 101e12 << QStringLiteral("Сто один триллион рублей 00 копеек");
        QTest::newRow("111") << 111e12 << QStringLiteral("Сто одиннадцать триллионов рублей 00 копеек");
        QTest::newRow("999") << 999e12
                             << QStringLiteral("Девятьсот девяносто девять триллионов рублей 00 копеек");
    }

    void TrillionsEndings() { CompareAmount(); }

    void RejectsAmount_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<double>("value");
        // This value must throw like 10^15 itself, although its whole part is the largest accepted
        // amount.
        AddFailureUnderBothSeparators("rounds up to 10^15", 999999999999999.9);
        AddFailureUnderBothSeparators("10^15", 1e15);
        AddFailureUnderBothSeparators("1.5 * 10^15", 1.5e15);
        // Values far past the limit, up to the largest double, must throw too.
        AddFailureUnderBothSeparators("10^20", 1e20);
        AddFailureUnderBothSeparators("largest double", std::numeric_limits<double>::max());
        // Every negative value throws, even -0.00001, whose magnitude alone would write as 00
        // копеек.
        AddFailureUnderBothSeparators("negative", -1);
        AddFailureUnderBothSeparators("negative kopecks", -0.5);
        AddFailureUnderBothSeparators("negative below 0.0001", -0.00001);
        // NaN and both infinities throw instead of being written as words.
        AddFailureUnderBothSeparators("not a number", std::numeric_limits<double>::quiet_NaN());
        AddFailureUnderBothSeparators("infinity", std::numeric_limits<double>::infinity());
        AddFailureUnderBothSeparators("negative infinity", -std::numeric_limits<double>::infinity());
    }

    void RejectsAmount()
    {
        QFETCH(QChar, separator);
        QFETCH(double, value);
        TRegionalSettings::Instance().SetDecimalSeparator(separator);
        // Passes only if an Exception, or a type derived from it, is thrown.
        QVERIFY_THROWS_EXCEPTION(Exception, DoubleToRubles(value));
    }

    // The input is the kopeck string itself: two digits, with any leading zero kept. The ending
    // follows the same last-digit rule as rubles: 01 and 21 take копейка, 02 and 22 take копейки,
    // and 05, 10 to 15, 25 and 99 take копеек.
    void KopecksToText_data()
    {
        QTest::addColumn<QString>("kopecks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("00") << QStringLiteral("00") << QStringLiteral("00 копеек");
        QTest::newRow("01") << QStringLiteral("01") << QStringLiteral("01 копейка");
        QTest::newRow("02") << QStringLiteral("02") << QStringLiteral("02 копейки");
        QTest::newRow("05") << QStringLiteral("05") << QStringLiteral("05 копеек");
        QTest::newRow("10") << QStringLiteral("10") << QStringLiteral("10 копеек");
        QTest::newRow("11") << QStringLiteral("11") << QStringLiteral("11 копеек");
        QTest::newRow("12") << QStringLiteral("12") << QStringLiteral("12 копеек");
        QTest::newRow("14") << QStringLiteral("14") << QStringLiteral("14 копеек");
        QTest::newRow("15") << QStringLiteral("15") << QStringLiteral("15 копеек");
        QTest::newRow("21") << QStringLiteral("21") << QStringLiteral("21 копейка");
        QTest::newRow("22") << QStringLiteral("22") << QStringLiteral("22 копейки");
        QTest::newRow("25") << QStringLiteral("25") << QStringLiteral("25 копеек");
        QTest::newRow("99") << QStringLiteral("99") << QStringLiteral("99 копеек");
    }

    void KopecksToText()
    {
        QFETCH(QString, kopecks);
        QFETCH(QString, expected);
        // The leading :: calls the free function. Without it, the name would find this slot, which
        // takes no argument.
        QCOMPARE(::KopecksToText(kopecks), expected);
    }

    void KopecksToTextRejectsNonNumber_data()
    {
        // Only exactly two digits are accepted. Exponent forms, an empty string, one or three
        // digits, letters, a leading blank, a sign, and digits of another script must each throw.
        QTest::addColumn<QString>("kopecks");
        QTest::newRow("mantissa digit and exponent") << QStringLiteral("5E");
        QTest::newRow("exponent and sign") << QStringLiteral("E-");
        QTest::newRow("empty") << QString();
        QTest::newRow("one digit") << QStringLiteral("1");
        QTest::newRow("three digits") << QStringLiteral("123");
        QTest::newRow("letters") << QStringLiteral("ab");
        QTest::newRow("blank before") << QStringLiteral(" 1");
        QTest::newRow("signed") << QStringLiteral("-1");
        QTest::newRow("digits of another script") << QStringLiteral("٣٤");
    }

    void KopecksToTextRejectsNonNumber()
    {
        QFETCH(QString, kopecks);
        // Requires an Exception, as RejectsAmount does.
        QVERIFY_THROWS_EXCEPTION(Exception, ::KopecksToText(kopecks));
    }
};

QTEST_GUILESS_MAIN(TestDoubleToRubles)
#include "tst_doubletorubles.moc"
