#include "platform/Tmemo.h"

#include "platform/Tcodepage.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace {

// Set on a paragraph that continues the line of the paragraph before it.
constexpr int ContinuesLineProperty = QTextFormat::UserProperty + 1;

// The text with a "\n" also between the pieces of every line longer than a piece, cut after the last blank
// of a piece's second half where it has one, so that a seam mostly falls where the row would wrap anyway.
// continuations gets the numbers of the paragraphs that continue a line, counted from 0 for the first.
QString CutIntoPieces(const QString &text, QList<int> &continuations)
{
    constexpr qsizetype Length = TMemo::PieceLength;
    if (text.size() <= Length)
        return text;
    QString pieces;
    pieces.reserve(text.size() + text.size() / (Length / 2) + 1);
    int paragraph = 0;
    qsizetype lineStart = 0;
    for (;;) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        qsizetype at = lineStart;
        while (lineEnd - at > Length) {
            qsizetype cut = at + Length;
            for (qsizetype i = cut; i > at + Length / 2; --i) {
                if (text.at(i - 1) == QLatin1Char(' ')) {
                    cut = i;
                    break;
                }
            }
            if (text.at(cut - 1).isHighSurrogate())
                --cut;
            pieces += QStringView(text).mid(at, cut - at);
            pieces += QLatin1Char('\n');
            continuations << ++paragraph;
            at = cut;
        }
        pieces += QStringView(text).mid(at, lineEnd - at);
        if (lineEnd == text.size())
            return pieces;
        pieces += QLatin1Char('\n');
        ++paragraph;
        lineStart = lineEnd + 1;
    }
}

// Marks the count paragraphs after paragraph first as the pieces they are: those numbered in continuations
// (counted from first) continue a line, the others start one. They were made by splitting paragraph first,
// so they all came with its mark.
void MarkPieces(QTextCursor &cursor, int first, int count, const QList<int> &continuations)
{
    QTextBlock block = cursor.document()->findBlockByNumber(first);
    const bool inherited = TMemo::ContinuesLine(block);
    if (!inherited && continuations.isEmpty())
        return;
    auto next = continuations.cbegin();
    for (int number = 1; number <= count && block.isValid(); ++number) {
        block = block.next();
        const bool continues = next != continuations.cend() && *next == number;
        if (continues)
            ++next;
        if (continues == inherited)
            continue;
        QTextBlockFormat format = block.blockFormat();
        if (continues)
            format.setProperty(ContinuesLineProperty, true);
        else
            format.clearProperty(ContinuesLineProperty);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

QString WithLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

bool TMemo::ContinuesLine(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().boolProperty(ContinuesLineProperty);
}

QString TMemo::Text() const
{
    return TextBetween(0, document()->characterCount() - 1);
}

QString TMemo::TextBetween(int from, int to) const
{
    const QTextDocument *doc = document();
    // Raw: a no-break space stays what it is.
    QString text = doc->toRawText().mid(from, to - from);
    QTextBlock block = doc->findBlock(from);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QChar::ParagraphSeparator) {
            block = block.next();
            if (ContinuesLine(block))
                continue;
            c = QLatin1Char('\n');
        } else if (c == QChar::LineSeparator) {
            c = QLatin1Char('\n');
        }
        text[kept++] = c;
    }
    text.truncate(kept);
    return text;
}

void TMemo::SetText(const QString &text)
{
    QList<int> continuations;
    setPlainText(CutIntoPieces(text, continuations));
    if (continuations.isEmpty())
        return;
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    // One change for the layout: the pieces are laid out when they come into view, not all now.
    cursor.beginEditBlock();
    MarkPieces(cursor, 0, doc->blockCount() - 1, continuations);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (!TCodePage::CanEncode(event->text())) {
        event->accept();
        return;
    }
    // Backspace and Delete at the seam of two pieces take the character beyond the seam, as they would in
    // the unbroken line.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        const bool backspace =
            event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
        if (backspace && cursor.atBlockStart() && ContinuesLine(cursor.block())) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            setTextCursor(cursor);
        } else if (event->matches(QKeySequence::Delete) && cursor.atBlockEnd() &&
                   ContinuesLine(cursor.block().next())) {
            cursor.movePosition(QTextCursor::NextCharacter);
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is a line break of the text, also when it was typed into a piece that continues a line.
        cursor = textCursor();
        const QTextBlock block = cursor.block();
        if (ContinuesLine(block)) {
            QTextBlockFormat format = block.blockFormat();
            format.clearProperty(ContinuesLineProperty);
            cursor.joinPreviousEditBlock();
            cursor.setBlockFormat(format);
            cursor.endEditBlock();
        }
    }
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    if (!TCodePage::CanEncode(event->commitString())) {
        QInputMethodEvent refused(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&refused);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool TMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() && TCodePage::CanEncode(source->text());
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText() || !TCodePage::CanEncode(source->text()))
        return;
    // Plain text only: the document keeps no formatting. A long line comes in pieces, as SetText makes them.
    QList<int> continuations;
    const QString pieces = CutIntoPieces(WithLineFeeds(source->text()), continuations);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int first = cursor.blockNumber();
    cursor.insertText(pieces);
    const int last = cursor.blockNumber();
    const int end = cursor.position();
    MarkPieces(cursor, first, last - first, continuations);
    cursor.setPosition(end);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *TMemo::createMimeDataFromSelection() const
{
    // What is copied is the text as it was typed: its own line breaks, and none between pieces.
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}
