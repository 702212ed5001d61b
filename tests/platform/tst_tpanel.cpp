#include "platform/Tpanel.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

class TestTPanel : public QObject
{
    Q_OBJECT

private slots:
    void DockedChildren();
    void Bevels_data();
    void Bevels();
    void SystemColoursFollowThePalette_data();
    void SystemColoursFollowThePalette();
};

// Top ones in the order of their tops, then bottom, left and right, and the client one gets the rest, all
// inside the bevel and the border.
void TestTPanel::DockedChildren()
{
    TPanel panel;
    panel.resize(200, 100);
    panel.SetBorderWidth(2); // with the raised bevel: 3 pixels all round
    // As a form loads: every child in its place first, then their docking.
    QList<std::pair<QWidget *, TPanel::TAlign>> docking;
    const auto child = [&](TPanel::TAlign align, QRect geometry) {
        auto *widget = new QLabel(&panel);
        widget->setGeometry(geometry);
        docking.append({widget, align});
        return widget;
    };
    QWidget *lowerTop = child(TPanel::alTop, QRect(0, 50, 10, 15));
    QWidget *upperTop = child(TPanel::alTop, QRect(0, 10, 10, 10));
    QWidget *bottom = child(TPanel::alBottom, QRect(0, 0, 10, 20));
    QWidget *left = child(TPanel::alLeft, QRect(0, 0, 30, 10));
    QWidget *right = child(TPanel::alRight, QRect(0, 0, 40, 10));
    QWidget *client = child(TPanel::alClient, QRect(0, 0, 1, 1));
    QWidget *free = child(TPanel::alNone, QRect(5, 6, 7, 8));
    for (const auto &[widget, align] : docking)
        widget->setProperty("Align", align);
    panel.AlignControls();

    QCOMPARE(upperTop->geometry(), QRect(3, 3, 194, 10));
    QCOMPARE(lowerTop->geometry(), QRect(3, 13, 194, 15));
    QCOMPARE(bottom->geometry(), QRect(3, 77, 194, 20));
    QCOMPARE(left->geometry(), QRect(3, 28, 30, 49));
    QCOMPARE(right->geometry(), QRect(157, 28, 40, 49));
    QCOMPARE(client->geometry(), QRect(33, 28, 124, 49));
    QCOMPARE(free->geometry(), QRect(5, 6, 7, 8));

    // A resize docks them again.
    panel.show();
    panel.resize(300, 100);
    QCOMPARE(client->geometry(), QRect(33, 28, 224, 49));
    QCOMPARE(right->geometry(), QRect(257, 28, 40, 49));
}

void TestTPanel::Bevels_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("border");
    QTest::addColumn<quint32>("corner");      // top-left pixel
    QTest::addColumn<quint32>("farCorner");   // bottom-right pixel
    QTest::addColumn<quint32>("innerCorner"); // the pixel just inside bevel and border
    QTest::addColumn<QRect>("client");

    QTest::newRow("raised") << int(TPanel::bvRaised) << int(TPanel::bvNone) << 0 << quint32(clBtnHighlight)
                            << quint32(clBtnShadow) << quint32(clNavy) << QRect(1, 1, 38, 18);
    QTest::newRow("lowered") << int(TPanel::bvLowered) << int(TPanel::bvNone) << 0 << quint32(clBtnShadow)
                             << quint32(clBtnHighlight) << quint32(clNavy) << QRect(1, 1, 38, 18);
    QTest::newRow("none, border 1") << int(TPanel::bvNone) << int(TPanel::bvNone) << 1 << quint32(clNavy)
                                    << quint32(clNavy) << quint32(clNavy) << QRect(1, 1, 38, 18);
    QTest::newRow("raised outer, lowered inner, border 2")
        << int(TPanel::bvRaised) << int(TPanel::bvLowered) << 2 << quint32(clBtnHighlight)
        << quint32(clBtnShadow) << quint32(clBtnShadow) << QRect(4, 4, 32, 12);
}

void TestTPanel::Bevels()
{
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(int, border);
    QFETCH(quint32, corner);
    QFETCH(quint32, farCorner);
    QFETCH(quint32, innerCorner);
    QFETCH(QRect, client);

    TPanel panel;
    panel.resize(40, 20);
    panel.SetColor(clNavy);
    panel.SetBevelOuter(TPanel::TBevelCut(outer));
    panel.SetBevelInner(TPanel::TBevelCut(inner));
    panel.SetBorderWidth(border);
    QCOMPARE(panel.ClientRect(), client);
    const QImage image = panel.grab().toImage();
    const auto rgb = [&](quint32 color) { return TColor(color).ToQColor(panel.palette()).rgb(); };
    QCOMPARE(image.pixel(0, 0), rgb(corner));
    QCOMPARE(image.pixel(39, 19), rgb(farCorner));
    const int inset = (outer != TPanel::bvNone) + border;
    QCOMPARE(image.pixel(inset, inset), rgb(innerCorner));
    QCOMPARE(image.pixel(20, 10), rgb(clNavy));
}

void TestTPanel::SystemColoursFollowThePalette_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<int>("role");

    QTest::newRow("button face") << quint32(clBtnFace) << int(QPalette::Button);
    QTest::newRow("button shadow") << quint32(clBtnShadow) << int(QPalette::Dark);
    QTest::newRow("button highlight") << quint32(clBtnHighlight) << int(QPalette::Light);
    QTest::newRow("window") << quint32(clWindow) << int(QPalette::Base);
    QTest::newRow("window text") << quint32(clWindowText) << int(QPalette::Text);
    QTest::newRow("active caption") << quint32(clActiveCaption) << int(QPalette::Highlight);
    QTest::newRow("button text") << quint32(clBtnText) << int(QPalette::ButtonText);
}

void TestTPanel::SystemColoursFollowThePalette()
{
    QFETCH(quint32, color);
    QFETCH(int, role);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Active, QPalette::ColorRole(role), QColor(1, 2, 3));
    QCOMPARE(TColor(color).ToQColor(palette), QColor(1, 2, 3));
    QVERIFY(TColor(color).IsSystem());
    // A plain colour ignores the palette and keeps its number both ways.
    QCOMPARE(TColor(0x00332211u).ToQColor(palette), QColor(0x11, 0x22, 0x33));
    QCOMPARE(quint32(TColor::FromQColor(QColor(0x11, 0x22, 0x33))), 0x00332211u);
}

QTEST_MAIN(TestTPanel)
#include "tst_tpanel.moc"
