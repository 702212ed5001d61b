#pragma once

#include <QCalendarWidget>

// The month calendar of the date controls: Qt's calendar, which can ring today's date in red as the
// platform's month calendar does.
class TMonthCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit TMonthCalendar(QWidget *parent = nullptr);

    bool GetTodayCircle() const { return FTodayCircle; }
    void SetTodayCircle(bool circle);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    bool FTodayCircle = true;
};
