#pragma once

#include "controls/Monthcalcolors.h"
#include "controls/Osflatcombopanel.h"

#include <QDateTime>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;

// A platform date-time field in the flat frame: its border and its own calendar button are clipped away,
// and the flat button opens its calendar by clicking that hidden button. Its text is the date as
// dd.mm.yyyy (with the process-wide date separator), and setting the text sets the date.
class TOsDateTimePicker : public TOsFlatComboPanel
{
    Q_OBJECT
    Q_PROPERTY(TDTCalAlignment CalAlignment READ GetCalAlignment WRITE SetCalAlignment)
    Q_PROPERTY(bool Checked READ GetChecked WRITE SetChecked)
    Q_PROPERTY(TDTDateFormat DateFormat READ GetDateFormat WRITE SetDateFormat)
    Q_PROPERTY(bool DroppedDown READ GetDroppedDown)
    Q_PROPERTY(TDateTimeKind Kind READ GetKind WRITE SetKind)
    Q_PROPERTY(bool ParseInput READ GetParseInput WRITE SetParseInput)
    Q_PROPERTY(bool ShowCheckbox READ GetShowCheckbox WRITE SetShowCheckbox)
    Q_PROPERTY(QTime Time READ GetTime WRITE SetTime)
    Q_PROPERTY(TMonthCalColors *CalColors READ GetCalColors)
    Q_PROPERTY(QDate Date READ GetDate WRITE SetDate)
    Q_PROPERTY(QDateTime DateTime READ GetDateTime WRITE SetDateTime)
    Q_PROPERTY(QDate MaxDate READ GetMaxDate WRITE SetMaxDate)
    Q_PROPERTY(QDate MinDate READ GetMinDate WRITE SetMinDate)
    Q_PROPERTY(QString Text READ WMGetText WRITE WMSetText)

public:
    // Which edge of the control the calendar lines up with.
    enum TDTCalAlignment
    {
        dtaLeft,
        dtaRight
    };
    Q_ENUM(TDTCalAlignment)
    enum TDTDateFormat
    {
        dfShort,
        dfLong
    };
    Q_ENUM(TDTDateFormat)
    enum TDateTimeKind
    {
        dtkDate,
        dtkTime
    };
    Q_ENUM(TDateTimeKind)

    explicit TOsDateTimePicker(QWidget *parent = nullptr);

    TDTCalAlignment GetCalAlignment() const { return FCalAlignment; }
    void SetCalAlignment(TDTCalAlignment alignment) { FCalAlignment = alignment; }
    // Without the check mark the field holds no date: it shows grey and takes no typing; opening the calendar
    // puts the mark back.
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool checked);
    TDTDateFormat GetDateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat format);
    bool GetDroppedDown() const;
    TDateTimeKind GetKind() const { return FKind; }
    void SetKind(TDateTimeKind kind);
    // F2 opens a line for the date typed freely; Enter or leaving it hands the text to OnUserInput.
    bool GetParseInput() const { return FParseInput; }
    void SetParseInput(bool parse) { FParseInput = parse; }
    bool GetShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool show);
    QTime GetTime() const;
    void SetTime(const QTime &time);
    QDate GetDate() const;
    void SetDate(const QDate &date);
    QDateTime GetDateTime() const;
    void SetDateTime(const QDateTime &dateTime);
    QDate GetMaxDate() const;
    void SetMaxDate(const QDate &date);
    QDate GetMinDate() const;
    void SetMinDate(const QDate &date);
    TMonthCalColors *GetCalColors() const { return FCalColors; }

    // MonthBoldInfo gets a bit for each day of Days from 1 to 31 (bit 0 for day 1); other numbers are left
    // out.
    void BoldDays(const quint32 *Days, int Count, quint32 &MonthBoldInfo) const;

    // The date as text; an empty text changes nothing, one that is no date sets today.
    void WMSetText(const QString &text);
    QString WMGetText() const;
    int WMGetTextLength() const { return WMGetText().size(); }

    bool Focused() const override;
    QDateTimeEdit *Picker() const { return FPicker; }
    QWidget *InnerPanel() const { return FInnerPanel; }
    QCheckBox *CheckBox() const { return FCheckBox; }
    QLineEdit *UserInputEdit() const { return FUserInput; }

signals:
    void OnChange(QObject *Sender);
    void OnCloseUp(QObject *Sender);
    void OnDateTimePickerEnter(QObject *Sender);
    void OnDateTimePickerExit(QObject *Sender);
    void OnKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void OnKeyUp(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void OnKeyPress(QObject *Sender, QChar &Key);
    // The handler turns the typed text into a date, or refuses it with AllowChange false. DateAndTime comes
    // in as the text read as a date (invalid when it is none), AllowChange as whether it is one.
    void OnUserInput(QObject *Sender, const QString &UserString, QDateTime &DateAndTime, bool &AllowChange);

protected:
    // The flat button opened: a click on the picker's hidden button opens its calendar.
    void DropDown(QObject *Sender);
    void MyDropDown(QObject *Sender) override;
    void DateTimePickerChange(QObject *Sender);
    void DateTimePickerCloseUp(QObject *Sender);
    void DateTimePickerDropDown(QObject *Sender);
    void DateTimePickerUserInput(QObject *Sender, const QString &UserString, QDateTime &DateAndTime,
                                 bool &AllowChange);
    void DateTimePickerEnter(QObject *Sender);
    void DateTimePickerExit(QObject *Sender);
    void DateTimePickerKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void DateTimePickerKeyPress(QObject *Sender, QChar &Key);
    void DateTimePickerKeyUp(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);

    void Resize() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyDisplayFormat();
    bool PickerKeyPress(QKeyEvent *event);
    void ApplyCalColors();
    void ShowChecked();
    void StartUserInput();
    void EndUserInput(bool take);

    TPanel *FInnerPanel = nullptr;
    QDateTimeEdit *FPicker = nullptr;
    QWidget *FCalendarPopup = nullptr;
    QCheckBox *FCheckBox = nullptr;
    QLineEdit *FUserInput = nullptr;
    TMonthCalColors *FCalColors = nullptr;
    bool FChecked = true;
    bool FShowCheckbox = false;
    bool FParseInput = false;
    TDTCalAlignment FCalAlignment = dtaLeft;
    TDTDateFormat FDateFormat = dfShort;
    TDateTimeKind FKind = dtkDate;
};
