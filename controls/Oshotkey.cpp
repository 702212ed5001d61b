#include "controls/Oshotkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>

namespace {

TOsHotKey::THKInvalidKey Combination(Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (shift && ctrl && alt)
        return TOsHotKey::hcShiftCtrlAlt;
    if (ctrl && alt)
        return TOsHotKey::hcCtrlAlt;
    if (shift && alt)
        return TOsHotKey::hcShiftAlt;
    if (shift && ctrl)
        return TOsHotKey::hcShiftCtrl;
    if (alt)
        return TOsHotKey::hcAlt;
    if (ctrl)
        return TOsHotKey::hcCtrl;
    if (shift)
        return TOsHotKey::hcShift;
    return TOsHotKey::hcNone;
}

Qt::KeyboardModifiers ToQt(TOsHotKey::THKModifiers modifiers)
{
    Qt::KeyboardModifiers result;
    if (modifiers & TOsHotKey::hkShift)
        result |= Qt::ShiftModifier;
    if (modifiers & TOsHotKey::hkCtrl)
        result |= Qt::ControlModifier;
    if (modifiers & TOsHotKey::hkAlt)
        result |= Qt::AltModifier;
    if (modifiers & TOsHotKey::hkExt)
        result |= Qt::KeypadModifier;
    return result;
}

} // namespace

TOsHotKey::TOsHotKey(QWidget *parent) : TOsFlatPanel(parent)
{
    FInnerPanel = new TPanel(this);
    FInnerPanel->SetBevelOuter(bvNone);
    FInnerPanel->SetAlign(alClient);
    FKeyEdit = new QKeySequenceEdit(QKeySequence(Qt::ALT | Qt::Key_A), FInnerPanel);
    FKeyEdit->move(-2, -3);
    // The keys reach the line edit inside; taken there before the sequence edit would collect up to four.
    FKeyEdit->installEventFilter(this);
    if (auto *line = FKeyEdit->findChild<QLineEdit *>())
        line->installEventFilter(this);
    Resize();
}

QKeySequence TOsHotKey::GetHotKey() const
{
    return FKeyEdit->keySequence();
}

void TOsHotKey::SetHotKey(const QKeySequence &hotKey)
{
    FKeyEdit->setKeySequence(hotKey.isEmpty() ? QKeySequence() : QKeySequence(hotKey[0]));
}

bool TOsHotKey::KeyPressed(QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
        return true;
    default:
        break;
    }
    Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        FKeyEdit->clear();
        return true;
    }
    if (FInvalidKeys.testFlag(Combination(modifiers)))
        modifiers = ToQt(FModifiers) & ~Qt::KeypadModifier;
    FKeyEdit->setKeySequence(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
    return true;
}

bool TOsHotKey::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && event->type() == QEvent::KeyPress)
        return KeyPressed(static_cast<QKeyEvent *>(event));
    if (watched != this && event->type() == QEvent::KeyRelease)
        return true;
    return TOsFlatPanel::eventFilter(watched, event);
}

void TOsHotKey::SetWidth(int width)
{
    resize(width, height());
    Resize();
}

void TOsHotKey::SetHeight(int height)
{
    resize(width(), height);
    Resize();
}

void TOsHotKey::resizeEvent(QResizeEvent *event)
{
    TOsFlatPanel::resizeEvent(event);
    Resize();
}

void TOsHotKey::Resize()
{
    AlignControls();
    FKeyEdit->resize(FInnerPanel->width() + 4, FInnerPanel->height() + 5);
    if (size() == FLastSize)
        return;
    FLastSize = size();
    emit OnResize(this);
}
