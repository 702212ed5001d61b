/*
 * Table-driven QtTest checks of three input helpers: the per-key filters for digit and amount
 * boxes, the check of digit-only text against a required length, and the warning caption. Each
 * _data slot builds rows that QtTest feeds one at a time to the slot of the same name, which
 * fetches the columns and compares the helper's result with them.
 */
#include "input/Inputfilters.h"

#include <QtTest>

class TestInputFilters : public QObject
{
    Q_OBJECT

private slots:
    void Filters_data()
    {
        // One key per row, and both filters are checked on it, so the two bool columns say which
        // kind of box lets the key through.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("digitPasses");
        QTest::addColumn<bool>("amountPasses");
        QTest::newRow("0") << "0" << true << true;
        QTest::newRow("9") << "9" << true << true;
        // Backspace, code 8, must pass both filters, just like the digits.
        QTest::newRow("backspace") << QString(QChar(8)) << true << true;
        // These separators pass only the amount filter; addRow builds each row name from the
        // character, for example "separator ,".
        for (const char *separator : {"-", "=", ".", ",", ":", "*"})
            QTest::addRow("separator %s", separator) << QString::fromLatin1(separator) << false << true;
        QTest::newRow("latin letter") << "a" << false << false;
        QTest::newRow("latin E") << "E" << false << false;
        QTest::newRow("cyrillic letter") << "ж" << false << false;
        QTest::newRow("cyrillic capital") << "Ж" << false << false;
        QTest::newRow("blank") << " " << false << false;
        QTest::newRow("plus") << "+" << false << false;
        QTest::newRow("slash") << "/" << false << false;
        QTest::newRow("tab") << "\t" << false << false;
        QTest::newRow("enter") << "\r" << false << false;
        QTest::newRow("escape") << QString(QChar(27)) << false << false;
        // Digit-like characters outside ASCII 0-9 are refused by both filters.
        QTest::newRow("superscript two") << "²" << false << false;
        QTest::newRow("arabic-indic one") << "\u0661" << false << false;
        QTest::newRow("numero") << "№" << false << false;
    }

    void Filters()
    {
        QFETCH(QString, key);
        QFETCH(bool, digitPasses);
        QFETCH(bool, amountPasses);
        // Every row holds exactly one character, so at(0) is always in range.
        const QChar c = key.at(0);
        // A filter returns the key itself when it lets it through and QChar(0) when it swallows
        // it.
        QCOMPARE(FilterDigitKey(c), digitPasses ? c : QChar(0));
        QCOMPARE(FilterAmountKey(c), amountPasses ? c : QChar(0));
    }

    void CheckDigitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("required");
        // required is the length the text must have, 0 meaning any length; word picks the count
        // spelled in the refusal, as the pairs 20 with twenty and 9 with nine show.
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString twenty = QStringLiteral("Поле должно состоять из двадцати цифр.");
        const QString nine = QStringLiteral("Поле должно состоять из девяти цифр.");
        const QString none = QStringLiteral("Поле должно состоять из  цифр.");
        // Empty text is accepted whatever the required length.
        QTest::newRow("empty account") << "" << 20 << 20 << "";
        QTest::newRow("empty number") << "" << 0 << 0 << "";
        QTest::newRow("20 digits") << "40702810000000000001" << 20 << 20 << "";
        QTest::newRow("19 digits") << "4070281000000000000" << 20 << 20 << twenty;
        QTest::newRow("21 digits") << "407028100000000000011" << 20 << 20 << twenty;
        QTest::newRow("9 digits") << "044525225" << 9 << 9 << "";
        QTest::newRow("8 digits") << "04452522" << 9 << 9 << nine;
        QTest::newRow("9 with a letter") << "04452a225" << 9 << 9 << nine;
        QTest::newRow("9 with a cyrillic letter") << "0445ж2225" << 9 << 9 << nine;
        // With required 0 any all-digit text passes, and a non-digit still refuses it with the
        // message whose count is blank.
        QTest::newRow("number of any length") << "1234567" << 0 << 0 << "";
        QTest::newRow("one digit") << "7" << 0 << 0 << "";
        QTest::newRow("digits and a latin letter") << "12a" << 0 << 0 << none;
        QTest::newRow("blank inside") << "1 2" << 0 << 0 << none;
        QTest::newRow("blank alone") << " " << 0 << 0 << none;
        // Length 3 is required and 2 given; a word of 5 yields the same blank-count message as 0.
        QTest::newRow("other length word") << "12" << 3 << 5 << none;
    }

    void CheckDigitText()
    {
        QFETCH(QString, text);
        QFETCH(int, required);
        QFETCH(int, word);
        QFETCH(QString, message);
        // The leading :: reaches the free function that this slot's own name hides.
        const auto result = ::CheckDigitText(text, required, word);
        // An accepted text gives an empty optional; together the two comparisons make an empty
        // message mean no value at all.
        QCOMPARE(result.value_or(QString()), message);
        QCOMPARE(result.has_value(), !message.isEmpty());
    }

    void Caption()
    {
        // The caption is the given text with a fixed program-name prefix and a dash in front of
        // it.
        QCOMPARE(WarningCaption(QStringLiteral("Неправильная форма записи суммы!")),
                 QStringLiteral("Vexilo - Неправильная форма записи суммы!"));
    }
};

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestInputFilters)
#include "tst_inputfilters.moc"
