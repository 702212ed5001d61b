#include "controls/Combobutton.h"
#include "controls/Osdatetimepicker.h"

#include "Xpointer.h"

#include <QDateTimeEdit>
#include <QStandardPaths>
#include <QTest>

// The flat button clicks the picker's hidden button; under a real X server the picker's calendar opens
// and a click elsewhere closes it, the flat button in step.
class TestOsDateTimePickerX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ButtonOpensThePickersCalendar();
};

void TestOsDateTimePickerX11::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QFAIL("xdotool is not installed (scripts/test installs it)");
}

void TestOsDateTimePickerX11::ButtonOpensThePickersCalendar()
{
    QWidget other;
    other.setGeometry(700, 100, 200, 150);
    other.show();
    QWidget window;
    window.setGeometry(100, 100, 200, 40);
    auto *picker = new TOsDateTimePicker(&window);
    picker->move(10, 10);
    picker->SetDate(QDate(2001, 3, 5));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(ClickAt(Centre(picker->Button())));
    QTRY_VERIFY(picker->GetDroppedDown());
    QVERIFY(picker->Button()->IsPressed());
    QVERIFY(ClickAt(Centre(&other)));
    QTRY_VERIFY(!picker->GetDroppedDown());
    QVERIFY(!picker->Button()->IsPressed());
    QCOMPARE(picker->GetDate(), QDate(2001, 3, 5));
    // Opened again and closed by the flat button itself.
    QVERIFY(ClickAt(Centre(picker->Button())));
    QTRY_VERIFY(picker->GetDroppedDown());
    QVERIFY(ClickAt(Centre(picker->Button())));
    QTRY_VERIFY(!picker->GetDroppedDown());
    QTest::qWait(300);
    QVERIFY(!picker->GetDroppedDown());
    QVERIFY(!picker->Button()->IsPressed());
}

QTEST_MAIN(TestOsDateTimePickerX11)
#include "tst_osdatetimepicker_x11.moc"
