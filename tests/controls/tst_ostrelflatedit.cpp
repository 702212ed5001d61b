#include "controls/Osflatmaskedit.h"
#include "controls/Ostrelflatedit.h"
#include "platform/Tmaskedit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// A window with a flat edit and a plain edit outside it to take the focus away.
class TFlatEditWindow
{
public:
    TFlatEditWindow()
    {
        Window.resize(300, 120);
        Edit = new TOstrelFlatEdit(&Window);
        Edit->move(20, 20);
        Outside = new QLineEdit(&Window);
        Outside->setGeometry(20, 80, 145, 20);
        Window.show();
        Window.activateWindow();
        if (!QTest::qWaitForWindowActive(&Window))
            qFatal("the window did not become active");
        Outside->setFocus();
        // Away from the edit, so that the first move onto it enters it.
        QTest::mouseMove(&Window, QPoint(250, 10));
    }

    QWidget Window;
    TOstrelFlatEdit *Edit = nullptr;
    QLineEdit *Outside = nullptr;
};

class TestOstrelFlatEdit : public QObject
{
    Q_OBJECT

private slots:
    void EditFillsAllButTheFrame();
    void TypingRaisesChangeWithTheFlatEditAsSender();
    void KeyPressHandlerSwallowsOrReplaces_data();
    void KeyPressHandlerSwallowsOrReplaces();
    void KeyDownHandlerCanDropAKey();
    void ColourColoursTheEditNotTheFrame();
    void FrameFollowsMouseAndFocus();
    void FocusEntersAndLeavesOnce();
    void MouseEventsComeFromTheFlatEdit();
    void ForwardedProperties();
    void PasswordCharHidesTheText_data();
    void PasswordCharHidesTheText();
    void SelectionOnLeaving_data();
    void SelectionOnLeaving();
    void TabOrderMovesTheControlAmongItsSiblings_data();
    void TabOrderMovesTheControlAmongItsSiblings();
    void OEMConvertKeepsToTheDosCodePage_data();
    void OEMConvertKeepsToTheDosCodePage();
};

void TestOstrelFlatEdit::EditFillsAllButTheFrame()
{
    TOstrelFlatEdit edit;
    QCOMPARE(edit.size(), QSize(145, 17));
    QCOMPARE(edit.Edit()->geometry(), QRect(1, 1, 143, 15));
    QSignalSpy resized(&edit, &TOstrelFlatEdit::OnResize);
    edit.SetWidth(100);
    edit.SetHeight(21);
    QCOMPARE(edit.Edit()->geometry(), QRect(1, 1, 98, 19));
    QCOMPARE(resized.count(), 2);
    QCOMPARE(resized.last().at(0).value<QObject *>(), &edit);
}

void TestOstrelFlatEdit::TypingRaisesChangeWithTheFlatEditAsSender()
{
    TFlatEditWindow window;
    QSignalSpy changed(window.Edit, &TOstrelFlatEdit::OnChange);
    window.Edit->Edit()->setFocus();
    QTest::keyClicks(window.Edit->Edit(), QStringLiteral("ab"));
    QCOMPARE(window.Edit->GetText(), QStringLiteral("ab"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).value<QObject *>(), window.Edit);
}

void TestOstrelFlatEdit::KeyPressHandlerSwallowsOrReplaces_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QChar>("from");
    QTest::addColumn<QChar>("to");
    QTest::addColumn<QString>("text");
    QTest::newRow("a zero swallows") << "1a2" << QChar('a') << QChar() << "12";
    QTest::newRow("a replacement is typed instead") << "1a2" << QChar('a') << QChar('b') << "1b2";
    QTest::newRow("others pass") << "xyz" << QChar('a') << QChar() << "xyz";
}

void TestOstrelFlatEdit::KeyPressHandlerSwallowsOrReplaces()
{
    QFETCH(QString, typed);
    QFETCH(QChar, from);
    QFETCH(QChar, to);
    QFETCH(QString, text);
    TFlatEditWindow window;
    QStringList senders;
    QObject::connect(window.Edit, &TOstrelFlatEdit::OnKeyPress, [&](QObject *sender, QChar &key) {
        senders << (sender == window.Edit ? "flat" : "other");
        if (key == from)
            key = to;
    });
    window.Edit->Edit()->setFocus();
    QTest::keyClicks(window.Edit->Edit(), typed);
    QCOMPARE(window.Edit->GetText(), text);
    QCOMPARE(senders, QStringList(typed.size(), "flat"));
}

void TestOstrelFlatEdit::KeyDownHandlerCanDropAKey()
{
    TFlatEditWindow window;
    QList<int> up;
    QObject::connect(window.Edit, &TOstrelFlatEdit::OnKeyDown,
                     [](QObject *, int &key, Qt::KeyboardModifiers) {
                         if (key == Qt::Key_Backspace)
                             key = 0;
                     });
    QObject::connect(window.Edit, &TOstrelFlatEdit::OnKeyUp,
                     [&](QObject *, int &key, Qt::KeyboardModifiers) { up << key; });
    window.Edit->SetText(QStringLiteral("abc"));
    window.Edit->Edit()->setFocus();
    window.Edit->Edit()->end(false);
    QTest::keyClick(window.Edit->Edit(), Qt::Key_Backspace);
    QCOMPARE(window.Edit->GetText(), QStringLiteral("abc"));
    QTest::keyClick(window.Edit->Edit(), Qt::Key_Left);
    QTest::keyClick(window.Edit->Edit(), Qt::Key_Delete);
    QCOMPARE(window.Edit->GetText(), QStringLiteral("ab"));
    QCOMPARE(up, (QList<int>{Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Delete}));
}

void TestOstrelFlatEdit::ColourColoursTheEditNotTheFrame()
{
    TFlatEditWindow window;
    window.Edit->SetColor(clNavy);
    QCOMPARE(quint32(window.Edit->GetColor()), quint32(clNavy));
    QCOMPARE(quint32(window.Edit->TPanel::GetColor()), quint32(clWhite));
    const QImage image = window.Edit->grab().toImage();
    QCOMPARE(QColor(image.pixel(140, 8)), QColor(0, 0, 0x80));
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::white));
    QTest::mouseMove(&window.Window, window.Edit->geometry().center());
    QTRY_COMPARE(quint32(window.Edit->TPanel::GetColor()), quint32(clBtnShadow));
    QCOMPARE(quint32(window.Edit->GetColor()), quint32(clNavy));
}

// The flat edit answers "focused" for its inner edit: the frame stays when the mouse leaves while the edit
// has the focus, and goes when the focus leaves while the mouse is still in.
void TestOstrelFlatEdit::FrameFollowsMouseAndFocus()
{
    TFlatEditWindow window;
    const auto frame = [&] { return quint32(window.Edit->TPanel::GetColor()); };
    QTest::mouseMove(&window.Window, window.Edit->geometry().center());
    QTRY_COMPARE(frame(), quint32(clBtnShadow));
    QTest::mouseClick(window.Edit->Edit(), Qt::LeftButton);
    QTRY_VERIFY(window.Edit->Focused());
    QTest::mouseMove(&window.Window, QPoint(250, 10));
    QTRY_VERIFY(!window.Edit->underMouse());
    QCOMPARE(frame(), quint32(clBtnShadow));
    QTest::mouseMove(&window.Window, window.Edit->geometry().center());
    window.Outside->setFocus();
    QTRY_VERIFY(window.Outside->hasFocus());
    QCOMPARE(frame(), quint32(clWhite));
}

void TestOstrelFlatEdit::FocusEntersAndLeavesOnce()
{
    TFlatEditWindow window;
    QSignalSpy entered(window.Edit, &TOsFlatPanel::OnEnter);
    QSignalSpy left(window.Edit, &TOsFlatPanel::OnExit);
    QTest::keyClick(window.Outside, Qt::Key_Tab);
    QTRY_VERIFY(window.Edit->Focused());
    QCOMPARE(entered.count(), 1);
    QCOMPARE(quint32(window.Edit->TPanel::GetColor()), quint32(clBtnShadow));
    window.Outside->setFocus();
    QTRY_COMPARE(left.count(), 1);
    QCOMPARE(entered.count(), 1);
}

void TestOstrelFlatEdit::MouseEventsComeFromTheFlatEdit()
{
    TFlatEditWindow window;
    QStringList log;
    QObject::connect(window.Edit, &TOstrelFlatEdit::OnMouseDown,
                     [&](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                         log << QStringLiteral("down %1 %2,%3 %4")
                                    .arg(int(button))
                                    .arg(x)
                                    .arg(y)
                                    .arg(sender == window.Edit);
                     });
    QObject::connect(window.Edit, &TOstrelFlatEdit::OnMouseUp,
                     [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { log << "up"; });
    QObject::connect(window.Edit, &TOstrelFlatEdit::OnClick,
                     [&](QObject *sender) { log << QStringLiteral("click %1").arg(sender == window.Edit); });
    QObject::connect(window.Edit, &TOstrelFlatEdit::OnDblClick, [&](QObject *) { log << "double"; });
    QTest::mouseClick(window.Edit->Edit(), Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseClick(window.Edit->Edit(), Qt::RightButton, {}, QPoint(12, 6));
    QTest::mouseDClick(window.Edit->Edit(), Qt::LeftButton, {}, QPoint(10, 5));
    QCOMPARE(log.mid(0, 5), (QStringList{"down 1 10,5 1", "up", "click 1", "down 2 12,6 1", "up"}));
    QVERIFY(log.contains("double"));
}

void TestOstrelFlatEdit::ForwardedProperties()
{
    TOstrelFlatEdit edit;
    QVERIFY(edit.GetAutoSelect());
    QVERIFY(edit.GetTabStop());
    QCOMPARE(edit.GetMaxLength(), 0);
    edit.SetMaxLength(3);
    edit.SetText(QStringLiteral("abcdef"));
    QCOMPARE(edit.GetText(), QStringLiteral("abc"));
    edit.SetCharCase(TOstrelFlatEdit::ecUpperCase);
    QCOMPARE(edit.GetText(), QStringLiteral("ABC"));
    edit.SetSelStart(1);
    edit.SetSelLength(2);
    QCOMPARE(edit.GetSelText(), QStringLiteral("BC"));
    edit.SetSelText(QStringLiteral("x"));
    QCOMPARE(edit.GetText(), QStringLiteral("AX"));
    edit.SetPasswordChar(QStringLiteral("*"));
    QCOMPARE(edit.Edit()->echoMode(), QLineEdit::Password);
    edit.SetReadOnly(true);
    QVERIFY(edit.Edit()->isReadOnly());
    edit.SetTabStop(false);
    QVERIFY(!(edit.Edit()->focusPolicy() & Qt::TabFocus));
}

void TestOstrelFlatEdit::PasswordCharHidesTheText_data()
{
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QStringList>("chars");
    QTest::addColumn<QString>("shown");
    QTest::newRow("flat edit, asterisk") << false << QStringList{"*"} << "***";
    QTest::newRow("flat edit, a letter of its own") << false << QStringList{"Ж"} << "ЖЖЖ";
    QTest::newRow("flat edit, changed") << false << QStringList{"*", "#"} << "###";
    QTest::newRow("flat edit, switched off") << false << QStringList{"*", ""} << "abc";
    QTest::newRow("masked edit, asterisk") << true << QStringList{"*"} << "***";
    QTest::newRow("masked edit, switched off") << true << QStringList{"#", ""} << "abc";
}

// The edit shows the chosen character in place of each one typed, not the style's own.
void TestOstrelFlatEdit::PasswordCharHidesTheText()
{
    QFETCH(bool, masked);
    QFETCH(QStringList, chars);
    QFETCH(QString, shown);
    TOstrelFlatEdit flat;
    TOsFlatMaskEdit mask;
    QLineEdit *edit = masked ? static_cast<QLineEdit *>(mask.MaskEdit()) : flat.Edit();
    for (const QString &passwordChar : chars) {
        if (masked)
            mask.SetPasswordChar(passwordChar);
        else
            flat.SetPasswordChar(passwordChar);
    }
    edit->setText(QStringLiteral("abc"));
    QCOMPARE(edit->displayText(), shown);
    QCOMPARE(edit->text(), QStringLiteral("abc"));
}

void TestOstrelFlatEdit::SelectionOnLeaving_data()
{
    QTest::addColumn<bool>("hide");
    QTest::newRow("hidden") << true;
    QTest::newRow("kept") << false;
}

void TestOstrelFlatEdit::SelectionOnLeaving()
{
    QFETCH(bool, hide);
    TFlatEditWindow window;
    QVERIFY(window.Edit->GetHideSelection());
    window.Edit->SetHideSelection(hide);
    window.Edit->SetText(QStringLiteral("abcdef"));
    window.Edit->Edit()->setFocus();
    window.Edit->Edit()->setSelection(1, 3);
    QTest::keyClick(window.Edit->Edit(), Qt::Key_Tab);
    QTRY_VERIFY(window.Outside->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(window.Edit->GetSelText(), hide ? QString() : QStringLiteral("bcd"));
}

void TestOstrelFlatEdit::TabOrderMovesTheControlAmongItsSiblings_data()
{
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last to first") << 2 << 0 << QStringLiteral("cab");
    QTest::newRow("first to last") << 0 << 2 << QStringLiteral("bca");
    QTest::newRow("into the middle") << 0 << 1 << QStringLiteral("bac");
    QTest::newRow("beyond the end goes last") << 0 << 99 << QStringLiteral("bca");
    QTest::newRow("negative goes first") << 2 << -5 << QStringLiteral("cab");
    QTest::newRow("its own place") << 1 << 1 << QStringLiteral("abc");
}

void TestOstrelFlatEdit::TabOrderMovesTheControlAmongItsSiblings()
{
    QFETCH(int, moved);
    QFETCH(int, order);
    QFETCH(QString, expected);
    QWidget window;
    QList<TOstrelFlatEdit *> edits;
    for (int i = 0; i < 3; ++i) {
        edits << new TOstrelFlatEdit(&window);
        edits.last()->move(10, 10 + 25 * i);
        edits.last()->setObjectName(QString(QChar(u'a' + i)));
    }
    for (int i = 0; i < 3; ++i)
        QCOMPARE(edits[i]->GetTabOrder(), i);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    edits[moved]->SetTabOrder(static_cast<qint16>(order));

    QString byNumber(3, QLatin1Char('?'));
    for (TOstrelFlatEdit *edit : edits)
        byNumber[edit->GetTabOrder()] = edit->objectName().at(0);
    QCOMPARE(byNumber, expected);
    // The keyboard goes the same way.
    const auto named = [&](QChar name) {
        return *std::find_if(edits.begin(), edits.end(),
                             [&](auto *e) { return e->objectName().at(0) == name; });
    };
    named(expected[0])->Edit()->setFocus();
    QString visited(expected[0]);
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *holder = qobject_cast<TOstrelFlatEdit *>(QApplication::focusWidget()->parentWidget());
        QVERIFY(holder);
        visited += holder->objectName();
    }
    QCOMPARE(visited, expected);
}

void TestOstrelFlatEdit::OEMConvertKeepsToTheDosCodePage_data()
{
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // « » and the euro sign are in 1251 but not in 866; № and the Cyrillic letters are in both.
    const QString mixed = QStringLiteral("«Счёт» № 5 €");
    const QString dos = QStringLiteral("Счёт № 5 ");
    QTest::newRow("typed") << true << "type" << mixed << dos;
    QTest::newRow("pasted") << true << "paste" << mixed << dos;
    QTest::newRow("set") << true << "set" << mixed << dos;
    QTest::newRow("there before it is turned on") << true << "before" << mixed << dos;
    QTest::newRow("off: typed") << false << "type" << mixed << mixed;
    QTest::newRow("off: set") << false << "set" << mixed << mixed;
}

void TestOstrelFlatEdit::OEMConvertKeepsToTheDosCodePage()
{
    QFETCH(bool, convert);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TFlatEditWindow window;
    TOstrelFlatEdit *edit = window.Edit;
    QVERIFY(!edit->GetOEMConvert());
    if (how == QLatin1String("before"))
        edit->SetText(text);
    edit->SetOEMConvert(convert);
    edit->Edit()->setFocus();
    if (how == QLatin1String("type")) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit->Edit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    } else if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(text);
        QTest::keySequence(edit->Edit(), QKeySequence::Paste);
    } else if (how == QLatin1String("set")) {
        edit->SetText(text);
    }
    QCOMPARE(edit->GetText(), expected);
}

QTEST_MAIN(TestOstrelFlatEdit)
#include "tst_ostrelflatedit.moc"
