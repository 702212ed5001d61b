#include "controls/Comboformunit.h"

#include "platform/Tfontmap.h"

#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

class TestComboForm : public QObject
{
    Q_OBJECT

private slots:
    void AsDesigned();
    void PlacedBesideItsControl_data();
    void PlacedBesideItsControl();
    void KeysGoToTheTargetAndEscapeCloses();
    void OnlyOneDropDownIsOpen();
};

void TestComboForm::AsDesigned()
{
    TComboForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("ComboForm"));
    QVERIFY(form.windowFlags() & Qt::Popup);
    QCOMPARE(form.GetBorderWidth(), 1);
    QCOMPARE(quint32(form.GetColor()), quint32(clBtnShadow));
    QCOMPARE(QSize(form.ClientWidth(), form.ClientHeight()), QSize(300, 126));
    form.SetClientWidth(145);
    form.SetClientHeight(0);
    QCOMPARE(form.size(), QSize(147, 2));
    // A child docked to the client fills all but the grey frame.
    auto *content = new QWidget(&form);
    content->setProperty("Align", TPanel::alClient);
    form.SetClientHeight(50);
    form.AlignControls();
    QCOMPARE(content->geometry(), QRect(1, 1, 145, 50));
    // The design's 8-point face as drawn here, which the content takes.
    const QFont design = TFontMap::Map(QFont(QStringLiteral("MS Sans Serif"), 8));
    QCOMPARE(form.font().family(), design.family());
    QCOMPARE(form.font().pointSizeF(), 8.0);
    QCOMPARE(content->font(), form.font());
}

// The control's global rectangle relative to the screen's available area; where the form lands.
void TestComboForm::PlacedBesideItsControl_data()
{
    QTest::addColumn<QPoint>("fromBottomRight");
    QTest::addColumn<QString>("expected");
    QTest::newRow("room below") << QPoint(-400, -300) << "below";
    QTest::newRow("bottom edge: above") << QPoint(-400, -40) << "above";
    QTest::newRow("right edge: moved in") << QPoint(-100, -300) << "below, moved in";
}

void TestComboForm::PlacedBesideItsControl()
{
    QFETCH(QPoint, fromBottomRight);
    QFETCH(QString, expected);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    auto *control = new QLineEdit(&window);
    control->setGeometry(0, 0, 145, 17);
    window.resize(145, 17);
    const QRect area = window.screen()->availableGeometry();
    window.move(area.bottomRight() + QPoint(1, 1) + fromBottomRight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TComboForm form;
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    form.PlaceAt(control);
    const QPoint top = control->mapToGlobal(QPoint(0, 0));
    QRect where = form.geometry();
    if (expected == "below")
        QCOMPARE(where.topLeft(), top + QPoint(0, 17 + 1));
    else if (expected == "above")
        QCOMPARE(where.bottomLeft(), top + QPoint(0, -2));
    else {
        QCOMPARE(where.top(), top.y() + 18);
        QCOMPARE(where.right(), area.right());
    }
    QVERIFY(area.contains(where));
}

void TestComboForm::KeysGoToTheTargetAndEscapeCloses()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TComboForm form(&window);
    auto *target = new QLineEdit(&form);
    target->setFocusPolicy(Qt::NoFocus);
    target->setProperty("Align", TPanel::alClient);
    form.SetKeyTarget(target);
    QSignalSpy closed(&form, &TComboForm::OnClose);
    QList<int> keys;
    connect(&form, &TComboForm::OnKeyDown, [&](QObject *, int &key, Qt::KeyboardModifiers) { keys << key; });
    form.ShowDropDown();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(QApplication::activePopupWidget(), &form);
    QTest::keyClicks(&form, QStringLiteral("ok"));
    QCOMPARE(target->text(), QStringLiteral("ok"));
    QCOMPARE(keys, (QList<int>{Qt::Key_O, Qt::Key_K}));
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(closed.count(), 1);
}

void TestComboForm::OnlyOneDropDownIsOpen()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TComboForm first(&window), second(&window);
    QSignalSpy firstClosed(&first, &TComboForm::OnClose);
    first.ShowDropDown();
    QVERIFY(first.isVisible());
    second.ShowDropDown();
    QVERIFY(second.isVisible());
    QVERIFY(!first.isVisible());
    QCOMPARE(firstClosed.count(), 1);
    second.close();
}

QTEST_MAIN(TestComboForm)
#include "tst_comboformunit.moc"
