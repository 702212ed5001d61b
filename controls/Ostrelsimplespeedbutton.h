#pragma once

#include "platform/Tspeedbutton.h"

#include <QMenu>
#include <QPointer>

// A flat speed button whose caption lights up while the mouse is over it, and which opens its drop-down
// menu below itself when clicked.
class TOstrelSimpleSpeedButton : public TSpeedButton
{
    Q_OBJECT
    Q_PROPERTY(bool HotTrack READ GetHotTrack WRITE SetHotTrack)
    Q_PROPERTY(uint HotTrackColor READ GetHotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(uint FontColor READ GetFontColor WRITE SetFontColor)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QMenu *DropdownMenu READ GetDropdownMenu WRITE SetDropdownMenu DESIGNABLE false)

public:
    explicit TOstrelSimpleSpeedButton(QWidget *parent = nullptr);

    bool GetHotTrack() const { return FHotTrack; }
    void SetHotTrack(bool value) { FHotTrack = value; }
    TColor GetHotTrackColor() const { return FHotTrackColor; }
    void SetHotTrackColor(uint value) { FHotTrackColor = value; }
    QMenu *GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(QMenu *menu) { FDropdownMenu = menu; }

    // Giving the button a font or a font colour makes that colour its normal one, the one the mouse
    // leaving brings back.
    QFont GetFont() const { return font(); }
    void SetFont(const QFont &value);
    void SetFontColor(uint color) override;
    virtual bool GetEnabled() const { return isEnabled(); }
    virtual void SetEnabled(bool value);

signals:
    void OnMouseLeave(QObject *Sender);
    void OnMouseEnter(QObject *Sender);
    void OnClick(QObject *Sender);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    virtual void CMMouseLeave(QEvent *message);
    virtual void CMMouseEnter(QEnterEvent *message);
    void MyButtonClick(QObject *Sender);

private:
    bool FHotTrack = true;
    TColor FHotTrackColor = clAutoHotTrack;
    QPointer<QMenu> FDropdownMenu;
    TColor FNormalColor = clActiveCaption;
    TColor FHotColor = clAutoHotTrack;
    bool FEntered = false;
};
