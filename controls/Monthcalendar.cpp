#include "controls/Monthcalendar.h"

#include <QLocale>
#include <QPainter>

TMonthCalendar::TMonthCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    // The names of months and days are the interface's, whatever the user's locale.
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
}

void TMonthCalendar::SetTodayCircle(bool circle)
{
    FTodayCircle = circle;
    updateCells();
}

void TMonthCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    QCalendarWidget::paintCell(painter, rect, date);
    if (!FTodayCircle || date != QDate::currentDate())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(Qt::red), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5));
    painter->restore();
}
