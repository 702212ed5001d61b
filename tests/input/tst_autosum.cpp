/*
 * Checks AmountTextToWords, which turns a typed amount of rubles and kopecks into Russian words.
 * The table covers several separator characters, missing rubles or kopecks, one or many kopeck
 * digits, exponents, and texts that must be refused. Each expectation is added once per decimal
 * separator, comma and point, and the test slot sets the global separator from the row. So cleanup
 * has to restore the comma after every row for the next row or test to start from a known setting.
 */
#include "input/Autosum.h"
#include "platform/Exception.h"
#include "platform/Tregionalsettings.h"

#include <QtTest>

class TestAutosum : public QObject
{
    Q_OBJECT

private:
    // Adds the same amount and expected words as two rows, for example "100-5 under ," and "100-5
    // under .". An empty amount is named "empty" so its row still has a readable name.
    static void Row(const QString &amount, const QString &words)
    {
        for (const char *separator : {",", "."}) {
            QTest::addRow("%s under %s", qPrintable(amount.isEmpty() ? QStringLiteral("empty") : amount),
                          separator)
                << QString::fromLatin1(separator) << amount << words;
        }
    }

private slots:
    void cleanup() { TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(',')); }

    // An empty expected text with a non-empty amount means: the amount is refused.
    void AmountInWords_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        const QString thousand = QStringLiteral("Одна тысяча пятьсот рублей 50 копеек");
        Row(QString(), QString());
        for (const char *amount : {"1500-50", "1500=50", "1500.50", "1500,50", "1500:50", "1500*50"})
            Row(QString::fromLatin1(amount), thousand);
        // Missing parts read as zero, so "-" and "0-0" give kopecks alone. A single kopeck digit
        // counts as tenths, so "100-5" is 50 kopecks.
        Row(QStringLiteral("0-0"), QStringLiteral("00 копеек"));
        Row(QStringLiteral("100-5"), QStringLiteral("Сто рублей 50 копеек"));
        Row(QStringLiteral("100-"), QStringLiteral("Сто рублей 00 копеек"));
        Row(QStringLiteral("-50"), QStringLiteral("50 копеек"));
        Row(QStringLiteral("-"), QStringLiteral("00 копеек"));
        Row(QStringLiteral("5*05"), QStringLiteral("Пять рублей 05 копеек"));
        // Kopeck digits past two are cut, so 1-999 gives 99. Yet 1-9999999999999998 is expected as
        // two rubles, and 999-9999999999999 as a thousand.
        Row(QStringLiteral("1-999"), QStringLiteral("Один рубль 99 копеек"));
        Row(QStringLiteral("12345"), QStringLiteral("Двенадцать тысяч триста сорок пять рублей 00 копеек"));
        Row(QStringLiteral("1e3"), QStringLiteral("Одна тысяча рублей 00 копеек"));
        Row(QStringLiteral("1500-50 "), thousand);
        Row(QStringLiteral("1-2-3"), QString());
        Row(QStringLiteral("1.000-50"), QString());
        Row(QStringLiteral("0.000015"), QStringLiteral("00 копеек"));
        Row(QStringLiteral("0-0000123"), QStringLiteral("00 копеек"));
        Row(QStringLiteral("999-9999999999999"), QStringLiteral("Одна тысяча рублей 00 копеек"));
        Row(QStringLiteral("1-9999999999999998"), QStringLiteral("Два рубля 00 копеек"));
        Row(QStringLiteral("сто"), QString());
        Row(QStringLiteral("abc"), QString());
        Row(QStringLiteral("1e15"), QString());
    }

    void AmountInWords()
    {
        QFETCH(QString, separator);
        QFETCH(QString, amount);
        QFETCH(QString, words);
        TRegionalSettings::Instance().SetDecimalSeparator(separator.at(0));
        // Only the empty amount reaches QCOMPARE with empty words, so it must yield an empty text
        // rather than throw.
        if (!amount.isEmpty() && words.isEmpty())
            QVERIFY_THROWS_EXCEPTION(Exception, AmountTextToWords(amount));
        else
            QCOMPARE(AmountTextToWords(amount), words);
    }
};

QTEST_GUILESS_MAIN(TestAutosum)
#include "tst_autosum.moc"
