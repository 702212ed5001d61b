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

void TOsFlatPanel::FocusChanged(QWidget *old, QWidget *now)
{
    const auto inside = [this](QWidget *widget) {
        return widget && (widget == this || isAncestorOf(widget));
    };
    const bool wasInside = inside(old);
    const bool isInside = inside(now);
    if (!wasInside && isInside)
        MyEnter(this);
    else if (wasInside && !isInside)
        MyExit(this);
}
