#include "controls/Monthcalcolors.h"

#include <QCalendarWidget>

TMonthCalColors::TMonthCalColors(QObject *parent) : QObject(parent) {}

void TMonthCalColors::Set(TColor &field, uint color)
{
    if (field == TColor(color))
        return;
    field = color;
    emit Changed();
}

void TMonthCalColors::ApplyTo(QCalendarWidget *calendar) const
{
    QPalette palette = calendar->palette();
    const auto set = [&palette](QPalette::ColorGroup group, QPalette::ColorRole role, TColor color) {
        palette.setColor(group, role, color.ToQColor(palette));
    };
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        set(group, QPalette::Window, FBackColor);
        // The row of the weekdays' names stands on the background around the month.
        set(group, QPalette::AlternateBase, FBackColor);
        set(group, QPalette::Base, FMonthBackColor);
        set(group, QPalette::Text, FTextColor);
        // The title bar is drawn, and the chosen day marked, in the highlight colours.
        set(group, QPalette::Highlight, FTitleBackColor);
        set(group, QPalette::HighlightedText, FTitleTextColor);
    }
    // The calendar draws the days of the months around in the disabled text colour.
    set(QPalette::Disabled, QPalette::Text, FTrailingTextColor);
    calendar->setPalette(palette);
}
