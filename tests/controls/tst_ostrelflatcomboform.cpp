#include "controls/Ostrelflatcomboform.h"

#include "controls/Combobutton.h"
#include "controls/Comboformunit.h"
#include "controls/Ostrelflatcombobox.h"
#include "controls/Ostrelflatcombocalendar.h"

#include "Popupclick.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// A window with a drop-down control and an edit beside it; the control's form holds a line edit.
class TComboWindow
{
public:
    TComboWindow()
    {
        Window.resize(400, 300);
        Control = new TOstrelFlatComboForm(&Window);
        Control->move(20, 20);
        Outside = new QLineEdit(&Window);
        Outside->setGeometry(20, 200, 145, 20);
        Form = new TComboForm(&Window);
        Form->SetClientHeight(60);
        Control->SetComboForm(Form);
        for (auto signal : {&TOstrelFlatComboForm::OnButtonDown, &TOstrelFlatComboForm::OnButtonUp,
                            &TOstrelFlatComboForm::OnButtonClick, &TOstrelFlatComboForm::OnDropDown})
            QObject::connect(Control, signal, [this, signal](QObject *sender) {
                const char *name = signal == &TOstrelFlatComboForm::OnButtonDown    ? "down"
                                   : signal == &TOstrelFlatComboForm::OnButtonUp    ? "up"
                                   : signal == &TOstrelFlatComboForm::OnButtonClick ? "click"
                                                                                    : "dropdown";
                Log << QString::fromLatin1(name) + (sender == Control ? "" : " (wrong sender)");
            });
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window))
            qFatal("the window did not become active");
        Control->Edit()->setFocus();
    }
    ~TComboWindow() { Form->hide(); }

    static void Click(QWidget *widget) { ClickThroughPopup(widget); }
    void ClickButton() { Click(Control->Button()); }
    bool Open() const { return Form->isVisible(); }
    bool Pressed() const { return Control->Button()->IsPressed(); }

    // Before the window, which may still raise events as it goes.
    QStringList Log;
    QWidget Window;
    TOstrelFlatComboForm *Control = nullptr;
    QLineEdit *Outside = nullptr;
    TComboForm *Form = nullptr;
};

class TestOstrelFlatComboForm : public QObject
{
    Q_OBJECT

private slots:
    void InitialValues();
    void ButtonOpensBelowAndClosesAgain();
    void ClosedByOtherMeansOpensOnTheNextClick_data();
    void ClosedByOtherMeansOpensOnTheNextClick();
    void AutosizeFormWidth();
    void DroppedDownProperty();
    void WithoutAFormClicksAlternate();
    void NullFormKeepsTheOldOne();
    void DeletedWhileOpen_data();
    void DeletedWhileOpen();
};

void TestOstrelFlatComboForm::InitialValues()
{
    TOstrelFlatComboForm control;
    QCOMPARE(control.GetButtonWidth(), 9);
    QVERIFY(control.GetAutosizeFormWidth());
    QVERIFY(control.GetPictureCenter());
    QVERIFY(!control.GetPictureStretch());
    QVERIFY(control.GetPictureTransparent());
    QVERIFY(!control.GetPicture().isNull());
    QVERIFY(!control.GetDroppedDown());
    QCOMPARE(control.GetComboForm(), nullptr);
    // Button and edit share the inside of the 1-pixel frame.
    QCOMPARE(control.Button()->geometry(), QRect(135, 1, 9, 15));
    QCOMPARE(control.Edit()->geometry(), QRect(1, 1, 134, 15));
    control.SetButtonWidth(15);
    QCOMPARE(control.Edit()->geometry(), QRect(1, 1, 128, 15));
}

void TestOstrelFlatComboForm::ButtonOpensBelowAndClosesAgain()
{
    TComboWindow window;
    window.ClickButton();
    QVERIFY(window.Open());
    QVERIFY(window.Pressed());
    QVERIFY(window.Control->GetDroppedDown());
    QCOMPARE(window.Form->pos(), window.Control->mapToGlobal(QPoint(0, window.Control->height() + 1)));
    QCOMPARE(window.Form->ClientWidth(), window.Control->width());
    QCOMPARE(window.Log, (QStringList{"click", "down", "dropdown"}));
    // The press on the button closes the drop-down; its click does not open it again.
    window.Log.clear();
    window.ClickButton();
    QVERIFY(!window.Open());
    QVERIFY(!window.Pressed());
    QVERIFY(!window.Control->GetDroppedDown());
    QVERIFY(window.Log.contains("up"));
    QVERIFY(!window.Log.contains("down"));
    window.Log.clear();
    window.ClickButton();
    QVERIFY(window.Open());
    QCOMPARE(window.Log, (QStringList{"click", "down", "dropdown"}));
}

void TestOstrelFlatComboForm::ClosedByOtherMeansOpensOnTheNextClick_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click elsewhere") << "click";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("focus leaves the control") << "focus";
    QTest::newRow("the window moves") << "move";
}

void TestOstrelFlatComboForm::ClosedByOtherMeansOpensOnTheNextClick()
{
    QFETCH(QString, how);
    TComboWindow window;
    window.ClickButton();
    QVERIFY(window.Open());
    window.Log.clear();
    if (how == "click")
        TComboWindow::Click(window.Outside);
    else if (how == "escape")
        QTest::keyClick(window.Form, Qt::Key_Escape);
    else if (how == "focus")
        window.Outside->setFocus();
    else
        window.Window.move(window.Window.pos() + QPoint(30, 30));
    QTRY_VERIFY(!window.Open());
    QVERIFY(!window.Pressed());
    QVERIFY(!window.Control->GetDroppedDown());
    QCOMPARE(window.Log, QStringList{"up"});
    window.ClickButton();
    QVERIFY(window.Open());
    QVERIFY(window.Pressed());
}

void TestOstrelFlatComboForm::AutosizeFormWidth()
{
    TComboWindow window;
    window.Control->SetAutosizeFormWidth(false);
    window.Form->SetClientWidth(250);
    window.ClickButton();
    QCOMPARE(window.Form->ClientWidth(), 250);
}

void TestOstrelFlatComboForm::DroppedDownProperty()
{
    TComboWindow window;
    window.Control->SetDroppedDown(true);
    QVERIFY(window.Open());
    window.Control->SetDroppedDown(true);
    QCOMPARE(window.Log.count("down"), 1);
    window.Control->SetDroppedDown(false);
    QVERIFY(!window.Open());
    QCOMPARE(window.Log.count("up"), 1);
}

void TestOstrelFlatComboForm::WithoutAFormClicksAlternate()
{
    QWidget window;
    auto *control = new TOstrelFlatComboForm(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList log;
    QObject::connect(control, &TOstrelFlatComboForm::OnButtonDown, [&] { log << "down"; });
    QObject::connect(control, &TOstrelFlatComboForm::OnDropDown, [&] { log << "dropdown"; });
    QObject::connect(control, &TOstrelFlatComboForm::OnButtonUp, [&] { log << "up"; });
    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(control->Button(), Qt::LeftButton);
    QCOMPARE(log, (QStringList{"down", "dropdown", "up", "down", "dropdown"}));
    QVERIFY(control->Button()->IsPressed());
}

void TestOstrelFlatComboForm::NullFormKeepsTheOldOne()
{
    TOstrelFlatComboForm control;
    TComboForm form;
    control.SetComboForm(&form);
    control.SetComboForm(nullptr);
    QCOMPARE(control.GetComboForm(), &form);
}

void TestOstrelFlatComboForm::DeletedWhileOpen_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("host with a form of its user's") << 0;
    QTest::newRow("flat combo box") << 1;
    QTest::newRow("calendar field") << 2;
}

// A control deleted with its drop-down open and the focus in its edit: the edit goes first, and the focus
// leaving it must not close the drop-down through the half-deleted control.
void TestOstrelFlatComboForm::DeletedWhileOpen()
{
    QFETCH(int, kind);
    QWidget window;
    window.resize(400, 300);
    auto *outside = new QLineEdit(&window);
    outside->setGeometry(20, 200, 145, 20);
    TOstrelFlatComboForm *control =
        kind == 1   ? new TOstrelFlatComboBox(&window)
        : kind == 2 ? static_cast<TOstrelFlatComboForm *>(new TOstrelFlatComboCalendar(&window))
                    : new TOstrelFlatComboForm(&window);
    if (kind == 0) {
        auto *form = new TComboForm(&window);
        form->SetClientHeight(60);
        control->SetComboForm(form);
    }
    control->move(20, 20);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    control->Edit()->setFocus();
    QTRY_VERIFY(control->Edit()->hasFocus());
    control->ComboFormShow();
    const QPointer<TComboForm> form = control->GetComboForm();
    QVERIFY(form && form->isVisible());
    int raised = 0;
    QObject::connect(control, &TOstrelFlatComboForm::OnButtonUp, [&raised] { ++raised; });
    QObject::connect(control, &TOsFlatPanel::OnExit, [&raised] { ++raised; });

    delete control;
    QCOMPARE(raised, 0);
    QVERIFY(!form || !form->isVisible());
    outside->setFocus();
    QTRY_VERIFY(outside->hasFocus());
}

QTEST_MAIN(TestOstrelFlatComboForm)
#include "tst_ostrelflatcomboform.moc"
