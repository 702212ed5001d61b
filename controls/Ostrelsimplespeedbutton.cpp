#include "controls/Ostrelsimplespeedbutton.h"

#include "controls/Hottrackcolor.h"

TOstrelSimpleSpeedButton::TOstrelSimpleSpeedButton(QWidget *parent) : TSpeedButton(parent)
{
    SetFontColor(clActiveCaption);
    SetFlat(true);
    connect(this, &QAbstractButton::clicked, this, [this] { MyButtonClick(this); });
}

void TOstrelSimpleSpeedButton::SetFont(const QFont &value)
{
    setFont(value);
    FNormalColor = GetFontColor();
}

void TOstrelSimpleSpeedButton::SetFontColor(uint color)
{
    TSpeedButton::SetFontColor(color);
    FNormalColor = GetFontColor();
}

void TOstrelSimpleSpeedButton::SetEnabled(bool value)
{
    FNormalColor = GetFontColor();
    setEnabled(value);
}

void TOstrelSimpleSpeedButton::enterEvent(QEnterEvent *event)
{
    CMMouseEnter(event);
}

void TOstrelSimpleSpeedButton::leaveEvent(QEvent *event)
{
    CMMouseLeave(event);
}

void TOstrelSimpleSpeedButton::CMMouseEnter(QEnterEvent *message)
{
    if (FHotTrack && !FEntered) {
        FEntered = true;
        FNormalColor = GetFontColor();
        FHotColor = FHotTrackColor == clAutoHotTrack ? MakeHotTrackColor(FNormalColor, 4) : FHotTrackColor;
        // The hot colour is no font the button was given: it must not become the normal colour.
        TSpeedButton::SetFontColor(FHotColor);
    }
    TSpeedButton::enterEvent(message);
    emit OnMouseEnter(this);
}

void TOstrelSimpleSpeedButton::CMMouseLeave(QEvent *message)
{
    if (FHotTrack || FEntered) {
        if (GetFontColor() == FHotColor)
            TSpeedButton::SetFontColor(FNormalColor);
        FEntered = false;
    }
    TSpeedButton::leaveEvent(message);
    emit OnMouseLeave(this);
}

void TOstrelSimpleSpeedButton::MyButtonClick(QObject *)
{
    emit OnClick(this);
    if (!FDropdownMenu)
        return;
    const QPoint corner(x(), y() + height());
    const QPoint at = parentWidget() ? parentWidget()->mapToGlobal(corner) : mapToGlobal(QPoint(0, height()));
    FDropdownMenu->exec(QPoint(at.x(), at.y() + 1));
    SetDown(false);
}
