// The main window as a user meets it: started offscreen on a store of its own, typed into, switched
// through its menus, closed and started again. Every box and every opened address goes through the
// scripted dialogs.
#include "app/Blank_main.h"
#include "app/Tostrelerror.h"
#include "document/Tfields.h"
#include "platform/Exception.h"
#include "platform/Tapplication.h"
#include "platform/Tcodepage.h"
#include "platform/Tfontmap.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "tests/support/Testfiles.h"
#include "tests/support/Windowtestmain.h"
#include "ui_Blank_main.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString CounterKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo");
const QString OptionsKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm");
const QStringList OptionNames{"Height",     "Width",         "Top",           "Left",         "Autosum",
                              "ControlBIK", "ControlRSchet", "ControlKSchet", "FilterNumber", "FilterSum",
                              "FilterBIK",  "FilterRSchet",  "FilterKSchet",  "TabulateType"};
const QStringList FlagItems{"MenuItemAutosum",
                            "MenuItemInputControlBIK",
                            "MenuItemInputControlRSchet",
                            "MenuItemInputControlKSchet",
                            "MenuItemInputFilterNumber",
                            "MenuItemInputFilterSum",
                            "MenuItemInputFilterBIK",
                            "MenuItemInputFilterRSchet",
                            "MenuItemInputFilterKSchet"};
const QStringList TabulateItems{"MenuItemTabulateTypeBlank", "MenuItemTabulateTypeByLine",
                                "MenuItemTabulateTypeByColumn"};

const QStringList BlankSequence{"Edit1",  "MaskEdit1", "ComboBox1", "Edit4",  "Edit5",  "Edit6",
                                "Edit7",  "Edit8",     "Edit9",     "Edit10", "Edit11", "Edit12",
                                "Edit13", "Edit14",    "Edit15",    "Edit16", "Edit17", "MaskEdit2",
                                "Edit19", "Edit20",    "Edit21",    "Edit22", "Edit23", "Memo1"};
const QStringList ByLineSequence{"Edit1",  "MaskEdit1", "ComboBox1", "Edit4",  "Edit5",  "Edit6",
                                 "Edit8",  "Edit7",     "Edit9",     "Edit11", "Edit10", "Edit12",
                                 "Edit14", "Edit13",    "Edit15",    "Edit16", "Edit17", "MaskEdit2",
                                 "Edit19", "Edit20",    "Edit21",    "Edit22", "Edit23", "Memo1"};
const QStringList ByColumnSequence{"Edit1",  "MaskEdit1", "ComboBox1", "Edit4",  "Edit5",  "Edit8",
                                   "Edit6",  "Edit7",     "Edit11",    "Edit9",  "Edit10", "Edit14",
                                   "Edit12", "Edit13",    "Edit15",    "Edit21", "Edit16", "Edit17",
                                   "Edit19", "Edit22",    "MaskEdit2", "Edit20", "Edit23", "Memo1"};
const QList<QStringList> Sequences{BlankSequence, ByLineSequence, ByColumnSequence};

const QStringList CounterLabelNames{"Label_INN1", "Label_Schet1", "Label_BIK1", "Label_Schet2",
                                    "Label_BIK2", "Label_Schet3", "Label_INN2", "Label_Schet4"};

const QString EmptyDate = QStringLiteral("  .  .    ");
const QString Reminder = QStringLiteral(
    "Посетите пожалуйста web-сайт программы, для поддержки сайта и данной программы. Заранее спасибо!");
const QString ReminderCaption = QStringLiteral("Vexilo - Посетите пожалуйста сайт программы!");
const QString ErrorCaption = QStringLiteral("Ошибка!");
const QString TwentyDigits = QStringLiteral("Поле должно состоять из двадцати цифр.");
const QString NineDigits = QStringLiteral("Поле должно состоять из девяти цифр.");
const QString OnlyDigits = QStringLiteral("Поле должно состоять из  цифр.");
const QString WrongAmount = QStringLiteral("Неправильная форма записи суммы!");
const QString EarlierWords = QStringLiteral("прежний текст");

QString LogPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Errors.log");
}

qint64 LogSize()
{
    return QFileInfo(LogPath()).exists() ? QFileInfo(LogPath()).size() : 0;
}

// What the log received since it had the given size.
QByteArray LogSince(qint64 size)
{
    QFile file(LogPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    file.seek(size);
    return file.readAll();
}

QByteArray DoubleBytes(double value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 8);
}

// The stored options, by name; only the values of the integer type are there.
QMap<QString, qint32> StoredOptions()
{
    QMap<QString, qint32> values;
    TRegistry registry;
    if (!registry.OpenKey(OptionsKey, false))
        return values;
    for (const QString &name : OptionNames) {
        if (registry.GetDataType(name) == TRegDataType::Integer && registry.GetDataSize(name) == 4)
            values.insert(name, registry.ReadInteger(name));
    }
    return values;
}

QMap<QString, qint32> DefaultOptions()
{
    QMap<QString, qint32> values;
    for (const QString &name : OptionNames)
        values.insert(name, 1);
    for (const char *name : {"Height", "Width", "Top", "Left"})
        values[QLatin1String(name)] = -1;
    values[QStringLiteral("TabulateType")] = 0;
    return values;
}

// Stores the default options, then the given values over them.
void SeedOptions(const QMap<QString, qint32> &changes)
{
    QMap<QString, qint32> values = DefaultOptions();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        values[it.key()] = it.value();
    TRegistry registry;
    QVERIFY(registry.OpenKey(OptionsKey, true));
    for (const QString &name : OptionNames)
        registry.WriteInteger(name, values.value(name));
}

void SeedCounter(qint32 counter, double runs)
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(CounterKey, true));
    registry.WriteInteger(QStringLiteral("Counter"), counter);
    registry.WriteBinary(QStringLiteral("Runs"), DoubleBytes(runs));
}

// Not a first start: the site reminder stays out of the way of what a case looks at.
void SeedLaterStart()
{
    SeedCounter(5, 5);
}

// The text after the backspaces in it have done their work.
QString Applied(const QString &typed)
{
    QString text;
    for (QChar c : typed) {
        if (c == u'\b')
            text.chop(1);
        else
            text.append(c);
    }
    return text;
}

// Types as a keyboard does. QTest::keyClicks sends Latin-1 only, so every other letter goes with its
// own text (and a key code as a Cyrillic layout gives it); "\b" is the Backspace key.
void Type(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\b') {
            QTest::keyClick(widget, Qt::Key_Backspace);
            continue;
        }
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QString typed(c);
        if (c.isHighSurrogate() && i + 1 < text.size())
            typed += text.at(++i);
        const Qt::Key key = c.isSurrogate() ? Qt::Key_unknown : Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, typed, Qt::NoModifier);
    }
}

void Paste(QWidget *widget, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

// One start of the program: the scripted dialogs first, so that the site reminder of a first start is
// recorded, then the window.
struct TStart
{
    TScriptedDialogs Dialogs;
    std::unique_ptr<TFormVexilo> Window;

    TStart() : Window(std::make_unique<TFormVexilo>()) {}

    const Ui::TFormVexilo &Form() const { return Window->Form(); }

    template <typename T = QWidget> T *Control(const QString &name) const
    {
        T *control = Window->findChild<T *>(name);
        if (!control)
            qFatal("no control %s", qPrintable(name));
        return control;
    }
    QLineEdit *Edit(const QString &name) const { return Control<QLineEdit>(name); }
    QAction *Item(const QString &name) const { return Control<QAction>(name); }

    bool Show()
    {
        Window->show();
        Window->activateWindow();
        return QTest::qWaitForWindowActive(Window.get());
    }

    // Focus on a field, as a click into it gives.
    bool Enter(QWidget *field)
    {
        field->setFocus(Qt::MouseFocusReason);
        return QApplication::focusWidget() == field;
    }

    // The field control that holds the focus (a drop-down's own edit counts as the drop-down).
    QString FocusedField() const
    {
        const QList<QWidget *> fields = Window->FieldControls();
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (fields.contains(w))
                return w->objectName();
        }
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Edit1 and the names of the fields that 23 Tabs from it reach.
    QStringList TabWalk()
    {
        QStringList names;
        if (!Enter(Form().Edit1))
            return names;
        names << FocusedField();
        for (int i = 0; i < 23; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            names << FocusedField();
        }
        return names;
    }

    QStringList CheckedItems(const QStringList &names) const
    {
        QStringList checked;
        for (const QString &name : names) {
            if (Item(name)->isChecked())
                checked << name;
        }
        return checked;
    }

    void Restart()
    {
        Window.reset();
        Dialogs.Clear();
        Window = std::make_unique<TFormVexilo>();
    }
};

QPoint CentredOn(const QWidget &window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = window.frameGeometry().size();
    return {screen.x() + (screen.width() - outer.width()) / 2,
            screen.y() + (screen.height() - outer.height()) / 2};
}

void AddSeparators(const std::function<void(const char *prefix, QChar separator)> &rows)
{
    rows("comma", QLatin1Char(','));
    rows("point", QLatin1Char('.'));
}

} // namespace

class TestBlankMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void firstStart_data();
    void firstStart();
    void settingsSurviveRestart_data();
    void settingsSurviveRestart();
    void storedPlacement_data();
    void storedPlacement();
    void unreadableOptionResetsEverything_data();
    void unreadableOptionResetsEverything();
    void nonZeroFlagReadsTrue();
    void tabulateTypeKeepsLowByte_data();
    void tabulateTypeKeepsLowByte();
    void tabulateTypeWithoutItem_data();
    void tabulateTypeWithoutItem();
    void unwritableLog_data();
    void unwritableLog();
    void failingReminder();
    void iconGrowsAfterFirstPaint();
    void windowNeverWearsADesignFace();

    void runCounter_data();
    void runCounter();

    void digitFilters_data();
    void digitFilters();
    void amountFilter();
    void pasteIsNotFiltered();
    void outsideCodePageRefused_data();
    void outsideCodePageRefused();

    void checkOnLeaving_data();
    void checkOnLeaving();
    void checkMarkReadWhenLeaving();
    void otherWindowIsNotLeaving();
    void warningDoesNotCheckTheNextField();

    void counters_data();
    void counters();

    void autosum_data();
    void autosum();
    void autosumSwitchedOnWaitsForChange();

    void tabSequences_data();
    void tabSequences();

    void newClearsEveryField_data();
    void newClearsEveryField();
    void caption_data();
    void caption();
    void displayHint_data();
    void displayHint();
};

void TestBlankMain::init()
{
    TRegionalSettings &regional = TRegionalSettings::Instance();
    regional.LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
    regional.SetDecimalSeparator(QLatin1Char(','));
    regional.SetDateSeparator(QLatin1Char('.'));
    regional.SetShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    regional.SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    QFile::remove(TRegistry::StoreFileName());
    QGuiApplication::clipboard()->clear();
}

void TestBlankMain::cleanupTestCase()
{
    delete ErrorLog;
    ErrorLog = nullptr;
}

// ---- Start-up, options and placement -------------------------------------------------------------

void TestBlankMain::firstStart_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("statusStart");
    QTest::newRow("comma") << QChar(u',') << QStringLiteral("Vexilo 1,61 ");
    QTest::newRow("point") << QChar(u'.') << QStringLiteral("Vexilo 1.61 ");
}

void TestBlankMain::firstStart()
{
    QFETCH(QChar, separator);
    QFETCH(QString, statusStart);
    TRegionalSettings::Instance().SetDecimalSeparator(separator);
    const qint64 logSize = LogSize();

    TStart start;

    // The site reminder, then the site, and nothing else.
    const QList<TDialogCall> &calls = start.Dialogs.Calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].Kind, TDialogCall::TKind::MessageBox);
    QCOMPARE(calls[0].Text, Reminder);
    QCOMPARE(calls[0].Caption, ReminderCaption);
    QCOMPARE(calls[0].Icon, TMsgIcon::Information);
    QCOMPARE(calls[0].Buttons, TMsgButtons(TMsgButton::Ok));
    QCOMPARE(calls[1].Kind, TDialogCall::TKind::OpenUrl);
    QCOMPARE(calls[1].Url, QUrl(TProductInfo::SiteAddress()));
    QCOMPARE(LogSize(), logSize);

    QCOMPARE(StoredOptions(), DefaultOptions());
    TRegistry registry;
    QVERIFY(registry.OpenKey(CounterKey, false));
    QCOMPARE(registry.ReadInteger(QStringLiteral("Counter")), 0);
    QCOMPARE(registry.ReadBinary(QStringLiteral("Runs")), DoubleBytes(0));

    QCOMPARE(start.CheckedItems(FlagItems), FlagItems);
    QCOMPARE(start.CheckedItems(TabulateItems), QStringList{"MenuItemTabulateTypeBlank"});
    QCOMPARE(start.Window->windowTitle(), QStringLiteral("Без имени - Vexilo"));
    QCOMPARE(start.Window->FileName, QStringLiteral("Без имени"));
    const QString status = start.Form().StatusBar1->currentMessage();
    QVERIFY2(status.startsWith(statusStart), qPrintable(status));
    QVERIFY2(status.contains(TProductInfo::SiteAddress()), qPrintable(status));

    QVERIFY(start.Show());
    QCOMPARE(start.Window->pos(), CentredOn(*start.Window));
    QCOMPARE(start.TabWalk(), BlankSequence);
}

void TestBlankMain::settingsSurviveRestart_data()
{
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("close button") << "close";
    QTest::newRow("Exit item") << "Exit1";
    QTest::newRow("Alt+F4") << "Alt+F4";
}

void TestBlankMain::settingsSurviveRestart()
{
    QFETCH(QString, closeBy);
    TStart start;
    QVERIFY(start.Show());
    start.Window->move(123, 77);
    for (const char *name : {"MenuItemAutosum", "MenuItemInputControlBIK", "MenuItemInputFilterNumber",
                             "MenuItemTabulateTypeByColumn"})
        start.Item(QLatin1String(name))->trigger();

    if (closeBy == QLatin1String("close"))
        start.Window->close();
    else if (closeBy == QLatin1String("Exit1"))
        start.Form().Exit1->trigger();
    else
        QTest::keyClick(start.Form().Edit8, Qt::Key_F4, Qt::AltModifier);
    QTRY_VERIFY(!start.Window->isVisible());

    QMap<QString, qint32> expected = DefaultOptions();
    expected[QStringLiteral("Left")] = 123;
    expected[QStringLiteral("Top")] = 77;
    expected[QStringLiteral("Autosum")] = 0;
    expected[QStringLiteral("ControlBIK")] = 0;
    expected[QStringLiteral("FilterNumber")] = 0;
    expected[QStringLiteral("TabulateType")] = 2;
    QCOMPARE(StoredOptions(), expected);

    start.Restart();
    QVERIFY(start.Dialogs.Calls().isEmpty()); // the second start: no reminder
    QCOMPARE(start.Window->pos(), QPoint(123, 77));
    QStringList checked = FlagItems;
    for (const char *name : {"MenuItemAutosum", "MenuItemInputControlBIK", "MenuItemInputFilterNumber"})
        checked.removeOne(QLatin1String(name));
    QCOMPARE(start.CheckedItems(FlagItems), checked);
    QCOMPARE(start.CheckedItems(TabulateItems), QStringList{"MenuItemTabulateTypeByColumn"});
    QCOMPARE(start.Form().Edit4->text(), QString()); // New ran without the amount in words
    QVERIFY(start.Show());
    QCOMPARE(start.TabWalk(), ByColumnSequence);
    QVERIFY(start.Enter(start.Form().Edit1));
    Type(start.Form().Edit1, QStringLiteral("7z"));
    QCOMPARE(start.Form().Edit1->text(), QStringLiteral("7z"));
}

void TestBlankMain::storedPlacement_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("centred");
    QTest::newRow("left -1, top 200") << -1 << 200 << true;
    QTest::newRow("left -1, top -1") << -1 << -1 << true;
    QTest::newRow("stored pair") << 10 << 20 << false;
    QTest::newRow("off the screen") << -3000 << 5000 << false;
}

void TestBlankMain::storedPlacement()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(bool, centred);
    SeedOptions({{"Left", left}, {"Top", top}});
    TStart start;
    QVERIFY(start.Show());
    QCOMPARE(start.Window->pos(), centred ? CentredOn(*start.Window) : QPoint(left, top));
}

void TestBlankMain::unreadableOptionResetsEverything_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("change"); // 0 deleted, 1 stored as text, 2 stored as binary
    QTest::newRow("FilterKSchet deleted") << "FilterKSchet" << 0;
    QTest::newRow("FilterKSchet as text") << "FilterKSchet" << 1;
    QTest::newRow("Height deleted") << "Height" << 0;
    QTest::newRow("TabulateType as binary") << "TabulateType" << 2;
}

void TestBlankMain::unreadableOptionResetsEverything()
{
    QFETCH(QString, name);
    QFETCH(int, change);
    QMap<QString, qint32> seeded;
    for (const QString &option : OptionNames)
        seeded.insert(option, 0);
    seeded[QStringLiteral("Height")] = 300;
    seeded[QStringLiteral("Width")] = 400;
    seeded[QStringLiteral("Top")] = 20;
    seeded[QStringLiteral("Left")] = 10;
    seeded[QStringLiteral("TabulateType")] = 1;
    SeedOptions(seeded);
    {
        TRegistry registry;
        QVERIFY(registry.OpenKey(OptionsKey, false));
        QVERIFY(registry.DeleteValue(name));
        if (change == 1)
            registry.WriteString(name, QStringLiteral("0"));
        else if (change == 2)
            registry.WriteBinary(name, QByteArray(4, '\0'));
    }

    TStart start;
    QCOMPARE(StoredOptions(), DefaultOptions()); // rewritten at once, before any close
    QCOMPARE(start.CheckedItems(FlagItems), FlagItems);
    QCOMPARE(start.CheckedItems(TabulateItems), QStringList{"MenuItemTabulateTypeBlank"});
    QVERIFY(start.Show());
    QCOMPARE(start.Window->pos(), CentredOn(*start.Window));
    QCOMPARE(start.TabWalk(), BlankSequence);
}

void TestBlankMain::nonZeroFlagReadsTrue()
{
    SeedOptions({{"ControlBIK", 5}, {"Autosum", 0}});
    TStart start;
    QVERIFY(start.Item(QStringLiteral("MenuItemInputControlBIK"))->isChecked());
    QVERIFY(!start.Item(QStringLiteral("MenuItemAutosum"))->isChecked());
    QCOMPARE(StoredOptions().value(QStringLiteral("ControlBIK")), 5); // nothing is saved while open
    start.Window->close();
    QCOMPARE(StoredOptions().value(QStringLiteral("ControlBIK")), 1);
    QCOMPARE(StoredOptions().value(QStringLiteral("Autosum")), 0);
}

void TestBlankMain::tabulateTypeKeepsLowByte_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("type");
    QTest::newRow("258") << 258 << 2;
    QTest::newRow("257") << 257 << 1;
    QTest::newRow("512") << 512 << 0;
}

void TestBlankMain::tabulateTypeKeepsLowByte()
{
    QFETCH(int, stored);
    QFETCH(int, type);
    SeedLaterStart();
    SeedOptions({{"TabulateType", stored}});
    TStart start;
    QVERIFY(start.Dialogs.Calls().isEmpty());
    QCOMPARE(start.CheckedItems(TabulateItems), QStringList{TabulateItems.at(type)});
    QVERIFY(start.Show());
    QCOMPARE(start.TabWalk(), Sequences.at(type));
    start.Window->close();
    QCOMPARE(StoredOptions().value(QStringLiteral("TabulateType")), type);
}

void TestBlankMain::tabulateTypeWithoutItem_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("writtenBack");
    QTest::addColumn<QString>("tail");
    AddSeparators([](const char *prefix, QChar separator) {
        const QString tail = separator == u',' ? QStringLiteral("(1,61|0)") : QStringLiteral("(1.61|0)");
        QTest::addRow("%s: 3", prefix) << separator << 3 << 3 << tail;
        // One byte of -1, written back widened with its sign.
        QTest::addRow("%s: 255", prefix) << separator << 255 << -1 << tail;
    });
}

void TestBlankMain::tabulateTypeWithoutItem()
{
    QFETCH(QChar, separator);
    QFETCH(int, stored);
    QFETCH(int, writtenBack);
    QFETCH(QString, tail);
    TRegionalSettings::Instance().SetDecimalSeparator(separator);
    SeedLaterStart();
    SeedOptions({{"TabulateType", stored}, {"Autosum", 0}, {"FilterNumber", 0}});
    const QString report = QStringLiteral("Ошибка (TFormVexilo::SetOptions)! Сообщите автору программы!");
    const QRegularExpression line(QStringLiteral(R"(^(\d\d\.\d\d\.\d{4}) \| \d\d:\d\d:\d\d : )") +
                                  QRegularExpression::escape(report + QStringLiteral(" ") + tail) +
                                  QStringLiteral("\n$"));

    for (int run = 0; run < 2; ++run) {
        const QDate day = QDate::currentDate();
        const qint64 logSize = LogSize();
        TStart start;

        const QList<TDialogCall> boxes = start.Dialogs.MessageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].Text, report);
        QCOMPARE(boxes[0].Caption, ErrorCaption);
        QCOMPARE(boxes[0].Icon, TMsgIcon::Error);
        QCOMPARE(boxes[0].Buttons, TMsgButtons(TMsgButton::Ok));
        const QByteArray logged = LogSince(logSize);
        QCOMPARE(logged, TCodePage::Encode(TCodePage::Decode(logged))); // code page 1251 throughout
        const QRegularExpressionMatch match = line.match(TCodePage::Decode(logged));
        QVERIFY2(match.hasMatch(), logged.constData());
        QVERIFY(match.captured(1) == day.toString(QStringLiteral("dd.MM.yyyy")) ||
                match.captured(1) == QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

        // The marks and the filters were applied before the failure; the focus order stays the form's.
        QVERIFY(!start.Item(QStringLiteral("MenuItemAutosum"))->isChecked());
        QVERIFY(!start.Item(QStringLiteral("MenuItemInputFilterNumber"))->isChecked());
        QCOMPARE(start.CheckedItems(TabulateItems), QStringList{"MenuItemTabulateTypeBlank"});
        QVERIFY(start.Show());
        QCOMPARE(start.TabWalk(), BlankSequence);
        QVERIFY(start.Enter(start.Form().Edit1));
        Type(start.Form().Edit1, QStringLiteral("1ж"));
        QCOMPARE(start.Form().Edit1->text(), QStringLiteral("1ж"));
        QCOMPARE(start.Form().Edit4->text(), QString());

        start.Window->close();
        QCOMPARE(StoredOptions().value(QStringLiteral("TabulateType")), writtenBack);
    }

    // Picking a focus order ends the reports.
    {
        TStart start;
        start.Item(QStringLiteral("MenuItemTabulateTypeByLine"))->trigger();
        start.Window->close();
    }
    const qint64 logSize = LogSize();
    TStart start;
    QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
    QCOMPARE(LogSize(), logSize);
    QCOMPARE(start.CheckedItems(TabulateItems), QStringList{"MenuItemTabulateTypeByLine"});
}

void TestBlankMain::unwritableLog_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("tail");
    AddSeparators([](const char *prefix, QChar separator) {
        const QString tail = separator == u',' ? QStringLiteral("(1,61|0)") : QStringLiteral("(1.61|0)");
        QTest::addRow("%s: writable", prefix) << separator << false << tail;
        QTest::addRow("%s: read-only", prefix) << separator << true << tail;
    });
}

// The stored focus order is applied again: with one that names no item it fails under "SetOptions".
void TestBlankMain::unwritableLog()
{
    QFETCH(QChar, separator);
    QFETCH(bool, readOnly);
    QFETCH(QString, tail);
    TRegionalSettings::Instance().SetDecimalSeparator(separator);
    SeedLaterStart();
    TStart start;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Errors.log"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier\n");
    }
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    QVERIFY(ErrorLog);
    ErrorLog->LogFileName = path;
    start.Window->AppOptions->TabulateType = 3;

    start.Window->SetOptions();

    const QList<TDialogCall> boxes = start.Dialogs.MessageBoxes();
    QCOMPARE(boxes.size(), readOnly ? 2 : 1);
    QCOMPARE(boxes[0].Text, QStringLiteral("Ошибка (TFormVexilo::SetOptions)! Сообщите автору программы!"));
    if (readOnly) {
        QCOMPARE(boxes[1].Text, QStringLiteral("Ошибка (TOstrelError::Message)! Сообщите автору программы!"));
        QCOMPARE(boxes[1].Caption, ErrorCaption);
        QCOMPARE(boxes[1].Icon, TMsgIcon::Error);
        QCOMPARE(ReadAll(path), QByteArray("earlier\n"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.startsWith("earlier\n"));
        QCOMPARE(bytes.count('\n'), 2);
        QVERIFY(bytes.endsWith(TCodePage::Encode(
            QStringLiteral(" : Ошибка (TFormVexilo::SetOptions)! Сообщите автору программы! ") + tail +
            QStringLiteral("\n"))));
    }
}

// A failure while the site reminder is up reaches the create handler. The window opens all the same,
// on the defaults, and leaves the user's stored options alone.
// The window wears the small sizes of its icon until it has painted itself, then every size: the same
// pictures as the icon the desktop gets.
void TestBlankMain::iconGrowsAfterFirstPaint()
{
    const auto sizes = [](const QIcon &icon) {
        QList<int> sides;
        for (const QSize &size : icon.availableSizes())
            sides << size.width();
        std::sort(sides.begin(), sides.end());
        return sides;
    };
    const QList<int> small{16, 22, 24, 32, 48, 64};
    const QList<int> every{16, 22, 24, 32, 48, 64, 128, 256};
    TStart start;
    QCOMPARE(sizes(start.Window->windowIcon()), small);
    QCOMPARE(sizes(QApplication::windowIcon()), small);
    QVERIFY(start.Show());
    QTRY_COMPARE(sizes(start.Window->windowIcon()), every);
    QCOMPARE(sizes(QApplication::windowIcon()), every);
    const QIcon whole = TFormVexilo::ApplicationIcon();
    for (const int side : every)
        QCOMPARE(start.Window->windowIcon().pixmap(QSize(side, side)).toImage(),
                 whole.pixmap(QSize(side, side)).toImage());
}

// A design face set on the window gives way to its stand-in at once, and the controls that inherit it follow;
// a face that is installed stays as it is.
void TestBlankMain::windowNeverWearsADesignFace()
{
    TStart start;
    QFont design(QStringLiteral("MS Sans Serif"), 8);
    design.setBold(true);
    start.Window->setFont(design);
    QCOMPARE(start.Window->font().family(), TFontMap::MapFamily(QStringLiteral("MS Sans Serif")));
    QVERIFY(start.Window->font().bold());
    QCOMPARE(start.Window->font().pointSize(), 8);
    QCOMPARE(start.Form().Edit1->font().family(), start.Window->font().family());
    QCOMPARE(start.Form().Edit1->font().bold(), true);

    const QFont installed(QStringLiteral("DejaVu Sans"), 9);
    start.Window->setFont(installed);
    QCOMPARE(start.Window->font().family(), QStringLiteral("DejaVu Sans"));
}

void TestBlankMain::failingReminder()
{
    SeedCounter(69, 69);
    SeedOptions({{"Left", 10}, {"Top", 20}, {"Autosum", 0}, {"TabulateType", 1}});
    const QMap<QString, qint32> stored = StoredOptions();
    const qint64 logSize = LogSize();
    bool failed = false;
    TScriptedDialogs dialogs;
    dialogs.OnCall = [&failed](const TDialogCall &call) {
        if (call.Kind == TDialogCall::TKind::MessageBox && !failed) {
            failed = true;
            throw Exception(QStringLiteral("Сбой окна сообщения"));
        }
    };
    auto window = std::make_unique<TFormVexilo>();

    const QList<TDialogCall> &calls = dialogs.Calls();
    QCOMPARE(calls.size(), 2); // the reminder failed before the site was opened
    QCOMPARE(calls[0].Caption, ReminderCaption);
    QCOMPARE(calls[1].Text, QStringLiteral("Ошибка (TFormVexilo::FormCreate)! Сообщите автору программы!"));
    QVERIFY(TCodePage::Decode(LogSince(logSize)).contains(QStringLiteral("(TFormVexilo::FormCreate)")));
    // This start was not counted.
    TRegistry registry;
    QVERIFY(registry.OpenKey(CounterKey, false));
    QCOMPARE(registry.ReadInteger(QStringLiteral("Counter")), 69);
    QCOMPARE(registry.ReadBinary(QStringLiteral("Runs")), DoubleBytes(69));

    QCOMPARE(window->windowTitle(), QStringLiteral("Без имени - Vexilo"));
    QVERIFY(window->Form().MenuItemAutosum->isChecked());
    QCOMPARE(window->Form().Edit4->text(), QStringLiteral("00 копеек"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->Form().MenuItemTabulateTypeByColumn->trigger();
    window->close();
    window.reset();
    QCOMPARE(dialogs.Calls().size(), 2);
    QCOMPARE(StoredOptions(), stored);
    QVERIFY(registry.OpenKey(QStringLiteral("\\"), false));
    QVERIFY(!registry.ValueExists(QStringLiteral("Left")));
}

// ---- Run counter -------------------------------------------------------------------------------

void TestBlankMain::runCounter_data()
{
    QTest::addColumn<bool>("seeded");
    QTest::addColumn<int>("counter");
    QTest::addColumn<double>("runs");
    QTest::addColumn<bool>("reminder");
    QTest::addColumn<int>("counterAfter");
    QTest::addColumn<double>("runsAfter");
    QTest::newRow("1st start") << false << 0 << 0.0 << true << 0 << 0.0;
    QTest::newRow("2nd start") << true << 0 << 0.0 << false << 1 << 1.0;
    QTest::newRow("35th start") << true << 33 << 33.0 << false << 34 << 34.0;
    QTest::newRow("70th start") << true << 68 << 68.0 << false << 69 << 69.0;
    QTest::newRow("71st start") << true << 69 << 69.0 << true << 0 << 70.0;
    QTest::newRow("72nd start") << true << 0 << 70.0 << false << 1 << 71.0;
    QTest::newRow("141st start") << true << 69 << 139.0 << true << 0 << 140.0;
}

void TestBlankMain::runCounter()
{
    QFETCH(bool, seeded);
    QFETCH(int, counter);
    QFETCH(double, runs);
    QFETCH(bool, reminder);
    QFETCH(int, counterAfter);
    QFETCH(double, runsAfter);
    if (seeded)
        SeedCounter(counter, runs);

    TStart start;

    const QList<TDialogCall> &calls = start.Dialogs.Calls();
    if (reminder) {
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].Text, Reminder);
        QCOMPARE(calls[0].Caption, ReminderCaption);
        QCOMPARE(calls[1].Kind, TDialogCall::TKind::OpenUrl);
        QCOMPARE(calls[1].Url, QUrl(TProductInfo::SiteAddress()));
    } else {
        QVERIFY(calls.isEmpty());
    }
    TRegistry registry;
    QVERIFY(registry.OpenKey(CounterKey, false));
    QCOMPARE(registry.ReadInteger(QStringLiteral("Counter")), counterAfter);
    QCOMPARE(registry.ReadBinary(QStringLiteral("Runs")), DoubleBytes(runsAfter));
}

// ---- Key filters -------------------------------------------------------------------------------

void TestBlankMain::digitFilters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("item");
    const auto row = [](const char *field, const char *item) {
        QTest::newRow(field) << QString::fromLatin1(field) << QString::fromLatin1(item);
    };
    row("Edit1", "MenuItemInputFilterNumber");
    row("Edit7", "MenuItemInputFilterRSchet");
    row("Edit16", "MenuItemInputFilterRSchet");
    row("Edit9", "MenuItemInputFilterBIK");
    row("Edit12", "MenuItemInputFilterBIK");
    row("Edit10", "MenuItemInputFilterKSchet");
    row("Edit13", "MenuItemInputFilterKSchet");
    // Counted or checked, but never filtered.
    row("Edit5", "");
    row("Edit15", "");
    row("Edit20", "");
}

void TestBlankMain::digitFilters()
{
    QFETCH(QString, field);
    QFETCH(QString, item);
    const QString typed = QStringLiteral("1жZ -.Ё 2\b3");
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QLineEdit *edit = start.Edit(field);
    QVERIFY(start.Enter(edit));

    Type(edit, typed);
    if (item.isEmpty()) {
        QCOMPARE(edit->text(), Applied(typed));
        return;
    }
    QCOMPARE(edit->text(), QStringLiteral("13"));

    // Off: letters get in at once. On again: further typing is filtered, the text stays.
    start.Item(item)->trigger();
    QVERIFY(!start.Item(item)->isChecked());
    edit->clear();
    Type(edit, typed);
    QCOMPARE(edit->text(), Applied(typed));
    start.Item(item)->trigger();
    Type(edit, QStringLiteral("яq4"));
    QCOMPARE(edit->text(), Applied(typed) + QStringLiteral("4"));
}

void TestBlankMain::amountFilter()
{
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QLineEdit *amount = start.Form().Edit6;
    QVERIFY(start.Enter(amount));
    amount->clear();
    Type(amount, QStringLiteral("1-2=3.4,5:6*7+8/9 ж;Z_e\b0"));
    QCOMPARE(amount->text(), QStringLiteral("1-2=3.4,5:6*780"));

    start.Item(QStringLiteral("MenuItemInputFilterSum"))->trigger();
    Type(amount, QStringLiteral("ж+e"));
    QCOMPARE(amount->text(), QStringLiteral("1-2=3.4,5:6*780ж+e"));
}

// Pasted text is not typed: no filter sees it, but the counter and the check on leaving do.
void TestBlankMain::pasteIsNotFiltered()
{
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QLineEdit *bik = start.Form().Edit9;
    QVERIFY(start.Enter(bik));
    Paste(bik, QStringLiteral("12ab"));
    QCOMPARE(bik->text(), QStringLiteral("12ab"));
    QCOMPARE(start.Form().Label_BIK1->text(), QStringLiteral("4"));

    QVERIFY(start.Enter(start.Form().Edit1));
    QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
    QCOMPARE(start.Dialogs.MessageBoxes()[0].Text, NineDigits);

    Paste(start.Form().Edit1, QStringLiteral("7x"));
    QCOMPARE(start.Form().Edit1->text(), QStringLiteral("7x"));
}

void TestBlankMain::outsideCodePageRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    for (const char *field : {"Edit8", "Memo1", "ComboBox1", "Edit23"}) {
        QTest::addRow("%s: typed CJK", field) << field << false << QStringLiteral("\u4e00") << false;
        QTest::addRow("%s: typed emoji", field) << field << false << QStringLiteral("\U0001F600") << false;
        QTest::addRow("%s: pasted CJK", field) << field << true << QStringLiteral("x\u4e00y") << false;
        QTest::addRow("%s: typed euro", field) << field << false << QStringLiteral("€") << true;
        QTest::addRow("%s: pasted code page text", field)
            << field << true << QStringLiteral("№ 5 «б»") << true;
    }
}

void TestBlankMain::outsideCodePageRefused()
{
    QFETCH(QString, field);
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QWidget *control = start.Control(field);
    const auto fieldText = [&start, field] {
        return TBlankFields(start.Window->FieldControls())
            .GetFieldText(start.Window->FieldControls().indexOf(start.Control(field)));
    };
    QVERIFY(start.Enter(control));
    Type(QApplication::focusWidget(), QStringLiteral("аб"));
    QCOMPARE(fieldText(), QStringLiteral("аб"));

    if (pasted)
        Paste(QApplication::focusWidget(), text);
    else
        Type(QApplication::focusWidget(), text);
    QCOMPARE(fieldText(), accepted ? QStringLiteral("аб") + text : QStringLiteral("аб"));
}

// ---- Checks on leaving -------------------------------------------------------------------------

void TestBlankMain::checkOnLeaving_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("unchecked");
    QTest::addColumn<bool>("byTab");
    QTest::addColumn<QString>("message");

    const QString d19(19, u'1'), d20(20, u'2'), d21(21, u'3');
    const QStringList none;
    const QStringList allChecks{"MenuItemInputControlBIK", "MenuItemInputControlRSchet",
                                "MenuItemInputControlKSchet"};
    const auto row = [](const char *name, const char *field, const QString &text,
                        const QStringList &unchecked, bool byTab, const QString &message) {
        QTest::newRow(name) << QString::fromLatin1(field) << text << unchecked << byTab << message;
    };
    row("Edit7: 19 digits", "Edit7", d19, none, true, TwentyDigits);
    row("Edit7: 21 digits", "Edit7", d21, none, false, TwentyDigits);
    row("Edit7: 20 digits", "Edit7", d20, none, true, QString());
    row("Edit7: empty", "Edit7", QString(), none, true, QString());
    row("Edit7: check off", "Edit7", d19, {"MenuItemInputControlRSchet"}, true, QString());
    row("Edit16: 19 digits", "Edit16", d19, none, false, TwentyDigits);
    row("Edit16: check off", "Edit16", d21, {"MenuItemInputControlRSchet"}, false, QString());
    row("Edit10: letter among 20", "Edit10", QStringLiteral("1234567890123456789Ж"), none, true,
        TwentyDigits);
    row("Edit10: other checks off", "Edit10", d19, {"MenuItemInputControlBIK", "MenuItemInputControlRSchet"},
        true, TwentyDigits);
    row("Edit10: check off", "Edit10", d19, {"MenuItemInputControlKSchet"}, true, QString());
    row("Edit13: 21 digits", "Edit13", d21, none, false, TwentyDigits);
    row("Edit13: check off", "Edit13", d21, {"MenuItemInputControlKSchet"}, false, QString());
    row("Edit9: 8 digits", "Edit9", QStringLiteral("12345678"), none, true, NineDigits);
    row("Edit9: letter among 9", "Edit9", QStringLiteral("1234a6789"), none, false, NineDigits);
    row("Edit9: 9 digits", "Edit9", QStringLiteral("044525225"), none, true, QString());
    row("Edit9: empty", "Edit9", QString(), none, false, QString());
    // The bank's check of a BIK's shape is a check of its own (Проверки банка).
    row("Edit9: check off", "Edit9", QStringLiteral("12345678"),
        {"MenuItemInputControlBIK", "MenuItemBankCheckBIK"}, true, QString());
    row("Edit12: 10 digits", "Edit12", QStringLiteral("1234567890"), none, false, NineDigits);
    row("Edit12: check off", "Edit12", QStringLiteral("1"),
        {"MenuItemInputControlBIK", "MenuItemBankCheckBIK"}, false, QString());
    row("Edit12: length check off", "Edit12", QStringLiteral("1"), {"MenuItemInputControlBIK"}, false,
        QStringLiteral("БИК банка получателя: БИК состоит из девяти цифр."));
    row("Edit1: letter", "Edit1", QStringLiteral("12a"), none, true, OnlyDigits);
    row("Edit1: every check off", "Edit1", QStringLiteral("1 2"), allChecks, false, OnlyDigits);
    row("Edit1: many digits", "Edit1", QStringLiteral("1234567890123456789012345"), none, true, QString());
    row("Edit1: empty", "Edit1", QString(), none, false, QString());
    row("Edit20: letter", "Edit20", QStringLiteral("12a"), none, true, OnlyDigits);
    row("Edit20: every check off", "Edit20", QStringLiteral("-1"), allChecks, false, OnlyDigits);
    row("Edit20: digits", "Edit20", QStringLiteral("3"), none, false, QString());
    row("Edit20: empty", "Edit20", QString(), none, true, QString());
    // Counted; checked by the bank's INN check alone.
    row("Edit5: letters, INN check off", "Edit5", QStringLiteral("ИНН"), {"MenuItemBankCheckINN"}, true,
        QString());
    row("Edit15: a foreign organisation's КИО", "Edit15", QStringLiteral("10012"), none, true, QString());
    row("Edit15: letters", "Edit15", QStringLiteral("ИНН"), none, false,
        QStringLiteral(
            "ИНН получателя: ИНН состоит из 10 цифр (организация) или из 12 цифр (физическое лицо), КИО "
            "иностранной организации - из 5 цифр."));
}

void TestBlankMain::checkOnLeaving()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, unchecked);
    QFETCH(bool, byTab);
    QFETCH(QString, message);
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    for (const QString &item : unchecked)
        start.Item(item)->trigger();
    QLineEdit *edit = start.Edit(field);
    QVERIFY(start.Enter(edit));
    edit->setText(text);
    QVERIFY(start.Dialogs.MessageBoxes().isEmpty());

    if (byTab)
        QTest::keyClick(edit, Qt::Key_Tab);
    else
        QVERIFY(start.Enter(start.Form().Memo1));

    QVERIFY(QApplication::focusWidget() != edit); // the focus goes on; it is not sent back
    QCOMPARE(edit->text(), text);
    const QList<TDialogCall> boxes = start.Dialogs.MessageBoxes();
    if (message.isEmpty()) {
        QVERIFY(boxes.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].Text, message);
    QCOMPARE(boxes[0].Caption, QStringLiteral("Vexilo - ") + message);
    QCOMPARE(boxes[0].Icon, TMsgIcon::Error);
    QCOMPARE(boxes[0].Buttons, TMsgButtons(TMsgButton::Ok));
}

// Switching a check while in the field counts: the mark is read when the field is left.
void TestBlankMain::checkMarkReadWhenLeaving()
{
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QAction *check = start.Item(QStringLiteral("MenuItemInputControlBIK"));
    // The bank's own BIK check would speak when the length check is off.
    start.Item(QStringLiteral("MenuItemBankCheckBIK"))->trigger();
    QLineEdit *bik = start.Form().Edit12;
    QVERIFY(start.Enter(bik));
    Type(bik, QStringLiteral("123"));
    check->trigger();
    QVERIFY(start.Enter(start.Form().Edit8));
    QVERIFY(start.Dialogs.MessageBoxes().isEmpty());

    QVERIFY(start.Enter(bik));
    check->trigger();
    QVERIFY(start.Enter(start.Form().Edit8));
    QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
    QCOMPARE(start.Dialogs.MessageBoxes()[0].Text, NineDigits);
}

// Another window taking the focus, and the focus coming back, is not leaving the field.
void TestBlankMain::otherWindowIsNotLeaving()
{
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QLineEdit *account = start.Form().Edit7;
    QVERIFY(start.Enter(account));
    Type(account, QStringLiteral("123"));

    QWidget other;
    QLineEdit otherEdit(&other);
    otherEdit.setFocus();
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(QApplication::focusWidget(), &otherEdit);
    start.Window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(start.Window.get()));
    QCOMPARE(QApplication::focusWidget(), account);
    QVERIFY(start.Dialogs.MessageBoxes().isEmpty());

    QTest::keyClick(account, Qt::Key_Tab);
    QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
    QCOMPARE(start.Dialogs.MessageBoxes()[0].Text, TwentyDigits);
}

// The warning for one field takes the focus from the field the user moved to, as a real box does;
// that field is not left by it and its check waits until the user leaves it.
void TestBlankMain::warningDoesNotCheckTheNextField()
{
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QWidget box;
    QLineEdit boxButton(&box);
    boxButton.setFocus();
    start.Dialogs.OnCall = [&start, &box](const TDialogCall &call) {
        if (call.Kind != TDialogCall::TKind::MessageBox)
            return;
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.hide();
        start.Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(start.Window.get()));
    };
    QLineEdit *account = start.Form().Edit7;
    QLineEdit *bik = start.Form().Edit9;
    QVERIFY(start.Enter(bik));
    Type(bik, QStringLiteral("12"));
    QVERIFY(start.Enter(account));
    QCOMPARE(start.Dialogs.MessageBoxes().size(), 1);
    QCOMPARE(start.Dialogs.MessageBoxes()[0].Text, NineDigits);
    Type(account, QStringLiteral("12"));

    QVERIFY(start.Enter(bik)); // leaves the account: its warning takes the focus from the BIK field
    QCOMPARE(start.Dialogs.MessageBoxes().size(), 2);
    QCOMPARE(start.Dialogs.MessageBoxes()[1].Text, TwentyDigits);
    QCOMPARE(QApplication::focusWidget(), bik);

    QTest::keyClick(bik, Qt::Key_Tab);
    QCOMPARE(start.Dialogs.MessageBoxes().size(), 3);
    QCOMPARE(start.Dialogs.MessageBoxes()[2].Text, NineDigits);
}

// ---- Counters ----------------------------------------------------------------------------------

void TestBlankMain::counters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    const QStringList fields{"Edit5", "Edit7", "Edit9", "Edit10", "Edit12", "Edit13", "Edit15", "Edit16"};
    for (int i = 0; i < fields.size(); ++i)
        QTest::newRow(qPrintable(fields[i])) << fields[i] << CounterLabelNames[i];
}

void TestBlankMain::counters()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    for (const QString &name : CounterLabelNames)
        QCOMPARE(start.Control<QLabel>(name)->text(), QStringLiteral("0"));

    QLineEdit *edit = start.Edit(field);
    QLabel *counter = start.Control<QLabel>(label);
    QVERIFY(start.Enter(edit));
    Type(edit, QStringLiteral("123456789"));
    QCOMPARE(counter->text(), QStringLiteral("9"));
    Type(edit, QStringLiteral("012345678901\b"));
    QCOMPARE(counter->text(), QStringLiteral("20"));
    Paste(edit, QStringLiteral("x"));
    QCOMPARE(counter->text(), QStringLiteral("21"));
    for (const QString &name : CounterLabelNames) {
        if (name != label)
            QCOMPARE(start.Control<QLabel>(name)->text(), QStringLiteral("0"));
    }

    start.Form().New1->trigger();
    QCOMPARE(counter->text(), QStringLiteral("0"));
}

// ---- Amount in words ---------------------------------------------------------------------------

void TestBlankMain::autosum_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("autosum");
    QTest::addColumn<bool>("filterOff");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("words"); // null: the warning

    struct TRow
    {
        const char *Name;
        QString Typed;
        QString Words;
        bool FilterOff = false;
    };
    const QString thousand500 = QStringLiteral("Одна тысяча пятьсот рублей 50 копеек");
    const QList<TRow> rows{
        {"empty", QStringLiteral("5\b"), QStringLiteral("")},
        {"1500-50", QStringLiteral("1500-50"), thousand500},
        {"1500=50", QStringLiteral("1500=50"), thousand500},
        {"1500.50", QStringLiteral("1500.50"), thousand500},
        {"1500,50", QStringLiteral("1500,50"), thousand500},
        {"1500:50", QStringLiteral("1500:50"), thousand500},
        {"1500*50", QStringLiteral("1500*50"), thousand500},
        {"0-0", QStringLiteral("0-0"), QStringLiteral("00 копеек")},
        {"100-5", QStringLiteral("100-5"), QStringLiteral("Сто рублей 50 копеек")},
        {"100-", QStringLiteral("100-"), QStringLiteral("Сто рублей 00 копеек")},
        {"-50", QStringLiteral("-50"), QStringLiteral("50 копеек")},
        {"- alone", QStringLiteral("-"), QStringLiteral("00 копеек")},
        {"5*05", QStringLiteral("5*05"), QStringLiteral("Пять рублей 05 копеек")},
        {"1-999", QStringLiteral("1-999"), QStringLiteral("Один рубль 99 копеек")},
        {"12345", QStringLiteral("12345"),
         QStringLiteral("Двенадцать тысяч триста сорок пять рублей 00 копеек")},
        {"1-2-3", QStringLiteral("1-2-3"), QString()},
        {"1.000-50", QStringLiteral("1.000-50"), QString()},
        {"below a kopeck", QStringLiteral("0.000015"), QStringLiteral("00 копеек")},
        {"1e3", QStringLiteral("1e3"), QStringLiteral("Одна тысяча рублей 00 копеек"), true},
        {"letters", QStringLiteral("сто"), QString(), true},
    };
    for (const TRow &row : rows) {
        AddSeparators([&row](const char *prefix, QChar separator) {
            QTest::addRow("%s: %s", prefix, row.Name)
                << separator << true << row.FilterOff << row.Typed << row.Words;
        });
        // Off, nothing is written whatever the separator.
        QTest::addRow("off: %s", row.Name) << QChar(u',') << false << row.FilterOff << row.Typed << row.Words;
    }
}

void TestBlankMain::autosum()
{
    QFETCH(QChar, separator);
    QFETCH(bool, autosum);
    QFETCH(bool, filterOff);
    QFETCH(QString, typed);
    QFETCH(QString, words);
    TRegionalSettings::Instance().SetDecimalSeparator(separator);
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QLineEdit *amount = start.Form().Edit6;
    QLineEdit *inWords = start.Form().Edit4;
    if (!autosum)
        start.Item(QStringLiteral("MenuItemAutosum"))->trigger();
    if (filterOff)
        start.Item(QStringLiteral("MenuItemInputFilterSum"))->trigger();
    QVERIFY(start.Enter(amount));
    amount->selectAll();
    QTest::keyClick(amount, Qt::Key_Backspace);
    QCOMPARE(amount->text(), QString());
    QCOMPARE(inWords->text(), autosum ? QString() : QStringLiteral("00 копеек"));
    inWords->setText(EarlierWords);
    start.Dialogs.Clear();

    Type(amount, typed.chopped(1));
    if (!autosum)
        QCOMPARE(inWords->text(), EarlierWords);
    // Whatever the field holds before the last key (here: what the user typed into it) is what a
    // warning leaves there.
    inWords->setText(EarlierWords);
    const qsizetype boxes = start.Dialogs.MessageBoxes().size();
    Type(amount, typed.right(1));

    QCOMPARE(amount->text(), Applied(typed));
    const QList<TDialogCall> shown = start.Dialogs.MessageBoxes().mid(boxes);
    if (!autosum) {
        QCOMPARE(inWords->text(), EarlierWords);
        QVERIFY(start.Dialogs.MessageBoxes().isEmpty());
    } else if (words.isNull()) {
        QCOMPARE(inWords->text(), EarlierWords);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Text, WrongAmount);
        QCOMPARE(shown[0].Caption, QStringLiteral("Vexilo - ") + WrongAmount);
        QCOMPARE(shown[0].Icon, TMsgIcon::Error);
        QCOMPARE(shown[0].Buttons, TMsgButtons(TMsgButton::Ok));
    } else {
        QCOMPARE(inWords->text(), words);
        QVERIFY(shown.isEmpty());
    }
}

void TestBlankMain::autosumSwitchedOnWaitsForChange()
{
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QAction *autosum = start.Item(QStringLiteral("MenuItemAutosum"));
    autosum->trigger();
    QLineEdit *amount = start.Form().Edit6;
    QVERIFY(start.Enter(amount));
    amount->clear();
    Type(amount, QStringLiteral("5"));
    QCOMPARE(start.Form().Edit4->text(), QStringLiteral("00 копеек"));
    autosum->trigger();
    QCOMPARE(start.Form().Edit4->text(), QStringLiteral("00 копеек"));
    Type(amount, QStringLiteral("0"));
    QCOMPARE(start.Form().Edit4->text(), QStringLiteral("Пятьдесят рублей 00 копеек"));
}

// ---- Focus orders ------------------------------------------------------------------------------

void TestBlankMain::tabSequences_data()
{
    QTest::addColumn<QList<int>>("switches");
    const QList<QList<int>> series{{0},       {1},       {2},       {1, 2},    {2, 1},      {1, 0},
                                   {2, 0},    {0, 1},    {0, 2},    {0, 1, 2}, {0, 2, 1},   {1, 0, 2},
                                   {1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {1, 1},    {2, 2, 1, 1}};
    for (const QList<int> &switches : series) {
        QStringList names;
        for (int type : switches)
            names << QString::number(type);
        QTest::newRow(qPrintable(names.join(QStringLiteral(" > ")))) << switches;
    }
}

void TestBlankMain::tabSequences()
{
    QFETCH(QList<int>, switches);
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    for (int type : switches)
        start.Item(TabulateItems.at(type))->trigger();
    const int type = switches.last();
    // A radio item clicked again stays checked.
    QCOMPARE(start.CheckedItems(TabulateItems), QStringList{TabulateItems.at(type)});
    QCOMPARE(start.TabWalk(), Sequences.at(type));
    QVERIFY(start.Dialogs.Calls().isEmpty());
    start.Window->close();
    QCOMPARE(StoredOptions().value(QStringLiteral("TabulateType")), type);
}

// ---- New, caption and status bar ---------------------------------------------------------------

void TestBlankMain::newClearsEveryField_data()
{
    QTest::addColumn<QString>("by");
    QTest::addColumn<bool>("autosum");
    QTest::newRow("menu item") << "New1" << true;
    QTest::newRow("tool button") << "BtnNew" << true;
    QTest::newRow("Ctrl+N") << "Ctrl+N" << true;
    QTest::newRow("menu item, no autosum") << "New1" << false;
}

void TestBlankMain::newClearsEveryField()
{
    QFETCH(QString, by);
    QFETCH(bool, autosum);
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    if (!autosum)
        start.Item(QStringLiteral("MenuItemAutosum"))->trigger();
    TBlankFields fields(start.Window->FieldControls());
    for (int i = 0; i < TBlankFields::FieldCount; ++i)
        fields.SetFieldText(i, QStringLiteral("12"));
    fields.SetFieldText(TBlankFields::DateField, QStringLiteral("01.02.2003"));
    fields.SetFieldText(TBlankFields::PurposeField, QStringLiteral("первая\r\nвторая"));
    start.Window->SetFileName(QStringLiteral("C:\\Бланки\\заказ.vxl"));
    QCOMPARE(start.Window->windowTitle(), QStringLiteral("заказ.vxl - Vexilo"));
    QCOMPARE(start.Form().Label_Schet4->text(), QStringLiteral("2"));
    start.Dialogs.Clear();

    if (by == QLatin1String("New1"))
        start.Form().New1->trigger();
    else if (by == QLatin1String("BtnNew"))
        QTest::mouseClick(start.Form().BtnNew, Qt::LeftButton);
    else
        QTest::keyClick(start.Form().Edit8, Qt::Key_N, Qt::ControlModifier);

    for (int i = 0; i < TBlankFields::FieldCount; ++i) {
        QString expected;
        if (i == TBlankFields::AmountField)
            expected = QStringLiteral("0-0");
        else if (i == TBlankFields::DateField || i == TBlankFields::TermField)
            expected = EmptyDate;
        else if (i == TBlankFields::AmountInWordsField && autosum)
            expected = QStringLiteral("00 копеек");
        QCOMPARE(fields.GetFieldText(i), expected);
    }
    QCOMPARE(start.Form().ComboBox1->currentText(), QString());
    QCOMPARE(start.Form().Memo1->toPlainText(), QString());
    for (const QString &name : CounterLabelNames)
        QCOMPARE(start.Control<QLabel>(name)->text(), QStringLiteral("0"));
    QCOMPARE(start.Window->windowTitle(), QStringLiteral("Без имени - Vexilo"));
    QCOMPARE(start.Window->FileName, QStringLiteral("Без имени"));
    QVERIFY(start.Dialogs.Calls().isEmpty());
}

void TestBlankMain::caption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("untitled") << "Без имени"
                              << "Без имени - Vexilo";
    QTest::newRow("Windows path") << "C:\\Docs\\order.vxl"
                                  << "order.vxl - Vexilo";
    QTest::newRow("drive only") << "D:order.vxl"
                                << "order.vxl - Vexilo";
    QTest::newRow("POSIX path") << "/home/u/order.vxl"
                                << "order.vxl - Vexilo";
    QTest::newRow("mixed") << "/mnt/c:\\x/y\\z.vxl"
                           << "z.vxl - Vexilo";
}

void TestBlankMain::caption()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    SeedLaterStart();
    TStart start;
    start.Window->SetFileName(name);
    QCOMPARE(start.Window->windowTitle(), caption);
    QCOMPARE(start.Window->FileName, name);
}

void TestBlankMain::displayHint_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("statusStart");
    QTest::newRow("comma") << QChar(u',') << QStringLiteral("Vexilo 1,61 ");
    QTest::newRow("point") << QChar(u'.') << QStringLiteral("Vexilo 1.61 ");
}

void TestBlankMain::displayHint()
{
    QFETCH(QChar, separator);
    QFETCH(QString, statusStart);
    TRegionalSettings::Instance().SetDecimalSeparator(separator);
    SeedLaterStart();
    TStart start;
    QVERIFY(start.Show());
    QStatusBar *status = start.Form().StatusBar1;
    const QString defaultText = status->currentMessage();
    QVERIFY2(defaultText.startsWith(statusStart), qPrintable(defaultText));

    // The mouse over a field, then over a caption without a hint.
    QTest::mouseMove(start.Form().Edit9);
    QCOMPARE(status->currentMessage(), QStringLiteral("Поле БИК (состоит из девяти десятичных цифр)"));
    QTest::mouseMove(start.Form().Label1);
    QCOMPARE(status->currentMessage(), defaultText);

    // A menu and then one of its items highlighted; the menu closed.
    QMenu *file = start.Form().File1;
    start.Window->menuBar()->setActiveAction(file->menuAction());
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QCOMPARE(status->currentMessage(),
             QStringLiteral("Чтение, запись, печать и создание бланка, выход из программы"));
    file->setActiveAction(start.Form().New1);
    QCOMPARE(status->currentMessage(), QStringLiteral("Создать новый бланк"));
    file->hide();
    QCOMPARE(status->currentMessage(), defaultText);
}

VEXILO_WINDOW_TEST_MAIN(TestBlankMain)

#include "tst_blank_main.moc"
