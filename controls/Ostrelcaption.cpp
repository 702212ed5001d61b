#include "controls/Ostrelcaption.h"

TOstrelCaption::TOstrelCaption(QWidget *parent) : TPanel(parent)
{
    resize(width(), 16);
    SetBevelOuter(bvNone);
    for (TPanel *&line : FLines) {
        line = new TPanel(this);
        line->move(0, line->y());
    }
    FButton = new TOstrelSimpleSpeedButton(this);
    FButton->SetFontColor(TPanel::GetFontColor());
    FButton->move(FButton->x(), 0);
    FButton->SetAllowAllUp(true);
    FButton->SetGroupIndex(1);
    SetButtonWidth(57);
    SetLineHeight(3);
}

void TOstrelCaption::SetFontColor(uint value)
{
    TPanel::SetFontColor(value);
    FButton->SetFontColor(value);
}

void TOstrelCaption::SetLineHeight(int value)
{
    FLineHeight = value;
    for (TPanel *line : FLines)
        line->resize(line->width(), value);
    Resize();
}

void TOstrelCaption::SetButtonWidth(int value)
{
    FButtonWidth = value;
    FButton->resize(value, FButton->height());
    Resize();
}

void TOstrelCaption::SetWidth(int value)
{
    resize(value, height());
    const int left = (width() - FButton->width()) / 2;
    FButton->move(left, FButton->y());
    for (TPanel *line : {FLines[0], FLines[1]})
        line->resize(left, line->height());
    const int right = left + FButton->width();
    for (TPanel *line : {FLines[2], FLines[3]})
        line->setGeometry(right, line->y(), width() - left - FButton->width(), line->height());
    if (!FPainting)
        emit OnResize(this);
}

void TOstrelCaption::SetHeight(int value)
{
    resize(width(), value);
    FButton->resize(FButton->width(), height());
    const int top = (height() - 2 * FLineHeight) / 2;
    for (TPanel *line : {FLines[0], FLines[2]})
        line->move(line->x(), top);
    for (TPanel *line : {FLines[1], FLines[3]})
        line->move(line->x(), top + FLineHeight);
    if (!FPainting)
        emit OnResize(this);
}

void TOstrelCaption::Resize()
{
    SetHeight(height());
    SetWidth(width());
}

void TOstrelCaption::resizeEvent(QResizeEvent *event)
{
    TPanel::resizeEvent(event);
    Resize();
}

void TOstrelCaption::paintEvent(QPaintEvent *event)
{
    // Laid out again at every painting, but silently: a resize handler that repaints would never stop.
    FPainting = true;
    Resize();
    FPainting = false;
    TPanel::paintEvent(event);
}

void TOstrelCaption::enterEvent(QEnterEvent *)
{
    CMMouseEnter();
}

void TOstrelCaption::leaveEvent(QEvent *)
{
    CMMouseLeave();
}

void TOstrelCaption::CMMouseLeave()
{
    emit OnMouseLeave(this);
}

void TOstrelCaption::CMMouseEnter()
{
    emit OnMouseEnter(this);
}
