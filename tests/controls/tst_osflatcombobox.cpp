#include "controls/Osflatcombobox.h"

#include "controls/Combobutton.h"

#include "Popupclick.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

// A window with the combo box of three rows, its events logged.
class TFlatComboWindow
{
public:
    TFlatComboWindow()
    {
        Window.resize(300, 300);
        Combo = new TOsFlatComboBox(&Window);
        Combo->move(20, 20);
        Combo->SetItems({"Один", "Два", "Три"});
        QObject::connect(Combo, &TOsFlatComboBox::OnDropDown, [this] { Log << "dropdown"; });
        QObject::connect(Combo, &TOsFlatComboBox::OnCloseUp, [this] { Log << "closeup"; });
        QObject::connect(Combo, &TOsFlatComboBox::OnClick, [this] { Log << "click"; });
        QObject::connect(Combo, &TOsFlatComboBox::OnChange, [this](QObject *sender) {
            Log << "change " + (sender == Combo ? Combo->GetText() : QStringLiteral("?"));
        });
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window))
            qFatal("the window did not become active");
        Combo->ComboBox()->setFocus();
    }
    ~TFlatComboWindow() { Combo->SetDroppedDown(false); }

    static void Click(QWidget *widget) { ClickThroughPopup(widget); }
    bool Pressed() const { return Combo->Button()->IsPressed(); }

    // Before the window, which may still raise events as it goes.
    QStringList Log;
    QWidget Window;
    TOsFlatComboBox *Combo = nullptr;
};

class TestOsFlatComboBox : public QObject
{
    Q_OBJECT

private slots:
    void ArrowAndBorderAreClippedAway();
    void ButtonOpensTheListOnce();
    void ChoosingARowClosesTheList_data();
    void ChoosingARowClosesTheList();
    void ButtonComesUpWhenTheListClosesWithoutAChoice_data();
    void ButtonComesUpWhenTheListClosesWithoutAChoice();
    void ListOpenedByTheComboBoxSinksTheButton();
    void Properties();
    void OwnerDrawnRows();
    void TypedTextTakesTheCharCase();
    void SimpleStyleShowsTheListUnderTheEdit();
    void SimpleStyleChoosing_data();
    void SimpleStyleChoosing();
    void ClosedOwnerDrawnFieldIsDrawnOnTheCanvas_data();
    void ClosedOwnerDrawnFieldIsDrawnOnTheCanvas();
};

// What of the combo box lies inside the inner panel is its text field only: its border is above and left
// of the panel, its arrow right of it.
static void CheckClipped(const TOsFlatComboBox &combo)
{
    const QRect box = combo.ComboBox()->geometry();
    QCOMPARE(box.topLeft(), QPoint(-2, -3));
    QVERIFY(box.width() >= combo.width() + 3);
    QCOMPARE(box.height(), combo.height() + 5);
    QStyleOptionComboBox option;
    option.initFrom(combo.ComboBox());
    option.editable = combo.ComboBox()->isEditable();
    const QRect field = combo.ComboBox()->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo.ComboBox());
    QVERIFY(box.x() + field.right() >= combo.InnerPanel()->width() - 1);
}

void TestOsFlatComboBox::ArrowAndBorderAreClippedAway()
{
    TOsFlatComboBox combo;
    QCOMPARE(combo.GetDropDownCount(), 15);
    QCOMPARE(combo.Button()->geometry(), QRect(135, 1, 9, 15));
    QCOMPARE(combo.WhiteStrip()->geometry(), QRect(129, 1, 6, 15));
    QCOMPARE(combo.InnerPanel()->geometry(), QRect(1, 1, 128, 15));
    CheckClipped(combo);
    combo.SetWidth(200);
    combo.SetHeight(21);
    QCOMPARE(combo.InnerPanel()->geometry(), QRect(1, 1, 183, 19));
    CheckClipped(combo);
    combo.SetStyle(TOsFlatComboBox::csDropDownList);
    CheckClipped(combo);
}

void TestOsFlatComboBox::ButtonOpensTheListOnce()
{
    TFlatComboWindow window;
    window.Click(window.Combo->Button());
    QTRY_VERIFY(window.Combo->GetDroppedDown());
    QVERIFY(window.Pressed());
    QCOMPARE(window.Log, QStringList{"dropdown"});
    // Pressing the button again closes the list and leaves it closed.
    window.Log.clear();
    window.Click(window.Combo->Button());
    QTRY_VERIFY(!window.Combo->GetDroppedDown());
    QVERIFY(!window.Pressed());
    QCOMPARE(window.Log, QStringList{"closeup"});
    window.Click(window.Combo->Button());
    QTRY_VERIFY(window.Combo->GetDroppedDown());
}

void TestOsFlatComboBox::ChoosingARowClosesTheList_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("keyboard") << false;
    QTest::newRow("mouse") << true;
}

void TestOsFlatComboBox::ChoosingARowClosesTheList()
{
    QFETCH(bool, byMouse);
    TFlatComboWindow window;
    window.Combo->SetDroppedDown(true);
    QTRY_VERIFY(window.Pressed());
    QAbstractItemView *view = window.Combo->ComboBox()->view();
    window.Log.clear();
    if (byMouse) {
        const QRect row = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    } else {
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
    }
    QTRY_VERIFY(!window.Combo->GetDroppedDown());
    QVERIFY(!window.Pressed());
    QCOMPARE(window.Combo->GetItemIndex(), 1);
    QCOMPARE(window.Combo->GetText(), QStringLiteral("Два"));
    QVERIFY(window.Log.contains("click"));
    QVERIFY(window.Log.contains("change Два"));
    QCOMPARE(window.Log.count("closeup"), 1);
}

void TestOsFlatComboBox::ButtonComesUpWhenTheListClosesWithoutAChoice_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("a click elsewhere") << false;
}

void TestOsFlatComboBox::ButtonComesUpWhenTheListClosesWithoutAChoice()
{
    QFETCH(bool, escape);
    TFlatComboWindow window;
    window.Click(window.Combo->Button());
    QTRY_VERIFY(window.Combo->GetDroppedDown());
    if (escape)
        QTest::keyClick(window.Combo->ComboBox()->view(), Qt::Key_Escape);
    else
        window.Click(&window.Window);
    QTRY_VERIFY(!window.Combo->GetDroppedDown());
    QVERIFY(!window.Pressed());
    QCOMPARE(window.Combo->GetItemIndex(), -1);
    // The next click opens at once.
    window.Click(window.Combo->Button());
    QTRY_VERIFY(window.Combo->GetDroppedDown());
}

void TestOsFlatComboBox::ListOpenedByTheComboBoxSinksTheButton()
{
    TFlatComboWindow window;
    QTest::keyClick(window.Combo->ComboBox(), Qt::Key_F4);
    QTRY_VERIFY(window.Combo->GetDroppedDown());
    QVERIFY(window.Pressed());
    QCOMPARE(window.Log, QStringList{"dropdown"});
}

void TestOsFlatComboBox::Properties()
{
    TOsFlatComboBox combo;
    combo.SetItems({"в", "а", "б"});
    combo.SetSorted(true);
    QCOMPARE(combo.GetItems(), (QStringList{"а", "б", "в"}));
    combo.SetItemIndex(2);
    QCOMPARE(combo.GetText(), QStringLiteral("в"));
    combo.SetItemIndex(9);
    QCOMPARE(combo.GetItemIndex(), -1);
    combo.SetMaxLength(3);
    combo.SetText(QStringLiteral("abcdef"));
    QCOMPARE(combo.GetText(), QStringLiteral("abc"));
    combo.SelectAll();
    QCOMPARE(combo.GetSelText(), QStringLiteral("abc"));
    combo.SetSelStart(1);
    combo.SetSelLength(1);
    QCOMPARE(combo.GetSelText(), QStringLiteral("b"));
    combo.SetSelText(QStringLiteral("x"));
    QCOMPARE(combo.GetText(), QStringLiteral("axc"));
    combo.SetText(QStringLiteral("abc"));
    combo.SetCharCase(TOsFlatComboBox::ecUpperCase);
    QCOMPARE(combo.GetText(), QStringLiteral("ABC"));
    combo.SetStyle(TOsFlatComboBox::csDropDownList);
    combo.SetText(QStringLiteral("б"));
    QCOMPARE(combo.GetItemIndex(), 1);
    combo.Clear();
    QCOMPARE(combo.GetItems(), QStringList());
}

void TestOsFlatComboBox::OwnerDrawnRows()
{
    TFlatComboWindow window;
    QList<int> drawn;
    QObject::connect(window.Combo, &TOsFlatComboBox::OnMeasureItem,
                     [&](QObject *control, int index, int &height) {
                         if (control == window.Combo->ComboBox())
                             height = 30 + index;
                     });
    QObject::connect(window.Combo, &TOsFlatComboBox::OnDrawItem,
                     [&](QObject *control, QPainter *canvas, int index, const QRect &rect, QStyle::State) {
                         QVERIFY(control == window.Combo->ComboBox());
                         canvas->fillRect(rect, Qt::red);
                         drawn << index;
                     });
    window.Combo->SetStyle(TOsFlatComboBox::csOwnerDrawVariable);
    QVERIFY(!window.Combo->ComboBox()->isEditable());
    window.Combo->SetDroppedDown(true);
    QTRY_VERIFY(window.Combo->GetDroppedDown());
    QAbstractItemView *view = window.Combo->ComboBox()->view();
    QCOMPARE(view->visualRect(view->model()->index(2, 0)).height(), 32);
    view->viewport()->grab();
    QVERIFY(drawn.contains(2));
    window.Combo->SetStyle(TOsFlatComboBox::csOwnerDrawFixed);
    window.Combo->SetItemHeight(18);
    view->doItemsLayout();
    QCOMPARE(view->visualRect(view->model()->index(2, 0)).height(), 18);
}

void TestOsFlatComboBox::TypedTextTakesTheCharCase()
{
    TFlatComboWindow window;
    window.Combo->SetCharCase(TOsFlatComboBox::ecLowerCase);
    QTest::keyClicks(window.Combo->ComboBox()->lineEdit(), QStringLiteral("AbC"));
    QCOMPARE(window.Combo->GetText(), QStringLiteral("abc"));
    QCOMPARE(window.Log.count("change abc"), 1);
}

void TestOsFlatComboBox::SimpleStyleShowsTheListUnderTheEdit()
{
    TFlatComboWindow window;
    TOsFlatComboBox *combo = window.Combo;
    combo->SetStyle(TOsFlatComboBox::csSimple);
    combo->SetHeight(100);
    QVERIFY(combo->SimpleList()->isVisible());
    QVERIFY(!combo->Button()->isVisible());
    QVERIFY(!combo->WhiteStrip()->isVisible());
    // The inner panel takes the whole client area; the list lies under the edit's row down to its bottom.
    QCOMPARE(combo->InnerPanel()->geometry(), QRect(1, 1, combo->width() - 2, 98));
    const QRect list = combo->SimpleList()->geometry();
    const int editBottom = combo->ComboBox()->geometry().bottom() - 5;
    QVERIFY(list.top() > editBottom);
    QCOMPARE(list.bottom(), combo->InnerPanel()->height() - 1);
    QCOMPARE(list.width(), combo->InnerPanel()->width());
    QCOMPARE(combo->SimpleList()->model()->rowCount(), 3);

    // Nothing drops down.
    QTest::keyClick(combo->ComboBox()->lineEdit(), Qt::Key_F4);
    QTest::keyClick(combo->ComboBox()->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    combo->SetDroppedDown(true);
    QVERIFY(!combo->GetDroppedDown());
    QVERIFY(!combo->ComboBox()->view()->isVisible());

    // Back to a drop-down box: the list goes, the button and the strip come back.
    combo->SetStyle(TOsFlatComboBox::csDropDown);
    QVERIFY(!combo->SimpleList()->isVisible());
    QVERIFY(combo->Button()->isVisible());
    QVERIFY(combo->WhiteStrip()->isVisible());
    CheckClipped(*combo);
}

void TestOsFlatComboBox::SimpleStyleChoosing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("changed");
    QTest::newRow("a click on a row") << "click"
                                      << "Два" << 1 << true;
    QTest::newRow("Down in the edit") << "down"
                                      << "Два" << 1 << true;
    QTest::newRow("typing shows the row it begins") << "type"
                                                    << "тр" << 2 << true;
    QTest::newRow("typing what no row begins") << "type none"
                                               << "Ч" << -1 << true;
}

void TestOsFlatComboBox::SimpleStyleChoosing()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(bool, changed);
    TFlatComboWindow window;
    TOsFlatComboBox *combo = window.Combo;
    combo->SetStyle(TOsFlatComboBox::csSimple);
    combo->SetHeight(100);
    combo->SetItemIndex(0);
    QCOMPARE(combo->SimpleList()->currentIndex().row(), 0);
    window.Log.clear();
    QLineEdit *edit = combo->ComboBox()->lineEdit();
    if (action == QLatin1String("click")) {
        QListView *list = combo->SimpleList();
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    } else if (action == QLatin1String("down")) {
        QTest::keyClick(edit, Qt::Key_Down);
    } else {
        edit->selectAll();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(combo->GetText(), text);
    QCOMPARE(combo->SimpleList()->currentIndex().row(), row);
    QCOMPARE(window.Log.contains("change " + text), changed);
    QVERIFY(!combo->GetDroppedDown());
}

void TestOsFlatComboBox::ClosedOwnerDrawnFieldIsDrawnOnTheCanvas_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("focused");
    QTest::newRow("a row, focused") << 1 << true;
    QTest::newRow("a row, not focused") << 2 << false;
    QTest::newRow("no row") << -1 << true;
}

void TestOsFlatComboBox::ClosedOwnerDrawnFieldIsDrawnOnTheCanvas()
{
    QFETCH(int, index);
    QFETCH(bool, focused);
    TFlatComboWindow window;
    TOsFlatComboBox *combo = window.Combo;
    combo->SetStyle(TOsFlatComboBox::csOwnerDrawFixed);
    combo->SetItemIndex(index);
    if (!focused)
        combo->ComboBox()->clearFocus();
    QList<int> drawn;
    QStyle::State state;
    bool sameCanvas = true;
    QObject::connect(combo, &TOsFlatComboBox::OnDrawItem,
                     [&](QObject *, QPainter *canvas, int row, const QRect &rect, QStyle::State rowState) {
                         drawn << row;
                         state = rowState;
                         sameCanvas = sameCanvas && combo->GetCanvas() == canvas;
                         combo->GetCanvas()->fillRect(rect, Qt::red);
                     });
    QVERIFY(!combo->GetCanvas());
    const QImage image = combo->grab().toImage();
    QVERIFY(!combo->GetCanvas());
    QVERIFY(sameCanvas);
    // The middle of the visible field: left of the white strip, inside the frame.
    const QColor middle = image.pixelColor(combo->width() / 3, combo->height() / 2);
    if (index < 0) {
        QVERIFY(drawn.isEmpty());
        QVERIFY(middle != QColor(Qt::red));
        return;
    }
    QCOMPARE(drawn, QList<int>{index});
    QCOMPARE(middle, QColor(Qt::red));
    QCOMPARE(bool(state & QStyle::State_Selected), focused);
}

QTEST_MAIN(TestOsFlatComboBox)
#include "tst_osflatcombobox.moc"
