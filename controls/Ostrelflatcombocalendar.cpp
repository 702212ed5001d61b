#include "controls/Ostrelflatcombocalendar.h"

#include "platform/Tregionalsettings.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTextCharFormat>

namespace {

// The same day in another month or year; a day the month does not have becomes its last day.
QDateTime MonthsLater(const QDate &date, int months)
{
    return QDateTime(date.addMonths(months), QTime(0, 0));
}

QDateTime DateOnly(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

TOstrelFlatComboCalendar::TOstrelFlatComboCalendar(QWidget *parent) : TOstrelFlatComboForm(parent)
{
    FDate = ZeroDate();
    FMinDate = ZeroDate();
    FMaxDate = ZeroDate();
    FForm = new TComboForm(this);
    connect(FForm, &TComboForm::OnKeyDown, this, &TOstrelFlatComboCalendar::MyFormKeyDown);
    SetComboForm(FForm);
    FCalendar = new TMonthCalendar(FForm);
    FCalendar->move(0, 0);
    FCalendar->setMinimumDate(FMinDate.date());
    FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The edit keeps the focus; the open drop-down hands the keys to the calendar's days.
    FCalendar->setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : FCalendar->findChildren<QWidget *>())
        child->setFocusPolicy(Qt::NoFocus);
    FForm->SetKeyTarget(FCalendar->findChild<QTableView *>());
    FToday = new QLabel(FForm);
    FToday->setAutoFillBackground(true);
    FToday->setBackgroundRole(QPalette::Base);
    FToday->setContentsMargins(4, 2, 4, 2);
    FToday->setCursor(Qt::PointingHandCursor);
    FToday->installEventFilter(this);
    FForm->resize(0, 0);
    // Before the first date is shown, so that this control writes it with the point too.
    TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
    FDate = QDateTime::currentDateTime();
    FCalendar->setSelectedDate(FDate.date());
    ShowDate();
    SetAutosizeFormWidth(false);
    connect(FCalendar, &QCalendarWidget::clicked, this, [this] { MyCalendarClick(FCalendar, true); });
    connect(FCalendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        if (FTurningPage || !FForm->isVisible())
            return;
        const QDate selected = FCalendar->selectedDate();
        if (selected.year() != year || selected.month() != month) {
            FTurningPage = true;
            FCalendar->setSelectedDate(
                selected.addMonths((year - selected.year()) * 12 + month - selected.month()));
            FTurningPage = false;
        }
        MyCalendarClick(FCalendar, false);
    });
    SetReadOnly(true);
    MarkToday();
}

TOstrelFlatComboCalendar::~TOstrelFlatComboCalendar()
{
    FForm->disconnect(this);
    FCalendar->disconnect(this);
}

QDateTime TOstrelFlatComboCalendar::ZeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

void TOstrelFlatComboCalendar::SetDate(const QDateTime &date)
{
    FDate = date;
    ShowDate();
}

void TOstrelFlatComboCalendar::SetMinDate(const QDateTime &date)
{
    FMinDate = date;
    FCalendar->setMinimumDate(date.date());
}

void TOstrelFlatComboCalendar::SetMaxDate(const QDateTime &date)
{
    FMaxDate = date;
    FCalendar->setMaximumDate(date.date() == ZeroDate().date() ? QDate(9999, 12, 31) : date.date());
}

bool TOstrelFlatComboCalendar::GetShowToday() const
{
    return !FToday->isHidden();
}

void TOstrelFlatComboCalendar::SetShowToday(bool show)
{
    FToday->setVisible(show);
}

void TOstrelFlatComboCalendar::SetShowTodayCircle(bool show)
{
    FShowTodayCircle = show;
    MarkToday();
}

void TOstrelFlatComboCalendar::MarkToday()
{
    FCalendar->SetTodayCircle(FShowTodayCircle);
}

bool TOstrelFlatComboCalendar::GetWeekNumbers() const
{
    return FCalendar->verticalHeaderFormat() == QCalendarWidget::ISOWeekNumbers;
}

void TOstrelFlatComboCalendar::SetWeekNumbers(bool show)
{
    FCalendar->setVerticalHeaderFormat(show ? QCalendarWidget::ISOWeekNumbers
                                            : QCalendarWidget::NoVerticalHeader);
}

QFont TOstrelFlatComboCalendar::GetCalendarFont() const
{
    return FCalendar->font();
}

void TOstrelFlatComboCalendar::SetCalendarFont(const QFont &font)
{
    FCalendar->setFont(font);
}

void TOstrelFlatComboCalendar::ShowDate()
{
    const QDate date = FDate.date();
    const QChar separator = TRegionalSettings::Instance().DateSeparator();
    SetText(QStringLiteral("%1%2%3%2%4")
                .arg(date.day(), 2, 10, QLatin1Char('0'))
                .arg(separator)
                .arg(date.month(), 2, 10, QLatin1Char('0'))
                .arg(date.year()));
}

void TOstrelFlatComboCalendar::MyKeyDown(QObject *, int &Key, Qt::KeyboardModifiers Shift)
{
    const QDate date = FDate.date();
    const bool ctrl = Shift & Qt::ControlModifier;
    const bool alt = Shift & Qt::AltModifier;
    const bool keypad = Shift & Qt::KeypadModifier;
    switch (Key) {
    case Qt::Key_PageUp:
        FDate = ctrl ? MonthsLater(date, 12) : FDate.addDays(FFastForward);
        break;
    case Qt::Key_PageDown:
        FDate = ctrl ? MonthsLater(date, -12) : FDate.addDays(-FFastBackward);
        break;
    case Qt::Key_End:
        FDate = DateOnly(QDate(date.year(), 12, 31));
        break;
    case Qt::Key_Home:
        FDate = DateOnly(QDate(date.year(), 1, 1));
        break;
    case Qt::Key_Minus:
        if (!keypad)
            break;
        [[fallthrough]];
    case Qt::Key_Left:
    case Qt::Key_Down:
        if (alt)
            ComboFormShow();
        else
            FDate = ctrl ? MonthsLater(date, -1) : FDate.addDays(-1);
        break;
    case Qt::Key_Plus:
        if (!keypad)
            break;
        [[fallthrough]];
    case Qt::Key_Up:
    case Qt::Key_Right:
        if (alt)
            ComboFormShow();
        else
            FDate = ctrl ? MonthsLater(date, 1) : FDate.addDays(1);
        break;
    case Qt::Key_T:
        FDate = DateOnly(QDate::currentDate());
        break;
    default:
        break;
    }
    if (FDate < FMinDate)
        FDate = FMinDate;
    if (FMaxDate.date() != ZeroDate().date() && FDate > FMaxDate)
        FDate = FMaxDate;
    ShowDate();
    emit OnKeyDown(this, Key, Shift);
}

void TOstrelFlatComboCalendar::FitForm()
{
    FCalendar->resize(FCalendar->sizeHint());
    int height = FCalendar->height();
    if (!FToday->isHidden()) {
        const QDate today = QDate::currentDate();
        FToday->setText(
            QStringLiteral("Сегодня: %1")
                .arg(today.toString(
                    QStringLiteral("dd'%1'MM'%1'yyyy").arg(TRegionalSettings::Instance().DateSeparator()))));
        FToday->setGeometry(0, height, FCalendar->width(), FToday->sizeHint().height());
        height += FToday->height();
    }
    FForm->SetClientWidth(FCalendar->width());
    FForm->SetClientHeight(height);
}

bool TOstrelFlatComboCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FToday && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        FCalendar->setSelectedDate(QDate::currentDate());
        MyCalendarClick(FCalendar, true);
        return true;
    }
    return TOstrelFlatComboForm::eventFilter(watched, event);
}

// A text that is no date (set by a program) leaves the date as it was.
void TOstrelFlatComboCalendar::MyButtonDown(QObject *)
{
    QDate typed = TRegionalSettings::Instance().StrToDate(GetText());
    // The edit writes the day first, whatever order the short date format has.
    if (!typed.isValid()) {
        const QString separator = QStringLiteral("'%1'").arg(TRegionalSettings::Instance().DateSeparator());
        typed = QDate::fromString(GetText().trimmed(), QStringLiteral("d%1M%1yyyy").arg(separator));
    }
    if (typed.isValid())
        FDate = DateOnly(typed);
    FDateAtOpen = FDate;
    FTurningPage = true;
    FCalendar->setSelectedDate(FDate.date());
    FTurningPage = false;
    FitForm();
    emit OnButtonDown(this);
}

void TOstrelFlatComboCalendar::MyDropDown(QObject *)
{
    FitForm();
    emit OnDropDown(this);
}

void TOstrelFlatComboCalendar::MyButtonUp(QObject *)
{
    FDate = DateOnly(FCalendar->selectedDate());
    ShowDate();
    emit OnButtonUp(this);
}

void TOstrelFlatComboCalendar::MyCalendarClick(QObject *, bool dayChosen)
{
    FDate = DateOnly(FCalendar->selectedDate());
    ShowDate();
    if (dayChosen)
        ComboFormHide();
    emit OnCalendarClick(this);
}

// Enter and Space take the calendar's date; Escape goes back to the date the drop-down opened with.
void TOstrelFlatComboCalendar::MyFormKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    switch (Key) {
    case Qt::Key_Escape:
        FTurningPage = true;
        FCalendar->setSelectedDate(FDateAtOpen.date());
        FTurningPage = false;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        ComboFormHide();
        Key = 0;
        break;
    default:
        break;
    }
}
