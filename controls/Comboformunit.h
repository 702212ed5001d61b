#pragma once

#include "platform/Tpanel.h"

#include <QPointer>

// The drop-down of the library's combo controls: a borderless pop-up window with a 1-pixel grey frame,
// shown below its control and closed by a click elsewhere, by Escape, or by the application losing
// activation. It holds no focus of its own: the keys typed while it is open go to its key target.
class TComboForm : public TPanel
{
    Q_OBJECT

public:
    explicit TComboForm(QWidget *parent = nullptr);

    int ClientWidth() const { return width() - 2 * GetBorderWidth(); }
    void SetClientWidth(int width);
    int ClientHeight() const { return height() - 2 * GetBorderWidth(); }
    void SetClientHeight(int height);

    // The widget that gets the keys while the drop-down is open.
    void SetKeyTarget(QWidget *target) { FKeyTarget = target; }
    // A press on this widget only closes the drop-down: it is not replayed to the widget, whose click
    // would open it again.
    void SetOwnerButton(QWidget *button) { FOwnerButton = button; }

    // Just below the control, its left edges aligned; above it where the screen has no room below, and
    // moved in from a side edge.
    void PlaceAt(QWidget *control);
    // Closes any other drop-down first, so that only one is ever open.
    void ShowDropDown();
    static void CloseOpenDropDowns(QWidget *except = nullptr);

signals:
    void OnDeactivate(QObject *Sender);
    void OnClose(QObject *Sender);
    void OnKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> FKeyTarget;
    QPointer<QWidget> FOwnerButton;
    bool FForwarding = false;
};
