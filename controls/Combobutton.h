#pragma once

#include "platform/Tpanel.h"

#include <QPixmap>
#include <QPointer>

// The narrow drop-down button at the right edge of the combo controls: a panel showing the arrow picture,
// sunk while its drop-down is open. A left click inside it raises OnClick.
class TComboButton : public TPanel
{
    Q_OBJECT

public:
    explicit TComboButton(QWidget *parent = nullptr);

    QPixmap GetPicture() const { return FPicture; }
    void SetPicture(const QPixmap &picture);
    bool GetPictureCenter() const { return FCenter; }
    void SetPictureCenter(bool center);
    bool GetPictureStretch() const { return FStretch; }
    void SetPictureStretch(bool stretch);
    bool GetPictureTransparent() const { return FTransparent; }
    void SetPictureTransparent(bool transparent);

    bool IsPressed() const { return GetBevelInner() == bvLowered; }
    void SetPressed(bool pressed) { SetBevelInner(pressed ? bvLowered : bvNone); }

    // The arrow the button shows unless given another picture.
    static QPixmap ComboArrow();

    // While watching, raises OnHostLeft when the window of the button's control moves or the focus leaves
    // that control for anything but a drop-down: its open drop-down must then close.
    void WatchHost(bool watch);

signals:
    void OnClick(QObject *Sender);
    void OnHostLeft(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FocusChanged(QWidget *old, QWidget *now);

    QPointer<QWidget> FWatchedWindow;
    QMetaObject::Connection FFocusWatch;
    QPixmap FPicture;
    bool FCenter = true;
    bool FStretch = false;
    bool FTransparent = true;
    bool FPressedInside = false;
};
