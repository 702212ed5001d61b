#include "controls/Oshotkey.h"

#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestOsHotKey : public QObject
{
    Q_OBJECT

private slots:
    void InitialValuesAndSize();
    void CapturesOneKey_data();
    void CapturesOneKey();
};

void TestOsHotKey::InitialValuesAndSize()
{
    TOsHotKey control;
    QCOMPARE(control.GetHotKey(), QKeySequence(Qt::ALT | Qt::Key_A));
    QCOMPARE(control.GetInvalidKeys(), TOsHotKey::THKInvalidKeys(TOsHotKey::hcNone | TOsHotKey::hcShift));
    QCOMPARE(control.GetModifiers(), TOsHotKey::THKModifiers(TOsHotKey::hkAlt));
    control.SetWidth(100);
    control.SetHeight(21);
    QCOMPARE(control.InnerPanel()->geometry(), QRect(1, 1, 98, 19));
    QCOMPARE(control.KeyEdit()->geometry(), QRect(-2, -3, 102, 24));
}

// Each row presses keys in turn; the hot key after the last one.
void TestOsHotKey::CapturesOneKey_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<bool>("defaultInvalid");
    QTest::addColumn<QKeySequence>("hotKey");
    QTest::newRow("bare key gets Alt") << QList<QKeyCombination>{Qt::Key_B} << true << QKeySequence("Alt+B");
    QTest::newRow("Shift+key gets Alt")
        << QList<QKeyCombination>{Qt::SHIFT | Qt::Key_B} << true << QKeySequence("Alt+B");
    QTest::newRow("Ctrl+key kept") << QList<QKeyCombination>{Qt::CTRL | Qt::Key_B} << true
                                   << QKeySequence("Ctrl+B");
    QTest::newRow("Ctrl+Alt+F5 kept")
        << QList<QKeyCombination>{Qt::CTRL | Qt::ALT | Qt::Key_F5} << true << QKeySequence("Ctrl+Alt+F5");
    QTest::newRow("the last key wins, not a sequence")
        << QList<QKeyCombination>{Qt::CTRL | Qt::Key_B, Qt::CTRL | Qt::Key_C} << true
        << QKeySequence("Ctrl+C");
    QTest::newRow("a modifier alone changes nothing")
        << QList<QKeyCombination>{Qt::SHIFT | Qt::Key_Shift} << true << QKeySequence("Alt+A");
    QTest::newRow("Backspace clears") << QList<QKeyCombination>{Qt::Key_Backspace} << true << QKeySequence();
    QTest::newRow("nothing invalid: bare key kept")
        << QList<QKeyCombination>{Qt::Key_B} << false << QKeySequence("B");
}

void TestOsHotKey::CapturesOneKey()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(bool, defaultInvalid);
    QFETCH(QKeySequence, hotKey);
    QWidget window;
    auto *control = new TOsHotKey(&window);
    if (!defaultInvalid)
        control->SetInvalidKeys({});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy changed(control->KeyEdit(), &QKeySequenceEdit::keySequenceChanged);
    control->KeyEdit()->setFocus();
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused && control->isAncestorOf(focused));
    for (QKeyCombination key : keys)
        QTest::keyClick(focused, key.key(), key.keyboardModifiers());
    QCOMPARE(control->GetHotKey(), hotKey);
    QCOMPARE(control->KeyEdit()->findChild<QLineEdit *>()->text(), hotKey.toString(QKeySequence::NativeText));
}

QTEST_MAIN(TestOsHotKey)
#include "tst_oshotkey.moc"
