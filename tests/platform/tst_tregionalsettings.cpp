/*
 * Checks the single shared regional settings and the number, date and time conversions that follow
 * them. Each test sets the decimal or date separator on the instance, calls FloatToStr,
 * StrToFloat, TryStrToFloat, DateToStr, TimeToStr or StrToDate, and compares the result with fixed
 * text. cleanup reloads the Russian locale after every test function, so a separator set by one
 * test never reaches the next. Number rows are written once with "," and expanded into one row per
 * separator. Rejected texts must leave TryStrToFloat's output as it was, and must make StrToFloat
 * throw a message that holds the text quoted.
 */
#include "platform/Exception.h"
#include "platform/Tquote.h"
#include "platform/Tregionalsettings.h"

#include <QtTest>
#include <cmath>
#include <limits>

class TestRegionalSettings : public QObject
{
    Q_OBJECT

private:
    // Only the first character of the string is used; every caller passes a one-character string
    // taken from a data row.
    static void UseSeparator(const QString &separator)
    {
        TRegionalSettings::Instance().SetDecimalSeparator(separator.at(0));
    }

    // Rows in which "," stands for the decimal separator under test.
    static void AddBothSeparators(const char *name, const QString &text, double value)
    {
        // For the row "version" with "1,61" this adds "version under ," with the text "1,61" and
        // "version under ." with "1.61", both expecting 1.61. The separator column tells the test
        // which separator to set before it converts.
        for (const char *separator : {",", "."}) {
            QString localised = text;
            localised.replace(QLatin1Char(','), QLatin1String(separator));
            QTest::addRow("%s under %s", name, separator)
                << QString::fromLatin1(separator) << localised << value;
        }
    }

private slots:
    // Runs after each test function, whether it passed or failed, and returns the shared instance
    // to the Russian locale, so the order in which tests run does not matter.
    void cleanup() { TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Taken together, the rows show the form FloatToStr writes: up to 15 significant digits, fixed
    // notation from 0.0001 up to just below 1E15, exponent notation outside that range, no
    // trailing zeros, and no "+" in an exponent.
    void FloatToStrWritesGeneralFormat_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        AddBothSeparators("version", QStringLiteral("1,61"), 1.61);
        AddBothSeparators("whole", QStringLiteral("12"), 12);
        AddBothSeparators("zero", QStringLiteral("0"), 0);
        // Negative zero is written without its minus sign.
        AddBothSeparators("negative zero", QStringLiteral("0"), -0.0);
        AddBothSeparators("negative", QStringLiteral("-2,5"), -2.5);
        AddBothSeparators("smallest fixed", QStringLiteral("0,0001"), 0.0001);
        AddBothSeparators("below fixed", QStringLiteral("1E-5"), 0.00001);
        AddBothSeparators("below fixed, two digits", QStringLiteral("1,5E-5"), 0.000015);
        AddBothSeparators("largest fixed", QStringLiteral("999999999999999"), 999999999999999.0);
        // At 15 significant digits 999999999999999.9 rounds to 1000000000000000, which reaches
        // 1E15 and so is written in exponent form.
        AddBothSeparators("rounds up to the exponent form", QStringLiteral("1E15"), 999999999999999.9);
        AddBothSeparators("ten to the fifteenth", QStringLiteral("1E15"), 1e15);
        AddBothSeparators("large mantissa", QStringLiteral("1,23456789012346E20"), 1.23456789012345678e20);
        AddBothSeparators("fifteen digits kept", QStringLiteral("0,123456789012346"), 0.1234567890123456);
        // In binary 0.1 + 0.2 is 0.30000000000000004. Cutting to 15 digits drops that noise and
        // leaves 0,3.
        AddBothSeparators("binary noise rounded away", QStringLiteral("0,3"), 0.1 + 0.2);
        AddBothSeparators("amount", QStringLiteral("123456789,99"), 123456789.99);
        // Rounded to 15 digits, the largest double is written slightly above its true value. The
        // accepting rows below read this exact text back as the maximum.
        AddBothSeparators("largest double", QStringLiteral("1,79769313486232E308"),
                          std::numeric_limits<double>::max());
        AddBothSeparators("smallest denormal", QStringLiteral("4,94065645841247E-324"),
                          std::numeric_limits<double>::denorm_min());
    }

    void FloatToStrWritesGeneralFormat()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QFETCH(double, value);
        UseSeparator(separator);
        QCOMPARE(FloatToStr(value), text);
    }

    // NaN and the infinities get fixed names that hold no separator.
    void FloatToStrNamesSpecialValues()
    {
        QCOMPARE(FloatToStr(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
        QCOMPARE(FloatToStr(std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
        QCOMPARE(FloatToStr(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
    }

    // These rows map out the accepted form: an optional sign, digits with at most one separator in
    // any position (even with no digits at all), an optional e or E exponent with its own sign,
    // and spaces on either side.
    void StrToFloatAccepts_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        AddBothSeparators("whole", QStringLiteral("1500"), 1500);
        AddBothSeparators("fraction", QStringLiteral("1500,50"), 1500.5);
        AddBothSeparators("separator first", QStringLiteral(",5"), 0.5);
        AddBothSeparators("separator last", QStringLiteral("100,"), 100);
        AddBothSeparators("separator alone", QStringLiteral(","), 0);
        // "-," reads as negative zero. The test compares signbit separately, because -0 and 0
        // compare equal.
        AddBothSeparators("signed separator alone", QStringLiteral("-,"), -0.0);
        AddBothSeparators("plus", QStringLiteral("+7"), 7);
        AddBothSeparators("minus", QStringLiteral("-7,25"), -7.25);
        AddBothSeparators("blanks around", QStringLiteral("  42,5  "), 42.5);
        AddBothSeparators("exponent", QStringLiteral("1e3"), 1000);
        AddBothSeparators("exponent upper case with sign", QStringLiteral("2,5E+2"), 250);
        AddBothSeparators("negative exponent", QStringLiteral("15E-6"), 0.000015);
        // An exponent may follow the separator directly, with no fraction digits between them.
        AddBothSeparators("exponent after separator", QStringLiteral("1,e2"), 100);
        AddBothSeparators("leading zeros", QStringLiteral("000012,0100"), 12.01);
        AddBothSeparators("correctly rounded", QStringLiteral("0,1"), 0.1);
        // 2^53 + 1 lies exactly halfway between the doubles 2^53 and 2^53 + 2; the reading rounds
        // to 2^53, whose mantissa is even.
        AddBothSeparators("halfway rounds to even", QStringLiteral("9007199254740993"), 9007199254740992.0);
        AddBothSeparators("many digits", QStringLiteral("3,14159265358979323846264338327950288"),
                          3.141592653589793);
        // A value too small to represent reads as zero rather than failing. Overflow, by contrast,
        // is in the rejected rows.
        AddBothSeparators("underflow reads as zero", QStringLiteral("1e-400"), 0);
        AddBothSeparators("largest double", QStringLiteral("1,7976931348623157e308"),
                          std::numeric_limits<double>::max());
        // The 15-digit text that FloatToStr writes for the largest double is read back as that
        // maximum rather than as an overflow. The rejected rows show that the next step up,
        // …233E308, is refused.
        AddBothSeparators("largest double as written", QStringLiteral("1,79769313486232E308"),
                          std::numeric_limits<double>::max());
        AddBothSeparators("smallest double as written", QStringLiteral("-1,79769313486232E308"),
                          -std::numeric_limits<double>::max());
    }

    // Each accepted text is checked three times: by the value StrToFloat returns, by its sign
    // (which tells -0 from 0), and by TryStrToFloat, which must agree with it.
    void StrToFloatAccepts()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QFETCH(double, value);
        UseSeparator(separator);
        const double parsed = StrToFloat(text);
        QCOMPARE(parsed, value);
        QCOMPARE(std::signbit(parsed), std::signbit(value));
        // tried starts at -1 so that a TryStrToFloat which reported success without storing a
        // value would fail the compare.
        double tried = -1;
        QVERIFY(TryStrToFloat(text, tried));
        QCOMPARE(tried, value);
    }

    // These texts fall outside the accepted form: no digits at all, two signs or two separators,
    // letters, inner blanks, tabs, named infinities or NaN, hex, an incomplete exponent, overflow,
    // and digits that are not ASCII.
    void StrToFloatRejects_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        // This column only lets AddBothSeparators fill the rows; the test never reads it.
        QTest::addColumn<double>("unused");
        AddBothSeparators("empty", QString(), 0);
        AddBothSeparators("blanks only", QStringLiteral("   "), 0);
        AddBothSeparators("sign alone", QStringLiteral("-"), 0);
        AddBothSeparators("plus alone", QStringLiteral("+"), 0);
        AddBothSeparators("two signs", QStringLiteral("+-1"), 0);
        AddBothSeparators("two separators", QStringLiteral("1,000,50"), 0);
        AddBothSeparators("letters", QStringLiteral("abc"), 0);
        AddBothSeparators("trailing letter", QStringLiteral("12a"), 0);
        AddBothSeparators("inner blank", QStringLiteral("1 000"), 0);
        // Only spaces count as blanks around a number, so a leading tab makes the text invalid.
        AddBothSeparators("tab around", QStringLiteral("\t1"), 0);
        AddBothSeparators("inf", QStringLiteral("inf"), 0);
        AddBothSeparators("infinity", QStringLiteral("INFINITY"), 0);
        AddBothSeparators("nan", QStringLiteral("nan"), 0);
        AddBothSeparators("hex", QStringLiteral("0x1A"), 0);
        AddBothSeparators("hex float", QStringLiteral("0x1p3"), 0);
        AddBothSeparators("exponent without digits", QStringLiteral("1e"), 0);
        AddBothSeparators("exponent sign without digits", QStringLiteral("1e+"), 0);
        AddBothSeparators("exponent alone", QStringLiteral("e5"), 0);
        AddBothSeparators("fraction in exponent", QStringLiteral("1e2,5"), 0);
        AddBothSeparators("overflow", QStringLiteral("1e309"), 0);
        AddBothSeparators("just above the largest written", QStringLiteral("1,79769313486233E308"), 0);
        AddBothSeparators("huge exponent", QStringLiteral("1e99999999999999999999"), 0);
        AddBothSeparators("arabic-indic digit", QStringLiteral("\u0661"), 0);
        AddBothSeparators("full-width digit", QStringLiteral("\uFF11"), 0);
        AddBothSeparators("dash separator", QStringLiteral("100-50"), 0);
        AddBothSeparators("nul inside", QStringLiteral("1") + QChar(0) + QStringLiteral("2"), 0);
    }

    void StrToFloatRejects()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        UseSeparator(separator);
        // value starts at 123 so the compare can show that a failed TryStrToFloat leaves its
        // output untouched.
        double value = 123;
        QVERIFY(!TryStrToFloat(text, value));
        QCOMPARE(value, 123.0);
        try {
            StrToFloat(text);
            QFAIL("StrToFloat accepted the text");
        } catch (const Exception &e) {
            QVERIFY(!e.Message().isEmpty());
            // The text whole, its NUL and tab shown: nothing of it cuts the message.
            QVERIFY2(e.Message().contains(Quoted(text)), qPrintable(e.Message()));
            // Because Quoted escapes a NUL or a tab, neither character may appear raw anywhere in
            // the message.
            QVERIFY(!e.Message().contains(QChar(0)) && !e.Message().contains(QLatin1Char('\t')));
        }
    }

    // The other locale's separator is just another character.
    void StrToFloatTakesOnlyTheCurrentSeparator()
    {
        UseSeparator(QStringLiteral(","));
        // With "," set, the "." in "1.61" is just an unexpected character, so the whole text is
        // rejected.
        QVERIFY_THROWS_EXCEPTION(Exception, StrToFloat(QStringLiteral("1.61")));
        QCOMPARE(StrToFloat(QStringLiteral("1,61")), 1.61);
        UseSeparator(QStringLiteral("."));
        QVERIFY_THROWS_EXCEPTION(Exception, StrToFloat(QStringLiteral("1,61")));
        QCOMPARE(StrToFloat(QStringLiteral("1.61")), 1.61);
    }

    void FloatTextRoundTrips()
    {
        // The ends of the range come back too: the largest double is written a little above itself.
        UseSeparator(QStringLiteral(","));
        // The largest double, its negative and the smallest denormal must come back exactly, even
        // though the text for the maximum lies above it.
        for (const double extreme : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::denorm_min()})
            QCOMPARE(StrToFloat(FloatToStr(extreme)), extreme);
        UseSeparator(QStringLiteral(","));
        // The fixed seed makes every run check the same 20000 values, so a failure can be
        // reproduced.
        QRandomGenerator random(1251);
        for (int i = 0; i < 20000; ++i) {
            // generateDouble gives a value in [0, 1), and ldexp scales it by 2^e with e from -60
            // to 59, so the values cover many magnitudes.
            const double value = std::ldexp(random.generateDouble(), int(random.bounded(-60, 60)));
            const double back = StrToFloat(FloatToStr(value));
            // 15 significant digits: the text comes back within half a unit of the 15th digit.
            QVERIFY2(std::abs(back - value) <= std::abs(value) * 5e-15, qPrintable(FloatToStr(value)));
        }
    }

    // Each row gives the separators and the short date and time forms read from a locale, all for
    // 5 March 2002, 14:07:09. US English drops leading zeros, writes a two-digit year and uses a
    // 12-hour clock; German also writes a two-digit year. The C locale is expected to give an
    // all-digit date, day first, joined by "/".
    void LoadsFromLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("dateSeparator");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << ","
                                 << "."
                                 << "05.03.2002"
                                 << "14:07:09";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ","
                                << "."
                                << "05.03.02"
                                << "14:07:09";
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << "."
                                    << "/"
                                    << "3/5/02"
                                    << "2:07:09 PM";
        QTest::newRow("C, month names are not typeable") << QLocale::c() << "."
                                                         << "/"
                                                         << "05/03/2002"
                                                         << "14:07:09";
    }

    void LoadsFromLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, decimal);
        QFETCH(QString, dateSeparator);
        QFETCH(QString, date);
        QFETCH(QString, time);
        TRegionalSettings &settings = TRegionalSettings::Instance();
        // LoadFrom replaces all the settings at once; cleanup puts the Russian ones back
        // afterwards.
        settings.LoadFrom(locale);
        QCOMPARE(QString(settings.DecimalSeparator()), decimal);
        QCOMPARE(QString(settings.DateSeparator()), dateSeparator);
        QCOMPARE(settings.DateToStr(QDate(2002, 3, 5)), date);
        QCOMPARE(settings.TimeToStr(QTime(14, 7, 9)), time);
    }

    // SetDateSeparator changes only the character between the date parts. Even a letter such as
    // 'd' is written as itself, not read as a day field of the format.
    void DateSeparatorChangesAtRunTime()
    {
        TRegionalSettings &settings = TRegionalSettings::Instance();
        settings.LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        settings.SetDateSeparator(QLatin1Char('-'));
        QCOMPARE(settings.DateToStr(QDate(2002, 3, 5)), QStringLiteral("05-03-2002"));
        settings.SetDateSeparator(QLatin1Char('d'));
        QCOMPARE(settings.DateToStr(QDate(2002, 3, 5)), QStringLiteral("05d03d2002"));
    }

    // StrToDate reads day, month and year joined by the current date separator. It accepts
    // one-digit parts and surrounding blanks, and gives an invalid QDate for any other text,
    // including a day the calendar lacks, such as 29 February 2001.
    void StrToDateReadsTheShortFormat_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("as written") << "."
                                    << "05.03.2002" << QDate(2002, 3, 5);
        QTest::newRow("one digit each") << "."
                                        << " 5.3.2002 " << QDate(2002, 3, 5);
        QTest::newRow("29 February of a leap year") << "."
                                                    << "29.02.2000" << QDate(2000, 2, 29);
        QTest::newRow("29 February otherwise") << "."
                                               << "29.02.2001" << QDate();
        QTest::newRow("another separator") << "-"
                                           << "05-03-2002" << QDate(2002, 3, 5);
        // The separator is strict: once "-" is set, a date written with "." is not a date.
        QTest::newRow("the wrong separator") << "-"
                                             << "05.03.2002" << QDate();
        QTest::newRow("no date") << "."
                                 << "завтра" << QDate();
        QTest::newRow("empty") << "."
                               << "" << QDate();
    }

    void StrToDateReadsTheShortFormat()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        TRegionalSettings &settings = TRegionalSettings::Instance();
        settings.LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
        settings.SetDateSeparator(separator.at(0));
        QCOMPARE(settings.StrToDate(text), date);
    }
};

QTEST_GUILESS_MAIN(TestRegionalSettings)
#include "tst_tregionalsettings.moc"
