#include "controls/Hottrackcolor.h"
#include "controls/Ostrellabel.h"

#include <QTest>

// A shown, active window with the label at (20, 30); the pointer leaves it outside when it goes away.
class TLabelWindow
{
public:
    TLabelWindow()
    {
        Window.resize(300, 120);
        Label = new TOstrelLabel(&Window);
        Label->setGeometry(20, 30, 120, 16);
        Label->setText(QStringLiteral("support@vexilo.example.org"));
        QObject::connect(Label, &TOstrelLabel::OnMouseEnter, [this](QObject *sender) {
            Log << (sender == Label ? QStringLiteral("OnMouseEnter") : QStringLiteral("wrong sender"));
        });
        QObject::connect(Label, &TOstrelLabel::OnMouseLeave, [this](QObject *sender) {
            Log << (sender == Label ? QStringLiteral("OnMouseLeave") : QStringLiteral("wrong sender"));
        });
        Window.show();
        Window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        MouseOut();
        QCoreApplication::processEvents();
        Log.clear();
    }
    ~TLabelWindow()
    {
        MouseOut();
        QCoreApplication::processEvents();
    }

    void MouseIn() { QTest::mouseMove(&Window, Label->geometry().center()); }
    void MouseOut() { QTest::mouseMove(&Window, QPoint(250, 100)); }

    QWidget Window;
    TOstrelLabel *Label = nullptr;
    QStringList Log;
};

class TestOstrelLabel : public QObject
{
    Q_OBJECT

private slots:
    void InitialValues();
    void HotTracking_data();
    void HotTracking();
    void ACursorOfItsOwnComesBack();
    void LeaveWithoutEnterKeepsTheColour();
    void ClickRaisesOnClick();
};

void TestOstrelLabel::InitialValues()
{
    TOstrelLabel label;
    QCOMPARE(quint32(label.GetHotTrackColor()), quint32(clAutoHotTrack));
    QVERIFY(label.GetHotTrack());
    QCOMPARE(label.GetHotTrackCursor(), Qt::PointingHandCursor);
    QVERIFY(!label.GetMouseEntered());
    QCOMPARE(quint32(label.GetFontColor()), quint32(clActiveCaption));
    QCOMPARE(label.size(), QSize(65, 13));
    label.setText(QStringLiteral("Ссылка"));
    QCOMPARE(label.size(), QSize(65, 13));
    QVERIFY(!label.testAttribute(Qt::WA_SetCursor));
}

// Colour and cursor while the mouse is over the label and after it has left.
void TestOstrelLabel::HotTracking_data()
{
    QTest::addColumn<bool>("hotTrack");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<quint32>("hotTrackColor");
    QTest::addColumn<quint32>("hot");
    QTest::addColumn<bool>("handCursor");

    QTest::newRow("automatic colour of navy")
        << true << true << quint32(clAutoHotTrack) << 0x02A80000u << true;
    QTest::newRow("blue, as the About box's links")
        << true << true << quint32(clBlue) << quint32(clBlue) << true;
    QTest::newRow("disabled") << true << false << quint32(clBlue) << quint32(clBlue) << true;
    QTest::newRow("hot tracking off") << false << true << quint32(clBlue) << quint32(clNavy) << false;
}

void TestOstrelLabel::HotTracking()
{
    QFETCH(bool, hotTrack);
    QFETCH(bool, enabled);
    QFETCH(quint32, hotTrackColor);
    QFETCH(quint32, hot);
    QFETCH(bool, handCursor);

    TLabelWindow window;
    window.Label->SetFontColor(clNavy);
    window.Label->SetHotTrack(hotTrack);
    window.Label->setEnabled(enabled);
    window.Label->SetHotTrackColor(hotTrackColor);
    window.MouseIn();
    QTRY_COMPARE(window.Log, QStringList{"OnMouseEnter"});
    QCOMPARE(quint32(window.Label->GetFontColor()), hot);
    QCOMPARE(window.Label->GetMouseEntered(), hotTrack);
    QCOMPARE(window.Label->testAttribute(Qt::WA_SetCursor), handCursor);
    if (handCursor)
        QCOMPARE(window.Label->cursor().shape(), Qt::PointingHandCursor);
    window.MouseOut();
    QTRY_COMPARE(window.Log, (QStringList{"OnMouseEnter", "OnMouseLeave"}));
    QCOMPARE(quint32(window.Label->GetFontColor()), quint32(clNavy));
    QVERIFY(!window.Label->GetMouseEntered());
    QVERIFY(!window.Label->testAttribute(Qt::WA_SetCursor));
}

void TestOstrelLabel::ACursorOfItsOwnComesBack()
{
    TLabelWindow window;
    window.Label->setCursor(Qt::IBeamCursor);
    window.Label->SetHotTrackCursor(Qt::CrossCursor);
    window.MouseIn();
    QTRY_COMPARE(window.Label->cursor().shape(), Qt::CrossCursor);
    window.MouseOut();
    QTRY_COMPARE(window.Log.size(), 2);
    QCOMPARE(window.Label->cursor().shape(), Qt::IBeamCursor);
}

// Hot tracking switched on while the mouse is over the label: nothing was recorded, so the leave that
// follows restores nothing.
void TestOstrelLabel::LeaveWithoutEnterKeepsTheColour()
{
    TLabelWindow window;
    window.Label->SetFontColor(clNavy);
    window.Label->SetHotTrack(false);
    window.MouseIn();
    QTRY_COMPARE(window.Log.size(), 1);
    window.Label->SetHotTrack(true);
    window.Label->SetFontColor(clGreen);
    window.MouseOut();
    QTRY_COMPARE(window.Log.size(), 2);
    QCOMPARE(quint32(window.Label->GetFontColor()), quint32(clGreen));
}

void TestOstrelLabel::ClickRaisesOnClick()
{
    TLabelWindow window;
    QList<QObject *> senders;
    QObject::connect(window.Label, &TLabel::OnClick, [&](QObject *sender) { senders << sender; });
    QTest::mouseClick(window.Label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(window.Label, Qt::RightButton, {}, QPoint(5, 5));
    // Pressed on the label, released away from it: no click.
    QTest::mousePress(window.Label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(window.Label, Qt::LeftButton, {}, QPoint(200, 5));
    QCOMPARE(senders, QList<QObject *>{window.Label});
}

QTEST_MAIN(TestOstrelLabel)
#include "tst_ostrellabel.moc"
