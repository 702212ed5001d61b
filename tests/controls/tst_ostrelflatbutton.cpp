#include "controls/Ostrelflatbutton.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

// A shown, active window with the flat button at (20, 30); the pointer leaves it outside when it goes away.
class TFlatButtonWindow
{
public:
    TFlatButtonWindow()
    {
        Window.resize(300, 150);
        Button = new TOstrelFlatButton(&Window);
        Button->move(20, 30);
        Button->SetButtonCaption(QStringLiteral("&Ok"));
        const auto track = [this](const char *name) {
            return [this, name = QString::fromLatin1(name)](QObject *sender) {
                Log << name + (sender == Button ? QString() : QStringLiteral(" (wrong sender)"));
            };
        };
        QObject::connect(Button, &TOstrelFlatButton::OnClick, track("OnClick"));
        QObject::connect(Button, &TOstrelFlatButton::OnDblClick, track("OnDblClick"));
        QObject::connect(Button, &TOstrelFlatButton::OnMouseEnter, track("OnMouseEnter"));
        QObject::connect(Button, &TOstrelFlatButton::OnMouseLeave, track("OnMouseLeave"));
        QObject::connect(Button, &TOstrelFlatButton::OnResize, track("OnResize"));
        QObject::connect(
            Button, &TOstrelFlatButton::OnMouseDown,
            [this](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                Log << QStringLiteral("OnMouseDown %1 %2 %3 %4 %5")
                           .arg(sender == Button)
                           .arg(int(button))
                           .arg(int(shift))
                           .arg(x)
                           .arg(y);
            });
        QObject::connect(
            Button, &TOstrelFlatButton::OnMouseUp,
            [this](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                Log << QStringLiteral("OnMouseUp %1 %2 %3 %4 %5")
                           .arg(sender == Button)
                           .arg(int(button))
                           .arg(int(shift))
                           .arg(x)
                           .arg(y);
            });
        QObject::connect(Button, &TOstrelFlatButton::OnMouseMove,
                         [this](QObject *sender, Qt::KeyboardModifiers, int x, int y) {
                             Moves << QStringLiteral("%1 %2 %3").arg(sender == Button).arg(x).arg(y);
                         });
        Window.show();
        Window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        MouseOut();
        QCoreApplication::processEvents();
        Log.clear();
        Moves.clear();
    }
    ~TFlatButtonWindow()
    {
        MouseOut();
        QCoreApplication::processEvents();
    }

    void MouseIn() { QTest::mouseMove(&Window, Button->geometry().center()); }
    void MouseOut() { QTest::mouseMove(&Window, QPoint(250, 130)); }

    QWidget Window;
    TOstrelFlatButton *Button = nullptr;
    QStringList Log;
    QStringList Moves;
};

class TestOstrelFlatButton : public QObject
{
    Q_OBJECT

private slots:
    void InitialValues();
    void ForwardsToTheInnerButton();
    void ShapeSitsAtTheIndent_data();
    void ShapeSitsAtTheIndent();
    void EverySizeAssignmentRaisesOnResize_data();
    void EverySizeAssignmentRaisesOnResize();
    void RelaysTheInnerButtonsEvents();
    void CaptionLightsUpUnderTheMouse();
    void DropdownMenuOpensBelow();
};

void TestOstrelFlatButton::InitialValues()
{
    TOstrelFlatButton button;
    QCOMPARE(button.size(), QSize(75, 22));
    QCOMPARE(button.GetBevelOuter(), TPanel::bvNone);
    QCOMPARE(button.GetShapeIndent(), 3);
    QCOMPARE(button.GetShapeBrush().Style, Qt::NoBrush);
    QCOMPARE(quint32(button.GetShapePen().Color), quint32(clBtnShadow));
    QCOMPARE(button.GetShapePen().Width, 1);
    QCOMPARE(button.GetDropdownMenu(), nullptr);
    QCOMPARE(button.GetButtonCaption(), QString());
    QVERIFY(button.GetHotTrack());
    QCOMPARE(quint32(button.GetHotTrackColor()), quint32(clAutoHotTrack));
    QVERIFY(!button.GetDown());
    QVERIFY(button.GetButtonEnabled());
    QCOMPARE(button.GetPanelCaption(), QString());
    QVERIFY(button.GetGlyph().isNull());
    QCOMPARE(button.GetNumGlyphs(), 1);
    QCOMPARE(button.GetGroupIndex(), 0);
    QCOMPARE(button.GetLayout(), TSpeedButton::blGlyphLeft);
    QCOMPARE(button.GetMargin(), -1);
    QCOMPARE(button.GetSpacing(), 4);
    QVERIFY(!button.GetAllowAllUp());
    QCOMPARE(quint32(button.GetFontColor()), quint32(clActiveCaption));
    // The inner button fills the panel; the shape lies beneath it.
    QCOMPARE(button.Button()->geometry(), QRect(0, 0, 75, 22));
    QVERIFY(button.children().indexOf(button.Shape()) < button.children().indexOf(button.Button()));
}

void TestOstrelFlatButton::ForwardsToTheInnerButton()
{
    TOstrelFlatButton button;
    button.SetButtonCaption(QStringLiteral("&Ok"));
    QCOMPARE(button.Button()->text(), QStringLiteral("&Ok"));
    button.SetButtonEnabled(false);
    QVERIFY(!button.Button()->isEnabled());
    QVERIFY(button.isEnabled());
    // Down sticks only on a button of a group.
    button.SetDown(true);
    QVERIFY(!button.GetDown());
    button.SetGroupIndex(2);
    button.SetDown(true);
    QVERIFY(button.Button()->GetDown());
    button.setProperty("HotTrackColor", uint(clBlue));
    QCOMPARE(quint32(button.Button()->GetHotTrackColor()), quint32(clBlue));
    button.setProperty("Spacing", 7);
    QCOMPARE(button.Button()->GetSpacing(), 7);
    button.setProperty("FontColor", uint(clNavy));
    QCOMPARE(quint32(button.Button()->GetFontColor()), quint32(clNavy));
}

// The rectangle ShapeIndent pixels inside the edge, drawn in the pen's colour and seen through the button.
void TestOstrelFlatButton::ShapeSitsAtTheIndent_data()
{
    QTest::addColumn<int>("indent");
    QTest::newRow("0: on the outer edge") << 0;
    QTest::newRow("3: as made") << 3;
    QTest::newRow("5") << 5;
}

void TestOstrelFlatButton::ShapeSitsAtTheIndent()
{
    QFETCH(int, indent);
    TFlatButtonWindow window;
    window.Button->SetShapePenColor(clRed);
    window.Button->SetShapeIndent(indent);
    QCOMPARE(window.Button->Shape()->geometry(), QRect(indent, indent, 75 - 2 * indent, 22 - 2 * indent));
    window.Button->SetWidth(90);
    QCOMPARE(window.Button->Shape()->geometry(), QRect(indent, indent, 90 - 2 * indent, 22 - 2 * indent));

    const QImage image = window.Button->grab().toImage();
    const QRgb red = qRgb(255, 0, 0);
    QCOMPARE(image.pixel(indent, indent), red);
    QCOMPARE(image.pixel(89 - indent, 21 - indent), red);
    QCOMPARE(image.pixel(45, indent), red);
    if (indent > 0)
        QVERIFY(image.pixel(indent - 1, indent - 1) != red);
    // A clear brush: the inside is the panel's face.
    QVERIFY(image.pixel(indent + 2, indent + 2) != red);
}

// Each width or height assignment raises OnResize once itself and twice through the resize it makes; the
// same size again changes nothing and raises it once.
void TestOstrelFlatButton::EverySizeAssignmentRaisesOnResize_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("raised");
    QTest::newRow("SetWidth") << "width" << 3;
    QTest::newRow("SetHeight") << "height" << 3;
    QTest::newRow("same width") << "same" << 1;
    QTest::newRow("resize()") << "resize" << 2;
}

void TestOstrelFlatButton::EverySizeAssignmentRaisesOnResize()
{
    QFETCH(QString, change);
    QFETCH(int, raised);
    TFlatButtonWindow window;
    if (change == "width")
        window.Button->SetWidth(100);
    else if (change == "height")
        window.Button->SetHeight(30);
    else if (change == "same")
        window.Button->SetWidth(75);
    else
        window.Button->resize(80, 25);
    QCOMPARE(window.Log.count("OnResize"), raised);
}

void TestOstrelFlatButton::RelaysTheInnerButtonsEvents()
{
    TFlatButtonWindow window;
    window.MouseIn();
    QTRY_COMPARE(window.Log, QStringList{"OnMouseEnter"});
    QTest::mouseMove(window.Button->Button(), QPoint(11, 12));
    QTRY_VERIFY(window.Moves.contains("1 11 12"));
    QTest::mouseClick(window.Button->Button(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 5));
    // Qt's test double click ends pressed, as a real one does before its last release.
    QTest::mouseDClick(window.Button->Button(), Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseRelease(window.Button->Button(), Qt::LeftButton, {}, QPoint(10, 5));
    window.MouseOut();
    QTRY_COMPARE(window.Log.last(), QStringLiteral("OnMouseLeave"));
    const QString down = QStringLiteral("OnMouseDown 1 %1 %2 10 5").arg(int(Qt::LeftButton));
    const QString up = QStringLiteral("OnMouseUp 1 %1 %2 10 5").arg(int(Qt::LeftButton));
    QCOMPARE(window.Log.mid(1, 3),
             (QStringList{down.arg(int(Qt::ShiftModifier)), up.arg(int(Qt::ShiftModifier)), "OnClick"}));
    QVERIFY(window.Log.contains("OnDblClick"));
}

void TestOstrelFlatButton::CaptionLightsUpUnderTheMouse()
{
    TFlatButtonWindow window;
    window.Button->SetFontColor(clNavy);
    window.MouseIn();
    QTRY_COMPARE(quint32(window.Button->GetFontColor()), 0x02A80000u);
    window.MouseOut();
    QTRY_COMPARE(quint32(window.Button->GetFontColor()), quint32(clNavy));
}

void TestOstrelFlatButton::DropdownMenuOpensBelow()
{
    TFlatButtonWindow window;
    QMenu menu;
    menu.addAction(QStringLiteral("Пункт"));
    window.Button->SetDropdownMenu(&menu);
    QPoint shownAt;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!menu.isVisible())
            return;
        poll.stop();
        shownAt = menu.pos();
        menu.close();
    });
    poll.start(10);
    QTimer::singleShot(10000, &menu, &QMenu::close);
    QTest::mouseClick(window.Button->Button(), Qt::LeftButton, {}, QPoint(5, 5));
    // The inner button's corner is the flat button's: (20, 30 + 22), one pixel lower.
    QCOMPARE(shownAt, window.Window.mapToGlobal(QPoint(20, 53)));
}

QTEST_MAIN(TestOstrelFlatButton)
#include "tst_ostrelflatbutton.moc"
