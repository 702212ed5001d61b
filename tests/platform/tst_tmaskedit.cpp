/*
 * Tests a masked line edit, TMaskEdit, under its default date mask and under other masks, by
 * sending it real key clicks, pastes, drops and input method commits. After each action a test
 * checks the shown text, the cursor and the textChanged signals. Before each test function, init
 * builds a window with the editor focused, sets the date separator to '.' and starts recording
 * every textChanged text into FChanges; cleanup deletes the window and reloads the regional
 * settings. Tables write key sequences in a one-character notation that Press expands. IsDateShape
 * is used where the exact text can't be predicted, as after undo or random keys.
 */
#include "platform/Tmaskedit.h"
#include "platform/Tregionalsettings.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Key notation of the tables: these characters stand for keys; any other character is typed as it is.
constexpr char16_t Backspace = u'⌫';
constexpr char16_t Delete = u'⌦';
constexpr char16_t Left = u'←';
constexpr char16_t Right = u'→';
constexpr char16_t Home = u'⇤';
constexpr char16_t End = u'⇥';
// Shift with an arrow extends the selection by one character, which the selection rows of the
// tables rely on.
constexpr char16_t ShiftLeft = u'«';
constexpr char16_t ShiftRight = u'»';
constexpr char16_t SelectAll = u'∀';

// Turns one notation character into a single click sent straight to the given widget, so the call
// does not depend on where focus is.
void Press(QWidget *widget, QChar key)
{
    switch (key.unicode()) {
    case Backspace:
        QTest::keyClick(widget, Qt::Key_Backspace);
        break;
    case Delete:
        QTest::keyClick(widget, Qt::Key_Delete);
        break;
    case Left:
        QTest::keyClick(widget, Qt::Key_Left);
        break;
    case Right:
        QTest::keyClick(widget, Qt::Key_Right);
        break;
    case Home:
        QTest::keyClick(widget, Qt::Key_Home);
        break;
    case End:
        QTest::keyClick(widget, Qt::Key_End);
        break;
    case ShiftLeft:
        QTest::keyClick(widget, Qt::Key_Left, Qt::ShiftModifier);
        break;
    case ShiftRight:
        QTest::keyClick(widget, Qt::Key_Right, Qt::ShiftModifier);
        break;
    case SelectAll:
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        break;
    default:
        // keyClicks() passes Latin-1 only; this carries any character, Cyrillic included.
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(key.toUpper().unicode()), QString(key),
                            Qt::NoModifier);
        break;
    }
}

// Clicks the keys in order, each seeing the text and cursor the previous one left.
void PressAll(QWidget *widget, const QString &keys)
{
    for (const QChar key : keys)
        Press(widget, key);
}

// Day, separator, month, separator, year; each position of a part a digit or a blank.
bool IsDateShape(const QString &text, QChar separator)
{
    // Any length but ten fails before a single position is looked at.
    if (text.size() != 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        const QChar c = text.at(i);
        // Positions 2 and 5 must be the separator and every other one a blank or an ASCII digit,
        // so ' 5. 5.2001' passes while ' 5/ 5.2001' with '.' fails.
        if (i == 2 || i == 5 ? c != separator : c != QLatin1Char(' ') && (c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs each private slot as a test function, and the slots whose names end in _data supply
// the rows of the slot of the same name.
class TestMaskEdit : public QObject
{
    Q_OBJECT

private:
    // Parent of the editor and FNext, so deleting it in cleanup frees all three.
    QWidget *FWindow = nullptr;
    TMaskEdit *FEdit = nullptr;
    // A second focusable box, so that Tab has somewhere to take focus when leaving the editor.
    QLineEdit *FNext = nullptr;
    // Each text passed by textChanged since the last clear, in order, so tests can count signals
    // per action.
    QStringList FChanges;

    // From an empty box, the cursor at its start, nothing recorded yet.
    void Restart(const QString &text = QString())
    {
        // setText goes through the mask, so an empty string shows as the blank date with its
        // separators.
        FEdit->setText(text);
        FEdit->setCursorPosition(0);
        // Cleared after setText, so a signal from that setText is not counted against the test.
        FChanges.clear();
    }

private slots:
    void init()
    {
        // Fixes the separator at '.' for every table here, whatever the locale gives; cleanup
        // reloads the settings.
        TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
        FWindow = new QWidget;
        auto *layout = new QVBoxLayout(FWindow);
        FEdit = new TMaskEdit(FWindow);
        FNext = new QLineEdit(FWindow);
        layout->addWidget(FEdit);
        layout->addWidget(FNext);
        // Every change signal must carry the text the box then shows.
        connect(FEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
            // On a mismatch QCOMPARE returns from the lambda, so that text is not recorded.
            QCOMPARE(text, FEdit->text());
            FChanges << text;
        });
        // The window must be shown and active before focus can be set; key clicks and the
        // focus-out in the Tab rows need it.
        FWindow->show();
        QApplication::setActiveWindow(FWindow);
        QVERIFY(QTest::qWaitForWindowActive(FWindow));
        FEdit->setFocus();
        // Focus arrives through the event loop, so this waits for it instead of checking once.
        QTRY_VERIFY(FEdit->hasFocus());
        // Also drops whatever textChanged sent while the window was being built.
        Restart();
    }

    void cleanup()
    {
        delete FWindow;
        FWindow = nullptr;
        // The regional settings are one shared instance that init and
        // DateSeparatorFollowsRegionalSettings change, so they are reloaded from the Russian
        // locale after every test.
        TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void SetTextShapesIntoMask_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        // Names and texts are read as UTF-8 so rows may hold Cyrillic.
        const auto row = [](const char *name, const char *input, const char *text) {
            QTest::newRow(name) << QString::fromUtf8(input) << QString::fromUtf8(text);
        };
        row("full date stays", "20.05.2000", "20.05.2000");
        row("one-digit day moves right", "5.05.2001", " 5.05.2001");
        row("one-digit day and month", "5.5.2001", " 5. 5.2001");
        row("empty date stays", "  .  .    ", "  .  .    ");
        row("separators only", ".  .    ", "  .  .    ");
        row("empty text", "", "  .  .    ");
        row("junk", "junk", "  .  .    ");
        row("Cyrillic", "дата", "  .  .    ");
        row("digit typed at the left of a part", "2 .  .    ", " 2.  .    ");
        // Without separators the digits fill positions left to right, stepping over the
        // separators: '200' gives day '20' and month '0 '.
        row("digits without separators", "20052000", "20.05.2000");
        row("too few digits without separators", "200", "20.0 .    ");
        row("blanks without separators", "20 05 2000", "20.05.2000");
        row("another separator counts as junk", "20/05/2000", "20.05.2000");
        // With separators each part is cut to its width from the left and right-aligned: '123'
        // keeps '12', '78901' keeps '7890', and '5' becomes ' 5'.
        row("long parts keep their first digits", "123.456.78901", "12.45.7890");
        row("missing parts stay blank", "5.5", " 5. 5.    ");
        row("empty day", ".05.2001", "  .05.2001");
        row("empty month", "5..2001", " 5.  .2001");
        // A one-digit year is right-aligned like the other parts, so '3' stands at the last
        // position.
        row("short year moves right", "1.2.3", " 1. 2.   3");
        row("extra part dropped", "1.2.3.4", " 1. 2.   3");
        row("junk inside parts dropped", "a1b.2 c.x2000y", " 1. 2.2000");
    }

    void SetTextShapesIntoMask()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        // Only setText is used, so the result shows the shaping alone, with no typing involved.
        FEdit->setText(input);
        QCOMPARE(FEdit->text(), text);
    }

    // From an empty box with the cursor at 0: the keys, then the text and the cursor position.
    void TypedKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        const auto row = [](const char *name, const char *keys, const char *text, int cursor) {
            QTest::newRow(name) << QString::fromUtf8(keys) << QString::fromUtf8(text) << cursor;
        };
        row("digits only", "20052000", "20.05.2000", 10);
        row("digits with separators", "20.05.2000", "20.05.2000", 10);
        row("short parts closed by separators", "5.5.2001", " 5. 5.2001", 10);
        // '5' lands at position 0 as '5 ', then '.' right-aligns the day to ' 5' and puts the
        // cursor past the separator at 3.
        row("separator closes the day", "5.", " 5.  .    ", 3);
        row("separator in an empty day", ".", "  .  .    ", 3);
        // After two digits the cursor already stands at 3; the '.' at the empty month's start
        // changes nothing, and '3' fills position 3.
        row("separator right after a full day", "12.3", "12.3 .    ", 4);
        row("second separator at the month's start", "1..", " 1.  .    ", 3);
        row("separator after the year refused", "20052000.", "20.05.2000", 10);
        row("digits beyond the end refused", "2005200099", "20.05.2000", 10);
        row("Latin letters refused", "abc", "  .  .    ", 0);
        // Cyrillic letters are refused just as Latin ones are, and the '1' between them still
        // lands at position 0.
        row("Cyrillic letters refused", "аб1в", "1 .  .    ", 1);
        row("blank refused", "1 2", "12.  .    ", 3);
        row("another separator refused", "1/2-3", "12.3 .    ", 4);
        row("backspace blanks the last digit", "123⌫", "12.  .    ", 3);
        row("backspace steps over the separator", "12⌫", "1 .  .    ", 1);
        row("backspace at the start", "12⌫⌫⌫", "  .  .    ", 0);
        // Eight digits leave the cursor at 10 and four lefts bring it to 6; backspace steps over
        // the separator at 5 and blanks the '5' at 4.
        row("backspace in the middle", "20052000←←←←⌫", "20.0 .2000", 4);
        row("delete blanks at the cursor", "12⇤⌦", " 2.  .    ", 0);
        // '1234' leaves the cursor at 6 and four lefts bring it to the separator at 2; delete
        // blanks the '3' at position 3 and the cursor stays at 2.
        row("delete on a separator blanks after it", "1234←←←←⌦", "12. 4.    ", 2);
        row("overwrite, never insert", "20052000⇤5", "50.05.2000", 1);
        // Home then two rights put the cursor on the separator at 2; the '9' is written at 3 and
        // the cursor goes to 4.
        row("digit on a separator goes after it", "20052000⇤→→9", "20.95.2000", 4);
        row("separator on a separator closes the day", "1⇤→→.", " 1.  .    ", 3);
        row("separator keeps only what was typed", "20052000⇤5.", " 5.05.2000", 3);
        row("end then backspace", "20052000⇤⇥⌫", "20.05.200 ", 9);
        row("backspace clears a selection", "20052000∀⌫", "  .  .    ", 0);
        // The four shift-rights select '20.0'; the digits are blanked, the separator stays, and
        // the cursor goes to the selection start.
        row("delete clears a selection", "20052000⇤»»»»⌦", "  . 5.2000", 0);
        row("digit replaces a selection", "20052000⇤»»»7", "7 .05.2000", 1);
        // From the end, two shift-lefts select the last two digits, positions 8 and 9, and
        // backspace blanks them.
        row("selection from the right", "20052000««⌫", "20.05.20  ", 8);
        row("refused letter keeps the selection", "20052000∀x", "20.05.2000", 10);
    }

    void TypedKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        PressAll(FEdit, keys);
        QCOMPARE(FEdit->text(), text);
        QCOMPARE(FEdit->cursorPosition(), cursor);
    }

    void ChangeSignalOncePerChange_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("each digit") << "12" << QStringList{"1 .  .    ", "12.  .    "};
        // Writing '1' over '1' leaves the text as it was, so only the first digit's signal is
        // expected.
        QTest::newRow("same digit over itself") << "1⇤1" << QStringList{"1 .  .    "};
        QTest::newRow("refused letter") << "x" << QStringList{};
        QTest::newRow("backspace on a blank") << "⌫⌦" << QStringList{};
        // The '.' right-aligns the lone day digit, a real change and so a second signal.
        QTest::newRow("separator moving the day") << "5." << QStringList{"5 .  .    ", " 5.  .    "};
        // The day is already full, so the separator changes nothing and sends nothing.
        QTest::newRow("separator changing nothing") << "12." << QStringList{"1 .  .    ", "12.  .    "};
        // Selecting all moves the cursor out of the month, which finishes it.
        QTest::newRow("selection cleared at once")
            << "123∀⌫" << QStringList{"1 .  .    ", "12.  .    ", "12.3 .    ", "12. 3.    ", "  .  .    "};
    }

    void ChangeSignalOncePerChange()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, changes);
        PressAll(FEdit, keys);
        QCOMPARE(FChanges, changes);
    }

    void SetTextSignalsOnlyRealChanges()
    {
        // Empty text, separators only and clear all shape to the blank date the box already shows,
        // so none of them signals.
        FEdit->setText(QString());
        FEdit->setText(QStringLiteral(".  .    "));
        FEdit->clear();
        QCOMPARE(FChanges, QStringList{});
        FEdit->setText(QStringLiteral("5.05.2001"));
        // Shapes to the text the previous call left, so it sends no signal.
        FEdit->setText(QStringLiteral(" 5.05.2001"));
        FEdit->setText(QStringLiteral(".05.2001"));
        QCOMPARE(FChanges, (QStringList{" 5.05.2001", "  .05.2001"}));
    }

    void DateSeparatorFollowsRegionalSettings_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("slash") << "/";
        QTest::newRow("hyphen") << "-";
    }

    void DateSeparatorFollowsRegionalSettings()
    {
        QFETCH(QString, separator);
        const QChar sep = separator.at(0);
        // Rewrites a '.'-written expectation with the row's separator; the text is taken by value,
        // so the literal passed in stays as it was.
        const auto dated = [&](QString text) { return text.replace(QLatin1Char('.'), sep); };

        FEdit->setText(QStringLiteral("5.5.2000"));
        // The shown text keeps its '.' when the setting changes, while EmptyText already uses the
        // new separator.
        TRegionalSettings::Instance().SetDateSeparator(sep);
        QCOMPARE(FEdit->text(), QStringLiteral(" 5. 5.2000"));
        QCOMPARE(FEdit->EmptyText(), dated(QStringLiteral("  .  .    ")));
        // The text takes the new separator with the next key typed.
        Press(FEdit, Home);
        Press(FEdit, u'1');
        QCOMPARE(FEdit->text(), dated(QStringLiteral("15. 5.2000")));

        FEdit->setText(dated(QStringLiteral("5.05.2001")));
        QCOMPARE(FEdit->text(), dated(QStringLiteral(" 5.05.2001")));
        FEdit->setText(QStringLiteral("5.05.2001"));
        // With the new separator, '.' counts as junk, so the digits '5052001' fill positions left
        // to right: '50', '52' and '001 '.
        QCOMPARE(FEdit->text(), dated(QStringLiteral("50.52.001 ")));

        Restart();
        QCOMPARE(FEdit->text(), dated(QStringLiteral("  .  .    ")));
        PressAll(FEdit, dated(QStringLiteral("5.5.2001")));
        QCOMPARE(FEdit->text(), dated(QStringLiteral(" 5. 5.2001")));

        Restart();
        PressAll(FEdit, QStringLiteral("5.5"));
        // '.' is now an ordinary refused key, so both 5s go into the day.
        QCOMPARE(FEdit->text(), dated(QStringLiteral("55.  .    ")));
    }

    // By each route: keys typed first (from an empty box), the text pasted (dropped, committed), then what
    // the box shows.
    void PasteGoesThroughMask_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        const auto row = [](const QByteArray &name, const char *route, const char *keys,
                            const char *clipboard, const char *text) {
            QTest::newRow(name.constData()) << QString::fromUtf8(route) << QString::fromUtf8(keys)
                                            << QString::fromUtf8(clipboard) << QString::fromUtf8(text);
        };
        // Every route gets the same four rows, with the route in the row name so that names stay
        // unique.
        for (const char *route : {"Ctrl+V", "Shift+Insert", "menu", "drop", "input method"}) {
            const QByteArray prefix = QByteArray(route) + ", ";
            row(prefix + "date", route, "", "12.03.2004", "12.03.2004");
            row(prefix + "short parts", route, "", "5.5.2001", " 5. 5.2001");
            row(prefix + "junk", route, "", "junk", "  .  .    ");
            // The 'x' and the blank are dropped inside their parts, as setText drops them.
            row(prefix + "digits with junk", route, "", "1x2.03 .2004", "12.03.2004");
        }
        row("over the whole text", "Ctrl+V", "20052000∀", "5.5.2001", " 5. 5.2001");
        // Clipboard text without digits leaves the selected date as it was.
        row("junk over the whole text", "Ctrl+V", "20052000∀", "дата", "20.05.2000");
        // From the cursor at 3 the digits fill left to right: month '07', the separator stepped
        // over, then '04' at the year's left.
        row("from the cursor", "Ctrl+V", "→→→", "0704", "  .07.04  ");
        row("menu, over a selection", "menu", "20052000⇤»»", "7", "7 .05.2000");
    }

    void PasteGoesThroughMask()
    {
        QFETCH(QString, route);
        QFETCH(QString, keys);
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        PressAll(FEdit, keys);
        const QString before = FEdit->text();
        // Cleared after the keys so that only the paste's own signal is counted.
        FChanges.clear();
        QGuiApplication::clipboard()->setText(clipboard);

        if (route == QLatin1String("Ctrl+V")) {
            QTest::keyClick(FEdit, Qt::Key_V, Qt::ControlModifier);
        } else if (route == QLatin1String("Shift+Insert")) {
            QTest::keyClick(FEdit, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (route == QLatin1String("menu")) {
            // The test takes ownership of the returned menu, so unique_ptr deletes it at the end
            // of this branch.
            std::unique_ptr<QMenu> menu(FEdit->CreateEditMenu());
            // Actions are found by object name, so the paste action must be named 'edit-paste'.
            auto *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
            QVERIFY(paste);
            QVERIFY(paste->isEnabled());
            paste->trigger();
        } else if (route == QLatin1String("input method")) {
            // A commit string with no preedit text delivers finished input, and it must be shaped
            // like a paste.
            QInputMethodEvent commit;
            commit.setCommitString(clipboard);
            QApplication::sendEvent(FEdit, &commit);
        } else {
            QMimeData data;
            data.setText(clipboard);
            // Left of the first character: the dropped text goes from position 0.
            const QPoint point(1, FEdit->height() / 2);
            QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(FEdit, &enter);
            // Both enter and drop must be accepted for the dropped text to reach the mask.
            QVERIFY(enter.isAccepted());
            QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(FEdit, &drop);
            QVERIFY(drop.isAccepted());
        }

        QCOMPARE(FEdit->text(), text);
        // A paste makes one signal when the shaped result differs from the text before it, and
        // none when it doesn't.
        QCOMPARE(FChanges.size(), text == before ? 0 : 1);
    }

    void CutAndDeleteBlankTheSelection_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("copies");
        QTest::newRow("Ctrl+X") << "Ctrl+X" << true;
        QTest::newRow("Shift+Delete") << "Shift+Delete" << true;
        QTest::newRow("menu cut") << "edit-cut" << true;
        // Deleting from the menu blanks the selection just as cutting does, but leaves the
        // clipboard alone.
        QTest::newRow("menu delete") << "edit-delete" << false;
    }

    void CutAndDeleteBlankTheSelection()
    {
        QFETCH(QString, route);
        QFETCH(bool, copies);
        // Home and three rights put the cursor at 3, and four shift-rights select positions 3 to
        // 6.
        PressAll(FEdit, QStringLiteral("20052000⇤→→→»»»»"));
        QCOMPARE(FEdit->selectedText(), QStringLiteral("05.2"));
        // A known clipboard text shows afterwards whether the route copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        FChanges.clear();

        if (route == QLatin1String("Ctrl+X")) {
            QTest::keyClick(FEdit, Qt::Key_X, Qt::ControlModifier);
        } else if (route == QLatin1String("Shift+Delete")) {
            QTest::keyClick(FEdit, Qt::Key_Delete, Qt::ShiftModifier);
        } else {
            std::unique_ptr<QMenu> menu(FEdit->CreateEditMenu());
            auto *action = menu->findChild<QAction *>(route);
            QVERIFY(action);
            QVERIFY(action->isEnabled());
            action->trigger();
        }

        // The selected digits are blanked, the separator at 5 is kept, and the cursor goes to the
        // selection start, 3.
        QCOMPARE(FEdit->text(), QStringLiteral("20.  . 000"));
        QCOMPARE(FEdit->cursorPosition(), 3);
        QCOMPARE(FChanges.size(), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 copies ? QStringLiteral("05.2") : QStringLiteral("before"));
    }

    // Undo and the base class's own setters are not routed through the mask; the text must keep its shape.
    void OtherRoutesKeepTheShape()
    {
        PressAll(FEdit, QStringLiteral("12"));
        // Undo may step back one change or more, so any earlier shown text passes, but the last
        // one may not.
        const QStringList shown{"  .  .    ", "1 .  .    ", "12.  .    "};
        QTest::keyClick(FEdit, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(shown.contains(FEdit->text()), qPrintable(FEdit->text()));
        QVERIFY(FEdit->text() != shown.last());
        QTest::keyClick(FEdit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(shown.contains(FEdit->text()), qPrintable(FEdit->text()));

        // setText, clear and insert are not virtual in QLineEdit, so these calls run QLineEdit's
        // own code, and the shape must still hold.
        QLineEdit *base = FEdit;
        base->setText(QStringLiteral("5.05.2001"));
        QCOMPARE(FEdit->text(), QStringLiteral(" 5.05.2001"));
        base->clear();
        QCOMPARE(FEdit->text(), QStringLiteral("  .  .    "));
        base->setText(QStringLiteral("20052000"));
        base->setCursorPosition(3);
        // Four digits inserted at 3 could be shaped in more than one way, so only the shape is
        // checked.
        base->insert(QStringLiteral("1234"));
        QVERIFY2(IsDateShape(FEdit->text(), QLatin1Char('.')), qPrintable(FEdit->text()));
        base->selectAll();
        base->insert(QStringLiteral("5.5.2001"));
        QCOMPARE(FEdit->text(), QStringLiteral(" 5. 5.2001"));
        // Selects positions 3 to 5, a separator among them, before del().
        base->setSelection(3, 3);
        base->del();
        QVERIFY2(IsDateShape(FEdit->text(), QLatin1Char('.')), qPrintable(FEdit->text()));
    }

    // A part is finished when the box is left or the cursor leaves the part: what was typed of it moves to
    // its end, so the blanks stand before the digits. While the part is typed, the value is already so.
    void LeavingFinishesEachPart_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typing"); // the box while the part is typed
        QTest::addColumn<QString>("moves");  // then these keys, or Tab to the next box when empty
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, const char *keys, const char *typing, const char *moves,
                            const char *text) {
            QTest::newRow(name) << QString::fromUtf8(keys) << QString::fromUtf8(typing)
                                << QString::fromUtf8(moves) << QString::fromUtf8(text);
        };
        row("day begun, Tab", "1", "1 .  .    ", "", " 1.  .    ");
        row("month begun, Tab", "121", "12.1 .    ", "", "12. 1.    ");
        // '20' stands at the year's left while it is typed and moves to its right end when Tab
        // leaves the box.
        row("year begun, Tab", "120320", "12.03.20  ", "", "12.03.  20");
        row("every part begun", "1.2.3", " 1. 2.3   ", "", " 1. 2.   3");
        row("day begun, cursor moved out", "1", "1 .  .    ", "→→", " 1.  .    ");
        row("month begun, cursor home", "123", "12.3 .    ", "⇤", "12. 3.    ");
        // One Right from position 1 stays inside the day, so its digit keeps its place at the
        // left.
        row("moving inside the part finishes nothing", "1", "1 .  .    ", "→", "1 .  .    ");
        row("full date unchanged", "20052000", "20.05.2000", "", "20.05.2000");
    }

    void LeavingFinishesEachPart()
    {
        QFETCH(QString, keys);
        QFETCH(QString, typing);
        QFETCH(QString, moves);
        QFETCH(QString, text);
        PressAll(FEdit, keys);
        QCOMPARE(FEdit->text(), typing);
        if (moves.isEmpty()) {
            QTest::keyClick(FEdit, Qt::Key_Tab);
            // Focus reaching FNext is the point at which the editor has lost focus and must have
            // finished its parts.
            QTRY_VERIFY(FNext->hasFocus());
        } else {
            PressAll(FEdit, moves);
        }
        QCOMPARE(FEdit->text(), text);
        // Finishing a part must not leave any modal dialog open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The value read while a part is still being typed has the part's blanks before its digits.
    void ValueWhileTyping()
    {
        PressAll(FEdit, QStringLiteral("1"));
        QCOMPARE(FEdit->text(), QStringLiteral("1 .  .    "));
        QCOMPARE(FEdit->Value(), QStringLiteral(" 1.  .    "));
        PressAll(FEdit, QStringLiteral("5052"));
        // The year's '2' stands at position 6 in the text, but Value right-aligns it to '   2'.
        QCOMPARE(FEdit->Value(), QStringLiteral("15.05.   2"));
    }

    void RandomKeysKeepTheShape()
    {
        // One key event: key code, modifiers and the text it carries, which is empty for edit and
        // shortcut keys.
        struct TKey
        {
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            QString Text;
        };
        // Mixes accepted digits, refused characters including the other separator, edit keys,
        // selection keys and shortcuts.
        const QList<TKey> keys{
            {Qt::Key_0, {}, "0"},
            {Qt::Key_1, {}, "1"},
            {Qt::Key_5, {}, "5"},
            {Qt::Key_9, {}, "9"},
            {Qt::Key_Period, {}, "."},
            {Qt::Key_Slash, {}, "/"},
            {Qt::Key_Space, {}, " "},
            {Qt::Key_X, {}, "x"},
            {static_cast<Qt::Key>(u'Ж'), {}, "ж"},
            {Qt::Key_Backspace, {}, ""},
            {Qt::Key_Delete, {}, ""},
            {Qt::Key_Backspace, Qt::ControlModifier, ""},
            {Qt::Key_Delete, Qt::ControlModifier, ""},
            {Qt::Key_Left, {}, ""},
            {Qt::Key_Right, {}, ""},
            {Qt::Key_Home, {}, ""},
            {Qt::Key_End, {}, ""},
            {Qt::Key_Left, Qt::ShiftModifier, ""},
            {Qt::Key_Right, Qt::ShiftModifier, ""},
            {Qt::Key_Home, Qt::ShiftModifier, ""},
            {Qt::Key_A, Qt::ControlModifier, ""},
            {Qt::Key_Z, Qt::ControlModifier, ""},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, ""},
            {Qt::Key_X, Qt::ControlModifier, ""},
            {Qt::Key_V, Qt::ControlModifier, ""},
            {Qt::Key_K, Qt::ControlModifier, ""},
            {Qt::Key_U, Qt::ControlModifier, ""},
            {Qt::Key_Insert, {}, ""},
        };
        const QStringList clips{"12.03.2004", "7", "junk", "1.2", "99999999999", ""};
        // A fixed seed gives the same 400 keys on every run, so a failing step, named in the
        // message, can be replayed.
        QRandomGenerator random(20240611);
        QString previous = FEdit->text();
        for (int step = 0; step < 400; ++step) {
            const TKey &key = keys.at(random.bounded(keys.size()));
            // Each Ctrl+V gets a clip picked at random, among them an empty one and eleven digits,
            // more than the mask has positions.
            if (key.Key == Qt::Key_V)
                QGuiApplication::clipboard()->setText(clips.at(random.bounded(clips.size())));
            FChanges.clear();
            QTest::sendKeyEvent(QTest::Click, FEdit, key.Key, key.Text, key.Modifiers);
            const QString text = FEdit->text();
            QVERIFY2(IsDateShape(text, QLatin1Char('.')),
                     qPrintable(QStringLiteral("step %1: \"%2\"").arg(step).arg(text)));
            // The cursor must stay within the ten positions, 0 to 10 inclusive.
            QVERIFY(FEdit->cursorPosition() >= 0 && FEdit->cursorPosition() <= 10);
            // After every key there is exactly one signal if the text changed and none if it
            // didn't.
            QCOMPARE(FChanges.size(), text == previous ? 0 : 1);
            previous = text;
        }
    }

    // A mask, a text set and what the box shows; then keys typed into the empty box and what it shows.
    void OtherMasks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        const auto row = [](const char *name, const char *mask, const char *input, const char *text,
                            const char *keys, const char *typed) {
            QTest::newRow(name) << QString::fromUtf8(mask) << QString::fromUtf8(input)
                                << QString::fromUtf8(text) << QString::fromUtf8(keys)
                                << QString::fromUtf8(typed);
        };
        // With no ';' fields blanks show as '_' and setText fills each part from the left, so
        // '7:5' gives '7_:5_'.
        row("time, default blank", "99:99", "7:5", "7_:5_", "1230", "12:30");
        // '!' right-aligns parts on setText, '_7:_5'; when typed, the minute is not finished yet
        // and shows '5_'.
        row("time, leading blanks", "!99:99;1;_", "7:5", "_7:_5", "7:5", "_7:5_");
        // Without '!' digits stay at the left of their parts; the '/' in the mask shows as the
        // regional separator '.', and typing '.' does not move the day.
        row("date without leading blanks", "99/99/0000;1; ", "5.5.2001", "5 .5 .2001", "5.", "5 .  .    ");
        // '>' upper-cases letters, Cyrillic too: 'ж' becomes 'Ж', '1' is refused at a letter
        // position, 'b' becomes 'B', and '2' lands after the '-'.
        row("letters to upper case", ">LL-00;1;_", "xy-7", "XY-7_", "ж1b2", "ЖB-2_");
        // '\9' is the literal 9; the third typed digit has no position left and is refused.
        row("escaped digit is a literal", "\\9-00;1;_", "12", "9-12", "345", "9-34");
        // An empty mask turns shaping off, so text and keys go in as they would in a plain line
        // edit.
        row("no mask", "", "any text", "any text", "ab.c", "ab.c");
    }

    void OtherMasks()
    {
        QFETCH(QString, mask);
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        FEdit->SetEditMask(mask);
        // EditMask returns the mask string exactly as set.
        QCOMPARE(FEdit->EditMask(), mask);
        FEdit->setText(input);
        QCOMPARE(FEdit->text(), text);
        // Clears the set text so the keys start from the mask's empty text at position 0.
        FEdit->clear();
        FEdit->setCursorPosition(0);
        PressAll(FEdit, keys);
        QCOMPARE(FEdit->text(), typed);
    }

    void ValueWithoutLiterals()
    {
        // The ';0' field makes Value leave out the literals, while text() keeps them.
        FEdit->SetEditMask(QStringLiteral("!99/99/0000;0; "));
        FEdit->setCursorPosition(0);
        PressAll(FEdit, QStringLiteral("5.5.2001"));
        QCOMPARE(FEdit->text(), QStringLiteral(" 5. 5.2001"));
        QCOMPARE(FEdit->Value(), QStringLiteral(" 5 52001"));
        FEdit->clear();
        // setText with the value that has no literals puts the digits back between the separators.
        FEdit->setText(QStringLiteral(" 5 52001"));
        QCOMPARE(FEdit->text(), QStringLiteral(" 5. 5.2001"));

        FEdit->SetEditMask(QStringLiteral("!99/99/0000;1; "));
        // Switching to ';1' changes Value at once, without retyping.
        QCOMPARE(FEdit->Value(), QStringLiteral(" 5. 5.2001"));
    }
};

// QTEST_MAIN creates the application object the widgets and clipboard need, then runs the test
// functions.
QTEST_MAIN(TestMaskEdit)
#include "tst_tmaskedit.moc"
