#pragma once

#include "platform/Tlabel.h"

#include <QCursor>

#include <optional>

// A label used as a link: while the mouse is over it, it takes the hot-track colour and cursor.
class TOstrelLabel : public TLabel
{
    Q_OBJECT
    Q_PROPERTY(uint HotTrackColor READ GetHotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(bool HotTrack READ GetHotTrack WRITE SetHotTrack)
    Q_PROPERTY(Qt::CursorShape HotTrackCursor READ GetHotTrackCursor WRITE SetHotTrackCursor)
    Q_PROPERTY(bool MouseEntered READ GetMouseEntered)

public:
    explicit TOstrelLabel(QWidget *parent = nullptr);

    TColor GetHotTrackColor() const { return FHotTrackColor; }
    void SetHotTrackColor(uint value) { FHotTrackColor = value; }
    bool GetHotTrack() const { return FHotTrack; }
    void SetHotTrack(bool value) { FHotTrack = value; }
    Qt::CursorShape GetHotTrackCursor() const { return FHotTrackCursor; }
    void SetHotTrackCursor(Qt::CursorShape value) { FHotTrackCursor = value; }
    bool GetMouseEntered() const { return FMouseEntered; }

signals:
    void OnMouseLeave(QObject *Sender);
    void OnMouseEnter(QObject *Sender);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    virtual void CMMouseLeave();
    virtual void CMMouseEnter();

private:
    TColor FHotTrackColor = clAutoHotTrack;
    bool FHotTrack = true;
    Qt::CursorShape FHotTrackCursor = Qt::PointingHandCursor;
    bool FMouseEntered = false;
    TColor FNormalColor;
    // The cursor before the hot one; none when the label had no cursor of its own (its parent's shows).
    std::optional<QCursor> FNormalCursor;
};
