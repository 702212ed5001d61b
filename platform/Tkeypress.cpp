#include "platform/Tkeypress.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr char16_t Backspace = 8;

TKeyPress *Find(QWidget *control)
{
    return control ? control->findChild<TKeyPress *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool IsTyped(QChar c)
{
    return c.unicode() == Backspace || (c.unicode() >= 0x20 && c.unicode() != 0x7F);
}

} // namespace

TKeyPress::TKeyPress(QWidget *control) : QObject(control), FControl(control)
{
    control->installEventFilter(this);
}

void TKeyPress::SetHandler(QWidget *control, TKeyPressEvent handler)
{
    if (!control)
        return;
    TKeyPress *hook = Find(control);
    if (!handler) {
        delete hook;
        return;
    }
    if (!hook)
        hook = new TKeyPress(control);
    hook->FHandler = std::move(handler);
}

bool TKeyPress::HasHandler(QWidget *control)
{
    return Find(control) != nullptr;
}

bool TKeyPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FControl || !FHandler)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers shortcut = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        const QString text = key->text();
        if (text.size() != 1 || (key->modifiers() & shortcut) || !IsTyped(text.at(0)))
            return false;
        QChar c = text.at(0);
        FHandler(FControl, c);
        if (c.isNull())
            return true;
        if (c != text.at(0)) {
            // The handler replaced the character: the control gets the new one.
            QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), QString(c),
                               key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(FControl, &replaced);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        // Text composed by an input method counts as typed: one refused character refuses it all.
        auto *input = static_cast<QInputMethodEvent *>(event);
        for (QChar c : input->commitString()) {
            QChar k = c;
            FHandler(FControl, k);
            if (k != c)
                return true;
        }
    }
    return false;
}
