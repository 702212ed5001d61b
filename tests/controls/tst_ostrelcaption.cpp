#include "controls/Ostrelcaption.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

class TestOstrelCaption : public QObject
{
    Q_OBJECT

private slots:
    void InitialValues();
    void Layout_data();
    void Layout();
    void LinesAreRaisedDoubleLines();
    void EverySizeAssignmentRaisesOnResize();
    void PaintingLaysOutSilently();
    void MouseEnterAndLeaveOnlyRaiseEvents();
    void CaptionButtonTogglesAndComesUpAfterItsMenu();
};

void TestOstrelCaption::InitialValues()
{
    TOstrelCaption caption;
    QCOMPARE(caption.size(), QSize(185, 16));
    QCOMPARE(caption.GetBevelOuter(), TPanel::bvNone);
    QCOMPARE(caption.GetLineHeight(), 3);
    QCOMPARE(caption.GetButtonCaption(), QString());
    QCOMPARE(caption.GetButtonWidth(), 57);
    QVERIFY(caption.GetHotTrack());
    QCOMPARE(quint32(caption.GetHotTrackColor()), quint32(clAutoHotTrack));
    QCOMPARE(caption.GetDropdownMenu(), nullptr);
    QCOMPARE(caption.GetPanelCaption(), QString());
    TOstrelSimpleSpeedButton *button = caption.Button();
    QVERIFY(button->GetAllowAllUp());
    QCOMPARE(button->GetGroupIndex(), 1);
}

// Button in the middle, lines from it to the edges; halves truncate.
void TestOstrelCaption::Layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<int>("captionWidth");
    QTest::addColumn<int>("buttonLeft");
    QTest::addColumn<int>("upperTop");

    QTest::newRow("as made: lines at 5 and 8") << QSize(185, 16) << 3 << 57 << 64 << 5;
    QTest::newRow("odd widths truncate") << QSize(200, 16) << 3 << 57 << 71 << 5;
    QTest::newRow("taller, thicker lines") << QSize(185, 25) << 4 << 57 << 64 << 8;
    QTest::newRow("wide caption") << QSize(120, 16) << 2 << 100 << 10 << 6;
}

void TestOstrelCaption::Layout()
{
    QFETCH(QSize, size);
    QFETCH(int, lineHeight);
    QFETCH(int, captionWidth);
    QFETCH(int, buttonLeft);
    QFETCH(int, upperTop);

    TOstrelCaption caption;
    caption.SetButtonCaption(QStringLiteral("Заголовок"));
    caption.SetLineHeight(lineHeight);
    caption.SetButtonWidth(captionWidth);
    caption.SetWidth(size.width());
    caption.SetHeight(size.height());
    QCOMPARE(caption.size(), size);
    QCOMPARE(caption.Button()->geometry(), QRect(buttonLeft, 0, captionWidth, size.height()));
    const int right = buttonLeft + captionWidth;
    const int rightWidth = size.width() - right;
    const auto &lines = caption.Lines();
    QCOMPARE(lines[0]->geometry(), QRect(0, upperTop, buttonLeft, lineHeight));
    QCOMPARE(lines[1]->geometry(), QRect(0, upperTop + lineHeight, buttonLeft, lineHeight));
    QCOMPARE(lines[2]->geometry(), QRect(right, upperTop, rightWidth, lineHeight));
    QCOMPARE(lines[3]->geometry(), QRect(right, upperTop + lineHeight, rightWidth, lineHeight));
}

// Each line a raised 1-pixel bevel on the button face: light above, shadow below, so two pairs of ridges.
void TestOstrelCaption::LinesAreRaisedDoubleLines()
{
    TOstrelCaption caption;
    caption.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caption));
    const QImage image = caption.grab().toImage();
    const QPalette &palette = caption.palette();
    const QRgb light = clBtnHighlight.ToQColor(palette).rgb();
    const QRgb shadow = clBtnShadow.ToQColor(palette).rgb();
    for (const int x : {10, 150}) {
        QCOMPARE(image.pixel(x, 5), light);
        QCOMPARE(image.pixel(x, 7), shadow);
        QCOMPARE(image.pixel(x, 8), light);
        QCOMPARE(image.pixel(x, 10), shadow);
    }
    for (const TPanel *line : caption.Lines()) {
        QCOMPARE(line->GetBevelOuter(), TPanel::bvRaised);
        QCOMPARE(quint32(line->GetColor()), quint32(clBtnFace));
    }
}

// A width or height assignment raises OnResize itself and twice more through the resize it causes.
void TestOstrelCaption::EverySizeAssignmentRaisesOnResize()
{
    QWidget window;
    auto *caption = new TOstrelCaption(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    int raised = 0;
    QObject::connect(caption, &TOstrelCaption::OnResize, [&](QObject *sender) {
        QCOMPARE(sender, caption);
        ++raised;
    });
    caption->SetWidth(200);
    QCOMPARE(raised, 3);
    raised = 0;
    caption->SetHeight(20);
    QCOMPARE(raised, 3);
    raised = 0;
    caption->SetLineHeight(2);
    QCOMPARE(raised, 2);
}

// Painting lays the children out again, but raises nothing: a handler that repaints would loop.
void TestOstrelCaption::PaintingLaysOutSilently()
{
    TOstrelCaption caption;
    caption.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caption));
    int raised = 0;
    QObject::connect(&caption, &TOstrelCaption::OnResize, [&] {
        ++raised;
        caption.update();
    });
    caption.Lines()[0]->move(0, 0);
    caption.repaint();
    QCOMPARE(caption.Lines()[0]->y(), 5);
    QTest::qWait(50);
    QCOMPARE(raised, 0);
}

void TestOstrelCaption::MouseEnterAndLeaveOnlyRaiseEvents()
{
    QWidget window;
    window.resize(300, 100);
    auto *caption = new TOstrelCaption(&window);
    caption->move(10, 10);
    QStringList log;
    QObject::connect(caption, &TOstrelCaption::OnMouseEnter,
                     [&](QObject *sender) { log << (sender == caption ? "OnMouseEnter" : "wrong sender"); });
    QObject::connect(caption, &TOstrelCaption::OnMouseLeave,
                     [&](QObject *sender) { log << (sender == caption ? "OnMouseLeave" : "wrong sender"); });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseMove(&window, QPoint(250, 80));
    QCoreApplication::processEvents();
    log.clear();
    const quint32 colour = caption->GetFontColor();
    // Over a line, away from the caption button.
    QTest::mouseMove(&window, QPoint(20, 16));
    QTRY_COMPARE(log, QStringList{"OnMouseEnter"});
    QCOMPARE(quint32(caption->GetFontColor()), colour);
    QTest::mouseMove(&window, QPoint(250, 80));
    QTRY_COMPARE(log, (QStringList{"OnMouseEnter", "OnMouseLeave"}));
}

void TestOstrelCaption::CaptionButtonTogglesAndComesUpAfterItsMenu()
{
    QWidget window;
    auto *caption = new TOstrelCaption(&window);
    caption->move(10, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TOstrelSimpleSpeedButton *button = caption->Button();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(button->GetDown());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!button->GetDown());

    QMenu menu;
    menu.addAction(QStringLiteral("Пункт"));
    caption->SetDropdownMenu(&menu);
    bool downWhileOpen = false;
    QPoint shownAt;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!menu.isVisible())
            return;
        poll.stop();
        downWhileOpen = button->GetDown();
        shownAt = menu.pos();
        menu.close();
    });
    poll.start(10);
    QTimer::singleShot(10000, &menu, &QMenu::close);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(downWhileOpen);
    QVERIFY(!button->GetDown());
    QCOMPARE(shownAt, caption->mapToGlobal(QPoint(64, 17)));
    QTest::mouseMove(&window, QPoint(0, 0));
}

QTEST_MAIN(TestOstrelCaption)
#include "tst_ostrelcaption.moc"
