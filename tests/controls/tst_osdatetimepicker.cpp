#include "controls/Osdatetimepicker.h"

#include "Defaultlocale.h"
#include "controls/Combobutton.h"
#include "platform/Tregionalsettings.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

// A window with a picker on 5 March 2001, the focus in it, its events logged.
class TPickerWindow
{
public:
    TPickerWindow()
    {
        TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
        Window.resize(400, 300);
        Picker = new TOsDateTimePicker(&Window);
        Picker->move(20, 20);
        Picker->SetDate(QDate(2001, 3, 5));
        QObject::connect(Picker, &TOsDateTimePicker::OnDropDown, [this] { Log << "dropdown"; });
        QObject::connect(Picker, &TOsDateTimePicker::OnCloseUp, [this] { Log << "closeup"; });
        QObject::connect(Picker, &TOsDateTimePicker::OnChange, [this](QObject *sender) {
            Log << "change " + (sender == Picker ? Picker->WMGetText() : QStringLiteral("?"));
        });
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window))
            qFatal("the window did not become active");
        Picker->Picker()->setFocus();
    }
    ~TPickerWindow()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    void OpenByButton()
    {
        QTest::mouseClick(Picker->Button(), Qt::LeftButton);
        QTRY_VERIFY(Picker->GetDroppedDown());
    }
    QCalendarWidget *Calendar() const { return Picker->Picker()->calendarWidget(); }

    // Before the window, which may still raise events as it goes.
    QStringList Log;
    QWidget Window;
    TOsDateTimePicker *Picker = nullptr;
};

class TestOsDateTimePicker : public QObject
{
    Q_OBJECT

private slots:
    void BorderAndButtonAreClippedAway();
    void TextIsTheDate_data();
    void TextIsTheDate();
    void FlatButtonOpensThePickersCalendar();
    void CalendarLinesUpWithTheControl_data();
    void CalendarLinesUpWithTheControl();
    void ChoosingADayClosesTheCalendar();
    void EscapeClosesAndTheButtonComesUp();
    void KeysComeFromThePicker();
    void CheckboxEmptiesAndRestoresTheDate();
    void ParseInputHandsTheTypedTextToOnUserInput_data();
    void ParseInputHandsTheTypedTextToOnUserInput();
    void CalColorsColourTheCalendar();
    void BoldDays_data();
    void BoldDays();
    void StartsAtTheCurrentDateAndTime_data();
    void StartsAtTheCurrentDateAndTime();
    void CalendarShowsTheNeighbouringMonthsDaysGrey();
    void NamesAreRussianWhateverTheLocale();
};

void TestOsDateTimePicker::BorderAndButtonAreClippedAway()
{
    TOsDateTimePicker picker;
    QCOMPARE(picker.InnerPanel()->geometry(), QRect(1, 1, 134, 15));
    for (const QSize size : {QSize(145, 17), QSize(100, 21)}) {
        picker.SetWidth(size.width());
        picker.SetHeight(size.height());
        const QRect box = picker.Picker()->geometry();
        QCOMPARE(box.topLeft(), QPoint(-3, -4));
        QVERIFY(box.width() >= size.width() + 22);
        QCOMPARE(box.height(), size.height() + 5);
        // Only the text field shows in the inner panel; the picker's own button lies right of it.
        QStyleOptionComboBox option;
        option.initFrom(picker.Picker());
        option.editable = true;
        const QRect arrow = picker.Picker()->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker.Picker());
        QVERIFY(box.x() + arrow.left() >= picker.InnerPanel()->width());
    }
}

void TestOsDateTimePicker::TextIsTheDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("a date") << "07.08.2002" << QDate(2002, 8, 7);
    QTest::newRow("29 February") << "29.02.2000" << QDate(2000, 2, 29);
    QTest::newRow("empty: unchanged") << "" << QDate(2001, 3, 5);
    QTest::newRow("no date: today") << "31.02.2001" << QDate::currentDate();
}

void TestOsDateTimePicker::TextIsTheDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
    TOsDateTimePicker picker;
    picker.SetDate(QDate(2001, 3, 5));
    QCOMPARE(picker.WMGetText(), QStringLiteral("05.03.2001"));
    QCOMPARE(picker.WMGetTextLength(), 10);
    QCOMPARE(picker.property("Text").toString(), QStringLiteral("05.03.2001"));
    picker.setProperty("Text", text);
    QCOMPARE(picker.GetDate(), date);
}

void TestOsDateTimePicker::FlatButtonOpensThePickersCalendar()
{
    TPickerWindow window;
    window.OpenByButton();
    QVERIFY(window.Picker->Button()->IsPressed());
    QCOMPARE(window.Calendar()->selectedDate(), QDate(2001, 3, 5));
    QCOMPARE(window.Log, QStringList{"dropdown"});
}

void TestOsDateTimePicker::CalendarLinesUpWithTheControl_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(TOsDateTimePicker::dtaLeft);
    QTest::newRow("right") << int(TOsDateTimePicker::dtaRight);
}

void TestOsDateTimePicker::CalendarLinesUpWithTheControl()
{
    QFETCH(int, alignment);
    TPickerWindow window;
    window.Picker->move(200, 20);
    window.Picker->SetCalAlignment(TOsDateTimePicker::TDTCalAlignment(alignment));
    window.OpenByButton();
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    const QRect control(window.Picker->mapToGlobal(QPoint(0, 0)), window.Picker->size());
    if (alignment == TOsDateTimePicker::dtaLeft)
        QCOMPARE(popup->x(), control.left());
    else
        QCOMPARE(popup->geometry().right(), control.right());
    QVERIFY(popup->y() >= control.bottom());
}

void TestOsDateTimePicker::ChoosingADayClosesTheCalendar()
{
    TPickerWindow window;
    window.OpenByButton();
    auto *days = window.Calendar()->findChild<QTableView *>();
    QPoint cell;
    for (int row = 0; row < days->model()->rowCount() && cell.isNull(); ++row)
        for (int column = 0; column < days->model()->columnCount(); ++column)
            if (days->model()->index(row, column).data().toInt() == 17) {
                cell = days->visualRect(days->model()->index(row, column)).center();
                break;
            }
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, cell);
    QTRY_VERIFY(!window.Picker->GetDroppedDown());
    QVERIFY(!window.Picker->Button()->IsPressed());
    QCOMPARE(window.Picker->GetDate(), QDate(2001, 3, 17));
    QVERIFY(window.Log.contains("change 17.03.2001"));
    QCOMPARE(window.Log.count("closeup"), 1);
}

void TestOsDateTimePicker::EscapeClosesAndTheButtonComesUp()
{
    TPickerWindow window;
    window.OpenByButton();
    QTest::keyClick(window.Calendar()->findChild<QTableView *>(), Qt::Key_Escape);
    QTRY_VERIFY(!window.Picker->GetDroppedDown());
    QVERIFY(!window.Picker->Button()->IsPressed());
    QCOMPARE(window.Picker->GetDate(), QDate(2001, 3, 5));
    // The next click opens at once.
    window.OpenByButton();
}

void TestOsDateTimePicker::KeysComeFromThePicker()
{
    TPickerWindow window;
    QStringList keys;
    QObject::connect(window.Picker, &TOsDateTimePicker::OnKeyDown,
                     [&](QObject *sender, int &key, Qt::KeyboardModifiers) {
                         keys << QStringLiteral("down %1").arg(sender == window.Picker);
                         if (key == Qt::Key_Up)
                             key = 0;
                     });
    QObject::connect(window.Picker, &TOsDateTimePicker::OnKeyPress, [&](QObject *sender, QChar &) {
        keys << QStringLiteral("press %1").arg(sender == window.Picker);
    });
    QTest::keyClick(window.Picker->Picker(), Qt::Key_Up);
    QCOMPARE(window.Picker->GetDate(), QDate(2001, 3, 5));
    QTest::keyClick(window.Picker->Picker(), Qt::Key_Down);
    QVERIFY(window.Picker->GetDate() != QDate(2001, 3, 5));
    QTest::keyClick(window.Picker->Picker(), Qt::Key_1);
    QCOMPARE(keys, (QStringList{"down 1", "down 1", "down 1", "press 1"}));
}

void TestOsDateTimePicker::CheckboxEmptiesAndRestoresTheDate()
{
    TPickerWindow window;
    TOsDateTimePicker *picker = window.Picker;
    QVERIFY(picker->GetChecked());
    QVERIFY(!picker->GetShowCheckbox());
    QVERIFY(!picker->CheckBox()->isVisible());
    const int left = picker->Picker()->x();

    picker->SetShowCheckbox(true);
    QVERIFY(picker->CheckBox()->isVisible());
    // The date moves right of the box, which covers the picker's border.
    QCOMPARE(picker->Picker()->x(), picker->CheckBox()->width() - 3);
    QVERIFY(picker->Picker()->x() > left);

    window.Log.clear();
    QTest::mouseClick(picker->CheckBox(), Qt::LeftButton);
    QVERIFY(!picker->GetChecked());
    QCOMPARE(window.Log, QStringList{"change 05.03.2001"});
    // No date: typing changes nothing.
    QTest::keyClick(picker->Picker(), Qt::Key_Up);
    QTest::keyClicks(picker->Picker(), "1");
    QCOMPARE(picker->GetDate(), QDate(2001, 3, 5));

    // The calendar gives a date again.
    window.OpenByButton();
    QVERIFY(picker->GetChecked());
    QVERIFY(picker->CheckBox()->isChecked());
}

void TestOsDateTimePicker::ParseInputHandsTheTypedTextToOnUserInput_data()
{
    QTest::addColumn<bool>("parse");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("finish");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("raised");
    const QDate before(2001, 3, 5);
    QTest::newRow("off: F2 opens nothing") << false << "" << 0 << "" << before << "";
    QTest::newRow("a date") << true << "17.08.2002" << int(Qt::Key_Return) << "" << QDate(2002, 8, 17)
                            << "17.08.2002 yes 17.08.2002";
    QTest::newRow("not a date, left alone")
        << true << "завтра" << int(Qt::Key_Return) << "" << before << "завтра no -";
    QTest::newRow("not a date, read by the handler")
        << true << "завтра" << int(Qt::Key_Return) << "tomorrow" << QDate(2001, 3, 6) << "завтра no -";
    QTest::newRow("a date the handler refuses")
        << true << "17.08.2002" << int(Qt::Key_Return) << "refuse" << before << "17.08.2002 yes 17.08.2002";
    QTest::newRow("leaving takes it") << true << "17.08.2002" << int(Qt::Key_Tab) << "" << QDate(2002, 8, 17)
                                      << "17.08.2002 yes 17.08.2002";
    QTest::newRow("Escape drops it") << true << "17.08.2002" << int(Qt::Key_Escape) << "" << before << "";
}

void TestOsDateTimePicker::ParseInputHandsTheTypedTextToOnUserInput()
{
    QFETCH(bool, parse);
    QFETCH(QString, typed);
    QFETCH(int, finish);
    QFETCH(QString, handler);
    QFETCH(QDate, date);
    QFETCH(QString, raised);
    TPickerWindow window;
    TOsDateTimePicker *picker = window.Picker;
    auto *outside = new QLineEdit(&window.Window);
    outside->move(20, 200);
    outside->show();
    QVERIFY(!picker->GetParseInput());
    picker->SetParseInput(parse);
    QString seen;
    QObject::connect(picker, &TOsDateTimePicker::OnUserInput,
                     [&](QObject *sender, const QString &text, QDateTime &dateTime, bool &allow) {
                         QCOMPARE(sender, picker);
                         seen = text + (allow ? " yes " : " no ") +
                                (dateTime.isValid() ? dateTime.date().toString("dd.MM.yyyy") : "-");
                         if (handler == QLatin1String("tomorrow")) {
                             dateTime = QDateTime(QDate(2001, 3, 6), QTime(0, 0));
                             allow = true;
                         } else if (handler == QLatin1String("refuse")) {
                             allow = false;
                         }
                     });
    picker->Picker()->setFocus();
    QTest::keyClick(picker->Picker(), Qt::Key_F2);
    QCOMPARE(picker->UserInputEdit()->isVisible(), parse);
    if (parse) {
        QCOMPARE(picker->UserInputEdit()->text(), QStringLiteral("05.03.2001"));
        QVERIFY(picker->UserInputEdit()->hasFocus());
        picker->UserInputEdit()->clear();
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, picker->UserInputEdit(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        if (finish == Qt::Key_Tab)
            outside->setFocus();
        else
            QTest::keyClick(picker->UserInputEdit(), Qt::Key(finish));
        QVERIFY(!picker->UserInputEdit()->isVisible());
    }
    QCOMPARE(seen, raised);
    QCOMPARE(picker->GetDate(), date);
}

void TestOsDateTimePicker::CalColorsColourTheCalendar()
{
    TOsDateTimePicker picker;
    picker.SetDate(QDate(2001, 3, 1));
    TMonthCalColors *colors = picker.GetCalColors();
    QCOMPARE(quint32(colors->GetTitleBackColor()), quint32(clActiveCaption));
    QCOMPARE(quint32(colors->GetMonthBackColor()), quint32(clWhite));
    QSignalSpy changed(colors, &TMonthCalColors::Changed);
    colors->SetTitleBackColor(clNavy);
    colors->SetMonthBackColor(TColor::FromRgb(0xF0, 0xE0, 0xC0));
    QCOMPARE(changed.count(), 2);
    colors->SetMonthBackColor(TColor::FromRgb(0xF0, 0xE0, 0xC0));
    QCOMPARE(changed.count(), 2);

    QCalendarWidget *calendar = picker.Picker()->calendarWidget();
    calendar->resize(calendar->sizeHint());
    calendar->setSelectedDate(QDate(2001, 3, 1));
    const QImage image = calendar->grab().toImage();
    auto *title = calendar->findChild<QWidget *>("qt_calendar_navigationbar");
    QVERIFY(title);
    QCOMPARE(image.pixelColor(title->geometry().topLeft() + QPoint(1, 1)), QColor(0, 0, 0x80));
    auto *days = calendar->findChild<QTableView *>("qt_calendar_calendarview");
    QVERIFY(days);
    // A day well inside March, not the chosen one.
    const QRect cell = days->visualRect(days->model()->index(4, 3));
    const QPoint at = days->viewport()->mapTo(calendar, cell.topLeft() + QPoint(2, 2));
    QCOMPARE(image.pixelColor(at), QColor(0xF0, 0xE0, 0xC0));
}

void TestOsDateTimePicker::BoldDays_data()
{
    QTest::addColumn<QList<quint32>>("days");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("none") << QList<quint32>{} << 0u;
    QTest::newRow("first and last") << QList<quint32>{1, 31} << 0x40000001u;
    QTest::newRow("repeated") << QList<quint32>{3, 3, 2} << 0x6u;
    QTest::newRow("out of the month's range") << QList<quint32>{0, 32, 100, 5} << 0x10u;
}

void TestOsDateTimePicker::BoldDays()
{
    QFETCH(QList<quint32>, days);
    QFETCH(quint32, expected);
    TOsDateTimePicker picker;
    // Whatever the word held before is replaced.
    quint32 info = 0xFFFFFFFFu;
    picker.BoldDays(days.constData(), static_cast<int>(days.size()), info);
    QCOMPARE(info, expected);
}

void TestOsDateTimePicker::StartsAtTheCurrentDateAndTime_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("format");
    QTest::newRow("short date") << int(TOsDateTimePicker::dtkDate) << int(TOsDateTimePicker::dfShort);
    QTest::newRow("long date") << int(TOsDateTimePicker::dtkDate) << int(TOsDateTimePicker::dfLong);
    QTest::newRow("time") << int(TOsDateTimePicker::dtkTime) << int(TOsDateTimePicker::dfShort);
}

// The time of day is there whatever the picker shows of it, and stays as what it shows changes.
void TestOsDateTimePicker::StartsAtTheCurrentDateAndTime()
{
    QFETCH(int, kind);
    QFETCH(int, format);
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    TOsDateTimePicker picker;
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1000);
    QVERIFY2(picker.GetDateTime() >= before && picker.GetDateTime() <= after,
             qPrintable(picker.GetDateTime().toString(Qt::ISODateWithMs)));
    const QTime time = picker.GetTime();
    picker.SetDate(QDate(2001, 3, 5));
    QCOMPARE(picker.GetDateTime(), QDateTime(QDate(2001, 3, 5), time));
    QSignalSpy changes(&picker, &TOsDateTimePicker::OnChange);
    picker.SetKind(TOsDateTimePicker::TDateTimeKind(kind));
    picker.SetDateFormat(TOsDateTimePicker::TDTDateFormat(format));
    QCOMPARE(picker.GetDateTime(), QDateTime(QDate(2001, 3, 5), time));
    QCOMPARE(changes.count(), 0);
}

// The darkest pixel of a day's cell: its number.
static QColor DayInk(const QImage &image, const QRect &cell)
{
    QColor darkest = Qt::white;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = image.pixelColor(x, y);
    return darkest;
}

void TestOsDateTimePicker::CalendarShowsTheNeighbouringMonthsDaysGrey()
{
    TOsDateTimePicker picker;
    // Thursday 1 March 2001: the first week starts with 26 February.
    picker.SetDate(QDate(2001, 3, 1));
    QCalendarWidget *calendar = picker.Picker()->calendarWidget();
    calendar->resize(calendar->sizeHint());
    calendar->setSelectedDate(QDate(2001, 3, 1));
    const QImage image = calendar->grab().toImage();
    auto *days = calendar->findChild<QTableView *>("qt_calendar_calendarview");
    QVERIFY(days);
    const auto cellOf = [&](const QString &text, int row) {
        for (int column = 0; column < days->model()->columnCount(); ++column) {
            const QModelIndex index = days->model()->index(row, column);
            if (index.data().toString() == text)
                return QRect(days->viewport()->mapTo(calendar, days->visualRect(index).topLeft()),
                             days->visualRect(index).size())
                    .adjusted(1, 1, -1, -1);
        }
        return QRect();
    };
    const QRect february = cellOf(QStringLiteral("26"), 1);
    const QRect march = cellOf(QStringLiteral("7"), 2);
    QVERIFY(february.isValid() && march.isValid());
    const QColor background = image.pixelColor(march.topLeft());
    const QColor trailing = DayInk(image, february);
    const QColor own = DayInk(image, march);
    // Seen on the month's background, and lighter than the month's own days.
    QVERIFY2(trailing.lightness() < background.lightness() - 40,
             qPrintable(trailing.name() + " on " + background.name()));
    QVERIFY2(trailing.lightness() > own.lightness() + 40,
             qPrintable(trailing.name() + " beside " + own.name()));
}

void TestOsDateTimePicker::NamesAreRussianWhateverTheLocale()
{
    const TDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
    TOsDateTimePicker picker;
    picker.SetDate(QDate(2001, 3, 5));
    QCalendarWidget *calendar = picker.Picker()->calendarWidget();
    calendar->setCurrentPage(2001, 3);
    auto *month = calendar->findChild<QAbstractButton *>("qt_calendar_monthbutton");
    QVERIFY(month);
    QCOMPARE(month->text().toLower(), QStringLiteral("март"));
    auto *days = calendar->findChild<QTableView *>("qt_calendar_calendarview");
    QVERIFY(days);
    QStringList names;
    for (int column = 0; column < days->model()->columnCount(); ++column)
        names << days->model()->index(0, column).data().toString().toLower();
    QVERIFY2(names.contains(QStringLiteral("пн")) && names.contains(QStringLiteral("вс")),
             qPrintable(names.join(' ')));
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    picker.SetDateFormat(TOsDateTimePicker::dfLong);
    QVERIFY2(picker.Picker()->text().contains(QStringLiteral("марта")), qPrintable(picker.Picker()->text()));
    // The text the window reads stays the date in figures.
    QCOMPARE(picker.WMGetText(), QStringLiteral("05.03.2001"));
}

QTEST_MAIN(TestOsDateTimePicker)
#include "tst_osdatetimepicker.moc"
