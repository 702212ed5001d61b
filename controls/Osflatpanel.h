#pragma once

#include "platform/Tpanel.h"

// The base of the flat controls: a panel whose 1-pixel border shows (button-shadow grey) while the mouse is
// over it or the focus is inside it, and vanishes into white otherwise. A control placed client-aligned
// inside it is framed by that border alone.
class TOsFlatPanel : public TPanel
{
    Q_OBJECT
    Q_PROPERTY(bool HotTrack READ GetHotTrack WRITE SetHotTrack)

public:
    explicit TOsFlatPanel(QWidget *parent = nullptr);
    ~TOsFlatPanel() override;

    bool GetHotTrack() const { return FHotTrack; }
    void SetHotTrack(bool value);

    // Whether the focus is in the control; a control holding an inner one answers for the inner one.
    virtual bool Focused() const;

signals:
    void OnMouseLeave(QObject *Sender);
    void OnMouseEnter(QObject *Sender);
    void OnEnter(QObject *Sender);
    void OnExit(QObject *Sender);

protected:
    virtual void CMMouseEnter();
    virtual void CMMouseLeave();
    void MyEnter(QObject *Sender);
    void MyExit(QObject *Sender);

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    QColor FaceColor() const override;

private:
    void FocusChanged(QWidget *old, QWidget *now);

    bool FHotTrack = true;
    bool FFocusInside = false;
    QMetaObject::Connection FFocusWatch;
};
