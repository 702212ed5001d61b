// A value from a file or a field quoted in a message: whole, one line, and in code page 1251.
#include "platform/Tcodepage.h"
#include "platform/Tquote.h"

#include <QtTest>

class TestQuote : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a value with the exact text Quoted gives for it: the value between « and »,
    // control characters written as backslash escapes, and a value longer than the limit cut with
    // "…" and followed by its full length in characters.
    void Quoted_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "100-50"
                               << "«100-50»";
        QTest::newRow("empty") << ""
                               << "«»";
        QTest::newRow("NUL inside") << QStringLiteral("100") + QChar(0) + QStringLiteral("50")
                                    << "«100\\050»";
        QTest::newRow("line breaks") << "ООО А\r\nБ\n"
                                     << "«ООО А\\r\\nБ\\n»";
        QTest::newRow("tab and escape") << "a\tb\x1b"
                                        << "«a\\tb\\x1b»";
        QTest::newRow("delete") << "a\x7f"
                                << "«a\\x7f»";
        // These two rows bracket the default limit of 80 characters: 80 pass whole, while 81 keep
        // the first 80 and add "…" and the count (81 символов).
        QTest::newRow("exactly the limit") << QString(80, QLatin1Char('x')) << "«" + QString(80, 'x') + "»";
        QTest::newRow("cut") << QString(81, QLatin1Char('x')) << "«" + QString(80, 'x') + "…» (81 символов)";
    }
    void Quoted()
    {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        const QString shown = ::Quoted(value);
        QCOMPARE(shown, quoted);
        // Every quoted form must also be encodable in the code page, so a message built from it
        // can be written there as well.
        QVERIFY(TCodePage::CanEncode(shown));
    }

    // A value of ten megabytes becomes a message of a line.
    void LongValueIsCut()
    {
        // The second argument lowers the limit to 10 characters. Each NUL shows as "\0", so the
        // ten kept characters become twenty escape characters, and the count still reports all
        // 10485760 characters.
        const QString shown = ::Quoted(QString(10 * 1024 * 1024, QLatin1Char('\0')), 10);
        QCOMPARE(shown, QStringLiteral("«\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0…» (10485760 символов)"));
    }
};

QTEST_GUILESS_MAIN(TestQuote)
#include "tst_tquote.moc"
