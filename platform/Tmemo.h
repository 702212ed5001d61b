#pragma once

#include <QPlainTextEdit>

// The multi-line text box of the document: lines wrap at its width, Enter starts a new line, and a
// character that code page 1251 cannot hold is refused whether typed, composed or pasted.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
