#include "controls/Osdatetimepicker.h"

#include "controls/Combobutton.h"
#include "platform/Tregionalsettings.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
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

QTEST_MAIN(TestOsDateTimePicker)
#include "tst_osdatetimepicker.moc"
