#include "controls/Osflatmaskedit.h"

#include "platform/Tmaskedit.h"
#include "platform/Tregionalsettings.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestOsFlatMaskEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TRegionalSettings::Instance().SetDateSeparator(QChar('.')); }
    void BorderLiesOutsideTheInnerPanel_data();
    void BorderLiesOutsideTheInnerPanel();
    void TypingGoesThroughTheMask();
    void FrameStaysWhileTheMaskEditHasTheFocus();
    void ForwardedOperations();
};

void TestOsFlatMaskEdit::BorderLiesOutsideTheInnerPanel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("inner");
    QTest::addColumn<QRect>("edit");
    QTest::newRow("as made") << QSize(145, 17) << QRect(1, 1, 143, 15) << QRect(-2, -3, 147, 19);
    QTest::newRow("100 x 21") << QSize(100, 21) << QRect(1, 1, 98, 19) << QRect(-2, -3, 102, 23);
}

void TestOsFlatMaskEdit::BorderLiesOutsideTheInnerPanel()
{
    QFETCH(QSize, size);
    QFETCH(QRect, inner);
    QFETCH(QRect, edit);
    TOsFlatMaskEdit control;
    QSignalSpy resized(&control, &TOsFlatMaskEdit::OnResize);
    control.SetWidth(size.width());
    control.SetHeight(size.height());
    QCOMPARE(control.InnerPanel()->geometry(), inner);
    QCOMPARE(control.MaskEdit()->geometry(), edit);
    QCOMPARE(resized.count(), size == QSize(145, 17) ? 0 : 2);
}

void TestOsFlatMaskEdit::TypingGoesThroughTheMask()
{
    QWidget window;
    auto *control = new TOsFlatMaskEdit(&window);
    control->SetEditMask(QStringLiteral("00/00/0000;0;_"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy changed(control, &TOsFlatMaskEdit::OnChange);
    control->MaskEdit()->setFocus();
    control->MaskEdit()->home(false);
    QTest::keyClicks(control->MaskEdit(), QStringLiteral("05x032001"));
    QCOMPARE(control->GetEditText(), QStringLiteral("05.03.2001"));
    QCOMPARE(control->GetText(), QStringLiteral("05032001"));
    QVERIFY(changed.count() > 0);
    QCOMPARE(changed.last().at(0).value<QObject *>(), control);
    control->SetReadOnly(true);
    QTest::keyClick(control->MaskEdit(), Qt::Key_Home);
    QTest::keyClicks(control->MaskEdit(), QStringLiteral("11"));
    QCOMPARE(control->GetEditText(), QStringLiteral("05.03.2001"));
}

void TestOsFlatMaskEdit::FrameStaysWhileTheMaskEditHasTheFocus()
{
    QWidget window;
    window.resize(300, 120);
    auto *control = new TOsFlatMaskEdit(&window);
    control->move(20, 20);
    auto *outside = new QLineEdit(&window);
    outside->setGeometry(20, 80, 145, 20);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    QTest::mouseMove(&window, control->geometry().center());
    QTRY_COMPARE(quint32(control->GetColor()), quint32(clBtnShadow));
    control->MaskEdit()->setFocus();
    QTRY_VERIFY(control->Focused());
    QTest::mouseMove(&window, QPoint(250, 10));
    QTRY_VERIFY(!control->underMouse());
    QCOMPARE(quint32(control->GetColor()), quint32(clBtnShadow));
    outside->setFocus();
    QTRY_COMPARE(quint32(control->GetColor()), quint32(clWhite));
}

void TestOsFlatMaskEdit::ForwardedOperations()
{
    TOsFlatMaskEdit control;
    QVERIFY(control.GetAutoSelect());
    control.SetMaxLength(4);
    control.SetText(QStringLiteral("abcdef"));
    QCOMPARE(control.GetText(), QStringLiteral("abcd"));
    QCOMPARE(control.GetTextLen(), 4);
    control.SetSelStart(1);
    control.MaskEdit()->setSelection(1, 2);
    QCOMPARE(control.GetSelText(), QStringLiteral("bc"));
    control.ClearSelection();
    QCOMPARE(control.GetText(), QStringLiteral("ad"));
    control.SelectAll();
    QCOMPARE(control.GetSelLength(), 2);
    control.Clear();
    QCOMPARE(control.GetText(), QString());
    control.SetEditMask(QStringLiteral("000;1;_"));
    QCOMPARE(control.GetEditText(), QStringLiteral("___"));
}

QTEST_MAIN(TestOsFlatMaskEdit)
#include "tst_osflatmaskedit.moc"
