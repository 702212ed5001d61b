#include "controls/Osdatetimepicker.h"

#include "controls/Combobutton.h"
#include "platform/Tregionalsettings.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QChildEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

QString DayFirstFormat()
{
    const QString separator = QStringLiteral("'%1'").arg(TRegionalSettings::Instance().DateSeparator());
    return QStringLiteral("dd%1MM%1yyyy").arg(separator);
}

} // namespace

TOsDateTimePicker::TOsDateTimePicker(QWidget *parent) : TOsFlatComboPanel(parent)
{
    FInnerPanel = new TPanel(this);
    FInnerPanel->SetBevelOuter(bvNone);
    FInnerPanel->SetAlign(alClient);
    FInnerPanel->lower();
    // The current date and time, as the platform's picker starts with; the date format only hides the time.
    FPicker = new QDateTimeEdit(QDateTime::currentDateTime(), FInnerPanel);
    // The names of months and days are the interface's, whatever the user's locale.
    FPicker->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    FPicker->setCalendarPopup(true);
    // The calendar is a window of its own, which takes no locale from the picker, nor the week's first day
    // from a locale set after it is made.
    if (QCalendarWidget *calendar = FPicker->calendarWidget()) {
        calendar->setLocale(FPicker->locale());
        calendar->setFirstDayOfWeek(FPicker->locale().firstDayOfWeek());
    }
    FPicker->move(-3, -4);
    ApplyDisplayFormat();
    FPicker->installEventFilter(this);
    connect(FPicker, &QDateTimeEdit::dateTimeChanged, this, [this] { DateTimePickerChange(FPicker); });
    FCheckBox = new QCheckBox(FInnerPanel);
    FCheckBox->setChecked(true);
    FCheckBox->setFocusPolicy(Qt::NoFocus);
    // Covers the picker's left border, which lies under it.
    FCheckBox->setAutoFillBackground(true);
    FCheckBox->setBackgroundRole(QPalette::Base);
    FCheckBox->hide();
    connect(FCheckBox, &QCheckBox::clicked, this, &TOsDateTimePicker::SetChecked);
    FUserInput = new QLineEdit(FInnerPanel);
    FUserInput->setFrame(false);
    FUserInput->hide();
    FUserInput->installEventFilter(this);
    FCalColors = new TMonthCalColors(this);
    connect(FCalColors, &TMonthCalColors::Changed, this, &TOsDateTimePicker::ApplyCalColors);
    ApplyCalColors();
    Resize();
}

void TOsDateTimePicker::ApplyCalColors()
{
    if (QCalendarWidget *calendar = FPicker->calendarWidget())
        FCalColors->ApplyTo(calendar);
}

void TOsDateTimePicker::SetChecked(bool checked)
{
    FCheckBox->setChecked(checked);
    if (checked == FChecked)
        return;
    FChecked = checked;
    ShowChecked();
    DateTimePickerChange(FPicker);
}

void TOsDateTimePicker::SetShowCheckbox(bool show)
{
    FShowCheckbox = show;
    FCheckBox->setVisible(show);
    ShowChecked();
    Resize();
}

void TOsDateTimePicker::ShowChecked()
{
    const bool empty = FShowCheckbox && !FChecked;
    FPicker->setReadOnly(empty);
    QPalette palette = FPicker->parentWidget()->palette();
    if (empty) {
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    }
    FPicker->setPalette(palette);
}

void TOsDateTimePicker::BoldDays(const quint32 *Days, int Count, quint32 &MonthBoldInfo) const
{
    MonthBoldInfo = 0;
    for (int i = 0; Days && i < Count; ++i) {
        if (Days[i] >= 1 && Days[i] <= 31)
            MonthBoldInfo |= 1u << (Days[i] - 1);
    }
}

void TOsDateTimePicker::StartUserInput()
{
    FUserInput->setText(WMGetText());
    FUserInput->setGeometry(FShowCheckbox ? FCheckBox->width() : 0, 0,
                            FInnerPanel->width() - (FShowCheckbox ? FCheckBox->width() : 0),
                            FInnerPanel->height());
    FUserInput->show();
    FUserInput->raise();
    FUserInput->selectAll();
    FUserInput->setFocus();
}

void TOsDateTimePicker::EndUserInput(bool take)
{
    // Hiding the line takes its focus away, which ends it again.
    if (FUserInput->isHidden())
        return;
    FUserInput->hide();
    FPicker->setFocus();
    if (!take)
        return;
    const QString typed = FUserInput->text();
    QDate date = TRegionalSettings::Instance().StrToDate(typed);
    if (!date.isValid())
        date = QDate::fromString(typed.trimmed(), DayFirstFormat());
    QDateTime dateTime = date.isValid() ? QDateTime(date, FPicker->time()) : QDateTime();
    bool allowChange = dateTime.isValid();
    DateTimePickerUserInput(FPicker, typed, dateTime, allowChange);
    if (!allowChange || !dateTime.isValid())
        return;
    SetDateTime(dateTime);
    if (FShowCheckbox)
        SetChecked(true);
}

void TOsDateTimePicker::DateTimePickerUserInput(QObject *, const QString &UserString, QDateTime &DateAndTime,
                                                bool &AllowChange)
{
    emit OnUserInput(this, UserString, DateAndTime, AllowChange);
}

void TOsDateTimePicker::ApplyDisplayFormat()
{
    // Qt's picker sets the time of day to midnight as a format without the time comes in; the value is the
    // same date and time whatever shows of it.
    const QDateTime kept = FPicker->dateTime();
    const QSignalBlocker unchanged(FPicker);
    if (FKind == dtkTime)
        FPicker->setDisplayFormat(TRegionalSettings::Instance().LongTimeFormat());
    else
        FPicker->setDisplayFormat(FDateFormat == dfShort ? DayFirstFormat()
                                                         : FPicker->locale().dateFormat(QLocale::LongFormat));
    FPicker->setDateTime(kept);
}

void TOsDateTimePicker::SetDateFormat(TDTDateFormat format)
{
    FDateFormat = format;
    ApplyDisplayFormat();
}

bool TOsDateTimePicker::GetDroppedDown() const
{
    return FCalendarPopup && FCalendarPopup->isVisible();
}

void TOsDateTimePicker::SetKind(TDateTimeKind kind)
{
    FKind = kind;
    ApplyDisplayFormat();
}

QTime TOsDateTimePicker::GetTime() const
{
    return FPicker->time();
}

void TOsDateTimePicker::SetTime(const QTime &time)
{
    FPicker->setTime(time);
}

QDate TOsDateTimePicker::GetDate() const
{
    return FPicker->date();
}

void TOsDateTimePicker::SetDate(const QDate &date)
{
    FPicker->setDate(date);
}

QDateTime TOsDateTimePicker::GetDateTime() const
{
    return FPicker->dateTime();
}

void TOsDateTimePicker::SetDateTime(const QDateTime &dateTime)
{
    FPicker->setDateTime(dateTime);
}

QDate TOsDateTimePicker::GetMaxDate() const
{
    return FPicker->maximumDate();
}

void TOsDateTimePicker::SetMaxDate(const QDate &date)
{
    FPicker->setMaximumDate(date);
}

QDate TOsDateTimePicker::GetMinDate() const
{
    return FPicker->minimumDate();
}

void TOsDateTimePicker::SetMinDate(const QDate &date)
{
    FPicker->setMinimumDate(date);
}

void TOsDateTimePicker::WMSetText(const QString &text)
{
    if (text.isEmpty())
        return;
    QDate date = TRegionalSettings::Instance().StrToDate(text);
    if (!date.isValid())
        date = QDate::fromString(text.trimmed(), DayFirstFormat());
    FPicker->setDate(date.isValid() ? date : QDate::currentDate());
}

QString TOsDateTimePicker::WMGetText() const
{
    return FPicker->date().toString(DayFirstFormat());
}

bool TOsDateTimePicker::Focused() const
{
    QWidget *focused = QApplication::focusWidget();
    return focused && (focused == FPicker || FPicker->isAncestorOf(focused));
}

void TOsDateTimePicker::MyDropDown(QObject *Sender)
{
    DropDown(Sender);
}

void TOsDateTimePicker::DropDown(QObject *)
{
    if (GetDroppedDown())
        return;
    // A date chosen in the calendar is a date again.
    if (FShowCheckbox && !FChecked)
        SetChecked(true);
    TComboForm::CloseOpenDropDowns();
    // The picker's own button lies right of the visible part; a click there opens its calendar.
    QStyleOptionComboBox option;
    option.initFrom(FPicker);
    option.editable = true;
    const QRect arrow =
        FPicker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, FPicker);
    const QPointF at =
        arrow.isValid() ? QPointF(arrow.center()) : QPointF(FPicker->width() - 14, FPicker->height() / 2);
    const QPointF global = FPicker->mapToGlobal(at);
    QCoreApplication::postEvent(FPicker, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(FPicker, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

void TOsDateTimePicker::DateTimePickerChange(QObject *)
{
    emit OnChange(this);
}

void TOsDateTimePicker::DateTimePickerCloseUp(QObject *)
{
    if (IsDroppedDown())
        ComboFormHide();
    emit OnCloseUp(this);
}

// The calendar opened, by the flat button or by the picker itself (Alt+Down, F4): the button sinks.
void TOsDateTimePicker::DateTimePickerDropDown(QObject *)
{
    // Under the control's edge, not the picker's hidden one; kept on the screen.
    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    int x = FCalAlignment == dtaLeft ? bottomLeft.x() : bottomLeft.x() + width() - FCalendarPopup->width();
    if (QScreen *screen = FCalendarPopup->screen()) {
        const QRect area = screen->availableGeometry();
        x = qBound(area.left(), x, qMax(area.left(), area.right() + 1 - FCalendarPopup->width()));
    }
    FCalendarPopup->move(x, FCalendarPopup->y());
    if (!IsDroppedDown())
        ComboFormShow();
    emit OnDropDown(this);
}

void TOsDateTimePicker::DateTimePickerEnter(QObject *)
{
    emit OnDateTimePickerEnter(this);
}

void TOsDateTimePicker::DateTimePickerExit(QObject *)
{
    emit OnDateTimePickerExit(this);
}

void TOsDateTimePicker::DateTimePickerKeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    emit OnKeyDown(this, Key, Shift);
}

void TOsDateTimePicker::DateTimePickerKeyPress(QObject *, QChar &Key)
{
    emit OnKeyPress(this, Key);
}

void TOsDateTimePicker::DateTimePickerKeyUp(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    emit OnKeyUp(this, Key, Shift);
}

// Wide enough that the picker's own button, with the separator some styles draw before it, lies right of
// the inner panel; the wider of that and the control's width + 22.
void TOsDateTimePicker::Resize()
{
    TOsFlatComboPanel::Resize();
    const QSize size(width() + 22, height() + 5);
    QStyleOptionComboBox option;
    option.initFrom(FPicker);
    option.editable = true;
    option.rect = QRect(QPoint(0, 0), size);
    const QRect field =
        FPicker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, FPicker);
    const int beyondField = size.width() - 1 - field.right();
    // The check box stands left of the date and covers the picker's border.
    const int box = FShowCheckbox ? FCheckBox->sizeHint().width() + 2 : 0;
    if (FShowCheckbox)
        FCheckBox->setGeometry(0, 0, box, FInnerPanel->height());
    FPicker->setGeometry(box - 3, -4, qMax(size.width(), FInnerPanel->width() + 3 + beyondField) - box,
                         size.height());
}

// Key down, then the typed character; either handler may swallow the key by setting it to 0.
bool TOsDateTimePicker::PickerKeyPress(QKeyEvent *event)
{
    int key = event->key();
    DateTimePickerKeyDown(FPicker, key, event->modifiers());
    if (key == 0)
        return true;
    if (key == Qt::Key_F2 && FParseInput) {
        StartUserInput();
        return true;
    }
    const QString text = event->text();
    if (text.size() != 1 || !text[0].isPrint())
        return false;
    QChar character = text[0];
    DateTimePickerKeyPress(FPicker, character);
    return character.isNull();
}

bool TOsDateTimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FPicker) {
        switch (event->type()) {
        case QEvent::ChildPolished: {
            // The calendar is a pop-up the picker makes when it first opens.
            auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
            if (child && child->windowType() == Qt::Popup && child != FCalendarPopup) {
                FCalendarPopup = child;
                child->installEventFilter(this);
            }
            break;
        }
        case QEvent::KeyPress:
            return PickerKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease: {
            auto *key = static_cast<QKeyEvent *>(event);
            int code = key->key();
            DateTimePickerKeyUp(FPicker, code, key->modifiers());
            return code == 0;
        }
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                DateTimePickerEnter(FPicker);
            break;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                DateTimePickerExit(FPicker);
            break;
        default:
            break;
        }
    } else if (watched == FUserInput) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                EndUserInput(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            EndUserInput(true);
        }
    } else if (watched == FCalendarPopup) {
        switch (event->type()) {
        case QEvent::Show:
            DateTimePickerDropDown(FPicker);
            break;
        case QEvent::Hide:
            DateTimePickerCloseUp(FPicker);
            break;
        case QEvent::MouseButtonPress: {
            // A press on the flat button only closes the calendar; replayed, its click would open it again.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (Button()->rect().contains(Button()->mapFromGlobal(mouse->globalPosition().toPoint())))
                FCalendarPopup->setAttribute(Qt::WA_NoMouseReplay);
            break;
        }
        default:
            break;
        }
    }
    return TOsFlatComboPanel::eventFilter(watched, event);
}
