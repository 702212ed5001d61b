#pragma once

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>

// A real click of the X server's pointer (by xdotool), which goes where the server sends it: to an open
// pop-up while that holds the pointer, whatever window lies under it.
inline bool ClickAt(const QPoint &global)
{
    QProcess xdotool;
    // From a corner first: a synchronous move to where the pointer already is would wait forever.
    xdotool.start(QStringLiteral("xdotool"),
                  {"mousemove", "0", "0", "mousemove", "--sync", QString::number(global.x()),
                   QString::number(global.y()), "click", "1"});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

inline QPoint Centre(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}
