#include "controls/Combobutton.h"
#include "controls/Osflatcombobox.h"

#include "Xpointer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStandardPaths>
#include <QTest>

// The flat button and the platform combo box's own list, under real pointer clicks.
class TestOsFlatComboBoxX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ButtonFollowsTheList();
};

void TestOsFlatComboBoxX11::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QFAIL("xdotool is not installed (scripts/test installs it)");
}

void TestOsFlatComboBoxX11::ButtonFollowsTheList()
{
    QWidget other;
    other.setGeometry(700, 100, 200, 150);
    other.show();
    QWidget window;
    window.setGeometry(100, 100, 200, 40);
    auto *combo = new TOsFlatComboBox(&window);
    combo->move(10, 10);
    combo->SetItems({"Один", "Два", "Три"});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(ClickAt(Centre(combo->Button())));
    QTRY_VERIFY(combo->GetDroppedDown());
    QVERIFY(combo->Button()->IsPressed());
    // The button's press closes the list and is not replayed to open it again.
    QVERIFY(ClickAt(Centre(combo->Button())));
    QTRY_VERIFY(!combo->GetDroppedDown());
    QTest::qWait(300);
    QVERIFY(!combo->GetDroppedDown());
    QVERIFY(!combo->Button()->IsPressed());
    // Opened again, then closed by a click on another window: the button comes up.
    QVERIFY(ClickAt(Centre(combo->Button())));
    QTRY_VERIFY(combo->GetDroppedDown());
    QVERIFY(ClickAt(Centre(&other)));
    QTRY_VERIFY(!combo->GetDroppedDown());
    QVERIFY(!combo->Button()->IsPressed());
    QCOMPARE(combo->GetItemIndex(), -1);
}

QTEST_MAIN(TestOsFlatComboBoxX11)
#include "tst_osflatcombobox_x11.moc"
