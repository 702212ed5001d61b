#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// A left click on a widget as the windowing system delivers it: while a pop-up is open the press goes to
// the pop-up, wherever the pointer is (Qt Test's own clicks go straight to the widget).
inline void ClickThroughPopup(QWidget *widget)
{
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup) {
        QTest::mouseClick(widget, Qt::LeftButton);
        return;
    }
    const QPoint at = popup->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
    QTest::mousePress(popup, Qt::LeftButton, {}, at);
    if (QApplication::activePopupWidget() == popup)
        QTest::mouseRelease(popup, Qt::LeftButton, {}, at);
}
