// The main window's form as designed: the field controls, the tool bar, the main menu and the fonts.
// The form is built on a plain QMainWindow, without the window's behaviour.

// The path names the form's own folder, so this test runs uic on the form itself: the app library keeps
// its generated headers to itself.
#include "platform/Tfontmap.h"
#include "platform/Tmaskedit.h"
#include "ui_Blank_main.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// Window is declared before Ui, so it exists when the constructor's setupUi fills it. The widgets
// setupUi creates are Window's children and go with it.
struct TBuiltForm
{
    QMainWindow Window;
    Ui::TFormVexilo Ui;

    TBuiltForm() { Ui.setupUi(&Window); }
};

// The faces the form is designed in; after mapping, no widget or mapped font may still name one of
// them.
const QStringList DesignFaces{QStringLiteral("MS Sans Serif"), QStringLiteral("Small Fonts"),
                              QStringLiteral("Arial")};

// A menu's entries by name: "-" for a separator, the submenu's name for a submenu.
QStringList Entries(const QWidget *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << action->menu()->objectName();
        else
            entries << action->objectName();
    }
    return entries;
}

QImage IconImage(const QIcon &icon)
{
    // Rendered at 16 x 16, the tool bar's icon size, so two icons can be compared as pixels; an
    // empty icon gives a null image.
    return icon.pixmap(QSize(16, 16)).toImage();
}

} // namespace

// Each slot builds its own form, so no test depends on widgets left by another.
class TestBlankMainUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void inputControls_data();
    void inputControls();
    void tabOrder();
    void clientArea();

    void toolButtons_data();
    void toolButtons();

    void menus_data();
    void menus();
    void menuItems_data();
    void menuItems();
    void accessKeysDistinct();

    void fontMap_data();
    void fontMap();
    void mappedForm();
    void captionsFit();
};

void TestBlankMainUi::initTestCase()
{
    // Registers the compiled Blank_main resources before any form is built, so resource paths the
    // form refers to resolve.
    Q_INIT_RESOURCE(Blank_main);
}

// Columns: the class the control must inherit, its place in the client area, its Tag property, and
// one text that must serve as both tool tip and status tip.
void TestBlankMainUi::inputControls_data()
{
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("hint");

    // Each row's name is the control's objectName, which inputControls reads back through
    // currentDataTag.
    const auto row = [](const char *name, const char *className, QRect geometry, int tag, const char *hint) {
        QTest::newRow(name) << QByteArray(className) << geometry << tag << QString::fromUtf8(hint);
    };
    // Tag is 0 for most fields; seven fields carry 1 to 7 in form order, and Edit5 is not among
    // them.
    row("Edit1", "QLineEdit", {185, 34, 60, 21}, 0, "Номер платежного поручения (состоит только из цифр)");
    row("MaskEdit1", "TMaskEdit", {305, 34, 60, 21}, 0, "Дата (состоит только из цифр)");
    row("ComboBox1", "QComboBox", {432, 34, 127, 21}, 0, "Вид платежа");
    row("Edit4", "QLineEdit", {80, 69, 553, 21}, 0, "Сумма прописью");
    row("Edit5", "QLineEdit", {48, 101, 140, 21}, 0, "Поле ИНН (состоит из десяти десятичных цифр)");
    row("Edit6", "QLineEdit", {432, 101, 127, 21}, 0, "Сумма (численное написание)");
    row("Edit7", "QLineEdit", {432, 133, 127, 21}, 1,
        "Расчетный счет плательщика (состоит из двадцати десятичных цифр)");
    row("Edit8", "QLineEdit", {88, 133, 273, 21}, 0, "Название организации плательщика");
    row("Edit9", "QLineEdit", {432, 165, 127, 21}, 2, "Поле БИК (состоит из девяти десятичных цифр)");
    row("Edit10", "QLineEdit", {432, 197, 127, 21}, 3,
        "Корр/счет Банка плательщика (состоит из двадцати десятичных цифр)");
    row("Edit11", "QLineEdit", {120, 197, 241, 21}, 0, "Банк плательщика");
    row("Edit12", "QLineEdit", {432, 229, 127, 21}, 4, "Поле БИК (состоит из девяти десятичных цифр)");
    row("Edit13", "QLineEdit", {432, 261, 127, 21}, 5,
        "Корр/счет Банка получателя (состоит из двадцати десятичных цифр)");
    row("Edit14", "QLineEdit", {120, 261, 241, 21}, 0, "Банк получателя");
    row("Edit15", "QLineEdit", {48, 293, 140, 21}, 6, "Поле ИНН (состоит из десяти десятичных цифр)");
    row("Edit16", "QLineEdit", {432, 293, 127, 21}, 7,
        "Расчетный счет получателя (состоит из двадцати десятичных цифр)");
    row("Edit17", "QLineEdit", {432, 325, 60, 21}, 0, "Вид оплаты");
    row("MaskEdit2", "TMaskEdit", {573, 325, 60, 21}, 0, "Срок оплаты");
    row("Edit19", "QLineEdit", {432, 357, 60, 21}, 0, "Название платежа");
    row("Edit20", "QLineEdit", {573, 357, 60, 21}, 0, "Очередность платежа");
    row("Edit21", "QLineEdit", {88, 389, 273, 21}, 0, "Название организации получателя");
    row("Edit22", "QLineEdit", {432, 389, 60, 21}, 0, "Код");
    row("Edit23", "QLineEdit", {573, 389, 60, 21}, 0, "Резервное поле");
    row("Memo1", "TMemo", {17, 434, 616, 59}, 0, "Назначение платежа");
    // The current edition's boxes, hidden until it is shown: 101 at the end of the title line, КПП beside
    // each ИНН, the tax row above the purpose (which then moves down).
    row("EditStatus", "QLineEdit", {604, 34, 29, 21}, 0,
        "Поле 101: статус плательщика (два знака, например 01 для единого налогового платежа)");
    row("EditKpp1", "QLineEdit", {290, 101, 72, 21}, 0,
        "Поле 102: КПП плательщика (девять знаков; «0» для единого налогового платежа)");
    row("EditKpp2", "QLineEdit", {290, 293, 72, 21}, 0, "Поле 103: КПП получателя (девять знаков)");
    // The tax row spans 17 to 633, the memo's width, each box starting where the last ends:
    // 17+154=171, 171+103=274, 274+34=308, 308+86=394, 394+120=514, 514+86=600, and 600+33=633.
    row("EditKbk", "QLineEdit", {17, 421, 154, 21}, 0,
        "Поле 104: КБК, код бюджетной классификации (20 знаков)");
    row("EditOktmo", "QLineEdit", {171, 421, 103, 21}, 0, "Поле 105: ОКТМО (8 или 11 цифр, или «0»)");
    row("EditBasis", "QLineEdit", {274, 421, 34, 21}, 0, "Поле 106: основание платежа (код или «0»)");
    row("EditPeriod", "QLineEdit", {308, 421, 86, 21}, 0,
        "Поле 107: налоговый период или код таможенного органа (или «0»)");
    row("EditDocNumber", "QLineEdit", {394, 421, 120, 21}, 0,
        "Поле 108: номер документа-основания (или «0»)");
    row("EditDocDate", "QLineEdit", {514, 421, 86, 21}, 0,
        "Поле 109: дата документа-основания ДД.ММ.ГГГГ (или «0»)");
    row("EditPaymentType", "QLineEdit", {600, 421, 33, 21}, 0,
        "Поле 110: код выплат из бюджета (пусто или «1»)");
}

void TestBlankMainUi::inputControls()
{
    QFETCH(QByteArray, className);
    QFETCH(QRect, geometry);
    QFETCH(int, tag);
    QFETCH(QString, hint);

    TBuiltForm form;
    // The data tag is the control's objectName, so each row finds exactly its own control.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const auto *control = form.Window.findChild<QWidget *>(name);
    QVERIFY(control);
    // On failure the message names the class the control really has.
    QVERIFY2(control->inherits(className.constData()), control->metaObject()->className());
    // Positions are those of the client area below the menu bar.
    QCOMPARE(control->parentWidget(), form.Ui.ClientArea);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->statusTip(), hint);
    QCOMPARE(control->property("Tag"), QVariant(tag));

    // Only the two masked date controls pass this cast, and both must carry the same mask.
    if (const auto *maskEdit = qobject_cast<const TMaskEdit *>(control))
        QCOMPARE(maskEdit->EditMask(), QStringLiteral("!99/99/0000;1; "));
}

void TestBlankMainUi::tabOrder()
{
    // The 24 fields of the round; the current edition's boxes are not in it because hidden widgets
    // take no Tab focus.
    const QStringList order{"Edit1",  "MaskEdit1", "ComboBox1", "Edit4",  "Edit5",  "Edit6",
                            "Edit7",  "Edit8",     "Edit9",     "Edit10", "Edit11", "Edit12",
                            "Edit13", "Edit14",    "Edit15",    "Edit16", "Edit17", "MaskEdit2",
                            "Edit19", "Edit20",    "Edit21",    "Edit22", "Edit23", "Memo1"};
    TBuiltForm form;
    form.Window.show();
    form.Window.activateWindow();
    // Keyboard focus and Tab need an active window; the test fails here if the window is never
    // activated.
    QVERIFY(QTest::qWaitForWindowActive(&form.Window));

    // The combo box's own line edit stands for the combo box.
    const auto focusedField = [&order]() -> QString {
        // Walks up from the focused widget to the first ancestor named in order, which maps the
        // combo box's inner line edit to ComboBox1. A widget outside the round comes back under
        // its own name, so a failed comparison shows where the focus went.
        for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
            if (order.contains(widget->objectName()))
                return widget->objectName();
        }
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };

    form.Ui.Edit1->setFocus();
    QStringList visited{focusedField()};
    // One Tab per field: 24 presses starting from Edit1 must end on Edit1 again, giving 25
    // entries.
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Sent to whichever widget holds the focus now, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusedField();
    }
    // The whole round and back to the first field: nothing else in the window takes the focus by Tab,
    // and the memo passes it on instead of taking a tab character.
    QCOMPARE(visited, order + QStringList{"Edit1"});
    // A memo that took the Tab as text would hold a tab character here.
    QVERIFY(form.Ui.Memo1->toPlainText().isEmpty());
}

void TestBlankMainUi::clientArea()
{
    TBuiltForm form;
    form.Window.show();
    // Sizes are settled only once the window is exposed and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&form.Window));

    // The client area below the menu bar is 649 x 520: tool band and work area, then the status bar.
    QCOMPARE(form.Ui.ClientArea->size(), QSize(649, 501));
    // bottom() is the last pixel row, so the next widget starting at bottom()+1 means no gap and
    // no overlap.
    QCOMPARE(form.Ui.ClientArea->y(), form.Ui.MainMenu1->geometry().bottom() + 1);
    QCOMPARE(form.Ui.StatusBar1->height(), 19);
    QCOMPARE(form.Ui.StatusBar1->y(), form.Ui.ClientArea->geometry().bottom() + 1);
    QCOMPARE(form.Window.width(), 649);
    // The window ends with the status bar, so nothing else sits below it.
    QCOMPARE(form.Window.height(), form.Ui.StatusBar1->geometry().bottom() + 1);

    // The tool band is 27 high and the bevel fills the rest from y 27: 27 + 474 = 501, the whole
    // client area.
    QCOMPARE(form.Ui.ControlBar1->geometry(), QRect(0, 0, 649, 27));
    QCOMPARE(form.Ui.ToolBar1->parentWidget(), form.Ui.ControlBar1);
    QCOMPARE(form.Ui.ToolBar1->pos(), QPoint(11, 2));
    QCOMPARE(form.Ui.Bevel3->geometry(), QRect(0, 27, 649, 474));
}

void TestBlankMainUi::toolButtons_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("menuTwin");

    // The hint of the save button begins with a Latin "C".
    QTest::newRow("BtnNew") << 0 << QString::fromUtf8("Создать (Ctrl+N)") << "New1";
    // The buttons are 23 wide and touch: 0, 23, 46; the save button ends at 69, so Print at 77
    // leaves an 8-pixel gap before the two print buttons, 77 and 100.
    QTest::newRow("BtnLoad") << 23 << QString::fromUtf8("Открыть (Ctrl+O)") << "N1";
    QTest::newRow("BtnSave") << 46 << QLatin1String("C") + QString::fromUtf8("охранить (Ctrl+S)") << "Save1";
    QTest::newRow("BtnPrint") << 77 << QString::fromUtf8("Печать (Ctrl+P)") << "Print1";
    QTest::newRow("BtnPrintPreview") << 100 << QString::fromUtf8("Предварительный просмотр")
                                     << "PrintPreviewMenuItem";
}

void TestBlankMainUi::toolButtons()
{
    QFETCH(int, left);
    QFETCH(QString, hint);
    QFETCH(QString, menuTwin);

    TBuiltForm form;
    const auto *button = form.Window.findChild<QToolButton *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), form.Ui.ToolBar1);
    // Every button is 23 x 22 at the top of the tool bar; only left varies.
    QCOMPARE(button->geometry(), QRect(left, 0, 23, 22));
    QCOMPARE(button->toolTip(), hint);
    QCOMPARE(button->statusTip(), hint);
    QVERIFY(button->autoRaise());
    QCOMPARE(button->iconSize(), QSize(16, 16));

    // Button and menu item show the same image.
    const auto *action = form.Window.findChild<QAction *>(menuTwin);
    QVERIFY(action);
    const QImage image = IconImage(button->icon());
    // Two null images would compare equal, so the button must show an image of its own first.
    QVERIFY(!image.isNull());
    QCOMPARE(image, IconImage(action->icon()));
}

void TestBlankMainUi::menus_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("File1") << QString::fromUtf8("&Файл") << 0
                           << QString::fromUtf8(
                                  "Чтение, запись, печать и создание бланка, выход из программы")
                           << QStringList{"New1",
                                          "MenuItemNewEnp",
                                          "N1",
                                          "-",
                                          "Save1",
                                          "Saveas1",
                                          "-",
                                          "MenuItemImport1C",
                                          "MenuItemExport1C",
                                          "-",
                                          "MenuItemCheckOrder",
                                          "MenuItemFillBank",
                                          "MenuItemUndoFillBank",
                                          "-",
                                          "MenuItemSavePayee",
                                          "MenuItemChoosePayee",
                                          "MenuItemSavePayer",
                                          "MenuItemChoosePayer",
                                          "MenuItemJournal",
                                          "MenuItemCheckPayees",
                                          "-",
                                          "PrintPreviewMenuItem",
                                          "Print1",
                                          "MenuItemMultiPrint",
                                          "-",
                                          "Exit1"};
    QTest::newRow("Options") << QString::fromUtf8("&Опции") << 0 << QString()
                             << QStringList{
                                    "MenuItemFontPrint",    "MenuItemAutosum",     "-",
                                    "MenuItemInputControl", "MenuItemInputFilter", "MenuItemTabulateType",
                                    "MenuItemBankChecks",   "MenuItemDirectory",   "MenuItemEdition",
                                    "MenuItemDatabase"};
    // Submenu tags run from 1 to 6 but not in menu order: Directory has 6 and Edition 5.
    QTest::newRow("MenuItemInputControl")
        << QString::fromUtf8("&Контроль ввода") << 1 << QString()
        << QStringList{"MenuItemInputControlBIK", "MenuItemInputControlRSchet", "MenuItemInputControlKSchet"};
    QTest::newRow("MenuItemInputFilter")
        << QString::fromUtf8("&Фильтр ввода") << 2 << QString()
        << QStringList{"MenuItemInputFilterNumber", "MenuItemInputFilterSum", "MenuItemInputFilterBIK",
                       "MenuItemInputFilterRSchet", "MenuItemInputFilterKSchet"};
    QTest::newRow("MenuItemTabulateType")
        << QString::fromUtf8("Тип &перехода") << 3 << QString()
        << QStringList{"MenuItemTabulateTypeBlank", "MenuItemTabulateTypeByLine",
                       "MenuItemTabulateTypeByColumn"};
    QTest::newRow("MenuItemBankChecks")
        << QString::fromUtf8("Про&верки банка") << 4 << QString()
        << QStringList{"MenuItemBankCheckKey",      "MenuItemBankCheckINN", "MenuItemBankCheckBIK",
                       "MenuItemBankCheckUIN",      "MenuItemBankCheckSum", "MenuItemBankCheckBudget",
                       "MenuItemBankCheckDirectory"};
    QTest::newRow("MenuItemDirectory")
        << QString::fromUtf8("Справочник &БИК") << 6 << QString()
        << QStringList{"MenuItemDirectoryState", "-", "MenuItemDirectoryLoad", "MenuItemDirectoryUpdate"};
    QTest::newRow("MenuItemEdition") << QString::fromUtf8("&Редакция бланка") << 5 << QString()
                                     << QStringList{"MenuItemEditionCurrent", "MenuItemEditionClassic"};
    QTest::newRow("About1") << QString::fromUtf8("&?") << 0 << QString::fromUtf8("Информация о программе")
                            << QStringList{"WebItem", "-", "AboutMenuItem"};
}

void TestBlankMainUi::menus()
{
    QFETCH(QString, title);
    QFETCH(int, tag);
    QFETCH(QString, hint);
    QFETCH(QStringList, entries);

    TBuiltForm form;
    // Checked in every row: the menu bar holds just these three menus, in this order.
    QCOMPARE(Entries(form.Ui.MainMenu1), (QStringList{"File1", "Options", "About1"}));
    // Submenus are QMenu children of the window as well, found by objectName like the top menus.
    const auto *menu = form.Window.findChild<QMenu *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(menu);
    QCOMPARE(menu->title(), title);
    // The option items look at their menu's Tag to know what a click changes.
    QCOMPARE(menu->property("Tag"), QVariant(tag));
    // Read as a string, so a missing property gives an empty text and matches rows without a hint.
    QCOMPARE(menu->property("hint").toString(), hint);
    QCOMPARE(Entries(menu), entries);
}

void TestBlankMainUi::menuItems_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("check"); // -1 not checkable, 0 unchecked, 1 checked
    QTest::addColumn<QVariant>("tag");

    // tag defaults to an invalid QVariant, which is what property returns for an item with no Tag.
    const auto row = [](const char *name, const char *caption, const char *shortcut, bool image,
                        const char *hint, int check, QVariant tag = QVariant()) {
        QTest::newRow(name) << QString::fromUtf8(caption) << QString::fromLatin1(shortcut) << image
                            << QString::fromUtf8(hint) << check << tag;
    };
    row("New1", "Созд&ать...", "Ctrl+N", true, "Создать новый бланк", -1);
    row("MenuItemNewEnp", "&Новый платеж: единый налоговый платеж", "", false,
        "Бланк единого налогового платежа: получатель, статус 01, КБК и нули полей ЕНП; плательщик остается",
        -1);
    row("N1", "&Открыть...", "Ctrl+O", true, "Открыть бланк", -1);
    row("Save1", "&Сохранить", "Ctrl+S", true, "Сохранить текущий бланк", -1);
    row("Saveas1", "Сохранить &как...", "", false, "Сохранение текущего бланка под новым именем", -1);
    row("PrintPreviewMenuItem", "Пред&варительный просмотр", "", true, "", -1);
    row("Print1", "&Печать...", "Ctrl+P", true, "Вывод бланка на печать", -1);
    row("Exit1", "В&ыход", "Alt+F4", true, "Выход из программы", -1);
    row("MenuItemFontPrint", "&Шрифт печати...", "", true, "", -1);
    row("MenuItemAutosum", "Авто&сумма", "", false, "", 1);
    row("MenuItemInputControlBIK", "&БИК", "", false, "", 1);
    row("MenuItemInputControlRSchet", "&Рассчетный счет", "", false, "", 1);
    row("MenuItemInputControlKSchet", "&Корр. счет", "", false, "", 1);
    row("MenuItemInputFilterNumber", "Номер", "", false, "", 1);
    row("MenuItemInputFilterSum", "Сумма", "", false, "", 1);
    row("MenuItemInputFilterBIK", "БИК", "", false, "", 1);
    row("MenuItemInputFilterRSchet", "Рассчетный счет", "", false, "", 1);
    row("MenuItemInputFilterKSchet", "Корр. счет", "", false, "", 1);
    // The three tabulate items carry Tag 0, 1 and 2, and only the first starts checked.
    row("MenuItemTabulateTypeBlank", "&Бланк", "", false, "", 1, 0);
    row("MenuItemTabulateTypeByLine", "&Построчный", "", false, "", 0, 1);
    row("MenuItemTabulateTypeByColumn", "По&столбцовый", "", false, "", 0, 2);
    row("WebItem", "&Web-сайт", "Ctrl+Alt+W", true, "", -1);
    row("AboutMenuItem", "&О программе", "Alt+F1", true, "", -1);
    row("MenuItemImport1C", "&Импорт из 1С...", "", false,
        "Заполнить бланк платежным поручением из файла обмена с 1С", -1);
    row("MenuItemExport1C", "&Экспорт в 1С...", "", false, "Записать платежное поручение в файл обмена с 1С",
        -1);
    row("MenuItemCheckOrder", "Пров&ерить платежное поручение", "F9", false,
        "Проверить счета, БИК, ИНН, УИН и сумму так, как их проверит банк", -1);
    row("MenuItemBankCheckKey", "&Ключ счета", "", false, "Контрольный ключ счетов по БИК банка", 1);
    row("MenuItemBankCheckINN", "&ИНН", "", false, "Контрольные цифры ИНН", 1);
    row("MenuItemBankCheckBIK", "&БИК", "", false, "БИК: девять цифр", 1);
    row("MenuItemBankCheckUIN", "&УИН", "", false, "УИН в поле «Код»: 20 или 25 цифр и контрольный разряд",
        1);
    row("MenuItemBankCheckSum", "&Сумма", "", false, "Сумма: рубли и не больше двух цифр копеек, больше нуля",
        1);
    row("MenuItemBankCheckBudget", "Поля &101-110", "", false,
        "КПП, статус, КБК, ОКТМО и поля 106-110 платежа в бюджет по правилам с 01.04.2026", 1);
    row("MenuItemBankCheckDirectory", "Спра&вочник БИК", "", false,
        "БИК, корр. счет и название банка по справочнику БИК Банка России", 1);
    row("MenuItemFillBank", "&Заполнить реквизиты банка из справочника", "Ctrl+B", false,
        "Название и корр. счет обоих банков по их БИК из справочника БИК, поверх того, что в полях", -1);
    row("MenuItemUndoFillBank", "О&тменить заполнение реквизитов банка", "Ctrl+Shift+B", false,
        "Вернуть в поля банков то, что в них было до заполнения из справочника", -1);
    row("MenuItemDirectoryLoad", "&Загрузить из файла...", "", false,
        "Справочник БИК из файла Банка России: архив ZIP или файл XML внутри него", -1);
    row("MenuItemDirectoryUpdate", "&Обновить из Интернета", "", false,
        "Загрузить текущий справочник БИК с сайта Банка России", -1);
    row("MenuItemEditionCurrent", "&Текущая (КПП, поля 101–110)", "", false,
        "Бланк с КПП, статусом плательщика и полями 104-110 платежа в бюджет", 0);
    row("MenuItemSavePayee", "Сохранить получателя", "", false,
        "Записать наименование, ИНН, КПП, счет и банк получателя в справочник получателей", -1);
    row("MenuItemChoosePayee", "Выбрать получателя…", "F3", false,
        "Заполнить реквизиты получателя из справочника получателей", -1);
    row("MenuItemSavePayer", "Сохранить плательщика", "", false,
        "Записать наименование, ИНН, КПП, счет и банк плательщика в справочник плательщиков", -1);
    row("MenuItemChoosePayer", "Выбрать плательщика…", "Shift+F3", false,
        "Заполнить реквизиты плательщика из справочника плательщиков", -1);
    row("MenuItemJournal", "Журнал платежных поручений…", "Ctrl+J", false,
        "Напечатанные и выгруженные поручения: поиск, повтор платежа, выгрузка в 1С", -1);
    row("MenuItemCheckPayees", "Проверить получателей", "", false,
        "Сверить банки получателей из справочника со справочником БИК", -1);
    row("MenuItemMultiPrint", "Печать нескольких поручений…", "Ctrl+Shift+P", false,
        "Напечатать или просмотреть несколько сохраненных поручений одним заданием, по странице на поручение",
        -1);
    row("MenuItemDatabase", "База данных…", "", false,
        "Где хранятся справочник получателей и журнал: файл на этом компьютере или сервер PostgreSQL", -1);
    row("MenuItemEditionClassic", "&Классическая", "", false, "Бланк без КПП и полей 101-110", 1);
}

void TestBlankMainUi::menuItems()
{
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, image);
    QFETCH(QString, hint);
    QFETCH(int, check);
    QFETCH(QVariant, tag);

    TBuiltForm form;
    // Actions are found anywhere under the window by objectName, submenu items included.
    const auto *item = form.Window.findChild<QAction *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    // An empty string gives the empty key sequence, which is what an item without a shortcut has.
    QCOMPARE(item->shortcut(), QKeySequence(shortcut));
    QCOMPARE(item->statusTip(), hint);
    // check -1 requires a non-checkable and unchecked item; 0 and 1 require a checkable one.
    QCOMPARE(item->isCheckable(), check >= 0);
    QCOMPARE(item->isChecked(), check == 1);
    QCOMPARE(item->property("Tag"), tag);
    // image true requires some icon on the item, false requires none at 16 x 16.
    QCOMPARE(!IconImage(item->icon()).isNull(), image);
}

// Alt and a letter, or the letter in an open menu, must reach one entry: two entries of a menu (or two menu
// titles) with the same underlined letter would only move the highlight between them.
void TestBlankMainUi::accessKeysDistinct()
{
    TBuiltForm form;
    // The menu bar is checked as well, because its three titles share the Alt letters.
    QList<const QWidget *> menus{form.Ui.MainMenu1};
    for (const QMenu *menu : form.Window.findChildren<QMenu *>())
        menus << menu;
    for (const QWidget *menu : menus) {
        // Keys are lowercased, so "&Ф" and "&ф" count as the same key.
        QHash<QChar, QString> taken;
        for (const QAction *action : menu->actions()) {
            // "&&" is an ampersand of the text, "&X" the access key.
            const QString text = action->text();
            qsizetype amp = -1;
            // For "Сохранить &как..." the loop stops at the ampersand before "к". For "A && B" it
            // steps over the doubled pair and finds none. A lone "&" at the very end has no letter
            // after it, and the bound i + 1 < size ignores it.
            for (qsizetype i = 0; i + 1 < text.size() && amp < 0; ++i) {
                if (text.at(i) != QLatin1Char('&'))
                    continue;
                if (text.at(i + 1) == QLatin1Char('&'))
                    ++i;
                else
                    amp = i;
            }
            // Entries with no access key, separators included, cannot clash.
            if (amp < 0)
                continue;
            const QChar key = text.at(amp + 1).toLower();
            // The message names the menu and both clashing texts.
            QVERIFY2(
                !taken.contains(key),
                qPrintable(
                    QStringLiteral("%1: «%2» and «%3»").arg(menu->objectName(), taken.value(key), text)));
            taken.insert(key, text);
        }
    }
}

void TestBlankMainUi::fontMap_data()
{
    QTest::addColumn<QFont>("designFont");
    QTest::addColumn<bool>("mapped");

    // pixelSize > 0 makes a pixel-sized font, otherwise a point-sized one; the mapping must keep
    // whichever kind was set.
    const auto font = [](const char *family, int pixelSize, int pointSize, bool bold, bool italic) {
        QFont result(QString::fromLatin1(family));
        if (pixelSize > 0)
            result.setPixelSize(pixelSize);
        else
            result.setPointSize(pointSize);
        result.setBold(bold);
        result.setItalic(italic);
        return result;
    };
    QTest::newRow("MS Sans Serif, 11 px") << font("MS Sans Serif", 11, 0, false, false) << true;
    QTest::newRow("MS Sans Serif, 8 pt, bold") << font("MS Sans Serif", 0, 8, true, false) << true;
    QTest::newRow("Small Fonts, 9 px") << font("Small Fonts", 9, 0, false, false) << true;
    QTest::newRow("Small Fonts, 7 px, italic") << font("Small Fonts", 7, 0, false, true) << true;
    QTest::newRow("Arial, 12 pt, bold italic") << font("Arial", 0, 12, true, true) << true;
    QTest::newRow("Arial, 16 px") << font("Arial", 16, 0, false, false) << true;
    // A face outside the design faces must come back as the same QFont, unchanged.
    QTest::newRow("any other face") << font("DejaVu Serif", 0, 10, false, true) << false;
}

void TestBlankMainUi::fontMap()
{
    QFETCH(QFont, designFont);
    QFETCH(bool, mapped);

    const QFont font = TFontMap::Map(designFont);
    if (!mapped) {
        QCOMPARE(font, designFont);
        return;
    }
    // The mapped face must differ from every design face and must be installed on this system.
    QVERIFY2(!DesignFaces.contains(font.family()), qPrintable(font.family()));
    QVERIFY2(QFontDatabase::families().contains(font.family()), qPrintable(font.family()));
    // The face really drawn is the one chosen, not a fallback of the font system.
    const QFontInfo drawn(font);
    // QFontInfo reports the face actually resolved; a different family means the font system put
    // another face in its place.
    QCOMPARE(drawn.family(), font.family());
    // QFont gives -1 for the kind of size that was not set, so for a pixel-sized font both point
    // sizes are -1 and the two lines hold either way.
    QCOMPARE(font.pixelSize(), designFont.pixelSize());
    QCOMPARE(font.pointSizeF(), designFont.pointSizeF());
    // Only pixel sizes are checked as drawn, because the pixel height of a point size depends on
    // the screen's resolution.
    if (designFont.pixelSize() > 0)
        QCOMPARE(drawn.pixelSize(), designFont.pixelSize());
    QCOMPARE(font.bold(), designFont.bold());
    QCOMPARE(font.italic(), designFont.italic());
}

void TestBlankMainUi::mappedForm()
{
    TBuiltForm form;
    // Maps every widget under the window in place.
    TFontMap::MapWidgetTree(&form.Window);
    // Polished first, so any font the style or a parent passes on at polish time is in place
    // before the checks.
    for (QWidget *widget : form.Window.findChildren<QWidget *>())
        widget->ensurePolished();

    // Nothing is left to the font system's own choice for a face it does not have.
    for (const QWidget *widget : form.Window.findChildren<QWidget *>())
        QVERIFY2(!DesignFaces.contains(widget->font().family()), qPrintable(widget->objectName()));

    const QFontInfo windowFont(form.Window.font());
    // The window face keeps its 8 points through the mapping; only the family changes.
    QCOMPARE(windowFont.family(), TFontMap::MapFamily(QStringLiteral("MS Sans Serif")));
    QCOMPARE(form.Window.font().pointSize(), 8);
    QCOMPARE(QFontInfo(form.Ui.Edit1->font()).family(), windowFont.family());

    // The length counters in the small face, the date caption in the window face, both 9 pixels high.
    const QList<QLabel *> counters{form.Ui.Label_INN1,   form.Ui.Label_Schet1, form.Ui.Label_BIK1,
                                   form.Ui.Label_Schet2, form.Ui.Label_BIK2,   form.Ui.Label_Schet3,
                                   form.Ui.Label_INN2,   form.Ui.Label_Schet4};
    for (const QLabel *label : counters) {
        const QFontInfo drawn(label->font());
        QCOMPARE(drawn.family(), TFontMap::MapFamily(QStringLiteral("Small Fonts")));
        QCOMPARE(drawn.pixelSize(), 9);
        QCOMPARE(label->text(), label->objectName());
    }
    QCOMPARE(QFontInfo(form.Ui.Label2->font()).family(), windowFont.family());
    QCOMPARE(QFontInfo(form.Ui.Label2->font()).pixelSize(), 9);
}

void TestBlankMainUi::captionsFit()
{
    TBuiltForm form;
    TFontMap::MapWidgetTree(&form.Window);
    // findChildren searches recursively, so labels nested in other containers of the client area
    // are counted too.
    const QList<QLabel *> labels = form.Ui.ClientArea->findChildren<QLabel *>();
    // The captions, the two КПП captions of the current edition and the eight length counters.
    QCOMPARE(labels.size(), 26 + 2 + 8);
    for (QLabel *label : labels) {
        // Polished before measuring, so the metrics use the font the label is drawn in.
        label->ensurePolished();
        const QFontMetrics metrics(label->font());
        // A counter shows at most a few digits; its designed text is its own name, which must fit too.
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName()));
        QVERIFY2(metrics.height() <= label->height(), qPrintable(label->objectName()));
    }
}

// QTEST_MAIN creates the application object the widgets need, then runs the private slots in the
// order they are declared.
QTEST_MAIN(TestBlankMainUi)
#include "tst_blank_main_ui.moc"
