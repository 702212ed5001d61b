#include "controls/Ostrelflatcombobox.h"

#include "controls/Comboformunit.h"

#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

QStringList Items(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("Строка %1").arg(i);
    return items;
}

} // namespace

// A window with a combo box of some rows, the focus in its edit.
class TComboBoxWindow
{
public:
    explicit TComboBoxWindow(int count)
    {
        Window.resize(400, 400);
        Combo = new TOstrelFlatComboBox(&Window);
        Combo->move(20, 20);
        Combo->SetItems(Items(count));
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window))
            qFatal("the window did not become active");
        Combo->Edit()->setFocus();
        Form = Combo->GetComboForm();
        QObject::connect(Combo, &TOstrelFlatComboBox::OnChange,
                         [this](QObject *sender) { Changes << (sender == Combo ? Combo->GetText() : "?"); });
    }
    ~TComboBoxWindow() { Form->hide(); }

    void Open()
    {
        Combo->ComboFormShow();
        if (!QTest::qWaitForWindowExposed(Form))
            qFatal("the drop-down did not show");
    }
    int ScrollPosition() const { return Combo->ScrollBox()->verticalScrollBar()->value(); }
    QPoint RowCentre(int row) const
    {
        return Combo->List()->visualRect(Combo->List()->model()->index(row, 0)).center();
    }

    // Before the window, which may still raise events as it goes.
    QStringList Changes;
    QWidget Window;
    TOstrelFlatComboBox *Combo = nullptr;
    TComboForm *Form = nullptr;
};

class TestOstrelFlatComboBox : public QObject
{
    Q_OBJECT

private slots:
    void InitialValues();
    void DropDownShowsAtMostDropDownCountRows_data();
    void DropDownShowsAtMostDropDownCountRows();
    void KeysInTheEdit_data();
    void KeysInTheEdit();
    void DownInTheOpenListScrollsAtTheLastVisibleRow();
    void UpAndHomeInTheOpenListScrollBack();
    void EnterSpaceAndEscapeInTheOpenList_data();
    void EnterSpaceAndEscapeInTheOpenList();
    void TypingInTheOpenListFindsARow();
    void MouseHotTracksAndTakesARow_data();
    void MouseHotTracksAndTakesARow();
    void FirstMoveAfterKeyboardScrollingIsFollowed_data();
    void FirstMoveAfterKeyboardScrollingIsFollowed();
    void TypingInTheEditIsAChange();
    void WheelScrollsTheOpenListAndStepsTheClosedBox();
    void OwnerDrawnRows_data();
    void OwnerDrawnRows();
};

void TestOstrelFlatComboBox::InitialValues()
{
    TOstrelFlatComboBox combo;
    QCOMPARE(combo.GetDropDownCount(), 8);
    QVERIFY(combo.GetComboBoxHotTrack());
    QVERIFY(!combo.GetSorted());
    QCOMPARE(combo.GetItemIndex(), -1);
    QCOMPARE(combo.TopItem(), 0);
    QVERIFY(combo.GetItemHeight() > 0);
    combo.SetItems({"b", "c", "a"});
    combo.SetSorted(true);
    QCOMPARE(combo.GetItems(), (QStringList{"a", "b", "c"}));
    combo.SetItemIndex(1);
    QCOMPARE(combo.GetText(), QStringLiteral("b"));
    combo.SetItemIndex(7);
    QCOMPARE(combo.GetItemIndex(), -1);
    QCOMPARE(combo.GetText(), QStringLiteral("b"));
}

void TestOstrelFlatComboBox::DropDownShowsAtMostDropDownCountRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::newRow("20 rows") << 20 << 8;
    QTest::newRow("3 rows") << 3 << 3;
    QTest::newRow("empty: the frame only") << 0 << 0;
}

void TestOstrelFlatComboBox::DropDownShowsAtMostDropDownCountRows()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    TComboBoxWindow window(count);
    window.Combo->SetItemHeight(16);
    window.Open();
    QCOMPARE(window.Form->ClientHeight(), rows * 16);
    QCOMPARE(window.Form->height(), rows * 16 + 2);
    QCOMPARE(window.Form->ClientWidth(), window.Combo->width());
    QCOMPARE(window.Combo->List()->height(), count * 16);
    QCOMPARE(window.Combo->ScrollBox()->verticalScrollBar()->maximum(), (count - rows) * 16);
}

void TestOstrelFlatComboBox::KeysInTheEdit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("opens");
    const int none = Qt::NoModifier, alt = Qt::AltModifier;
    QTest::newRow("Home, nothing selected") << 5 << -1 << int(Qt::Key_Home) << none << 0 << false;
    QTest::newRow("Page Up") << 5 << 3 << int(Qt::Key_PageUp) << none << 0 << false;
    QTest::newRow("End") << 5 << 1 << int(Qt::Key_End) << none << 4 << false;
    QTest::newRow("Alt+Page Down") << 5 << 1 << int(Qt::Key_PageDown) << alt << 4 << false;
    QTest::newRow("Up") << 5 << 2 << int(Qt::Key_Up) << none << 1 << false;
    QTest::newRow("Up on the first row") << 5 << 0 << int(Qt::Key_Up) << none << 0 << false;
    QTest::newRow("Down") << 5 << 2 << int(Qt::Key_Down) << none << 3 << false;
    QTest::newRow("Down, nothing selected") << 5 << -1 << int(Qt::Key_Down) << none << 0 << false;
    QTest::newRow("Down on the last row") << 5 << 4 << int(Qt::Key_Down) << none << 4 << false;
    QTest::newRow("Home in an empty list") << 0 << -1 << int(Qt::Key_Home) << none << -1 << false;
    QTest::newRow("Alt+Down opens") << 5 << 2 << int(Qt::Key_Down) << alt << 2 << true;
    QTest::newRow("Alt+Up opens") << 5 << 2 << int(Qt::Key_Up) << alt << 2 << true;
}

void TestOstrelFlatComboBox::KeysInTheEdit()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, index);
    QFETCH(bool, opens);
    TComboBoxWindow window(count);
    window.Combo->SetItemIndex(start);
    window.Changes.clear();
    QList<int> keys;
    QObject::connect(window.Combo, &TOstrelFlatEdit::OnKeyDown,
                     [&](QObject *sender, int &code, Qt::KeyboardModifiers) {
                         if (code != Qt::Key_Alt)
                             keys << (sender == window.Combo ? code : -1);
                     });
    QTest::keyClick(window.Combo->Edit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.Combo->GetItemIndex(), index);
    QCOMPARE(window.Form->isVisible(), opens);
    QCOMPARE(window.Combo->GetDroppedDown(), opens);
    QCOMPARE(keys, QList<int>{key});
    if (index >= 0 && index != start) {
        QCOMPARE(window.Combo->GetText(), Items(count).at(index));
        QCOMPARE(window.Changes, QStringList{Items(count).at(index)});
    } else {
        QCOMPARE(window.Changes, QStringList());
    }
}

void TestOstrelFlatComboBox::DownInTheOpenListScrollsAtTheLastVisibleRow()
{
    TComboBoxWindow window(20);
    const int height = window.Combo->GetItemHeight();
    window.Combo->SetItemIndex(0);
    window.Open();
    for (int row = 1; row < 20; ++row) {
        QTest::keyClick(window.Form, Qt::Key_Down);
        QCOMPARE(window.Combo->GetItemIndex(), row);
        // Rows 0 to 7 are visible without scrolling; from there one row a key.
        QCOMPARE(window.ScrollPosition(), qMax(0, row - 7) * height);
    }
    QTest::keyClick(window.Form, Qt::Key_Down);
    QCOMPARE(window.Combo->GetItemIndex(), 19);
    QCOMPARE(window.ScrollPosition(), 12 * height);
    QVERIFY(window.Form->isVisible());
}

void TestOstrelFlatComboBox::UpAndHomeInTheOpenListScrollBack()
{
    TComboBoxWindow window(20);
    const int height = window.Combo->GetItemHeight();
    window.Open();
    QTest::keyClick(window.Form, Qt::Key_End);
    QCOMPARE(window.Combo->GetItemIndex(), 19);
    QCOMPARE(window.ScrollPosition(), 12 * height);
    QCOMPARE(window.Combo->TopItem(), 12);
    // Up scrolls only once the selection would leave the top of the window.
    for (int row = 18; row >= 12; --row) {
        QTest::keyClick(window.Form, Qt::Key_Up);
        QCOMPARE(window.Combo->GetItemIndex(), row);
        QCOMPARE(window.ScrollPosition(), 12 * height);
    }
    QTest::keyClick(window.Form, Qt::Key_Up);
    QCOMPARE(window.Combo->GetItemIndex(), 11);
    QCOMPARE(window.ScrollPosition(), 11 * height);
    QTest::keyClick(window.Form, Qt::Key_Home);
    QCOMPARE(window.Combo->GetItemIndex(), 0);
    QCOMPARE(window.ScrollPosition(), 0);
    QCOMPARE(window.Combo->TopItem(), 0);
}

void TestOstrelFlatComboBox::EnterSpaceAndEscapeInTheOpenList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("takes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
}

void TestOstrelFlatComboBox::EnterSpaceAndEscapeInTheOpenList()
{
    QFETCH(int, key);
    QFETCH(bool, takes);
    TComboBoxWindow window(5);
    QSignalSpy listKeys(window.Combo, &TOstrelFlatComboBox::OnComboBoxKeyDown);
    window.Open();
    QTest::keyClick(window.Form, Qt::Key_Down);
    QTest::keyClick(window.Form, Qt::Key_Down);
    QCOMPARE(window.Combo->GetItemIndex(), 1);
    QCOMPARE(window.Changes, QStringList());
    QTest::keyClick(window.Form, Qt::Key(key));
    QVERIFY(!window.Form->isVisible());
    QVERIFY(!window.Combo->GetDroppedDown());
    QCOMPARE(window.Combo->GetText(), takes ? Items(5).at(1) : QString());
    QCOMPARE(window.Changes, takes ? QStringList{Items(5).at(1)} : QStringList());
    QCOMPARE(listKeys.count(), 2);
}

void TestOstrelFlatComboBox::TypingInTheOpenListFindsARow()
{
    TComboBoxWindow window(0);
    window.Combo->SetItems({"Москва", "Тверь", "Тула"});
    window.Open();
    QKeyEvent typed(QEvent::KeyPress, 0x0422, Qt::NoModifier, QStringLiteral("т"));
    QApplication::sendEvent(window.Form, &typed);
    QCOMPARE(window.Combo->GetItemIndex(), 1);
    QTest::keyClick(window.Form, Qt::Key_Return);
    QCOMPARE(window.Combo->GetText(), QStringLiteral("Тверь"));
}

void TestOstrelFlatComboBox::MouseHotTracksAndTakesARow_data()
{
    QTest::addColumn<bool>("hotTrack");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("takes");
    QTest::newRow("left button") << true << int(Qt::LeftButton) << true;
    QTest::newRow("right button") << true << int(Qt::RightButton) << false;
    QTest::newRow("left, no hot tracking") << false << int(Qt::LeftButton) << true;
}

void TestOstrelFlatComboBox::MouseHotTracksAndTakesARow()
{
    QFETCH(bool, hotTrack);
    QFETCH(int, button);
    QFETCH(bool, takes);
    TComboBoxWindow window(5);
    window.Combo->SetComboBoxHotTrack(hotTrack);
    window.Open();
    QWidget *rows = window.Combo->List()->viewport();
    QTest::mouseMove(rows, window.RowCentre(3));
    QTRY_COMPARE(window.Combo->GetItemIndex(), hotTrack ? 3 : -1);
    QTest::mouseMove(rows, window.RowCentre(2));
    QTRY_COMPARE(window.Combo->GetItemIndex(), hotTrack ? 2 : -1);
    QTest::mouseClick(rows, Qt::MouseButton(button), {}, window.RowCentre(2));
    QCOMPARE(window.Form->isVisible(), !takes);
    QCOMPARE(window.Combo->GetText(), takes ? Items(5).at(2) : QString());
    QCOMPARE(window.Changes, takes ? QStringList{Items(5).at(2)} : QStringList());
}

// A mouse move as the windowing system delivers it to the list's rows.
static void MoveTo(QWidget *rows, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(rows->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
}

void TestOstrelFlatComboBox::FirstMoveAfterKeyboardScrollingIsFollowed_data()
{
    QTest::addColumn<bool>("pointerStill");
    QTest::newRow("the hand moves the pointer") << false;
    QTest::newRow("the list slid under a still pointer") << true;
}

void TestOstrelFlatComboBox::FirstMoveAfterKeyboardScrollingIsFollowed()
{
    QFETCH(bool, pointerStill);
    TComboBoxWindow window(20);
    window.Combo->SetItemIndex(0);
    window.Open();
    QWidget *rows = window.Combo->List()->viewport();
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(window.Form, Qt::Key_Down);
    QCOMPARE(window.Combo->GetItemIndex(), 9);
    QVERIFY(window.ScrollPosition() > 0);
    const int top = window.Combo->TopItem();
    if (pointerStill) {
        MoveTo(rows, rows->mapFromGlobal(QCursor::pos()));
        QCOMPARE(window.Combo->GetItemIndex(), 9);
    }
    // The first move of the hand takes the row under the pointer.
    MoveTo(rows, window.RowCentre(top + 2));
    QCOMPARE(window.Combo->GetItemIndex(), top + 2);
    MoveTo(rows, window.RowCentre(top + 3));
    QCOMPARE(window.Combo->GetItemIndex(), top + 3);
    QVERIFY(window.Form->isVisible());
}

void TestOstrelFlatComboBox::TypingInTheEditIsAChange()
{
    TComboBoxWindow window(3);
    QTest::keyClicks(window.Combo->Edit(), QStringLiteral("xy"));
    QCOMPARE(window.Changes, (QStringList{"x", "xy"}));
}

static void Wheel(QWidget *widget, int notches)
{
    const QPointF at = QPointF(widget->rect().center());
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

void TestOstrelFlatComboBox::WheelScrollsTheOpenListAndStepsTheClosedBox()
{
    TComboBoxWindow window(20);
    const int height = window.Combo->GetItemHeight();
    Wheel(window.Combo->Edit(), -1);
    QCOMPARE(window.Combo->GetItemIndex(), 0);
    Wheel(window.Combo->Edit(), -2);
    QCOMPARE(window.Combo->GetItemIndex(), 2);
    Wheel(window.Combo->Edit(), 5);
    QCOMPARE(window.Combo->GetItemIndex(), 0);
    QCOMPARE(window.Combo->GetText(), Items(20).at(0));
    window.Open();
    Wheel(window.Combo->List()->viewport(), -2);
    QCOMPARE(window.ScrollPosition(), 6 * height);
    QCOMPARE(window.Combo->TopItem(), 6);
    Wheel(window.Combo->List()->viewport(), -9);
    QCOMPARE(window.ScrollPosition(), 12 * height);
    Wheel(window.Combo->List()->viewport(), 1);
    QCOMPARE(window.ScrollPosition(), 9 * height);
    QCOMPARE(window.Combo->GetItemIndex(), 0);
}

void TestOstrelFlatComboBox::OwnerDrawnRows_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<int>>("heights");
    QTest::newRow("standard") << int(TOstrelFlatComboBox::lbStandard) << QList<int>{16, 16, 16};
    QTest::newRow("fixed") << int(TOstrelFlatComboBox::lbOwnerDrawFixed) << QList<int>{16, 16, 16};
    QTest::newRow("variable") << int(TOstrelFlatComboBox::lbOwnerDrawVariable) << QList<int>{20, 21, 22};
}

void TestOstrelFlatComboBox::OwnerDrawnRows()
{
    QFETCH(int, style);
    QFETCH(QList<int>, heights);
    TComboBoxWindow window(3);
    QList<int> drawn;
    QObject::connect(window.Combo, &TOstrelFlatComboBox::OnMeasureItem,
                     [&](QObject *control, int index, int &height) {
                         if (control == window.Combo->List())
                             height = 20 + index;
                     });
    QObject::connect(window.Combo, &TOstrelFlatComboBox::OnDrawItem,
                     [&](QObject *control, QPainter *canvas, int index, const QRect &rect, QStyle::State) {
                         QVERIFY(control == window.Combo->List());
                         canvas->fillRect(rect, Qt::red);
                         drawn << index;
                     });
    window.Combo->SetItemHeight(16);
    window.Combo->SetStyle(TOstrelFlatComboBox::TListBoxStyle(style));
    window.Open();
    QListWidget *list = window.Combo->List();
    int top = 0;
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(list->visualItemRect(list->item(row)),
                 QRect(0, top, list->viewport()->width(), heights[row]));
        top += heights[row];
    }
    QCOMPARE(list->height(), top);
    QCOMPARE(window.Form->ClientHeight(), style == TOstrelFlatComboBox::lbOwnerDrawVariable ? top : 48);
    const QImage image = list->viewport()->grab().toImage();
    const bool red = image.pixelColor(5, heights[0] + 2) == QColor(Qt::red);
    QCOMPARE(red, style != TOstrelFlatComboBox::lbStandard);
    QCOMPARE(drawn.contains(1), style != TOstrelFlatComboBox::lbStandard);
}

QTEST_MAIN(TestOstrelFlatComboBox)
#include "tst_ostrelflatcombobox.moc"
