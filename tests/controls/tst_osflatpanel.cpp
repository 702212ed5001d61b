#include "controls/Osflatpanel.h"

#include "controls/Combobutton.h"
#include "controls/Osdatetimepicker.h"
#include "controls/Osflatcombobox.h"
#include "controls/Osflatmaskedit.h"
#include "controls/Oshotkey.h"
#include "controls/Ostrelflatcombobox.h"
#include "controls/Ostrelflatcombocalendar.h"
#include "controls/Ostrelflatedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

// A flat panel that, as the controls built on it do, can answer for the focus of the control inside it.
class TTestPanel : public TOsFlatPanel
{
public:
    using TOsFlatPanel::TOsFlatPanel;
    bool Focused() const override
    {
        QWidget *focused = QApplication::focusWidget();
        return InnerAnswers ? focused && isAncestorOf(focused) : TOsFlatPanel::Focused();
    }
    bool InnerAnswers = false;
};

// A window with a flat panel framing a line edit, and a second edit outside it to take the focus away.
class TFlatPanelWindow
{
public:
    TFlatPanelWindow()
    {
        Window.resize(300, 120);
        Panel = new TTestPanel(&Window);
        Panel->setFocusPolicy(Qt::StrongFocus);
        Panel->move(20, 20);
        Inner = new QLineEdit(Panel);
        Inner->setFrame(false);
        Inner->setProperty("Align", TPanel::alClient);
        Outside = new QLineEdit(&Window);
        Outside->setGeometry(20, 80, 145, 20);
        Track(&TOsFlatPanel::OnMouseEnter, QStringLiteral("OnMouseEnter"));
        Track(&TOsFlatPanel::OnMouseLeave, QStringLiteral("OnMouseLeave"));
        Track(&TOsFlatPanel::OnEnter, QStringLiteral("OnEnter"));
        Track(&TOsFlatPanel::OnExit, QStringLiteral("OnExit"));
        Window.show();
        Window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Outside->setFocus();
        QTRY_VERIFY(Outside->hasFocus());
        Log.clear();
    }

    void Track(void (TOsFlatPanel::*signal)(QObject *), const QString &name)
    {
        QObject::connect(Panel, signal, [this, name](QObject *sender) {
            Log << name + (sender == Panel ? QString() : QStringLiteral(" (wrong sender)"));
        });
    }

    void MouseIn() { QTest::mouseMove(&Window, Panel->geometry().center()); }
    void MouseOut() { QTest::mouseMove(&Window, QPoint(250, 10)); }

    // The log outlives the window: closing it moves the focus and raises the panel's events.
    QStringList Log;
    QWidget Window;
    TTestPanel *Panel = nullptr;
    QLineEdit *Inner = nullptr;
    QLineEdit *Outside = nullptr;
};

class TestOsFlatPanel : public QObject
{
    Q_OBJECT

private slots:
    void InitialValues();
    void InnerControlLeavesAOnePixelFrame();
    void MouseAndFocus_data();
    void MouseAndFocus();
    void SwitchingHotTrackOnHidesTheFrame();
    void DeletingAFocusedPanelRaisesNothing();
    void AnotherWindowTakingTheFocusIsNoExit();
    void ClearedFocusIsAnExit();
    void HiddenFrameIsTheFieldsFace_data();
    void HiddenFrameIsTheFieldsFace();
};

void TestOsFlatPanel::InitialValues()
{
    TOsFlatPanel panel;
    QCOMPARE(panel.size(), QSize(145, 17));
    QCOMPARE(quint32(panel.GetColor()), quint32(clWhite));
    QCOMPARE(panel.GetBevelOuter(), TPanel::bvNone);
    QCOMPARE(panel.GetBorderWidth(), 1);
    QVERIFY(panel.GetHotTrack());
    panel.SetHotTrack(false);
    QCOMPARE(quint32(panel.GetColor()), quint32(clBtnShadow));
}

void TestOsFlatPanel::InnerControlLeavesAOnePixelFrame()
{
    TFlatPanelWindow window;
    QCOMPARE(window.Inner->geometry(), QRect(1, 1, 143, 15));
    window.Panel->resize(200, 30);
    QCOMPARE(window.Inner->geometry(), QRect(1, 1, 198, 28));
    // The ring around the edit is the panel's colour: grey once the mouse is over it.
    window.MouseIn();
    QTRY_COMPARE(quint32(window.Panel->GetColor()), quint32(clBtnShadow));
    const QImage image = window.Panel->grab().toImage();
    const QRgb shadow = clBtnShadow.ToQColor(window.Panel->palette()).rgb();
    QCOMPARE(image.pixel(0, 0), shadow);
    QCOMPARE(image.pixel(199, 29), shadow);
    QCOMPARE(image.pixel(100, 0), shadow);
    QVERIFY(image.pixel(100, 1) != shadow);
}

// Each step: "in"/"out" moves the mouse, "focus" gives the panel the focus, "inner" gives it to the panel's
// edit, "unfocus" to the edit outside; after each, the frame colour and the events raised so far. A panel
// whose inner control answers "focused" is what the edits built on the panel are.
void TestOsFlatPanel::MouseAndFocus_data()
{
    QTest::addColumn<bool>("hotTrack");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("innerAnswers");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<quint32>>("colours");
    QTest::addColumn<QStringList>("events");

    const quint32 white = clWhite, shadow = clBtnShadow;
    QTest::newRow("mouse in and out")
        << true << true << false << QStringList{"in", "out"} << QList<quint32>{shadow, white}
        << QStringList{"OnMouseEnter", "OnMouseLeave"};
    QTest::newRow("focus in and out") << true << true << false << QStringList{"focus", "unfocus"}
                                      << QList<quint32>{shadow, white} << QStringList{"OnEnter", "OnExit"};
    QTest::newRow("mouse leaves while focused: frame stays")
        << true << true << false << QStringList{"focus", "in", "out", "unfocus"}
        << QList<quint32>{shadow, shadow, shadow, white}
        << QStringList{"OnEnter", "OnMouseEnter", "OnMouseLeave", "OnExit"};
    QTest::newRow("inner control focused: the panel alone does not count it")
        << true << true << false << QStringList{"inner", "in", "out"} << QList<quint32>{shadow, shadow, white}
        << QStringList{"OnEnter", "OnMouseEnter", "OnMouseLeave"};
    QTest::newRow("inner control focused and counted: frame stays")
        << true << true << true << QStringList{"inner", "in", "out", "unfocus"}
        << QList<quint32>{shadow, shadow, shadow, white}
        << QStringList{"OnEnter", "OnMouseEnter", "OnMouseLeave", "OnExit"};
    QTest::newRow("focus leaves with the mouse inside: frame hides")
        << true << true << false << QStringList{"in", "focus", "unfocus", "out"}
        << QList<quint32>{shadow, shadow, white, white}
        << QStringList{"OnMouseEnter", "OnEnter", "OnExit", "OnMouseLeave"};
    QTest::newRow("hot tracking off: colour stays, events fire")
        << false << true << false << QStringList{"in", "focus", "out", "unfocus"}
        << QList<quint32>{shadow, shadow, shadow, shadow}
        << QStringList{"OnMouseEnter", "OnEnter", "OnMouseLeave", "OnExit"};
    QTest::newRow("disabled: the mouse still lights it")
        << true << false << false << QStringList{"in", "out"} << QList<quint32>{shadow, white}
        << QStringList{"OnMouseEnter", "OnMouseLeave"};
}

void TestOsFlatPanel::MouseAndFocus()
{
    QFETCH(bool, hotTrack);
    QFETCH(bool, enabled);
    QFETCH(bool, innerAnswers);
    QFETCH(QStringList, steps);
    QFETCH(QList<quint32>, colours);
    QFETCH(QStringList, events);

    TFlatPanelWindow window;
    window.Panel->SetHotTrack(hotTrack);
    window.Panel->setEnabled(enabled);
    window.Panel->InnerAnswers = innerAnswers;
    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        if (step == "in")
            window.MouseIn();
        else if (step == "out")
            window.MouseOut();
        else if (step == "focus")
            window.Panel->setFocus(Qt::TabFocusReason);
        else if (step == "inner")
            window.Inner->setFocus(Qt::TabFocusReason);
        else
            window.Outside->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(window.Log, events.mid(0, i + 1));
        QCOMPARE(quint32(window.Panel->GetColor()), colours[i]);
    }
}

void TestOsFlatPanel::SwitchingHotTrackOnHidesTheFrame()
{
    TFlatPanelWindow window;
    window.MouseIn();
    QTRY_COMPARE(quint32(window.Panel->GetColor()), quint32(clBtnShadow));
    window.Panel->SetHotTrack(true);
    QCOMPARE(quint32(window.Panel->GetColor()), quint32(clWhite));
}

// Deleting the panel moves the focus out of its edit while the panel is half torn down: it must not answer.
void TestOsFlatPanel::DeletingAFocusedPanelRaisesNothing()
{
    TFlatPanelWindow window;
    window.Inner->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(window.Log, QStringList{"OnEnter"});
    int exits = 0;
    QObject::connect(window.Panel, &TOsFlatPanel::OnExit, [&exits] { ++exits; });
    delete window.Panel;
    QCOMPARE(exits, 0);
    QCOMPARE(window.Log, QStringList{"OnEnter"});
}

// Another window of the application taking the focus, and the focus coming back, leave the panel entered:
// only the focus moving inside the panel's own window enters or leaves it. The mouse leaving meanwhile
// puts the frame out; the focus coming back lights it again.
void TestOsFlatPanel::AnotherWindowTakingTheFocusIsNoExit()
{
    TFlatPanelWindow window;
    window.Panel->InnerAnswers = true;
    // The other window may cover the mouse: only the focus events count here.
    const auto focusLog = [&window] {
        return window.Log.filter(QRegularExpression(QStringLiteral("^On(Enter|Exit)")));
    };
    window.Inner->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusLog(), QStringList{"OnEnter"});
    QWidget other;
    auto *edit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // The mouse passing over the panel while the other window is active.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(25, 25));
    QApplication::sendEvent(window.Panel, &enter);
    QCOMPARE(quint32(window.Panel->GetColor()), quint32(clBtnShadow));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window.Panel, &leave);
    QCOMPARE(quint32(window.Panel->GetColor()), quint32(clWhite));
    other.hide();
    window.Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.Window));
    QTRY_VERIFY(window.Inner->hasFocus());
    QCOMPARE(focusLog(), QStringList{"OnEnter"});
    QTRY_COMPARE(quint32(window.Panel->GetColor()), quint32(clBtnShadow));
    window.Outside->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusLog(), (QStringList{"OnEnter", "OnExit"}));
    QCOMPARE(quint32(window.Panel->GetColor()), quint32(clWhite));
}

// The active window's focus cleared from the control inside (as hiding or deleting it does) is an exit, and
// the focus set there again an enter.
void TestOsFlatPanel::ClearedFocusIsAnExit()
{
    TFlatPanelWindow window;
    window.Inner->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(window.Log, QStringList{"OnEnter"});
    window.Inner->clearFocus();
    QTRY_COMPARE(window.Log, (QStringList{"OnEnter", "OnExit"}));
    window.Inner->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(window.Log, (QStringList{"OnEnter", "OnExit", "OnEnter"}));
}

// Every control built on the flat panel, each with its field empty or holding only a short text.
static TOsFlatPanel *MakeFlatControl(const QString &name, QWidget *parent)
{
    if (name == "flat panel") {
        auto *panel = new TOsFlatPanel(parent);
        auto *edit = new QLineEdit(panel);
        edit->setFrame(false);
        edit->setProperty("Align", TPanel::alClient);
        return panel;
    }
    if (name == "flat edit")
        return new TOstrelFlatEdit(parent);
    if (name == "masked edit")
        return new TOsFlatMaskEdit(parent);
    if (name == "hot key")
        return new TOsHotKey(parent);
    if (name == "combo panel")
        return new TOsFlatComboPanel(parent);
    if (name == "own combo box")
        return new TOstrelFlatComboBox(parent);
    if (name == "platform combo box")
        return new TOsFlatComboBox(parent);
    if (name == "calendar field")
        return new TOstrelFlatComboCalendar(parent);
    if (name == "date-time picker")
        return new TOsDateTimePicker(parent);
    return nullptr;
}

void TestOsFlatPanel::HiddenFrameIsTheFieldsFace_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("enabled");
    for (const char *control :
         {"flat panel", "flat edit", "masked edit", "hot key", "combo panel", "own combo box",
          "platform combo box", "calendar field", "date-time picker"}) {
        QTest::addRow("%s", control) << QString::fromLatin1(control) << true;
        QTest::addRow("%s, disabled", control) << QString::fromLatin1(control) << false;
    }
}

// With the mouse and the focus away, the frame vanishes into the field: the ring, the field's edge inside
// it and, in the platform combo box, the strip before the button are all of one colour, white or, disabled,
// the palette's disabled face of a field.
void TestOsFlatPanel::HiddenFrameIsTheFieldsFace()
{
    QFETCH(QString, control);
    QFETCH(bool, enabled);
    QWidget window;
    window.resize(200, 80);
    TOsFlatPanel *panel = MakeFlatControl(control, &window);
    QVERIFY(panel);
    panel->move(20, 20);
    panel->setEnabled(enabled);
    auto *outside = new QLineEdit(&window);
    outside->setGeometry(20, 50, 145, 20);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    QTest::mouseMove(&window, QPoint(190, 5));
    QTRY_COMPARE(quint32(panel->GetColor()), quint32(clWhite));
    const QColor face =
        enabled ? QColor(Qt::white) : window.palette().color(QPalette::Disabled, QPalette::Base);
    QVERIFY2(enabled || face != QColor(Qt::white),
             "the palette's disabled field is white: nothing to tell apart");
    const QImage image = panel->grab().toImage();
    // Up to the drop-down button, where there is one; the ring goes on past it.
    const auto *button = panel->findChild<TComboButton *>();
    const int fieldEnd = button ? button->x() : image.width() - 1;
    QList<QPoint> points;
    for (int x = 0; x < image.width(); ++x)
        points << QPoint(x, 0) << QPoint(x, image.height() - 1);
    for (int y = 1; y < image.height() - 1; ++y)
        points << QPoint(0, y) << QPoint(image.width() - 1, y);
    for (int x = 1; x < fieldEnd; ++x)
        points << QPoint(x, 1);
    for (const QPoint &point : points) {
        const QColor colour = image.pixelColor(point);
        QVERIFY2(colour == face, qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                                .arg(point.x())
                                                .arg(point.y())
                                                .arg(colour.name(), face.name())));
    }
}

QTEST_MAIN(TestOsFlatPanel)
#include "tst_osflatpanel.moc"
