#pragma once

#include "platform/Tcolor.h"

#include <QObject>

class QCalendarWidget;

// The colours of a month calendar: the area around the month, the days and their text, the title with the
// month's name, and the days of the months before and after.
class TMonthCalColors : public QObject
{
    Q_OBJECT
    Q_PROPERTY(uint BackColor READ GetBackColor WRITE SetBackColor)
    Q_PROPERTY(uint TextColor READ GetTextColor WRITE SetTextColor)
    Q_PROPERTY(uint TitleBackColor READ GetTitleBackColor WRITE SetTitleBackColor)
    Q_PROPERTY(uint TitleTextColor READ GetTitleTextColor WRITE SetTitleTextColor)
    Q_PROPERTY(uint MonthBackColor READ GetMonthBackColor WRITE SetMonthBackColor)
    Q_PROPERTY(uint TrailingTextColor READ GetTrailingTextColor WRITE SetTrailingTextColor)

public:
    explicit TMonthCalColors(QObject *parent = nullptr);

    TColor GetBackColor() const { return FBackColor; }
    void SetBackColor(uint color) { Set(FBackColor, color); }
    TColor GetTextColor() const { return FTextColor; }
    void SetTextColor(uint color) { Set(FTextColor, color); }
    TColor GetTitleBackColor() const { return FTitleBackColor; }
    void SetTitleBackColor(uint color) { Set(FTitleBackColor, color); }
    TColor GetTitleTextColor() const { return FTitleTextColor; }
    void SetTitleTextColor(uint color) { Set(FTitleTextColor, color); }
    TColor GetMonthBackColor() const { return FMonthBackColor; }
    void SetMonthBackColor(uint color) { Set(FMonthBackColor, color); }
    TColor GetTrailingTextColor() const { return FTrailingTextColor; }
    void SetTrailingTextColor(uint color) { Set(FTrailingTextColor, color); }

    // Colours a calendar: its title bar, the days of the month and the days around them.
    void ApplyTo(QCalendarWidget *calendar) const;

signals:
    void Changed();

private:
    void Set(TColor &field, uint color);

    TColor FBackColor = clWindow;
    TColor FTextColor = clWindowText;
    TColor FTitleBackColor = clActiveCaption;
    TColor FTitleTextColor = clWhite;
    TColor FMonthBackColor = clWhite;
    TColor FTrailingTextColor = clInactiveCaptionText;
};
