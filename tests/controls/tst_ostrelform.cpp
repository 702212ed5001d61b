// A form as Qt Designer stores one with every control of the library, compiled by uic: the classes, their
// headers and every property written in the form reach the controls.
#include "ui_tst_ostrelform.h"

#include <QTest>

class TestOstrelForm : public QObject
{
    Q_OBJECT

private slots:
    void PropertiesOfTheFormReachTheControls();
};

void TestOstrelForm::PropertiesOfTheFormReachTheControls()
{
    QWidget form;
    Ui::TOstrelForm ui;
    ui.setupUi(&form);

    QVERIFY(!ui.FlatPanel1->GetHotTrack());
    QCOMPARE(quint32(ui.FlatPanel1->GetColor()), quint32(clBtnShadow));

    QCOMPARE(ui.SpeedButton1->text(), QStringLiteral("Меню"));
    QCOMPARE(quint32(ui.SpeedButton1->GetHotTrackColor()), quint32(clRed));
    QCOMPARE(quint32(ui.SpeedButton1->GetFontColor()), quint32(clNavy));
    QCOMPARE(ui.SpeedButton1->GetGroupIndex(), 3);

    QCOMPARE(ui.FlatButton1->size(), QSize(90, 25));
    QCOMPARE(quint32(ui.FlatButton1->GetShapePenColor()), quint32(clRed));
    QCOMPARE(ui.FlatButton1->GetShapeBrushStyle(), Qt::SolidPattern);
    QCOMPARE(ui.FlatButton1->GetShapeIndent(), 0);
    QCOMPARE(ui.FlatButton1->Shape()->geometry(), QRect(0, 0, 90, 25));
    QCOMPARE(ui.FlatButton1->GetButtonCaption(), QStringLiteral("&Ok"));
    QVERIFY(!ui.FlatButton1->GetButtonEnabled());
    QVERIFY(ui.FlatButton1->isEnabled());
    QCOMPARE(ui.FlatButton1->GetLayout(), TSpeedButton::blGlyphTop);
    QCOMPARE(quint32(ui.FlatButton1->GetHotTrackColor()), quint32(clAutoHotTrack));

    QCOMPARE(ui.Caption1->GetButtonCaption(), QStringLiteral("Заголовок"));
    QCOMPARE(ui.Caption1->GetButtonWidth(), 80);
    QCOMPARE(ui.Caption1->GetLineHeight(), 2);
    QCOMPARE(ui.Caption1->Button()->geometry(), QRect(60, 0, 80, 16));
    QCOMPARE(ui.Caption1->Lines()[0]->geometry(), QRect(0, 6, 60, 2));

    QCOMPARE(ui.Label1->text(), QStringLiteral("Ссылка"));
    QCOMPARE(quint32(ui.Label1->GetHotTrackColor()), quint32(clBlue));
    QCOMPARE(ui.Label1->GetHotTrackCursor(), Qt::CrossCursor);
    QVERIFY(ui.Label1->GetTransparent());
}

QTEST_MAIN(TestOstrelForm)
#include "tst_ostrelform.moc"
