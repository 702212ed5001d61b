#include "controls/Ostrelflatcombocalendar.h"

#include "Defaultlocale.h"
#include "controls/Combobutton.h"
#include "platform/Tregionalsettings.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

QDateTime Day(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

} // namespace

// A window with a calendar field, the focus in its edit.
class TCalendarWindow
{
public:
    TCalendarWindow()
    {
        Window.resize(400, 300);
        Calendar = new TOstrelFlatComboCalendar(&Window);
        Calendar->move(20, 20);
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window))
            qFatal("the window did not become active");
        Calendar->Edit()->setFocus();
    }
    ~TCalendarWindow() { Calendar->GetComboForm()->hide(); }

    QTableView *Days() const { return Calendar->Calendar()->findChild<QTableView *>(); }
    // The cell of a day of the month shown (days 8 to 22 stand once in any month's view).
    QPoint DayCell(int day) const
    {
        QTableView *days = Days();
        for (int row = 0; row < days->model()->rowCount(); ++row)
            for (int column = 0; column < days->model()->columnCount(); ++column) {
                const QModelIndex index = days->model()->index(row, column);
                if (index.data().toInt() == day)
                    return days->visualRect(index).center();
            }
        qFatal("no such day in the view");
    }

    QWidget Window;
    TOstrelFlatComboCalendar *Calendar = nullptr;
};

class TestOstrelFlatComboCalendar : public QObject
{
    Q_OBJECT

private slots:
    void MakingOneSetsTheDateSeparator();
    void InitialValues();
    void KeysStepTheDate_data();
    void KeysStepTheDate();
    void DayStepsKeepTheTimeOfDay();
    void ButtonOpensTheCalendarAtTheTextsDate();
    void TextThatIsNoDateKeepsTheDate();
    void ClickingADayTakesItAndCloses();
    void TurningTheMonthKeepsItOpen();
    void TodayLineTakesToday();
    void TodayCircleRingsToday();
    void KeysInTheOpenCalendar_data();
    void KeysInTheOpenCalendar();
    void NamesAreRussianWhateverTheLocale();
};

void TestOstrelFlatComboCalendar::MakingOneSetsTheDateSeparator()
{
    TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('/'));
    TOstrelFlatComboCalendar calendar;
    QCOMPARE(TRegionalSettings::Instance().DateSeparator(), QChar('.'));
    QCOMPARE(TRegionalSettings::Instance().DateToStr(QDate(2001, 3, 5)), QStringLiteral("05.03.2001"));
    calendar.SetDate(Day(2001, 3, 5));
    QCOMPARE(calendar.GetText(), QStringLiteral("05.03.2001"));
    calendar.SetDate(Day(987, 11, 25));
    QCOMPARE(calendar.GetText(), QStringLiteral("25.11.987"));
}

void TestOstrelFlatComboCalendar::InitialValues()
{
    const QDateTime before = QDateTime::currentDateTime();
    TOstrelFlatComboCalendar calendar;
    QVERIFY(calendar.GetDate() >= before.addSecs(-1) && calendar.GetDate() <= QDateTime::currentDateTime());
    QCOMPARE(calendar.GetText(), calendar.GetDate().date().toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY(calendar.GetReadOnly());
    QVERIFY(!calendar.GetAutosizeFormWidth());
    QCOMPARE(calendar.GetFastForward(), 7);
    QCOMPARE(calendar.GetFastBackward(), 7);
    QCOMPARE(calendar.GetMinDate(), TOstrelFlatComboCalendar::ZeroDate());
    QCOMPARE(calendar.GetMaxDate(), TOstrelFlatComboCalendar::ZeroDate());
}

void TestOstrelFlatComboCalendar::KeysStepTheDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QDateTime>("maxDate");
    QTest::addColumn<QString>("text");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier,
              keypad = Qt::KeypadModifier;
    const QDateTime jan30 = Day(2001, 1, 30), noMax = TOstrelFlatComboCalendar::ZeroDate();
    QTest::newRow("Page Up: a week on") << jan30 << int(Qt::Key_PageUp) << none << noMax << "06.02.2001";
    QTest::newRow("Alt+Page Up as plain") << jan30 << int(Qt::Key_PageUp) << alt << noMax << "06.02.2001";
    QTest::newRow("Page Down: a week back")
        << jan30 << int(Qt::Key_PageDown) << none << noMax << "23.01.2001";
    QTest::newRow("Ctrl+Page Up: a year on") << jan30 << int(Qt::Key_PageUp) << ctrl << noMax << "30.01.2002";
    QTest::newRow("Ctrl+Page Down: a year back")
        << jan30 << int(Qt::Key_PageDown) << ctrl << noMax << "30.01.2000";
    QTest::newRow("End: 31 December") << jan30 << int(Qt::Key_End) << none << noMax << "31.12.2001";
    QTest::newRow("Home: 1 January") << jan30 << int(Qt::Key_Home) << ctrl << noMax << "01.01.2001";
    QTest::newRow("Left: a day back") << jan30 << int(Qt::Key_Left) << none << noMax << "29.01.2001";
    QTest::newRow("Right: a day on") << jan30 << int(Qt::Key_Right) << none << noMax << "31.01.2001";
    QTest::newRow("Down: a day back")
        << Day(2001, 1, 1) << int(Qt::Key_Down) << none << noMax << "31.12.2000";
    QTest::newRow("Up: a day on") << Day(2001, 12, 31) << int(Qt::Key_Up) << none << noMax << "01.01.2002";
    QTest::newRow("keypad minus: into 29 February")
        << Day(2000, 3, 1) << int(Qt::Key_Minus) << keypad << noMax << "29.02.2000";
    QTest::newRow("keypad plus: past 28 February")
        << Day(2001, 2, 28) << int(Qt::Key_Plus) << keypad << noMax << "01.03.2001";
    QTest::newRow("minus of the main keys: nothing")
        << jan30 << int(Qt::Key_Minus) << none << noMax << "30.01.2001";
    QTest::newRow("Ctrl+Left: a month back") << jan30 << int(Qt::Key_Left) << ctrl << noMax << "30.12.2000";
    QTest::newRow("Ctrl+Down from January")
        << Day(2001, 1, 15) << int(Qt::Key_Down) << ctrl << noMax << "15.12.2000";
    QTest::newRow("Ctrl+Up from December")
        << Day(2001, 12, 15) << int(Qt::Key_Up) << ctrl << noMax << "15.01.2002";
    QTest::newRow("Ctrl+Right from 31 January: last of February")
        << Day(2001, 1, 31) << int(Qt::Key_Right) << ctrl << noMax << "28.02.2001";
    QTest::newRow("Ctrl+Page Up from 29 February: 28 February")
        << Day(2000, 2, 29) << int(Qt::Key_PageUp) << ctrl << noMax << "28.02.2001";
    QTest::newRow("Ctrl+Page Down from 29 February to a leap year")
        << Day(2004, 2, 29) << int(Qt::Key_PageDown) << ctrl << noMax << "28.02.2003";
    QTest::newRow("another key: nothing") << jan30 << int(Qt::Key_A) << none << noMax << "30.01.2001";
    QTest::newRow("Page Up stops at MaxDate")
        << Day(2001, 12, 28) << int(Qt::Key_PageUp) << none << Day(2001, 12, 31) << "31.12.2001";
    QTest::newRow("no upper limit by default")
        << Day(9999, 12, 31) << int(Qt::Key_Right) << none << noMax << "01.01.10000";
    QTest::newRow("nothing before 30.12.1899")
        << Day(1899, 12, 31) << int(Qt::Key_PageDown) << none << noMax << "30.12.1899";
    QTest::newRow("30.12.1899 is the first day")
        << Day(1899, 12, 30) << int(Qt::Key_Left) << none << noMax << "30.12.1899";
}

void TestOstrelFlatComboCalendar::KeysStepTheDate()
{
    QFETCH(QDateTime, date);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QDateTime, maxDate);
    QFETCH(QString, text);
    TCalendarWindow window;
    window.Calendar->SetDate(date);
    window.Calendar->SetMaxDate(maxDate);
    QList<int> keys;
    QObject::connect(window.Calendar, &TOstrelFlatEdit::OnKeyDown,
                     [&](QObject *sender, int &code, Qt::KeyboardModifiers) {
                         if (code != Qt::Key_Control && code != Qt::Key_Alt)
                             keys << (sender == window.Calendar ? code : -1);
                     });
    QTest::keyClick(window.Calendar->Edit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.Calendar->GetText(), text);
    QCOMPARE(window.Calendar->GetDate().date().toString(QStringLiteral("dd.MM.yyyy")), text);
    QCOMPARE(keys, QList<int>{key});
    QVERIFY(!window.Calendar->GetComboForm()->isVisible());
}

void TestOstrelFlatComboCalendar::DayStepsKeepTheTimeOfDay()
{
    TCalendarWindow window;
    window.Calendar->SetDate(QDateTime(QDate(2001, 1, 30), QTime(13, 45)));
    QTest::keyClick(window.Calendar->Edit(), Qt::Key_PageUp);
    QCOMPARE(window.Calendar->GetDate(), QDateTime(QDate(2001, 2, 6), QTime(13, 45)));
    QTest::keyClick(window.Calendar->Edit(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(window.Calendar->GetDate(), Day(2001, 3, 6));
}

void TestOstrelFlatComboCalendar::ButtonOpensTheCalendarAtTheTextsDate()
{
    TCalendarWindow window;
    // Text set by a program (the user's keys rewrite it from the date).
    window.Calendar->SetText(QStringLiteral("29.02.2000"));
    QTest::mouseClick(window.Calendar->Button(), Qt::LeftButton);
    TComboForm *form = window.Calendar->GetComboForm();
    QVERIFY(form->isVisible());
    QCOMPARE(window.Calendar->Calendar()->selectedDate(), QDate(2000, 2, 29));
    QCOMPARE(window.Calendar->GetText(), QStringLiteral("29.02.2000"));
    // The drop-down takes the calendar's size (and its line of today), whatever the control's width.
    QCOMPARE(form->ClientWidth(), window.Calendar->Calendar()->width());
    QCOMPARE(form->ClientHeight(),
             window.Calendar->Calendar()->height() + window.Calendar->TodayLine()->height());
    QVERIFY(form->ClientWidth() != window.Calendar->width());
    QCOMPARE(form->pos(), window.Calendar->mapToGlobal(QPoint(0, window.Calendar->height() + 1)));
}

void TestOstrelFlatComboCalendar::TextThatIsNoDateKeepsTheDate()
{
    TCalendarWindow window;
    window.Calendar->SetDate(Day(2001, 3, 5));
    window.Calendar->SetText(QStringLiteral("31.02.2001"));
    QTest::mouseClick(window.Calendar->Button(), Qt::LeftButton);
    QVERIFY(window.Calendar->GetComboForm()->isVisible());
    QCOMPARE(window.Calendar->Calendar()->selectedDate(), QDate(2001, 3, 5));
}

void TestOstrelFlatComboCalendar::ClickingADayTakesItAndCloses()
{
    TCalendarWindow window;
    window.Calendar->SetDate(Day(2001, 3, 5));
    QSignalSpy clicks(window.Calendar, &TOstrelFlatComboCalendar::OnCalendarClick);
    window.Calendar->ComboFormShow();
    QVERIFY(QTest::qWaitForWindowExposed(window.Calendar->GetComboForm()));
    QTest::mouseClick(window.Days()->viewport(), Qt::LeftButton, {}, window.DayCell(17));
    QVERIFY(!window.Calendar->GetComboForm()->isVisible());
    QCOMPARE(window.Calendar->GetText(), QStringLiteral("17.03.2001"));
    QCOMPARE(clicks.count(), 1);
}

void TestOstrelFlatComboCalendar::TurningTheMonthKeepsItOpen()
{
    TCalendarWindow window;
    window.Calendar->SetDate(Day(2001, 1, 31));
    window.Calendar->ComboFormShow();
    auto *next =
        window.Calendar->Calendar()->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
    QVERIFY(next);
    QTest::mouseClick(next, Qt::LeftButton);
    QVERIFY(window.Calendar->GetComboForm()->isVisible());
    QCOMPARE(window.Calendar->GetText(), QStringLiteral("28.02.2001"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(window.Calendar->GetText(), QStringLiteral("28.03.2001"));
}

void TestOstrelFlatComboCalendar::TodayLineTakesToday()
{
    TCalendarWindow window;
    QVERIFY(window.Calendar->GetShowToday());
    window.Calendar->SetDate(Day(2001, 3, 5));
    window.Calendar->ComboFormShow();
    QLabel *today = window.Calendar->TodayLine();
    QVERIFY(today->isVisible());
    QCOMPARE(today->text(), "Сегодня: " + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    const int calendarHeight = window.Calendar->Calendar()->height();
    QCOMPARE(window.Calendar->GetComboForm()->ClientHeight(), calendarHeight + today->height());
    QTest::mouseClick(today, Qt::LeftButton);
    QVERIFY(!window.Calendar->GetComboForm()->isVisible());
    QCOMPARE(window.Calendar->GetDate().date(), QDate::currentDate());
    // Without the line the drop-down is the calendar alone.
    window.Calendar->SetShowToday(false);
    window.Calendar->ComboFormShow();
    QCOMPARE(window.Calendar->GetComboForm()->ClientHeight(), calendarHeight);
}

void TestOstrelFlatComboCalendar::KeysInTheOpenCalendar_data()
{
    QTest::addColumn<int>("closingKey");
    QTest::addColumn<QString>("text");
    QTest::newRow("Enter takes the day") << int(Qt::Key_Return) << "02.01.2001";
    QTest::newRow("Space takes the day") << int(Qt::Key_Space) << "02.01.2001";
    QTest::newRow("Escape goes back") << int(Qt::Key_Escape) << "31.12.2000";
}

void TestOstrelFlatComboCalendar::KeysInTheOpenCalendar()
{
    QFETCH(int, closingKey);
    QFETCH(QString, text);
    TCalendarWindow window;
    window.Calendar->SetDate(Day(2000, 12, 31));
    QTest::keyClick(window.Calendar->Edit(), Qt::Key_Up, Qt::AltModifier);
    TComboForm *form = window.Calendar->GetComboForm();
    QVERIFY(form->isVisible());
    QTest::keyClick(form, Qt::Key_Right);
    QTest::keyClick(form, Qt::Key_Right);
    QCOMPARE(window.Calendar->Calendar()->selectedDate(), QDate(2001, 1, 2));
    QTest::keyClick(form, Qt::Key(closingKey));
    QVERIFY(!form->isVisible());
    QCOMPARE(window.Calendar->GetText(), text);
}

// ShowTodayCircle rings today's cell and nothing else: switching it changes the calendar's picture only
// within one cell.
void TestOstrelFlatComboCalendar::TodayCircleRingsToday()
{
    TOstrelFlatComboCalendar control;
    QCalendarWidget *calendar = control.Calendar();
    calendar->resize(280, 200);
    calendar->setSelectedDate(QDate::currentDate().addDays(QDate::currentDate().day() > 15 ? -10 : 10));
    control.SetShowTodayCircle(true);
    const QImage ringed = calendar->grab().toImage();
    control.SetShowTodayCircle(false);
    QVERIFY(!control.GetShowTodayCircle());
    const QImage plain = calendar->grab().toImage();
    QCOMPARE(ringed.size(), plain.size());
    QRect changed;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (ringed.pixel(x, y) != plain.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!changed.isEmpty());
    // A day's cell: a seventh of the width, at most an eighth of the height (title, day names, six weeks).
    // A ring: nearly as wide as the cell, not a mark on the day's number.
    QVERIFY2(changed.width() <= calendar->width() / 7 && changed.height() <= calendar->height() / 8 + 1 &&
                 changed.width() >= calendar->width() / 7 - 10,
             qPrintable(QStringLiteral("%1 x %2").arg(changed.width()).arg(changed.height())));
    const QColor ring = ringed.pixelColor(changed.center().x(), changed.top());
    QVERIFY2(ring.red() > 150 && ring.green() < 120 && ring.blue() < 120, qPrintable(ring.name()));
}

void TestOstrelFlatComboCalendar::NamesAreRussianWhateverTheLocale()
{
    const TDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    TCalendarWindow window;
    window.Calendar->SetDate(Day(2001, 3, 5));
    window.Calendar->ComboFormShow();
    QCalendarWidget *calendar = window.Calendar->Calendar();
    auto *month = calendar->findChild<QToolButton *>("qt_calendar_monthbutton");
    QVERIFY(month);
    QCOMPARE(month->text().toLower(), QStringLiteral("март"));
    QStringList names;
    for (int column = 0; column < window.Days()->model()->columnCount(); ++column)
        names << window.Days()->model()->index(0, column).data().toString().toLower();
    QCOMPARE(names, (QStringList{"пн", "вт", "ср", "чт", "пт", "сб", "вс"}));
}

QTEST_MAIN(TestOstrelFlatComboCalendar)
#include "tst_ostrelflatcombocalendar.moc"
