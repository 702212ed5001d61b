#include "controls/Osflatpanel.h"

#include <QApplication>

TOsFlatPanel::TOsFlatPanel(QWidget *parent) : TPanel(parent)
{
    resize(145, 17);
    SetColor(clWhite);
    SetBevelOuter(bvNone);
    SetBorderWidth(1);
    SetHotTrack(true);
    // Focus entering or leaving the panel or anything inside it, as one enter and one exit.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, &TOsFlatPanel::FocusChanged);
}

// The focus moves on while the widget part is torn down; the panel is no longer there to hear it.
TOsFlatPanel::~TOsFlatPanel()
{
    disconnect(FFocusWatch);
}

void TOsFlatPanel::SetHotTrack(bool value)
{
    FHotTrack = value;
    SetColor(value ? clWhite : clBtnShadow);
}

bool TOsFlatPanel::Focused() const
{
    return hasFocus();
}

void TOsFlatPanel::CMMouseEnter()
{
    if (FHotTrack)
        SetColor(clBtnShadow);
    emit OnMouseEnter(this);
}

void TOsFlatPanel::CMMouseLeave()
{
    if (!Focused() && FHotTrack)
        SetColor(clWhite);
    emit OnMouseLeave(this);
}

void TOsFlatPanel::MyEnter(QObject *)
{
    if (FHotTrack)
        SetColor(clBtnShadow);
    emit OnEnter(this);
}

void TOsFlatPanel::MyExit(QObject *)
{
    if (FHotTrack)
        SetColor(clWhite);
    emit OnExit(this);
}

void TOsFlatPanel::enterEvent(QEnterEvent *)
{
    CMMouseEnter();
}

void TOsFlatPanel::leaveEvent(QEvent *)
{
    CMMouseLeave();
}

// Disabled, the fields inside show the palette's disabled face: the white that hides the frame turns to that
// face too, or it would ring them.
QColor TOsFlatPanel::FaceColor() const
{
    if (!isEnabled() && GetColor() == clWhite)
        return palette().color(QPalette::Disabled, QPalette::Base);
    return TPanel::FaceColor();
}

void TOsFlatPanel::FocusChanged(QWidget *, QWidget *now)
{
    // Only a move of the focus inside the panel's own window enters or leaves it: another window, a menu or
    // the whole application losing the focus leaves the window's focused control where it was, and it
    // comes back there. The active window dropping its focus (its control cleared, hidden or deleted) is
    // an exit.
    if (!now) {
        if (FFocusInside && window()->isActiveWindow()) {
            FFocusInside = false;
            MyExit(this);
        }
        return;
    }
    if (now->window() != window())
        return;
    const bool isInside = now == this || isAncestorOf(now);
    if (isInside && !FFocusInside) {
        FFocusInside = true;
        MyEnter(this);
    } else if (!isInside && FFocusInside) {
        FFocusInside = false;
        MyExit(this);
    } else if (isInside && FHotTrack && Focused()) {
        // Back from another window (a list that took the focus, say): the mouse may have put the frame
        // out meanwhile.
        SetColor(clBtnShadow);
    }
}
