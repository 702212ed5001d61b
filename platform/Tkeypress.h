#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Key-press handlers that see each typed character before the control does and may swallow it by
// setting it to 0. They can be attached to a control and detached again at any time.
// Only typed characters reach a handler: printable ones and Backspace. Navigation (Tab, Enter,
// arrows) and shortcuts (Ctrl+V and the like) pass untouched, so pasting is not a typed character.
using TKeyPressEvent = std::function<void(QWidget *sender, QChar &key)>;

class TKeyPress : public QObject
{
    Q_OBJECT

public:
    // An empty handler detaches.
    static void SetHandler(QWidget *control, TKeyPressEvent handler);
    static bool HasHandler(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TKeyPress(QWidget *control);

    QPointer<QWidget> FControl;
    TKeyPressEvent FHandler;
};
