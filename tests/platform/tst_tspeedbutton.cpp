#include "platform/Tspeedbutton.h"

#include <QPainter>
#include <QTest>

class TestTSpeedButton : public QObject
{
    Q_OBJECT

private slots:
    void Groups_data();
    void Groups();
    void FlatEdgeShowsUnderTheMouseOnly();
    void GlyphOfTheState_data();
    void GlyphOfTheState();
};

// Three buttons of one parent clicked in turn: "a", "b", "c" click that button; the result is which are
// down after each click.
void TestTSpeedButton::Groups_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<bool>("allowAllUp");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QStringList>("down");

    QTest::newRow("no group: never down") << QList<int>{0, 0, 0} << true << "ab" << QStringList{"", ""};
    QTest::newRow("one group: one down at a time")
        << QList<int>{1, 1, 1} << false << "abb" << QStringList{"a", "b", "b"};
    QTest::newRow("AllowAllUp: the down one comes up")
        << QList<int>{1, 1, 1} << true << "aab" << QStringList{"a", "", "b"};
    QTest::newRow("two groups keep apart")
        << QList<int>{1, 1, 2} << false << "acb" << QStringList{"a", "ac", "bc"};
}

void TestTSpeedButton::Groups()
{
    QFETCH(QList<int>, groups);
    QFETCH(bool, allowAllUp);
    QFETCH(QString, clicks);
    QFETCH(QStringList, down);

    QWidget parent;
    QList<TSpeedButton *> buttons;
    for (int i = 0; i < groups.size(); ++i) {
        auto *button = new TSpeedButton(&parent);
        button->setGeometry(i * 30, 0, 25, 22);
        button->SetGroupIndex(groups[i]);
        button->SetAllowAllUp(allowAllUp);
        buttons << button;
    }
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    for (int i = 0; i < clicks.size(); ++i) {
        QTest::mouseClick(buttons[clicks[i].unicode() - 'a'], Qt::LeftButton);
        QString now;
        for (int b = 0; b < buttons.size(); ++b)
            if (buttons[b]->GetDown())
                now += QChar('a' + b);
        QCOMPARE(now, down[i]);
    }
}

void TestTSpeedButton::FlatEdgeShowsUnderTheMouseOnly()
{
    QWidget window;
    window.resize(200, 100);
    auto *button = new TSpeedButton(&window);
    button->setGeometry(20, 20, 40, 22);
    button->SetFlat(true);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QRgb light = clBtnHighlight.ToQColor(button->palette()).rgb();
    const QRgb shadow = clBtnShadow.ToQColor(button->palette()).rgb();
    QTest::mouseMove(&window, QPoint(150, 80));
    QTRY_VERIFY(!button->MouseInControl());
    QImage image = button->grab().toImage();
    QVERIFY(image.pixel(0, 5) != light);
    QVERIFY(image.pixel(39, 5) != shadow);
    QTest::mouseMove(&window, QPoint(30, 30));
    QTRY_VERIFY(button->MouseInControl());
    image = button->grab().toImage();
    QCOMPARE(image.pixel(0, 5), light);
    QCOMPARE(image.pixel(39, 5), shadow);
    QTest::mouseMove(&window, QPoint(150, 80));
    QTRY_VERIFY(!button->MouseInControl());
}

// A glyph of four pictures side by side: up, disabled, clicked, down; fewer pictures fall back to the up one.
void TestTSpeedButton::GlyphOfTheState_data()
{
    QTest::addColumn<int>("numGlyphs");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("up") << 4 << "up" << QColor(Qt::red);
    QTest::newRow("disabled") << 4 << "disabled" << QColor(Qt::green);
    QTest::newRow("down") << 4 << "down" << QColor(Qt::yellow);
    QTest::newRow("one picture, down") << 1 << "down" << QColor(Qt::red);
}

void TestTSpeedButton::GlyphOfTheState()
{
    QFETCH(int, numGlyphs);
    QFETCH(QString, state);
    QFETCH(QColor, expected);

    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QPixmap glyph(8 * numGlyphs, 8);
    QPainter painter(&glyph);
    for (int i = 0; i < numGlyphs; ++i)
        painter.fillRect(i * 8, 0, 8, 8, colours[i]);
    painter.end();

    TSpeedButton button;
    button.resize(24, 24);
    button.SetGlyph(glyph);
    button.SetNumGlyphs(numGlyphs);
    button.SetGroupIndex(1);
    if (state == "disabled")
        button.setEnabled(false);
    if (state == "down")
        button.SetDown(true);
    // The glyph alone, centred: 8 x 8 at (8, 8), one pixel lower and to the right when down.
    const int offset = state == "down" ? 1 : 0;
    const QImage image = button.grab().toImage();
    QCOMPARE(image.pixelColor(11 + offset, 11 + offset), expected);
}

QTEST_MAIN(TestTSpeedButton)
#include "tst_tspeedbutton.moc"
