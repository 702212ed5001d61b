#include "controls/Hottrackcolor.h"
#include "controls/Ostrelsimplespeedbutton.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

// A shown, active window with the button at (30, 40) and room around it for the mouse to go.
class TButtonWindow
{
public:
    TButtonWindow()
    {
        Window.resize(300, 150);
        Button = new TOstrelSimpleSpeedButton(&Window);
        Button->setGeometry(30, 40, 75, 22);
        Button->setText(QStringLiteral("Кнопка"));
        for (auto [signal, name] : {std::pair{&TOstrelSimpleSpeedButton::OnMouseEnter, "OnMouseEnter"},
                                    std::pair{&TOstrelSimpleSpeedButton::OnMouseLeave, "OnMouseLeave"},
                                    std::pair{&TOstrelSimpleSpeedButton::OnClick, "OnClick"}})
            QObject::connect(Button, signal, [this, name = QString::fromLatin1(name)](QObject *sender) {
                Log << name + (sender == Button ? QString() : QStringLiteral(" (wrong sender)"));
            });
        Window.show();
        Window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        // The pointer may still stand where an earlier window had its button: one pass over the button
        // and out again leaves it outside, whatever came before.
        MouseIn();
        QTRY_VERIFY(Button->MouseInControl());
        MouseOut();
        QTRY_VERIFY(!Button->MouseInControl());
        Log.clear();
    }

    // A window that goes away with the pointer over its button leaves Qt's idea of what is under the
    // pointer behind it: the next window would get no enter.
    ~TButtonWindow()
    {
        MouseOut();
        QCoreApplication::processEvents();
    }

    void MouseIn() { QTest::mouseMove(&Window, Button->geometry().center()); }
    void MouseOut() { QTest::mouseMove(&Window, QPoint(250, 120)); }
    quint32 Colour() const { return Button->GetFontColor(); }

    QWidget Window;
    TOstrelSimpleSpeedButton *Button = nullptr;
    QStringList Log;
};

class TestOstrelSimpleSpeedButton : public QObject
{
    Q_OBJECT

private slots:
    void InitialValues();
    void HotTracking_data();
    void HotTracking();
    void ColourChangedUnderTheMouseStays();
    void EnabledChangedUnderTheMouseKeepsTheHotColour();
    void DropdownMenuOpensBelowTheButton_data();
    void DropdownMenuOpensBelowTheButton();
    void ClickWithoutMenuOnlyRaisesOnClick();
};

void TestOstrelSimpleSpeedButton::InitialValues()
{
    TOstrelSimpleSpeedButton button;
    QVERIFY(button.GetHotTrack());
    QCOMPARE(quint32(button.GetHotTrackColor()), quint32(clAutoHotTrack));
    QCOMPARE(quint32(button.GetFontColor()), quint32(clActiveCaption));
    QVERIFY(button.GetEnabled());
    QVERIFY(button.GetFlat());
    QVERIFY(button.GetTransparent());
    QCOMPARE(button.GetDropdownMenu(), nullptr);
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    // As Designer sees them.
    QCOMPARE(button.property("HotTrackColor").toUInt(), 2147483646u);
    QCOMPARE(button.property("FontColor").toUInt(), quint32(clActiveCaption));
}

// The caption colour while the mouse is over the button and after it has left, and the events raised.
void TestOstrelSimpleSpeedButton::HotTracking_data()
{
    QTest::addColumn<bool>("hotTrack");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<quint32>("fontColor");
    QTest::addColumn<quint32>("hotTrackColor");
    QTest::addColumn<quint32>("hot");

    const quint32 navy = clNavy;
    QTest::newRow("automatic colour of navy")
        << true << true << navy << quint32(clAutoHotTrack) << 0x02A80000u;
    QTest::newRow("explicit colour used as it is")
        << true << true << navy << quint32(clBlue) << quint32(clBlue);
    QTest::newRow("automatic colour of a system colour")
        << true << true << quint32(clActiveCaption) << quint32(clAutoHotTrack)
        << quint32(MakeHotTrackColor(clActiveCaption, 4));
    QTest::newRow("disabled: still lights up")
        << true << false << navy << quint32(clAutoHotTrack) << 0x02A80000u;
    QTest::newRow("hot tracking off: colour stays") << false << true << navy << quint32(clBlue) << navy;
    QTest::newRow("hot tracking off and disabled") << false << false << navy << quint32(clBlue) << navy;
}

void TestOstrelSimpleSpeedButton::HotTracking()
{
    QFETCH(bool, hotTrack);
    QFETCH(bool, enabled);
    QFETCH(quint32, fontColor);
    QFETCH(quint32, hotTrackColor);
    QFETCH(quint32, hot);

    TButtonWindow window;
    window.Button->SetHotTrack(hotTrack);
    window.Button->SetEnabled(enabled);
    window.Button->SetFontColor(fontColor);
    window.Button->SetHotTrackColor(hotTrackColor);
    for (int round = 0; round < 2; ++round) {
        window.MouseIn();
        QTRY_COMPARE(window.Log.size(), 2 * round + 1);
        QCOMPARE(window.Colour(), hot);
        QVERIFY(window.Button->MouseInControl());
        window.MouseOut();
        QTRY_COMPARE(window.Log.size(), 2 * round + 2);
        QCOMPARE(window.Colour(), fontColor);
        QVERIFY(!window.Button->MouseInControl());
    }
    QCOMPARE(window.Log, (QStringList{"OnMouseEnter", "OnMouseLeave", "OnMouseEnter", "OnMouseLeave"}));
}

void TestOstrelSimpleSpeedButton::ColourChangedUnderTheMouseStays()
{
    TButtonWindow window;
    window.Button->SetFontColor(clNavy);
    window.MouseIn();
    QTRY_COMPARE(window.Colour(), 0x02A80000u);
    window.Button->SetFontColor(clGreen);
    window.MouseOut();
    QTRY_COMPARE(window.Log.size(), 2);
    QCOMPARE(window.Colour(), quint32(clGreen));
    // And the next time the new colour is the one that lights up.
    window.MouseIn();
    QTRY_COMPARE(window.Colour(), quint32(MakeHotTrackColor(clGreen, 4)));
}

void TestOstrelSimpleSpeedButton::EnabledChangedUnderTheMouseKeepsTheHotColour()
{
    TButtonWindow window;
    window.Button->SetFontColor(clNavy);
    window.MouseIn();
    QTRY_COMPARE(window.Colour(), 0x02A80000u);
    window.Button->SetEnabled(false);
    window.MouseOut();
    QTRY_COMPARE(window.Log.size(), 2);
    QCOMPARE(window.Colour(), 0x02A80000u);
    QVERIFY(!window.Button->GetEnabled());
}

// The menu pops up one pixel below the button's bottom-left corner, after OnClick; a group button is down
// while the menu is open and up again after it.
void TestOstrelSimpleSpeedButton::DropdownMenuOpensBelowTheButton_data()
{
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<bool>("downWhileOpen");
    QTest::newRow("plain button") << 0 << false;
    QTest::newRow("group button with AllowAllUp") << 1 << true;
}

void TestOstrelSimpleSpeedButton::DropdownMenuOpensBelowTheButton()
{
    QFETCH(int, groupIndex);
    QFETCH(bool, downWhileOpen);

    TButtonWindow window;
    window.Button->SetGroupIndex(groupIndex);
    window.Button->SetAllowAllUp(true);
    QMenu menu;
    menu.addAction(QStringLiteral("Пункт"));
    window.Button->SetDropdownMenu(&menu);

    QPoint shownAt;
    bool downThen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!menu.isVisible())
            return;
        poll.stop();
        shownAt = menu.pos();
        downThen = window.Button->GetDown();
        window.Log << QStringLiteral("menu");
        menu.close();
    });
    poll.start(10);
    // A hang guard: the menu is closed whatever happens.
    QTimer::singleShot(10000, &menu, &QMenu::close);
    QTest::mouseClick(window.Button, Qt::LeftButton, {}, QPoint(5, 5));

    QCOMPARE(window.Log.filter(QRegularExpression("OnClick|menu")), (QStringList{"OnClick", "menu"}));
    QCOMPARE(shownAt, window.Window.mapToGlobal(QPoint(30, 40 + 22 + 1)));
    QCOMPARE(downThen, downWhileOpen);
    QVERIFY(!window.Button->GetDown());
}

void TestOstrelSimpleSpeedButton::ClickWithoutMenuOnlyRaisesOnClick()
{
    TButtonWindow window;
    window.Button->SetGroupIndex(1);
    window.Button->SetAllowAllUp(true);
    QTest::mouseClick(window.Button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(window.Log.filter("OnClick"), QStringList{"OnClick"});
    // Without a menu the group button stays down until clicked again.
    QVERIFY(window.Button->GetDown());
    QTest::mouseClick(window.Button, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!window.Button->GetDown());
}

QTEST_MAIN(TestOstrelSimpleSpeedButton)
#include "tst_ostrelsimplespeedbutton.moc"
