#include "controls/Osflatcombopanel.h"

#include "controls/Combobutton.h"
#include "controls/Comboformunit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestOsFlatComboPanel : public QObject
{
    Q_OBJECT

private slots:
    void ButtonSitsInsideTheFrame();
    void WithoutAFormClicksAlternate();
    void AttachedFormOpensBelowAndClosesOnAClickElsewhere();
};

void TestOsFlatComboPanel::ButtonSitsInsideTheFrame()
{
    TOsFlatComboPanel control;
    QCOMPARE(control.GetButtonWidth(), 9);
    QCOMPARE(control.Button()->geometry(), QRect(135, 1, 9, 15));
    QSignalSpy resized(&control, &TOsFlatComboPanel::OnResize);
    control.SetWidth(100);
    QCOMPARE(control.Button()->geometry(), QRect(90, 1, 9, 15));
    QCOMPARE(resized.count(), 1);
}

void TestOsFlatComboPanel::WithoutAFormClicksAlternate()
{
    QWidget window;
    auto *control = new TOsFlatComboPanel(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList log;
    QObject::connect(control, &TOsFlatComboPanel::OnButtonDown, [&] { log << "down"; });
    QObject::connect(control, &TOsFlatComboPanel::OnDropDown, [&] { log << "dropdown"; });
    QObject::connect(control, &TOsFlatComboPanel::OnButtonUp, [&] { log << "up"; });
    QTest::mouseClick(control->Button(), Qt::LeftButton);
    QVERIFY(control->Button()->IsPressed());
    QVERIFY(control->IsDroppedDown());
    QTest::mouseClick(control->Button(), Qt::LeftButton);
    QVERIFY(!control->Button()->IsPressed());
    QCOMPARE(log, (QStringList{"down", "dropdown", "up"}));
}

void TestOsFlatComboPanel::AttachedFormOpensBelowAndClosesOnAClickElsewhere()
{
    QWidget window;
    window.resize(300, 200);
    auto *control = new TOsFlatComboPanel(&window);
    control->move(10, 10);
    auto *outside = new QLineEdit(&window);
    outside->move(10, 170);
    TComboForm form(&window);
    control->SetComboForm(&form);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(control->Button(), Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(form.pos(), control->mapToGlobal(QPoint(0, 18)));
    QCOMPARE(form.ClientWidth(), control->width());
    // While a drop-down is open the press goes to it, wherever it is.
    QTest::mouseClick(&form, Qt::LeftButton, {}, form.mapFromGlobal(outside->mapToGlobal(QPoint(5, 5))));
    QVERIFY(!form.isVisible());
    QVERIFY(!control->Button()->IsPressed());
    QTest::mouseClick(control->Button(), Qt::LeftButton);
    QVERIFY(form.isVisible());
    form.hide();
}

QTEST_MAIN(TestOsFlatComboPanel)
#include "tst_osflatcombopanel.moc"
