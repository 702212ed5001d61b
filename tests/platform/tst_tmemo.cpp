#include "platform/Tmemo.h"

#include <QClipboard>
#include <QTextBlock>
#include <QtTest>

namespace {

constexpr int Piece = int(TMemo::PieceLength);

// A line of one piece and fifty letters more, without a blank: it is cut exactly after a piece.
QString TwoPieces()
{
    return QString(Piece, QChar(0x0430)) + QString(50, QChar(0x0431));
}

} // namespace

// The purpose box: the text comes back as it was set, typed or pasted, character for character, also where
// a long line is held in pieces.
class TestMemo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TMemo> FMemo;

    void PlaceCursor(int position)
    {
        QTextCursor cursor = FMemo->textCursor();
        cursor.setPosition(position);
        FMemo->setTextCursor(cursor);
    }

private slots:
    void init()
    {
        FMemo = std::make_unique<TMemo>();
        FMemo->resize(616, 59);
        FMemo->show();
    }

    void cleanup() { FMemo.reset(); }

    void TextComesBackWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieces");
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("no-break space, tab, blank lines") << QStringLiteral("№\u00A012\t\n\nНДС нет\n") << 4;
        QTest::newRow("a line of exactly one piece") << QString(Piece, QChar(0x0436)) << 1;
        QTest::newRow("one word of two pieces") << TwoPieces() << 2;
        // Cut after the last blank of a piece: 6,000 letters, a blank, 6,000 letters.
        QTest::newRow("a long line with a blank")
            << QString(6000, QChar(0x0436)) + QLatin1Char(' ') + QString(6000, QChar(0x0436)) << 2;
        QTest::newRow("lines around a long one")
            << QStringLiteral("первая\n") + QString(3 * Piece + 1, QLatin1Char('x')) +
                   QStringLiteral("\n\nпоследняя")
            << 7;
        QTest::newRow("a long line after a break at the start")
            << QLatin1Char('\n') + QString(Piece + 1, QLatin1Char(' ')) << 3;
    }

    // Every piece fits the limit and the pieces add no line break: the text is what was set.
    void TextComesBackWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, pieces);
        FMemo->SetText(text);
        QCOMPARE(FMemo->Text(), text);
        QCOMPARE(FMemo->document()->blockCount(), pieces);
        for (QTextBlock block = FMemo->document()->begin(); block.isValid(); block = block.next())
            QVERIFY(block.length() - 1 <= Piece);
        QVERIFY(!FMemo->document()->isUndoAvailable());
    }

    void EditsAtTheSeam_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("expected");
        // In the box the first piece ends at Piece and the second starts at Piece + 1.
        const QString text = TwoPieces();
        const QString broken = QString(text).insert(Piece, QLatin1Char('\n'));
        QTest::newRow("backspace at the start of the second piece")
            << Piece + 1 << int(Qt::Key_Backspace) << QString() << QString(text).remove(Piece - 1, 1);
        QTest::newRow("delete at the end of the first piece")
            << Piece << int(Qt::Key_Delete) << QString() << QString(text).remove(Piece, 1);
        QTest::newRow("enter at the start of the second piece")
            << Piece + 1 << int(Qt::Key_Return) << QStringLiteral("\r") << broken;
        QTest::newRow("enter at the end of the first piece")
            << Piece << int(Qt::Key_Enter) << QStringLiteral("\r") << broken;
        QTest::newRow("enter inside the second piece")
            << Piece + 11 << int(Qt::Key_Return) << QStringLiteral("\r")
            << QString(text).insert(Piece + 10, QLatin1Char('\n'));
        QTest::newRow("a letter at the start of the second piece")
            << Piece + 1 << int(Qt::Key_V) << QStringLiteral("в")
            << QString(text).insert(Piece, QChar(0x0432));
    }

    // A key at the seam of two pieces does what it does in the unbroken line, and undo gives the text back.
    void EditsAtTheSeam()
    {
        QFETCH(int, position);
        QFETCH(int, key);
        QFETCH(QString, keyText);
        QFETCH(QString, expected);
        const QString text = TwoPieces();
        FMemo->SetText(text);
        PlaceCursor(position);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
        QApplication::sendEvent(FMemo.get(), &press);
        QCOMPARE(FMemo->Text(), expected);
        FMemo->undo();
        QCOMPARE(FMemo->Text(), text);
        FMemo->redo();
        QCOMPARE(FMemo->Text(), expected);
    }

    void PasteComesInWhole_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        const QString text = TwoPieces();
        const QString lines = QStringLiteral("одна\r\nдве\rтри");
        const QString longLine = QString(2 * Piece + 5, QChar(0x0434));
        QTest::newRow("lines into the second piece")
            << Piece + 3 << lines << QString(text).insert(Piece + 2, QStringLiteral("одна\nдве\nтри"));
        QTest::newRow("lines into the first piece")
            << 3 << lines << QString(text).insert(3, QStringLiteral("одна\nдве\nтри"));
        QTest::newRow("a long line and a break into the second piece")
            << Piece + 3 << longLine + QStringLiteral("\n")
            << QString(text).insert(Piece + 2, longLine + QLatin1Char('\n'));
    }

    void PasteComesInWhole()
    {
        QFETCH(int, position);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        const QString text = TwoPieces();
        FMemo->SetText(text);
        PlaceCursor(position);
        QGuiApplication::clipboard()->setText(pasted);
        FMemo->paste();
        QCOMPARE(FMemo->Text(), expected);
        for (QTextBlock block = FMemo->document()->begin(); block.isValid(); block = block.next())
            QVERIFY(block.length() - 1 <= 2 * Piece);
        FMemo->undo();
        QCOMPARE(FMemo->Text(), text);
    }

    // What is copied is the text: its own breaks and no-break spaces, no break between two pieces.
    void CopyAcrossTheSeam()
    {
        const QString text = QStringLiteral("а\u00A0б\n") + TwoPieces();
        FMemo->SetText(text);
        const int seam = 4 + Piece;
        QTextCursor cursor = FMemo->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(seam + 1 + 5, QTextCursor::KeepAnchor);
        FMemo->setTextCursor(cursor);
        FMemo->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), text.left(seam + 5));
    }

    // Typed into a long document, a key costs the piece it lands in, not the whole line.
    void LongLineStaysResponsive()
    {
        const QString text = QString(10 << 20, QChar(0x0436));
        QElapsedTimer timer;
        timer.start();
        FMemo->SetText(text);
        QApplication::processEvents();
        PlaceCursor(5 << 20);
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(FMemo.get(), Qt::Key_Backspace);
        QApplication::processEvents();
        // A hang guard only: in bench_purpose a 10 MB line opens in 0.4 s and a key takes 15 ms.
        QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(FMemo->Text().size(), text.size() - 20);
    }
};

QTEST_MAIN(TestMemo)
#include "tst_tmemo.moc"
