#include "controls/Combobutton.h"
#include "controls/Ostrelflatcombobox.h"

#include "Xpointer.h"

#include <QListWidget>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

// A combo box in a window of its own, and another window beside it.
class TX11Windows
{
public:
    explicit TX11Windows(const QPoint &at)
    {
        Window.setWindowTitle(QStringLiteral("Список"));
        Window.resize(200, 40);
        Combo = new TOstrelFlatComboBox(&Window);
        Combo->move(10, 10);
        QStringList items;
        for (int i = 1; i <= 20; ++i)
            items << QStringLiteral("Строка %1").arg(i);
        Combo->SetItems(items);
        Window.move(at);
        Other.setWindowTitle(QStringLiteral("Другое окно"));
        Other.setGeometry(700, 100, 200, 150);
        Other.show();
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window))
            qFatal("the window did not become active");
        Combo->Edit()->setFocus();
        Form = Combo->GetComboForm();
    }
    ~TX11Windows() { Form->hide(); }

    bool ClickButton() { return ClickAt(Centre(Combo->Button())); }

    QWidget Other;
    QWidget Window;
    TOstrelFlatComboBox *Combo = nullptr;
    TComboForm *Form = nullptr;
};

class TestOstrelFlatComboBoxX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void OpensBelowTheControl();
    void OpensAboveAtTheBottomOfTheScreen();
    void ClosesWhenAnotherWindowIsClicked();
    void ButtonClickedWhileOpenClosesIt();
    void RowClickedIsTaken();
};

void TestOstrelFlatComboBoxX11::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QFAIL("xdotool is not installed (scripts/test installs it)");
}

void TestOstrelFlatComboBoxX11::OpensBelowTheControl()
{
    TX11Windows windows(QPoint(100, 100));
    QVERIFY(windows.ClickButton());
    QTRY_VERIFY(windows.Form->isVisible());
    QVERIFY(windows.Combo->Button()->IsPressed());
    const QPoint bottomLeft = windows.Combo->mapToGlobal(QPoint(0, windows.Combo->height()));
    QTRY_COMPARE(windows.Form->frameGeometry().topLeft(), bottomLeft + QPoint(0, 1));
    QCOMPARE(windows.Form->height(), 8 * windows.Combo->GetItemHeight() + 2);
}

void TestOstrelFlatComboBoxX11::OpensAboveAtTheBottomOfTheScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TX11Windows windows(QPoint(100, screen.bottom() - 60));
    QVERIFY(windows.ClickButton());
    QTRY_VERIFY(windows.Form->isVisible());
    const QPoint topLeft = windows.Combo->mapToGlobal(QPoint(0, 0));
    QTRY_COMPARE(windows.Form->frameGeometry().bottomLeft(), topLeft + QPoint(0, -2));
    QVERIFY(screen.contains(windows.Form->frameGeometry()));
}

void TestOstrelFlatComboBoxX11::ClosesWhenAnotherWindowIsClicked()
{
    TX11Windows windows(QPoint(100, 100));
    QVERIFY(windows.ClickButton());
    QTRY_VERIFY(windows.Form->isVisible());
    QVERIFY(ClickAt(Centre(&windows.Other)));
    QTRY_VERIFY(!windows.Form->isVisible());
    QVERIFY(!windows.Combo->Button()->IsPressed());
    QVERIFY(!windows.Combo->GetDroppedDown());
    // Back to the control: one click opens it again.
    QVERIFY(windows.ClickButton());
    QTRY_VERIFY(windows.Form->isVisible());
}

void TestOstrelFlatComboBoxX11::ButtonClickedWhileOpenClosesIt()
{
    TX11Windows windows(QPoint(100, 100));
    QVERIFY(windows.ClickButton());
    QTRY_VERIFY(windows.Form->isVisible());
    QVERIFY(windows.ClickButton());
    QTRY_VERIFY(!windows.Form->isVisible());
    // The click that closed it must not have opened it again.
    QTest::qWait(300);
    QVERIFY(!windows.Form->isVisible());
    QVERIFY(!windows.Combo->Button()->IsPressed());
    QVERIFY(windows.ClickButton());
    QTRY_VERIFY(windows.Form->isVisible());
}

void TestOstrelFlatComboBoxX11::RowClickedIsTaken()
{
    TX11Windows windows(QPoint(100, 100));
    QVERIFY(windows.ClickButton());
    QTRY_VERIFY(windows.Form->isVisible());
    QListWidget *list = windows.Combo->List();
    const QPoint row = list->viewport()->mapToGlobal(list->visualItemRect(list->item(2)).center());
    QVERIFY(ClickAt(row));
    QTRY_VERIFY(!windows.Form->isVisible());
    QCOMPARE(windows.Combo->GetText(), QStringLiteral("Строка 3"));
}

QTEST_MAIN(TestOstrelFlatComboBoxX11)
#include "tst_ostrelflatcombobox_x11.moc"
