/*
 * Tests TCodePage's conversion between QString and a single-byte code page. Each of the 256 byte
 * values decodes to one character and encodes back to the same byte, and listed characters map to
 * fixed bytes in both directions. For characters outside the page, CanEncode returns false,
 * FirstUnencodable gives the index of the first one, and Encode throws an Exception whose message
 * contains that character.
 */
#include "platform/Exception.h"
#include "platform/Tcodepage.h"

#include <QtTest>

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void EveryByteRoundTrips()
    {
        // Byte i sits at index i, so the round trip also checks order.
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString text = TCodePage::Decode(all);
        // Exactly one character per byte: no byte is dropped or widened.
        QCOMPARE(text.size(), 256);
        QVERIFY(TCodePage::CanEncode(text));
        QCOMPARE(TCodePage::Encode(text), all);
    }

    void KnownCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Vexilo 1,61") << QByteArray("Vexilo 1,61");
        QTest::newRow("cyrillic") << QStringLiteral("АЯая") << QByteArray("\xC0\xDF\xE0\xFF");
        QTest::newRow("yo") << QStringLiteral("Ёё") << QByteArray("\xA8\xB8");
        QTest::newRow("numero") << QStringLiteral("№") << QByteArray("\xB9");
        QTest::newRow("euro and quotes") << QStringLiteral("€«»") << QByteArray("\x88\xAB\xBB");
        QTest::newRow("ukrainian") << QStringLiteral("Ґґ") << QByteArray("\xA5\xB4");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void KnownCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TCodePage::Encode(text), bytes);
        QCOMPARE(TCodePage::Decode(bytes), text);
    }

    void TextOutsideIsReported_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("first");
        QTest::newRow("chinese") << QStringLiteral("ab\u4e00c") << 2;
        QTest::newRow("latin accent") << QStringLiteral("café") << 3;
        // The emoji is a surrogate pair, so index 1 is its high surrogate in UTF-16 units.
        QTest::newRow("emoji") << QStringLiteral("x\U0001F600") << 1;
        QTest::newRow("greek") << QStringLiteral("α") << 0;
        QTest::newRow("replacement character") << QStringLiteral("\uFFFD") << 0;
    }

    void TextOutsideIsReported()
    {
        QFETCH(QString, text);
        QFETCH(int, first);
        QVERIFY(!TCodePage::CanEncode(text));
        QCOMPARE(TCodePage::FirstUnencodable(text), qsizetype(first));
        // The offending character alone is rejected too; for the emoji that is the lone high
        // surrogate.
        QVERIFY(!TCodePage::CanEncode(text.at(first)));
        try {
            TCodePage::Encode(text);
            QFAIL("Encode accepted a character outside the code page");
        } catch (const Exception &e) {
            // When the offending unit starts a surrogate pair, two units are taken, so for
            // "x\U0001F600" the message must contain the whole emoji.
            QVERIFY2(e.Message().contains(text.mid(first, text.at(first).isHighSurrogate() ? 2 : 1)),
                     qPrintable(e.Message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_tcodepage.moc"
