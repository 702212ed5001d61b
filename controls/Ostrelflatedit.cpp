#include "controls/Ostrelflatedit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TOstrelFlatEdit::TOstrelFlatEdit(QWidget *parent) : TOsFlatPanel(parent)
{
    FEdit = new QLineEdit(this);
    FEdit->setFrame(false);
    FEdit->setProperty("Align", alClient);
    FEditColor = TColor::FromQColor(FEdit->palette().color(QPalette::Base));
    FEdit->installEventFilter(this);
    connect(FEdit, &QLineEdit::textChanged, this, [this] { MyChange(this); });
    connect(FEdit, &QLineEdit::textEdited, this, [this] { ApplyCharCase(); });
    Resize();
}

void TOstrelFlatEdit::SetText(const QString &text)
{
    FEdit->setText(text);
    ApplyCharCase();
}

void TOstrelFlatEdit::SetColor(uint color)
{
    FEditColor = color;
    QPalette palette = FEdit->palette();
    palette.setColor(QPalette::Base, FEditColor.ToQColor(palette));
    FEdit->setPalette(palette);
}

void TOstrelFlatEdit::SetTabStop(bool tabStop)
{
    FEdit->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TOstrelFlatEdit::SetMaxLength(int length)
{
    FMaxLength = qMax(0, length);
    // 0 is "no limit"; the line edit's own largest limit stands for it.
    FEdit->setMaxLength(FMaxLength == 0 ? 32767 : FMaxLength);
}

void TOstrelFlatEdit::SetCharCase(TEditCharCase charCase)
{
    FCharCase = charCase;
    ApplyCharCase();
}

void TOstrelFlatEdit::SetPasswordChar(const QString &passwordChar)
{
    FPasswordChar = passwordChar.left(1);
    FEdit->setEchoMode(FPasswordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TOstrelFlatEdit::SetSelLength(int length)
{
    FEdit->setSelection(GetSelStart(), length);
}

int TOstrelFlatEdit::GetSelStart() const
{
    return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
}

void TOstrelFlatEdit::SetSelStart(int start)
{
    FEdit->setCursorPosition(start);
}

bool TOstrelFlatEdit::Focused() const
{
    return FEdit->hasFocus();
}

void TOstrelFlatEdit::ApplyCharCase()
{
    if (FCharCase == ecNormal)
        return;
    const QString text = FEdit->text();
    const QString cased = FCharCase == ecUpperCase ? text.toUpper() : text.toLower();
    if (cased == text)
        return;
    const int cursor = FEdit->cursorPosition();
    FEdit->setText(cased);
    FEdit->setCursorPosition(cursor);
}

void TOstrelFlatEdit::MyChange(QObject *)
{
    emit OnChange(this);
}

void TOstrelFlatEdit::MyKeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    emit OnKeyDown(this, Key, Shift);
}

void TOstrelFlatEdit::MyKeyUp(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    emit OnKeyUp(this, Key, Shift);
}

void TOstrelFlatEdit::MyKeyPress(QObject *, QChar &Key)
{
    emit OnKeyPress(this, Key);
}

void TOstrelFlatEdit::MyMouseDown(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                  int Y)
{
    emit OnMouseDown(this, Button, Shift, X, Y);
}

void TOstrelFlatEdit::MyMouseMove(QObject *, Qt::KeyboardModifiers Shift, int X, int Y)
{
    emit OnMouseMove(this, Shift, X, Y);
}

void TOstrelFlatEdit::MyMouseUp(QObject *, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    emit OnMouseUp(this, Button, Shift, X, Y);
}

void TOstrelFlatEdit::MyClick(QObject *)
{
    emit OnClick(this);
}

void TOstrelFlatEdit::MyDblClick(QObject *)
{
    emit OnDblClick(this);
}

// Key down first; a typed character then goes through the key-press handler, which may swallow it (0)
// or replace it. Returns whether the edit must not see the event.
bool TOstrelFlatEdit::EditKeyPress(QKeyEvent *event)
{
    int key = event->key();
    MyKeyDown(this, key, event->modifiers());
    if (key == 0)
        return true;
    if (key != event->key()) {
        QKeyEvent changed(QEvent::KeyPress, key, event->modifiers());
        FEdit->removeEventFilter(this);
        QCoreApplication::sendEvent(FEdit, &changed);
        FEdit->installEventFilter(this);
        return true;
    }
    const QString text = event->text();
    const bool typed = text.size() == 1 && (text[0].isPrint() || event->key() == Qt::Key_Backspace);
    if (!typed)
        return false;
    QChar character = text[0];
    MyKeyPress(this, character);
    if (character.isNull())
        return true;
    if (character != text[0]) {
        QKeyEvent changed(QEvent::KeyPress, event->key(), event->modifiers(), QString(character));
        FEdit->removeEventFilter(this);
        QCoreApplication::sendEvent(FEdit, &changed);
        FEdit->installEventFilter(this);
        return true;
    }
    return false;
}

bool TOstrelFlatEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FEdit)
        return TOsFlatPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return EditKeyPress(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        MyKeyUp(this, code, key->modifiers());
        return code == 0;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        FMousePressedInside = mouse->button() == Qt::LeftButton;
        const QPoint at = mouse->position().toPoint();
        MyMouseDown(this, mouse->button(), mouse->modifiers(), at.x(), at.y());
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        MyMouseMove(this, mouse->modifiers(), at.x(), at.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        MyMouseUp(this, mouse->button(), mouse->modifiers(), at.x(), at.y());
        if (mouse->button() == Qt::LeftButton && FMousePressedInside && FEdit->rect().contains(at))
            MyClick(this);
        FMousePressedInside = false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        MyDblClick(this);
        break;
    case QEvent::FocusOut:
        if (!FHideSelection && FEdit->hasSelectedText()) {
            const int start = FEdit->selectionStart();
            const int length = FEdit->selectionLength();
            QMetaObject::invokeMethod(
                FEdit, [this, start, length] { FEdit->setSelection(start, length); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::FocusIn:
        if (!FAutoSelect)
            QMetaObject::invokeMethod(FEdit, &QLineEdit::deselect, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void TOstrelFlatEdit::SetWidth(int width)
{
    resize(width, height());
    Resize();
}

void TOstrelFlatEdit::SetHeight(int height)
{
    resize(width(), height);
    Resize();
}

void TOstrelFlatEdit::resizeEvent(QResizeEvent *event)
{
    TOsFlatPanel::resizeEvent(event);
    Resize();
}

void TOstrelFlatEdit::Resize()
{
    AlignControls();
    if (size() == FLastSize)
        return;
    FLastSize = size();
    emit OnResize(this);
}
