#pragma once

#include "controls/Monthcalendar.h"
#include "controls/Ostrelflatcomboform.h"

#include <QDateTime>
#include <QFont>

class QCalendarWidget;
class QLabel;

// A read-only flat edit showing a date as dd.mm.yyyy (with the process-wide date separator, which making
// one sets to "."): the keys step it by days, months and years, and the drop-down holds a month calendar to
// choose it with the mouse or the keys.
class TOstrelFlatComboCalendar : public TOstrelFlatComboForm
{
    Q_OBJECT
    Q_PROPERTY(QDateTime Date READ GetDate WRITE SetDate)
    Q_PROPERTY(QDateTime MinDate READ GetMinDate WRITE SetMinDate)
    Q_PROPERTY(QDateTime MaxDate READ GetMaxDate WRITE SetMaxDate)
    Q_PROPERTY(bool ShowToday READ GetShowToday WRITE SetShowToday)
    Q_PROPERTY(bool ShowTodayCircle READ GetShowTodayCircle WRITE SetShowTodayCircle)
    Q_PROPERTY(bool WeekNumbers READ GetWeekNumbers WRITE SetWeekNumbers)
    Q_PROPERTY(QFont CalendarFont READ GetCalendarFont WRITE SetCalendarFont)
    Q_PROPERTY(int FastForward READ GetFastForward WRITE SetFastForward)
    Q_PROPERTY(int FastBackward READ GetFastBackward WRITE SetFastBackward)

public:
    explicit TOstrelFlatComboCalendar(QWidget *parent = nullptr);
    ~TOstrelFlatComboCalendar() override;

    // Day zero of the date-time values: 30 December 1899, midnight. As MaxDate it means "no upper limit".
    static QDateTime ZeroDate();

    QDateTime GetDate() const { return FDate; }
    void SetDate(const QDateTime &date);
    QDateTime GetMinDate() const { return FMinDate; }
    void SetMinDate(const QDateTime &date);
    QDateTime GetMaxDate() const { return FMaxDate; }
    void SetMaxDate(const QDateTime &date);
    // A line "Сегодня: <date>" under the calendar; a click on it takes today.
    bool GetShowToday() const;
    void SetShowToday(bool show);
    bool GetShowTodayCircle() const { return FShowTodayCircle; }
    void SetShowTodayCircle(bool show);
    bool GetWeekNumbers() const;
    void SetWeekNumbers(bool show);
    QFont GetCalendarFont() const;
    void SetCalendarFont(const QFont &font);
    int GetFastForward() const { return FFastForward; }
    void SetFastForward(int days) { FFastForward = days; }
    int GetFastBackward() const { return FFastBackward; }
    void SetFastBackward(int days) { FFastBackward = days; }

    // The date into the edit: two-digit day and month, the year as it is.
    void ShowDate();

    QCalendarWidget *Calendar() const { return FCalendar; }
    QLabel *TodayLine() const { return FToday; }

signals:
    void OnCalendarClick(QObject *Sender);

protected:
    void MyKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    void MyButtonDown(QObject *Sender) override;
    void MyButtonUp(QObject *Sender) override;
    void MyDropDown(QObject *Sender) override;
    // A day clicked closes the drop-down; a month turned keeps it open.
    void MyCalendarClick(QObject *Sender, bool dayChosen);
    void MyFormKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitForm();
    void MarkToday();

    QDateTime FDate;
    QDateTime FMinDate;
    QDateTime FMaxDate;
    // The date when the drop-down opened, which Escape goes back to.
    QDateTime FDateAtOpen;
    TComboForm *FForm = nullptr;
    TMonthCalendar *FCalendar = nullptr;
    QLabel *FToday = nullptr;
    bool FShowTodayCircle = true;
    int FFastForward = 7;
    int FFastBackward = 7;
    bool FTurningPage = false;
};
