#pragma once

#include <QPlainTextEdit>

class QTextBlock;

// The multi-line text box of the document: lines wrap at its width, Enter starts a new line, and a
// character that code page 1251 cannot hold is refused whether typed, composed or pasted.
//
// Qt lays out a paragraph whole, and again on every key typed into it, so a line of megabytes would take
// seconds to open and seconds a key. The box holds a longer line than PieceLength in pieces: a piece that
// continues a line starts a new row in the box but adds no line break to the text.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr qsizetype PieceLength = 10000;

    explicit TMemo(QWidget *parent = nullptr);

    // The text as it was typed or set: every character as it is, a "\n" for every line break.
    QString Text() const;
    // Replaces the whole text; lines are separated by "\n". The box shows its start and nothing is left to
    // undo.
    void SetText(const QString &text);

    // Whether a paragraph of the box only continues the line of the one before it.
    static bool ContinuesLine(const QTextBlock &block);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    QString TextBetween(int from, int to) const;
};
