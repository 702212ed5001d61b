#include "controls/Editrelay.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

TEditRelay::TEditRelay(QLineEdit *edit, THandlers handlers)
    : QObject(edit), FEdit(edit), FHandlers(std::move(handlers))
{
    FEdit->installEventFilter(this);
}

void TEditRelay::SendUnrelayed(QEvent &event)
{
    FEdit->removeEventFilter(this);
    QCoreApplication::sendEvent(FEdit, &event);
    FEdit->installEventFilter(this);
}

// Key down first; a typed character then goes through the key-press handler, which may swallow it (0)
// or replace it. Returns whether the edit must not see the event.
bool TEditRelay::KeyPressed(QKeyEvent *event)
{
    int key = event->key();
    if (FHandlers.KeyDown)
        FHandlers.KeyDown(key, event->modifiers());
    if (key == 0)
        return true;
    if (key != event->key()) {
        QKeyEvent changed(QEvent::KeyPress, key, event->modifiers());
        SendUnrelayed(changed);
        return true;
    }
    const QString text = event->text();
    const bool typed = text.size() == 1 && (text[0].isPrint() || event->key() == Qt::Key_Backspace);
    if (!typed)
        return false;
    QChar character = text[0];
    if (FHandlers.KeyPress)
        FHandlers.KeyPress(character);
    if (character.isNull() || (FHandlers.Refused && FHandlers.Refused(character)))
        return true;
    if (character != text[0]) {
        QKeyEvent changed(QEvent::KeyPress, event->key(), event->modifiers(), QString(character));
        SendUnrelayed(changed);
        return true;
    }
    return false;
}

bool TEditRelay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FEdit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return KeyPressed(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        if (FHandlers.KeyUp)
            FHandlers.KeyUp(code, key->modifiers());
        return code == 0;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        FMousePressedInside = mouse->button() == Qt::LeftButton;
        const QPoint at = mouse->position().toPoint();
        if (FHandlers.MouseDown)
            FHandlers.MouseDown(mouse->button(), mouse->modifiers(), at.x(), at.y());
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (FHandlers.MouseMove)
            FHandlers.MouseMove(mouse->modifiers(), at.x(), at.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (FHandlers.MouseUp)
            FHandlers.MouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
        if (mouse->button() == Qt::LeftButton && FMousePressedInside && FEdit->rect().contains(at) &&
            FHandlers.Click)
            FHandlers.Click();
        FMousePressedInside = false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (FHandlers.DblClick)
            FHandlers.DblClick();
        break;
    default:
        break;
    }
    return false;
}
