#include "platform/Tmemo.h"

#include "platform/Tcodepage.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (!TCodePage::CanEncode(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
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
    // Plain text only: the document keeps no formatting.
    insertPlainText(source->text());
}
