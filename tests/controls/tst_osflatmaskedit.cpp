#include "controls/Osflatmaskedit.h"
#include "controls/Oshotkey.h"

#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tmaskedit.h"
#include "platform/Tregionalsettings.h"

#include <QKeySequenceEdit>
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
    void FocusedFrameHidesWhenTheMouseLeaves_data();
    void FocusedFrameHidesWhenTheMouseLeaves();
    void EventsComeFromTheControl();
    void ForwardedOperations();
    void CharCase_data();
    void CharCase();
    void ValidateEdit_data();
    void ValidateEdit();
    void ClearUndoKeepsTheTextButForgetsTheEdits_data();
    void ClearUndoKeepsTheTextButForgetsTheEdits();
    void GetSelTextBuf_data();
    void GetSelTextBuf();
    void SetSelTextBufReplacesTheSelectionThroughTheMask_data();
    void SetSelTextBufReplacesTheSelectionThroughTheMask();
};

namespace {

void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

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

void TestOsFlatMaskEdit::FocusedFrameHidesWhenTheMouseLeaves_data()
{
    QTest::addColumn<bool>("hotKey");
    QTest::newRow("masked edit") << false;
    QTest::newRow("hot key") << true;
}

// Unlike the flat edit, neither control counts its inner control's focus as its own: the frame lit by the
// mouse goes when the mouse leaves, focus or not, and comes back only with the mouse.
void TestOsFlatMaskEdit::FocusedFrameHidesWhenTheMouseLeaves()
{
    QFETCH(bool, hotKey);
    QWidget window;
    window.resize(300, 120);
    TOsFlatPanel *control = nullptr;
    QWidget *inner = nullptr;
    if (hotKey) {
        auto *key = new TOsHotKey(&window);
        control = key;
        inner = key->KeyEdit();
    } else {
        auto *edit = new TOsFlatMaskEdit(&window);
        control = edit;
        inner = edit->MaskEdit();
    }
    control->move(20, 20);
    auto *outside = new QLineEdit(&window);
    outside->setGeometry(20, 80, 145, 20);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    outside->setFocus();
    QTest::mouseMove(&window, control->geometry().center());
    QTRY_COMPARE(quint32(control->GetColor()), quint32(clBtnShadow));
    inner->setFocus();
    QTRY_VERIFY(inner->hasFocus());
    QCOMPARE(quint32(control->GetColor()), quint32(clBtnShadow));
    QTest::mouseMove(&window, QPoint(250, 10));
    QTRY_VERIFY(!control->underMouse());
    QCOMPARE(quint32(control->GetColor()), quint32(clWhite));
    QVERIFY(inner->hasFocus());
    outside->setFocus();
    QTRY_VERIFY(outside->hasFocus());
    QCOMPARE(quint32(control->GetColor()), quint32(clWhite));
}

// The mask edit's keys, mouse and clicks come from the control, and a key handler's change reaches the edit.
void TestOsFlatMaskEdit::EventsComeFromTheControl()
{
    QWidget window;
    auto *control = new TOsFlatMaskEdit(&window);
    control->resize(120, 21);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList log;
    const auto from = [control](QObject *sender) {
        return sender == control ? QString() : QStringLiteral("?");
    };
    connect(control, &TOsFlatMaskEdit::OnKeyDown, this,
            [&](QObject *sender, int &key, Qt::KeyboardModifiers) {
                log << QStringLiteral("down %1").arg(key) + from(sender);
                if (key == Qt::Key_X)
                    key = 0;
            });
    connect(control, &TOsFlatMaskEdit::OnKeyPress, this, [&](QObject *sender, QChar &key) {
        log << QStringLiteral("press ") + key + from(sender);
        if (key == QLatin1Char('a'))
            key = QLatin1Char('b');
    });
    connect(control, &TOsFlatMaskEdit::OnKeyUp, this, [&](QObject *sender, int &key, Qt::KeyboardModifiers) {
        log << QStringLiteral("up %1").arg(key) + from(sender);
    });
    connect(control, &TOsFlatMaskEdit::OnMouseDown, this,
            [&](QObject *sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
                log << QStringLiteral("mouse down %1,%2").arg(x).arg(y) + from(sender);
            });
    connect(control, &TOsFlatMaskEdit::OnMouseUp, this,
            [&](QObject *sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
                log << "mouse up" + from(sender);
            });
    connect(control, &TOsFlatMaskEdit::OnClick, this,
            [&](QObject *sender) { log << "click" + from(sender); });
    connect(control, &TOsFlatMaskEdit::OnDblClick, this,
            [&](QObject *sender) { log << "double click" + from(sender); });

    control->MaskEdit()->setFocus();
    QTest::keyClick(control->MaskEdit(), Qt::Key_A);
    QTest::keyClick(control->MaskEdit(), Qt::Key_X);
    QCOMPARE(control->GetText(), QStringLiteral("b"));
    QCOMPARE(log, (QStringList{QStringLiteral("down %1").arg(int(Qt::Key_A)), "press a",
                               QStringLiteral("up %1").arg(int(Qt::Key_A)),
                               QStringLiteral("down %1").arg(int(Qt::Key_X)),
                               QStringLiteral("up %1").arg(int(Qt::Key_X))}));
    log.clear();
    QTest::mouseClick(control->MaskEdit(), Qt::LeftButton, {}, QPoint(7, 9));
    QCOMPARE(log, (QStringList{"mouse down 7,9", "mouse up", "click"}));
    log.clear();
    QTest::mouseDClick(control->MaskEdit(), Qt::LeftButton, {}, QPoint(7, 9));
    QVERIFY2(log.contains("double click"), qPrintable(log.join(", ")));

    // The program's own erasing is no key of the user's: no handler sees it, none can stop it.
    connect(control, &TOsFlatMaskEdit::OnKeyDown, this, [](QObject *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete)
            key = 0;
    });
    control->SetText(QStringLiteral("abcd"));
    control->SetSelStart(1);
    control->SetSelLength(2);
    log.clear();
    control->ClearSelection();
    QCOMPARE(control->GetText(), QStringLiteral("ad"));
    QCOMPARE(log, QStringList());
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
    control.SetSelLength(2);
    QCOMPARE(control.GetSelText(), QStringLiteral("bc"));
    QCOMPARE(control.GetSelLength(), 2);
    control.SetSelText(QStringLiteral("xy"));
    QCOMPARE(control.GetText(), QStringLiteral("axyd"));
    control.SetSelStart(1);
    control.SetSelLength(2);
    control.ClearSelection();
    QCOMPARE(control.GetText(), QStringLiteral("ad"));
    control.SelectAll();
    QCOMPARE(control.GetSelLength(), 2);
    control.Clear();
    QCOMPARE(control.GetText(), QString());
    control.SetEditMask(QStringLiteral("000;1;_"));
    QCOMPARE(control.GetEditText(), QStringLiteral("___"));
}

void TestOsFlatMaskEdit::CharCase_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("charCase");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    const int upper = TOsFlatMaskEdit::ecUpperCase;
    const int lower = TOsFlatMaskEdit::ecLowerCase;
    QTest::newRow("no mask, typed upper") << "" << upper << "type"
                                          << "abЖв1"
                                          << "ABЖВ1";
    QTest::newRow("no mask, typed lower") << "" << lower << "type"
                                          << "AbC"
                                          << "abc";
    QTest::newRow("no mask, set") << "" << upper << "set"
                                  << "abc"
                                  << "ABC";
    QTest::newRow("no mask, turned on afterwards") << "" << upper << "before"
                                                   << "abc"
                                                   << "ABC";
    QTest::newRow("masked, typed") << "LLL;1;_" << upper << "type"
                                   << "abc"
                                   << "ABC";
    QTest::newRow("masked, set") << "LLL;1;_" << lower << "set"
                                 << "ABC"
                                 << "abc";
    QTest::newRow("masked, turned on afterwards") << "LLL;1;_" << upper << "before"
                                                  << "abc"
                                                  << "ABC";
    QTest::newRow("the mask's own case wins") << "<LL;1;_" << upper << "type"
                                              << "AB"
                                              << "ab";
    QTest::newRow("a literal letter keeps its case") << "\\Q-ll;1;_" << lower << "type"
                                                     << "AB"
                                                     << "Q-ab";
    QTest::newRow("normal keeps what is typed") << "LL;1;_" << int(TOsFlatMaskEdit::ecNormal) << "type"
                                                << "aB"
                                                << "aB";
}

void TestOsFlatMaskEdit::CharCase()
{
    QFETCH(QString, mask);
    QFETCH(int, charCase);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    TOsFlatMaskEdit control;
    QCOMPARE(control.GetCharCase(), TOsFlatMaskEdit::ecNormal);
    control.SetEditMask(mask);
    if (how == QLatin1String("before"))
        control.SetText(input);
    control.SetCharCase(TOsFlatMaskEdit::TEditCharCase(charCase));
    QCOMPARE(control.GetCharCase(), TOsFlatMaskEdit::TEditCharCase(charCase));
    if (how == QLatin1String("type")) {
        control.MaskEdit()->setCursorPosition(0);
        Type(control.MaskEdit(), input);
    } else if (how == QLatin1String("set")) {
        control.SetText(input);
    }
    QCOMPARE(control.GetEditText(), expected);
}

void TestOsFlatMaskEdit::ValidateEdit_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("missing");
    QTest::newRow("complete") << "00-00;1;_"
                              << "12-34" << -1;
    QTest::newRow("a required digit blank") << "00-00;1;_"
                                            << "12-3" << 4;
    QTest::newRow("optional positions may stay blank") << "99-00;1;_"
                                                       << "-34" << -1;
    QTest::newRow("a required letter blank") << "LL;1;_"
                                             << "a" << 1;
    QTest::newRow("optional letters and characters") << "lac;1;_"
                                                     << "" << -1;
    QTest::newRow("required character") << "C;1;_"
                                        << "" << 0;
    QTest::newRow("year begun in a date") << "!99/99/0000;1; "
                                          << "01.02.20" << 6;
    QTest::newRow("no mask") << ""
                             << "" << -1;
}

void TestOsFlatMaskEdit::ValidateEdit()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(int, missing);
    TOsFlatMaskEdit control;
    control.SetEditMask(mask);
    control.SetText(text);
    control.MaskEdit()->setCursorPosition(0);
    try {
        control.ValidateEdit();
        QCOMPARE(missing, -1);
    } catch (const Exception &error) {
        QVERIFY2(missing >= 0, qPrintable(error.Message()));
        QCOMPARE(error.Message(),
                 QStringLiteral("Значение введено не полностью: заполните все обязательные позиции."));
        QCOMPARE(control.MaskEdit()->cursorPosition(), missing);
    }
}

void TestOsFlatMaskEdit::ClearUndoKeepsTheTextButForgetsTheEdits_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no mask") << ""
                             << "ab";
    QTest::newRow("masked") << "000;1;_"
                            << "12_";
}

void TestOsFlatMaskEdit::ClearUndoKeepsTheTextButForgetsTheEdits()
{
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    TOsFlatMaskEdit control;
    control.SetEditMask(mask);
    control.MaskEdit()->setCursorPosition(0);
    Type(control.MaskEdit(), mask.isEmpty() ? QStringLiteral("ab") : QStringLiteral("12"));
    QCOMPARE(control.GetEditText(), expected);
    QVERIFY(control.MaskEdit()->isUndoAvailable());
    QVERIFY(control.GetModified());
    const int cursor = control.MaskEdit()->cursorPosition();

    control.ClearUndo();

    QVERIFY(!control.MaskEdit()->isUndoAvailable());
    QCOMPARE(control.GetEditText(), expected);
    QVERIFY(control.GetModified());
    QCOMPARE(control.MaskEdit()->cursorPosition(), cursor);
    control.Undo();
    QCOMPARE(control.GetEditText(), expected);
}

void TestOsFlatMaskEdit::GetSelTextBuf_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << 0 << 4 << 10 << "Счёт";
    QTest::newRow("cut to the buffer, zero included") << 0 << 7 << 4 << "Счё";
    QTest::newRow("from the middle") << 5 << 2 << 3 << "12";
    QTest::newRow("room for the zero only") << 0 << 4 << 1 << "";
    QTest::newRow("nothing selected") << 2 << 0 << 10 << "";
}

void TestOsFlatMaskEdit::GetSelTextBuf()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, size);
    QFETCH(QString, expected);
    TOsFlatMaskEdit control;
    control.SetText(QStringLiteral("Счёт 12"));
    control.MaskEdit()->setSelection(start, length);
    QByteArray buffer(16, 'x');
    QCOMPARE(control.GetSelTextBuf(buffer.data(), size), expected.size());
    QCOMPARE(QByteArray(buffer.constData()), TCodePage::Encode(expected));
    // Nothing is written past the buffer's size.
    QCOMPARE(buffer.at(size), 'x');
}

void TestOsFlatMaskEdit::SetSelTextBufReplacesTheSelectionThroughTheMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no mask") << ""
                             << "abcdef"
                             << "Жx"
                             << "aЖxdef";
    QTest::newRow("masked") << "000-000;1;_"
                            << "123-456"
                            << "9"
                            << "19_-456";
    QTest::newRow("masked, refused characters") << "000-000;1;_"
                                                << "123-456"
                                                << "z"
                                                << "1__-456";
    QTest::newRow("empty text erases") << ""
                                       << "abcdef"
                                       << ""
                                       << "adef";
}

void TestOsFlatMaskEdit::SetSelTextBufReplacesTheSelectionThroughTheMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    TOsFlatMaskEdit control;
    control.SetEditMask(mask);
    control.SetText(text);
    control.MaskEdit()->setSelection(1, 2);
    control.SetSelTextBuf(TCodePage::Encode(replacement).constData());
    QCOMPARE(control.GetEditText(), expected);
    // No buffer at all leaves the text alone.
    control.SetSelTextBuf(nullptr);
    QCOMPARE(control.GetEditText(), expected);
}

QTEST_MAIN(TestOsFlatMaskEdit)
#include "tst_osflatmaskedit.moc"
