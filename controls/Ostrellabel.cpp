#include "controls/Ostrellabel.h"

#include "controls/Hottrackcolor.h"

TOstrelLabel::TOstrelLabel(QWidget *parent) : TLabel(parent)
{
    SetFontColor(clActiveCaption);
}

void TOstrelLabel::enterEvent(QEnterEvent *)
{
    CMMouseEnter();
}

void TOstrelLabel::leaveEvent(QEvent *)
{
    CMMouseLeave();
}

void TOstrelLabel::CMMouseEnter()
{
    if (FHotTrack && !FMouseEntered) {
        FMouseEntered = true;
        FNormalColor = GetFontColor();
        FNormalCursor.reset();
        if (testAttribute(Qt::WA_SetCursor))
            FNormalCursor = cursor();
        SetFontColor(FHotTrackColor == clAutoHotTrack ? MakeHotTrackColor(FNormalColor, 4) : FHotTrackColor);
        setCursor(FHotTrackCursor);
    }
    emit OnMouseEnter(this);
}

void TOstrelLabel::CMMouseLeave()
{
    // Only a look that was applied is taken back: a leave without an enter (hot tracking switched on while
    // the mouse was over the label) has nothing recorded to restore.
    if (FMouseEntered) {
        SetFontColor(FNormalColor);
        if (FNormalCursor)
            setCursor(*FNormalCursor);
        else
            unsetCursor();
        FMouseEntered = false;
    }
    emit OnMouseLeave(this);
}
