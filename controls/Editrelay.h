#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QLineEdit;

// Hands the events of the line edit inside a flat control to that control's handlers, which raise them with
// the control as their sender: the keys (a handler may change a key or set it to 0, which the edit then sees
// instead), the mouse with the edit's own coordinates, and a click (a left button pressed and released on
// the edit) and a double click.
class TEditRelay : public QObject
{
public:
    struct THandlers
    {
        std::function<void(int &Key, Qt::KeyboardModifiers Shift)> KeyDown;
        std::function<void(int &Key, Qt::KeyboardModifiers Shift)> KeyUp;
        std::function<void(QChar &Key)> KeyPress;
        // Whether a typed character, as the key-press handler left it, must not reach the edit.
        std::function<bool(QChar Key)> Refused;
        std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> MouseDown;
        std::function<void(Qt::KeyboardModifiers Shift, int X, int Y)> MouseMove;
        std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)> MouseUp;
        std::function<void()> Click;
        std::function<void()> DblClick;
    };

    // Watches the edit from now on; belongs to it.
    TEditRelay(QLineEdit *edit, THandlers handlers);

    // Gives the edit an event of the program's own (an erasing Delete, say) that no handler is to see.
    void SendUnrelayed(QEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool KeyPressed(QKeyEvent *event);

    QLineEdit *FEdit;
    THandlers FHandlers;
    bool FMousePressedInside = false;
};
