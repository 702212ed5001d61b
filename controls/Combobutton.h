#pragma once

#include "platform/Tpanel.h"

#include <QPixmap>
#include <QPointer>

#include <functional>

class TComboForm;

// The narrow drop-down button at the right edge of the combo controls (its parent): a panel showing the
// arrow picture, sunk while its drop-down is open. A left click inside it raises OnClick. It keeps the
// open and closed states of its control's drop-down form, which both kinds of combo control share.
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

    // A null form keeps the one attached.
    void SetComboForm(TComboForm *form);
    TComboForm *ComboForm() const;
    bool GetAutosizeFormWidth() const { return FAutosizeFormWidth; }
    void SetAutosizeFormWidth(bool autosize) { FAutosizeFormWidth = autosize; }
    bool IsDroppedDown() const { return FDroppedDown; }
    // Whether the next click opens the drop-down.
    bool CanOpen() const { return FCanOpen; }

    // The control's own steps: before the form shows, once it shows, after it hides.
    void SetSteps(std::function<void()> buttonDown, std::function<void()> dropDown,
                  std::function<void()> buttonUp);
    // Shows the form just below the control (where there is room), the button sunk; closes it again. The
    // window of the control moving, or the focus leaving the control, closes it too.
    void Open();
    void Close();
    // The click's decision: open when closed and allowed to, close otherwise.
    void Toggle();
    // The mouse came back into the control: a drop-down closed elsewhere may open on the next click.
    void MouseEntered();
    // The control is going: its drop-down hides without calling back into it, and nothing it did is watched
    // any more (the focus leaving its children as they are deleted would otherwise close it through them).
    void Detach();

signals:
    void OnClick(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WatchHost(bool watch);
    void FocusChanged(QWidget *old, QWidget *now);

    QPointer<TComboForm> FComboForm;
    std::function<void()> FButtonDown;
    std::function<void()> FDropDown;
    std::function<void()> FButtonUp;
    bool FCanOpen = true;
    bool FAutosizeFormWidth = true;
    bool FDroppedDown = false;
    QPointer<QWidget> FWatchedWindow;
    QMetaObject::Connection FFocusWatch;
    QPixmap FPicture;
    bool FCenter = true;
    bool FStretch = false;
    bool FTransparent = true;
    bool FPressedInside = false;
};
