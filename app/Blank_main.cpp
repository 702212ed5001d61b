#include "app/Blank_main.h"

#include "app/Aboutformunit.h"
#include "app/Tbankdirectorycommands.h"
#include "app/Tbankfiller.h"
#include "app/Tbatchexport.h"
#include "app/Tbookcommands.h"
#include "app/Tmultiprint.h"
#include "app/Tostrelerror.h"
#include "document/Tclientbankexchange.h"
#include "document/Tenppayment.h"
#include "document/Tfields.h"
#include "document/Treadwritefields.h"
#include "input/Autosum.h"
#include "input/Inputfilters.h"
#include "platform/Exception.h"
#include "platform/Tapplication.h"
#include "platform/Tcodepagevalidator.h"
#include "platform/Tdialogs.h"
#include "platform/Tfontmap.h"
#include "platform/Tkeypress.h"
#include "platform/Tmaskedit.h"
#include "platform/Tproductinfo.h"
#include "platform/Tregionalsettings.h"
#include "print/Blank_print.h"
#include "settings/Tregistrycounter.h"
#include "ui_Blank_main.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>

#include <limits>

namespace {

const QString CounterKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo");
const QString OptionsKey = QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\MainForm");
const QString Untitled = QStringLiteral("Без имени");

int TagOf(const QObject *object)
{
    return object ? object->property("Tag").toInt() : 0;
}

} // namespace

// The images live in a static library: their resource must be registered by hand.
static void InitResources()
{
    Q_INIT_RESOURCE(Blank_main);
}

template <typename Body> void TFormVexilo::Guarded(const char *methodName, Body &&body)
{
    try {
        body();
    } catch (...) {
        ReportError(QString::fromLatin1(methodName));
    }
}

TFormVexilo::TFormVexilo(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TFormVexilo>())
{
    InitResources();
    ui->setupUi(this);
    TFontMap::MapWidgetTree(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint());
    FClassicSize = size();
    WireControls();
    WireBankChecks();
    WireEdition();
    WireDirectory();
    WireBook();
    ApplyThemeIcons();
    // Every window of the program shows its icon, the boxes and the About box too: the small sizes now, every
    // size after the first paint (event()).
    QApplication::setWindowIcon(ApplicationIcon(StartIconSize));
    setWindowIcon(QApplication::windowIcon());

    FormCreate();
    FileName.clear();
    Guarded("TFormVexilo", [this] {
        CounterLabels = {ui->Label_INN1, ui->Label_Schet1, ui->Label_BIK1, ui->Label_Schet2,
                         ui->Label_BIK2, ui->Label_Schet3, ui->Label_INN2, ui->Label_Schet4};
        ui->StatusBar1->setStatusTip(DefaultStatusText());
        ui->StatusBar1->showMessage(ui->StatusBar1->statusTip());
        SetFileName(Untitled);
        ApplyPlacement();
        SetOptions();
        BtnNewClick();
    });
}

TFormVexilo::~TFormVexilo()
{
    // The controls go away after this body: their focus changes must no longer reach the window.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    FormDestroy();
}

QList<QWidget *> TFormVexilo::FieldControls() const
{
    return {ui->Edit1,  ui->MaskEdit1, ui->ComboBox1, ui->Edit4,  ui->Edit5,  ui->Edit6,
            ui->Edit7,  ui->Edit8,     ui->Edit9,     ui->Edit10, ui->Edit11, ui->Edit12,
            ui->Edit13, ui->Edit14,    ui->Edit15,    ui->Edit16, ui->Edit17, ui->MaskEdit2,
            ui->Edit19, ui->Edit20,    ui->Edit21,    ui->Edit22, ui->Edit23, ui->Memo1};
}

QList<QWidget *> TFormVexilo::OrderControls() const
{
    return FieldControls() + QList<QWidget *>{ui->EditKpp1,       ui->EditKpp2,      ui->EditStatus,
                                              ui->EditKbk,        ui->EditOktmo,     ui->EditBasis,
                                              ui->EditPeriod,     ui->EditDocNumber, ui->EditDocDate,
                                              ui->EditPaymentType};
}

QString TFormVexilo::DefaultStatusText()
{
    return TProductInfo::Title() + QLatin1Char(' ') + FloatToStr(TProductInfo::Version) +
           QStringLiteral(" © ") + TProductInfo::Maker() + QStringLiteral(", ") + TProductInfo::SiteAddress();
}

QIcon TFormVexilo::ApplicationIcon(int largest)
{
    InitResources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        if (size <= largest)
            icon.addFile(QStringLiteral(":/icons/vexilo-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void TFormVexilo::WireControls()
{
    // The document is kept in code page 1251: what it cannot hold is refused as it is typed or pasted. A
    // field has no length limit: a document keeps whatever was pasted, whole.
    for (QWidget *field : OrderControls()) {
        if (auto *edit = qobject_cast<QLineEdit *>(field); edit && !qobject_cast<TMaskEdit *>(field)) {
            edit->setValidator(new TCodePageValidator(edit));
            edit->setMaxLength(std::numeric_limits<int>::max());
        }
    }
    ui->ComboBox1->setValidator(new TCodePageValidator(ui->ComboBox1));
    ui->ComboBox1->lineEdit()->setMaxLength(std::numeric_limits<int>::max());

    for (QLineEdit *edit :
         {ui->Edit5, ui->Edit7, ui->Edit9, ui->Edit10, ui->Edit12, ui->Edit13, ui->Edit15, ui->Edit16})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChange(edit); });
    connect(ui->Edit6, &QLineEdit::textChanged, this, &TFormVexilo::Edit6Change);
    connect(qApp, &QApplication::focusChanged, this, &TFormVexilo::FocusChanged);

    connect(ui->New1, &QAction::triggered, this, &TFormVexilo::BtnNewClick);
    connect(ui->MenuItemNewEnp, &QAction::triggered, this, &TFormVexilo::MenuItemNewEnpClick);
    connect(ui->BtnNew, &QToolButton::clicked, this, &TFormVexilo::BtnNewClick);
    connect(ui->N1, &QAction::triggered, this, &TFormVexilo::BtnLoadClick);
    connect(ui->BtnLoad, &QToolButton::clicked, this, &TFormVexilo::BtnLoadClick);
    connect(ui->Save1, &QAction::triggered, this, &TFormVexilo::BtnSaveClick);
    connect(ui->BtnSave, &QToolButton::clicked, this, &TFormVexilo::BtnSaveClick);
    connect(ui->Saveas1, &QAction::triggered, this, &TFormVexilo::BtnSaveAsClick);
    connect(ui->Exit1, &QAction::triggered, this, &TFormVexilo::Exit1Click);
    connect(ui->WebItem, &QAction::triggered, this, &TFormVexilo::WebItemClick);
    connect(ui->AboutMenuItem, &QAction::triggered, this, &TFormVexilo::AboutMenuItemClick);
    connect(ui->MenuItemFontPrint, &QAction::triggered, this, &TFormVexilo::MenuItemFontPrintClick);
    connect(ui->Print1, &QAction::triggered, this, &TFormVexilo::BtnPrintClick);
    connect(ui->MenuItemMultiPrint, &QAction::triggered, this, &TFormVexilo::MenuItemMultiPrintClick);
    connect(ui->BtnPrint, &QToolButton::clicked, this, &TFormVexilo::BtnPrintClickSimple);
    connect(ui->PrintPreviewMenuItem, &QAction::triggered, this, &TFormVexilo::BtnPrintPreviewClick);
    connect(ui->BtnPrintPreview, &QToolButton::clicked, this, &TFormVexilo::BtnPrintPreviewClick);

    // A menu title shows its hint in the status bar while it is highlighted, as an item does.
    for (QMenu *menu : {ui->File1, ui->Options, ui->About1})
        menu->menuAction()->setStatusTip(menu->property("hint").toString());

    auto *tabulateGroup = new QActionGroup(this);
    for (QAction *item :
         {ui->MenuItemTabulateTypeBlank, ui->MenuItemTabulateTypeByLine, ui->MenuItemTabulateTypeByColumn})
        tabulateGroup->addAction(item);
    for (QAction *item :
         {ui->MenuItemAutosum, ui->MenuItemInputControlBIK, ui->MenuItemInputControlRSchet,
          ui->MenuItemInputControlKSchet, ui->MenuItemInputFilterNumber, ui->MenuItemInputFilterSum,
          ui->MenuItemInputFilterBIK, ui->MenuItemInputFilterRSchet, ui->MenuItemInputFilterKSchet,
          ui->MenuItemTabulateTypeBlank, ui->MenuItemTabulateTypeByLine, ui->MenuItemTabulateTypeByColumn})
        connect(item, &QAction::triggered, this, [this, item] { MenuItemCheckClick(item); });
}

// The desktop's own icons where its theme has them. Without a desktop theme (only the bare fallback one)
// there is nothing to find, and the search through the icon folders is not worth its time at start-up.
void TFormVexilo::ApplyThemeIcons()
{
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        return;
    const struct
    {
        QAction *Item;
        QToolButton *Button;
        const char *Name;
    } icons[] = {
        {ui->New1, ui->BtnNew, "document-new"},
        {ui->N1, ui->BtnLoad, "document-open"},
        {ui->Save1, ui->BtnSave, "document-save"},
        {ui->Print1, ui->BtnPrint, "document-print"},
        {ui->PrintPreviewMenuItem, ui->BtnPrintPreview, "document-print-preview"},
        {ui->Exit1, nullptr, "application-exit"},
        {ui->MenuItemFontPrint, nullptr, "preferences-desktop-font"},
        {ui->WebItem, nullptr, "internet-web-browser"},
        {ui->AboutMenuItem, nullptr, "help-about"},
    };
    for (const auto &icon : icons) {
        if (!QIcon::hasThemeIcon(QLatin1String(icon.Name)))
            continue;
        const QIcon themed = QIcon::fromTheme(QLatin1String(icon.Name));
        icon.Item->setIcon(themed);
        if (icon.Button)
            icon.Button->setIcon(themed);
    }
}

void TFormVexilo::FormCreate()
{
    delete ErrorLog;
    ErrorLog = new TOstrelError(TOstrelError::LogFileNameFor(QCoreApplication::applicationDirPath()),
                                TProductInfo::Version, 0);
    Guarded("FormCreate", [this] {
        {
            TRegistryCounter counter(CounterKey, 70);
            counter.OnPeriod = [this] { ShowSiteReminder(); };
            counter.Increment();
        }
        {
            const TRegistryFont font(TRegistryFont::PrintFontKey());
            PrintFont = std::make_unique<TPrintFont>(font.Font);
        }
        AppOptions = std::make_unique<TVexiloOptions>(OptionsKey);
    });
    // After a failure above the window still opens, on the defaults; options it never loaded it never
    // stores (an options record without a key saves nothing), so the user's own stay as they were.
    if (!PrintFont)
        PrintFont = std::make_unique<TPrintFont>(TRegistryFont().Font);
    if (!AppOptions) {
        AppOptions = std::make_unique<TVexiloOptions>();
        AppOptions->SetDefaults();
    }
}

void TFormVexilo::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TFormVexilo::FormClose()
{
    Guarded("FormClose", [this] {
        AppOptions->Left = x();
        AppOptions->Top = y();
        AppOptions->Autosum = ui->MenuItemAutosum->isChecked();
        AppOptions->ControlBIK = ui->MenuItemInputControlBIK->isChecked();
        AppOptions->ControlRSchet = ui->MenuItemInputControlRSchet->isChecked();
        AppOptions->ControlKSchet = ui->MenuItemInputControlKSchet->isChecked();
        AppOptions->FilterNumber = ui->MenuItemInputFilterNumber->isChecked();
        AppOptions->FilterSum = ui->MenuItemInputFilterSum->isChecked();
        AppOptions->FilterBIK = ui->MenuItemInputFilterBIK->isChecked();
        AppOptions->FilterRSchet = ui->MenuItemInputFilterRSchet->isChecked();
        AppOptions->FilterKSchet = ui->MenuItemInputFilterKSchet->isChecked();
        AppOptions->Save();
    });
}

void TFormVexilo::FormDestroy()
{
    Guarded("FormDestroy", [this] {
        PrintFont.reset();
        AppOptions.reset();
    });
}

void TFormVexilo::ReportError(const QString &methodName)
{
    const TOstrelErrorStruct error = {QStringLiteral("TFormVexilo"), methodName, QStringLiteral("Ошибка"),
                                      QStringLiteral("Сообщите автору программы!")};
    try {
        if (ErrorLog)
            ErrorLog->Message(error);
        else
            TDialogs::Instance().MessageBox(nullptr, TOstrelError::ComposeText(error),
                                            QStringLiteral("Ошибка!"), TMsgIcon::Error, TMsgButton::Ok);
    } catch (...) {
    }
}

void TFormVexilo::ApplyPlacement()
{
    if (AppOptions->Left == -1) {
        // The outer size includes the frame, which only a created window knows.
        winId();
        const QRect screenArea = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
        const QSize outer = frameGeometry().size();
        move(screenArea.x() + (screenArea.width() - outer.width()) / 2,
             screenArea.y() + (screenArea.height() - outer.height()) / 2);
    } else {
        move(AppOptions->Left, AppOptions->Top);
    }
}

void TFormVexilo::SetOptions()
{
    Guarded("SetOptions", [this] {
        ui->MenuItemAutosum->setChecked(AppOptions->Autosum);
        ui->MenuItemInputControlBIK->setChecked(AppOptions->ControlBIK);
        ui->MenuItemInputControlRSchet->setChecked(AppOptions->ControlRSchet);
        ui->MenuItemInputControlKSchet->setChecked(AppOptions->ControlKSchet);
        ui->MenuItemInputFilterNumber->setChecked(AppOptions->FilterNumber);
        ui->MenuItemInputFilterSum->setChecked(AppOptions->FilterSum);
        ui->MenuItemInputFilterBIK->setChecked(AppOptions->FilterBIK);
        ui->MenuItemInputFilterRSchet->setChecked(AppOptions->FilterRSchet);
        ui->MenuItemInputFilterKSchet->setChecked(AppOptions->FilterKSchet);
        SetInputFilters();
        const QList<QAction *> items = ui->MenuItemTabulateType->actions();
        const int type = AppOptions->TabulateType;
        if (type < 0 || type >= items.size())
            throw Exception(QStringLiteral("Нет пункта меню для типа перехода %1.").arg(type));
        items.at(type)->setChecked(true);
        SetTabulateType(TTabulateType(type));
    });
}

bool TFormVexilo::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    if (event->type() == QEvent::Paint && !FWholeIcon) {
        FWholeIcon = true;
        QTimer::singleShot(0, this, [this] {
            QApplication::setWindowIcon(ApplicationIcon());
            setWindowIcon(QApplication::windowIcon());
        });
    }
    return QMainWindow::event(event);
}

void TFormVexilo::changeEvent(QEvent *event)
{
    // The form's design face gives way to its stand-in as soon as the form's setup sets it, before the
    // controls are made: a line edit lays its text out as it is made, and in a face that is not installed it
    // would ask the font system for fallbacks first. The controls' own faces follow in MapWidgetTree.
    if (event->type() == QEvent::FontChange) {
        const QFont mapped = TFontMap::Map(font());
        if (mapped.family() != font().family())
            setFont(mapped);
    }
    QMainWindow::changeEvent(event);
}

void TFormVexilo::DisplayHint(const QString &hint)
{
    ui->StatusBar1->showMessage(hint.isEmpty() ? ui->StatusBar1->statusTip() : hint);
}

void TFormVexilo::MenuItemCheckClick(QObject *sender)
{
    Guarded("MenuItemCheckClick", [this, sender] {
        auto *item = qobject_cast<QAction *>(sender);
        if (!item)
            return;
        // The mark itself has already moved: a checkable item toggles, a radio item of the group stays
        // checked. What follows depends on the submenu the item sits in.
        const QMenu *parentMenu = nullptr;
        for (QObject *holder : item->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(holder))
                parentMenu = menu;
        }
        switch (TagOf(parentMenu)) {
        case 2:
            SetInputFilters();
            break;
        case 3:
            SetTabulateType(TTabulateType(TagOf(item)));
            break;
        case 4:
            SaveCheckOptions();
            break;
        case 5:
            MenuItemEditionClick();
            break;
        default:
            break;
        }
    });
}

void TFormVexilo::Exit1Click()
{
    close();
}

void TFormVexilo::WebItemClick()
{
    TDialogs::Instance().OpenUrl(QUrl(TProductInfo::SiteAddress()));
}

void TFormVexilo::AboutMenuItemClick()
{
    AboutForm = new TAboutForm(this);
    // Centred over the window, both outer frames counted. The box has not been shown yet, so the window
    // manager has not framed it: it gets the frame this window has.
    const QRect window = frameGeometry();
    const QMargins frame(geometry().left() - window.left(), geometry().top() - window.top(),
                         window.right() - geometry().right(), window.bottom() - geometry().bottom());
    const QRect box = AboutForm->geometry().marginsAdded(frame);
    const int top = window.top() + (window.height() - box.height()) / 2;
    const int left = window.left() + (window.width() - box.width()) / 2;
    AboutForm->move(left, top);
    AboutForm->exec();
    delete AboutForm;
    AboutForm = nullptr;
}

void TFormVexilo::ShowSiteReminder()
{
    TDialogs::Instance().MessageBox(
        nullptr,
        QStringLiteral(
            "Посетите пожалуйста web-сайт программы, для поддержки сайта и данной программы. Заранее "
            "спасибо!"),
        QStringLiteral("Vexilo - Посетите пожалуйста сайт программы!"), TMsgIcon::Information,
        TMsgButton::Ok);
    TDialogs::Instance().OpenUrl(QUrl(TProductInfo::SiteAddress()));
}

void TFormVexilo::MenuItemFontPrintClick()
{
    const QColor initialColor = TQRListForm::ColorOf(PrintFont->Color);
    // The dialog shows the face the order is printed in; a stored design face ("Arial") that the user leaves
    // as it is stays stored under its own name.
    const QString drawnFace = TFontMap::MapFamily(PrintFont->Font.family());
    QFont shown = PrintFont->Font;
    shown.setFamilies({drawnFace});
    const std::optional<TFontChoice> chosen = TDialogs::Instance().FontDialog(this, shown, initialColor);
    if (!chosen)
        return;
    const QString storedFace = PrintFont->Font.family();
    PrintFont->Font = chosen->Font;
    if (chosen->Font.family() == drawnFace)
        PrintFont->Font.setFamily(storedFace);
    // A colour left as it was keeps its number: the window-text colour stays the system's.
    if (chosen->Color.isValid() && chosen->Color != initialColor)
        PrintFont->Color = TQRListForm::ColorNumber(chosen->Color);
    TRegistryFont store(TRegistryFont::PrintFontKey());
    store.Font = *PrintFont;
    store.Save();
}

void TFormVexilo::BtnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // The dialog names a PDF file after the document.
    printer.setDocName(TBlankFields::ReportTitle(ui->Edit1->text()).trimmed());
    // Without a printer the dialog still offers a PDF file; the user should know why nothing else is there.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        TDialogs::Instance().MessageBox(this,
                                        QStringLiteral("В системе не установлен ни один принтер: бланк можно "
                                                       "напечатать только в файл PDF."),
                                        QStringLiteral("Vexilo - Нет принтера"), TMsgIcon::Information,
                                        TMsgButton::Ok);
    const std::optional<int> copies = TDialogs::Instance().PrintDialog(this, printer);
    if (!copies)
        return;
    PrintCopies(*copies, &printer);
}

void TFormVexilo::BtnPrintClickSimple()
{
    if (TQRListForm::SystemPrinter().isEmpty()) {
        TDialogs::Instance().MessageBox(this,
                                        QStringLiteral("В системе не установлен ни один принтер. Установите "
                                                       "принтер или напечатайте бланк в файл PDF: Файл - "
                                                       "Печать... (Ctrl+P)."),
                                        QStringLiteral("Vexilo - Нет принтера"), TMsgIcon::Error,
                                        TMsgButton::Ok);
        return;
    }
    PrintCopies(1);
}

void TFormVexilo::BtnPrintPreviewClick()
{
    Guarded("BtnPrintPreviewClick", [this] {
        TBlankFields fields(OrderControls());
        fields.PrintCurrent = FCurrentShown;
        fields.PrintBlank(true, *PrintFont);
    });
}

void TFormVexilo::MenuItemMultiPrintClick()
{
    Guarded("MenuItemMultiPrintClick", [this] {
        TMultiPrint::TPrinted printed;
        if (!TMultiPrint::Run(this, *PrintFont, TMultiPrint::TMode::Ask, &printed))
            return;
        for (const TClientBankExchange::TOrder &order : printed.Orders)
            FBook->Record(order, printed.Pdf ? TJournalEntry::TAction::Pdf : TJournalEntry::TAction::Print);
    });
}

void TFormVexilo::PrintCopies(int count, QPrinter *printer)
{
    if (count <= 0)
        return;
    TBlankFields fields(OrderControls());
    fields.PrintCurrent = FCurrentShown;
    // Once per print, before the first copy: a field the form cuts would reach the bank cut.
    const QStringList cut = TOrderCheck(fields, {}).FitProblems(*PrintFont);
    if (!cut.isEmpty() &&
        TDialogs::Instance().MessageBox(
            this,
            QStringLiteral("Текст этих полей не помещается в бланк и будет напечатан не полностью:\n\n%1\n\n"
                           "Печатать?")
                .arg(cut.join(QLatin1Char('\n'))),
            QStringLiteral("Vexilo - Печать"), TMsgIcon::Warning,
            TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
        return;
    bool printed = false;
    const bool pdf = printer && printer->outputFormat() == QPrinter::PdfFormat;
    if (printer) {
        // The dialog's copies are runs of their own: the printer makes one of each.
        printer->setCopyCount(1);
        if (pdf)
            printed = fields.PrintBlank(false, *PrintFont, printer, count);
    }
    for (int copy = 0; !pdf && copy < count; ++copy)
        printed = fields.PrintBlank(false, *PrintFont, printer) || printed;
    // The journal hears of the order once it is out, and cannot take the print back.
    if (printed) {
        TClientBankExchange::TOrder order;
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            order[i] = fields.GetFieldText(i);
        FBook->Record(order, pdf ? TJournalEntry::TAction::Pdf : TJournalEntry::TAction::Print);
    }
}

void TFormVexilo::SetFileName(const QString &name)
{
    Guarded("SetFileName", [this, &name] {
        // The file part follows the last folder separator of either system, or a drive's colon.
        const qsizetype cut =
            std::max({name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':')),
                      name.lastIndexOf(QLatin1Char('/'))});
        setWindowTitle(QStringLiteral("%1 - %2").arg(name.mid(cut + 1), TApplication::Title()));
        FileName = name;
    });
}

void TFormVexilo::BtnNewClick()
{
    TBlankFields fields(OrderControls());
    fields.ClearFields();
    SetFileName(Untitled);
    FBankFiller->Forget();
    FBook->NewOrder();
    // An empty order is shown as the user chose.
    ShowEdition(EditionOptions && EditionOptions->Current);
}

void TFormVexilo::MenuItemNewEnpClick()
{
    Guarded("MenuItemNewEnpClick", [this] {
        // The details are the user's to update: a file that cannot be used is named, and the others serve.
        const TEnpPayment enp = TEnpPayment::Load();
        for (const QString &warning : enp.Warnings())
            TDialogs::Instance().MessageBox(this, warning, QStringLiteral("Vexilo - Единый налоговый платеж"),
                                            TMsgIcon::Warning, TMsgButton::Ok);
        TBlankFields fields(OrderControls());
        enp.Fill(fields);
        // A new order: Save asks for its name rather than write over the document it came from.
        SetFileName(Untitled);
        FBankFiller->Forget();
    });
}

void TFormVexilo::BtnLoadClick()
{
    const std::optional<QString> chosen = TDialogs::Instance().OpenFileName(
        this, QString(), FOpenDialogName, QStringLiteral("Vexilo files (*.vxl);;All files (*)"));
    if (!chosen)
        return;
    OpenDocument(*chosen);
}

void TFormVexilo::OpenDocument(const QString &path)
{
    // A name from the command line may be relative to the folder the program was started in.
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    FOpenDialogName = fullPath;
    TReadWriteFields reader(OrderControls(), fullPath);
    if (!reader.ReadFields())
        return;
    SetFileName(fullPath);
    FBankFiller->Forget();
    FBook->OrderOpened();
    ShowEdition(EditionOptions->Current || reader.HasCurrentFields());
}

void TFormVexilo::BtnSaveClick()
{
    if (FileName == Untitled) {
        BtnSaveAsClick();
        return;
    }
    WriteDocument(FileName);
}

void TFormVexilo::BtnSaveAsClick()
{
    const std::optional<QString> chosen = TDialogs::Instance().SaveFileName(
        this, QString(), FSaveDialogName, QStringLiteral("Vexilo files (*.vxl)"), QStringLiteral("vxl"));
    if (!chosen)
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".vxl");
    FSaveDialogName = path;
    // A document that could not be written keeps its old name.
    if (WriteDocument(path))
        SetFileName(path);
}

bool TFormVexilo::WriteDocument(const QString &path)
{
    TReadWriteFields writer(OrderControls(), path);
    if (writer.WriteFields())
        return true;
    TDialogs::Instance().MessageBox(this, writer.WriteError(),
                                    QStringLiteral("Vexilo - Ошибка записи файла!"), TMsgIcon::Error,
                                    TMsgButton::Ok);
    return false;
}

void TFormVexilo::SetInputFilters()
{
    const auto digits = [this](QWidget *sender, QChar &key) { EditKeyPressDigitOnly(sender, key); };
    const auto attach = [&digits](QAction *item, std::initializer_list<QWidget *> edits) {
        for (QWidget *edit : edits)
            TKeyPress::SetHandler(edit, item->isChecked() ? TKeyPressEvent(digits) : TKeyPressEvent());
    };
    attach(ui->MenuItemInputFilterNumber, {ui->Edit1});
    TKeyPress::SetHandler(ui->Edit6,
                          ui->MenuItemInputFilterSum->isChecked()
                              ? TKeyPressEvent([this](QWidget *s, QChar &k) { Edit6KeyPress(s, k); })
                              : TKeyPressEvent());
    attach(ui->MenuItemInputFilterBIK, {ui->Edit9, ui->Edit12});
    attach(ui->MenuItemInputFilterRSchet, {ui->Edit7, ui->Edit16});
    attach(ui->MenuItemInputFilterKSchet, {ui->Edit10, ui->Edit13});
}

void TFormVexilo::EditKeyPressDigitOnly(QWidget *, QChar &key)
{
    key = FilterDigitKey(key);
}

void TFormVexilo::Edit6KeyPress(QWidget *, QChar &key)
{
    key = FilterAmountKey(key);
}

// Leaving a field is the focus moving from it to another control of this window. A message box, a menu
// or another window taking the focus is not leaving, so a warning never sets off its own check again.
void TFormVexilo::FocusChanged(QWidget *old, QWidget *now)
{
    if (!old || !now || now->window() != this || old->window() != this)
        return;
    if (old == ui->Edit7 || old == ui->Edit16)
        EditExit_RSchet(old);
    if (old == ui->Edit7)
        FBook->PayerAccountLeft();
    else if (old == ui->Edit10 || old == ui->Edit13)
        EditExit_KSchet(old);
    else if (old == ui->Edit9 || old == ui->Edit12)
        EditExit_BIK(old);
    else if (old == ui->Edit1)
        Edit1Exit(old);
    else if (old == ui->Edit20)
        Edit20Exit(old);
    BankCheckExit(old);
}

void TFormVexilo::EditExit_RSchet(QWidget *sender)
{
    Guarded("EditExit_RSchet", [this, sender] {
        if (ui->MenuItemInputControlRSchet->isChecked())
            CheckDigitField(sender, 20, 20);
    });
}

void TFormVexilo::EditExit_KSchet(QWidget *sender)
{
    Guarded("EditExit_KSchet", [this, sender] {
        if (ui->MenuItemInputControlKSchet->isChecked())
            CheckDigitField(sender, 20, 20);
    });
}

void TFormVexilo::EditExit_BIK(QWidget *sender)
{
    Guarded("EditExit_BIK", [this, sender] {
        if (ui->MenuItemInputControlBIK->isChecked())
            CheckDigitField(sender, 9, 9);
        FBankFiller->BikLeft(int(FieldControls().indexOf(sender)));
    });
}

void TFormVexilo::Edit1Exit(QWidget *)
{
    CheckDigitField(ui->Edit1, 0, 0);
}

void TFormVexilo::Edit20Exit(QWidget *)
{
    CheckDigitField(ui->Edit20, 0, 0);
}

void TFormVexilo::CheckDigitField(QWidget *field, int requiredLength, int lengthWord)
{
    Guarded("TFormVexilo", [this, field, requiredLength, lengthWord] {
        auto *edit = qobject_cast<QLineEdit *>(field);
        if (!edit || qobject_cast<TMaskEdit *>(field))
            return;
        if (const auto message = CheckDigitText(edit->text(), requiredLength, lengthWord))
            TDialogs::Instance().MessageBox(this, *message, WarningCaption(*message), TMsgIcon::Error,
                                            TMsgButton::Ok);
    });
}

void TFormVexilo::EditChange(QWidget *sender)
{
    Guarded("EditChange", [this, sender] {
        auto *edit = qobject_cast<QLineEdit *>(sender);
        const int tag = TagOf(sender);
        if (!edit || tag < 0 || tag >= int(CounterLabels.size()) || !CounterLabels[tag])
            throw Exception(
                QStringLiteral("Нет счетчика для поля %1.").arg(sender ? sender->objectName() : QString()));
        CounterLabels[tag]->setText(QString::number(edit->text().size()));
    });
}

void TFormVexilo::Edit6Change()
{
    if (!ui->MenuItemAutosum->isChecked())
        return;
    const QString amount = ui->Edit6->text();
    if (amount.isEmpty()) {
        ui->Edit4->setText(QString());
        return;
    }
    try {
        ui->Edit4->setText(AmountTextToWords(amount));
        // The words are read from their first letter.
        ui->Edit4->setCursorPosition(0);
    } catch (...) {
        const QString message = QStringLiteral("Неправильная форма записи суммы!");
        TDialogs::Instance().MessageBox(this, message, WarningCaption(message), TMsgIcon::Error,
                                        TMsgButton::Ok);
    }
}

void TFormVexilo::SetTabulateType(TTabulateType type)
{
    Guarded("SetTabulateType", [this, type] {
        TBlankFields fields(OrderControls());
        SetTabulateOrder(fields, type);
        AppOptions->TabulateType = type;
    });
}

void TFormVexilo::SetTabulateOrder(TBlankFields &fields, TTabulateType type)
{
    // The current edition's boxes take their places in the chain when the field set has them; hidden, in
    // the classic edition, Tab passes them by.
    const bool whole = fields.CurrentFields[0] != nullptr;
    const auto control = [&fields](int index) {
        return TBlankFields::IsCurrentField(index) ? fields.CurrentFields[index - TBlankFields::FieldCount]
                                                   : fields.Fields[index];
    };
    const QList<int> sequence = whole ? OrderTabSequence(type) : TabSequence(type);
    for (int i = 1; i < sequence.size(); ++i)
        QWidget::setTabOrder(control(sequence[i - 1]), control(sequence[i]));
}

void TFormVexilo::WireBankChecks()
{
    connect(ui->MenuItemCheckOrder, &QAction::triggered, this, &TFormVexilo::MenuItemCheckOrderClick);
    connect(ui->MenuItemExport1C, &QAction::triggered, this, &TFormVexilo::MenuItemExport1CClick);
    connect(ui->MenuItemImport1C, &QAction::triggered, this, &TFormVexilo::MenuItemImport1CClick);
    for (QAction *item : {ui->MenuItemBankCheckKey, ui->MenuItemBankCheckINN, ui->MenuItemBankCheckBIK,
                          ui->MenuItemBankCheckUIN, ui->MenuItemBankCheckSum, ui->MenuItemBankCheckBudget,
                          ui->MenuItemBankCheckDirectory})
        connect(item, &QAction::triggered, this, [this, item] { MenuItemCheckClick(item); });
    ui->MenuItemBankChecks->menuAction()->setStatusTip(
        QStringLiteral("Проверки счетов, БИК, ИНН, УИН и суммы, которые делает банк"));

    Guarded("WireBankChecks",
            [this] { CheckOptions = std::make_unique<TCheckOptions>(TCheckOptions::ChecksKey()); });
    // Switches that could not be loaded are on, and are not stored over the user's own.
    if (!CheckOptions)
        CheckOptions = std::make_unique<TCheckOptions>();
    ui->MenuItemBankCheckKey->setChecked(CheckOptions->AccountKey);
    ui->MenuItemBankCheckINN->setChecked(CheckOptions->Inn);
    ui->MenuItemBankCheckBIK->setChecked(CheckOptions->Bik);
    ui->MenuItemBankCheckUIN->setChecked(CheckOptions->Uin);
    ui->MenuItemBankCheckSum->setChecked(CheckOptions->Amount);
    ui->MenuItemBankCheckBudget->setChecked(CheckOptions->Budget);
    ui->MenuItemBankCheckDirectory->setChecked(CheckOptions->Directory);
}

void TFormVexilo::WireDirectory()
{
    ui->MenuItemDirectory->menuAction()->setStatusTip(
        QStringLiteral("Справочник БИК Банка России: реквизиты банков по БИК и их проверка"));
    // A kept directory that cannot be read counts as none: the window opens without it.
    Guarded("WireDirectory", [this] { FDirectory = TBankDirectory::Installed(); });
    FBankFiller =
        new TBankFiller(FDirectory, FieldControls(), ui->MenuItemFillBank, ui->MenuItemUndoFillBank, this);
    FDirectoryCommands = new TBankDirectoryCommands(this, FDirectory, ui->MenuItemDirectoryState,
                                                    ui->MenuItemDirectoryLoad, ui->MenuItemDirectoryUpdate);
    const auto status = [this](const QString &text) { ui->StatusBar1->showMessage(text); };
    connect(FBankFiller, &TBankFiller::Status, this, status);
    connect(FDirectoryCommands, &TBankDirectoryCommands::Status, this, status);
}

void TFormVexilo::WireBook()
{
    TBookCommands::TActions actions;
    actions.SavePayee = ui->MenuItemSavePayee;
    actions.ChoosePayee = ui->MenuItemChoosePayee;
    actions.SavePayer = ui->MenuItemSavePayer;
    actions.ChoosePayer = ui->MenuItemChoosePayer;
    actions.Journal = ui->MenuItemJournal;
    actions.CheckPayees = ui->MenuItemCheckPayees;
    actions.Database = ui->MenuItemDatabase;
    FBook = new TBookCommands(this, OrderControls(), FDirectory, actions);
    connect(FBook, &TBookCommands::Status, this,
            [this](const QString &text) { ui->StatusBar1->showMessage(text); });
    connect(FBook, &TBookCommands::OpenAsNew, this, &TFormVexilo::OpenAsNew);
}

void TFormVexilo::OpenAsNew(const TClientBankExchange::TOrder &order)
{
    const bool current = PutInAsNew(order);
    ShowEdition(EditionOptions->Current || current);
}

bool TFormVexilo::PutInAsNew(const TClientBankExchange::TOrder &order)
{
    TBlankFields fields(OrderControls());
    fields.ClearFields();
    for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
        fields.SetFieldText(i, order[i]);
    SetFileName(Untitled);
    FBankFiller->Forget();
    return fields.HasCurrentFields();
}

void TFormVexilo::WireEdition()
{
    auto *group = new QActionGroup(this);
    for (QAction *item : {ui->MenuItemEditionCurrent, ui->MenuItemEditionClassic}) {
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { MenuItemCheckClick(item); });
    }
    ui->MenuItemEdition->menuAction()->setStatusTip(
        QStringLiteral("Бланк текущей редакции с КПП и полями 101-110 или классический"));
    for (QWidget *box : OrderControls().mid(TBlankFields::FieldCount))
        connect(qobject_cast<QLineEdit *>(box), &QLineEdit::textChanged, this,
                &TFormVexilo::CurrentFieldChange);

    Guarded("WireEdition",
            [this] { EditionOptions = std::make_unique<TEditionOptions>(TEditionOptions::EditionKey()); });
    // A choice that could not be loaded is the classic one, and is not stored over the user's own.
    if (!EditionOptions)
        EditionOptions = std::make_unique<TEditionOptions>();
    (EditionOptions->Current ? ui->MenuItemEditionCurrent : ui->MenuItemEditionClassic)->setChecked(true);
    ShowEdition(EditionOptions->Current);
}

void TFormVexilo::MenuItemEditionClick()
{
    EditionOptions->Current = ui->MenuItemEditionCurrent->isChecked();
    EditionOptions->Save();
    const TBlankFields fields(OrderControls());
    ShowEdition(EditionOptions->Current || fields.HasCurrentFields());
}

void TFormVexilo::CurrentFieldChange(const QString &text)
{
    if (!text.isEmpty() && !FCurrentShown)
        ShowEdition(true);
}

void TFormVexilo::ShowEdition(bool current)
{
    for (QWidget *box : OrderControls().mid(TBlankFields::FieldCount))
        box->setVisible(current);
    ui->LabelKpp1->setVisible(current);
    ui->LabelKpp2->setVisible(current);
    if (current == FCurrentShown)
        return;
    FCurrentShown = current;
    // The current edition makes room for 101 at the end of the title line, the form's number moving
    // left over a narrower kind of payment, and for the tax row above the purpose. The classic window
    // keeps its designed geometry: each move is undone exactly.
    constexpr int taxRow = 28;
    const int sign = current ? 1 : -1;
    const struct
    {
        QWidget *Widget;
        int Dx, Dy, Dw, Dh;
    } moves[] = {
        {ui->ComboBox1, 0, 0, -27, 0}, {ui->Label3, -14, 0, 0, 0},    {ui->Bevel1, -36, 0, 0, 0},
        {ui->Bevel17, -36, 0, 0, 0},   {ui->Label4, -36, 0, 0, 0},    {ui->Label24, 0, taxRow, 0, 0},
        {ui->Memo1, 0, taxRow, 0, 0},  {ui->Bevel3, 0, 0, 0, taxRow},
    };
    for (const auto &move : moves)
        move.Widget->setGeometry(move.Widget->geometry().adjusted(
            sign * move.Dx, sign * move.Dy, sign * (move.Dx + move.Dw), sign * (move.Dy + move.Dh)));
    const QSize area(ui->ClientArea->minimumWidth(), ui->ClientArea->minimumHeight() + sign * taxRow);
    ui->ClientArea->setMinimumSize(area);
    ui->ClientArea->setMaximumSize(area);
    setFixedSize(current ? FClassicSize + QSize(0, taxRow) : FClassicSize);
}

void TFormVexilo::SaveCheckOptions()
{
    CheckOptions->AccountKey = ui->MenuItemBankCheckKey->isChecked();
    CheckOptions->Inn = ui->MenuItemBankCheckINN->isChecked();
    CheckOptions->Bik = ui->MenuItemBankCheckBIK->isChecked();
    CheckOptions->Uin = ui->MenuItemBankCheckUIN->isChecked();
    CheckOptions->Amount = ui->MenuItemBankCheckSum->isChecked();
    CheckOptions->Budget = ui->MenuItemBankCheckBudget->isChecked();
    CheckOptions->Directory = ui->MenuItemBankCheckDirectory->isChecked();
    CheckOptions->Save();
}

TOrderCheck::TSwitches TFormVexilo::CheckSwitches() const
{
    TOrderCheck::TSwitches switches;
    switches.LengthBik = ui->MenuItemInputControlBIK->isChecked();
    switches.LengthRSchet = ui->MenuItemInputControlRSchet->isChecked();
    switches.LengthKSchet = ui->MenuItemInputControlKSchet->isChecked();
    switches.AccountKey = ui->MenuItemBankCheckKey->isChecked();
    switches.Inn = ui->MenuItemBankCheckINN->isChecked();
    switches.Bik = ui->MenuItemBankCheckBIK->isChecked();
    switches.Uin = ui->MenuItemBankCheckUIN->isChecked();
    switches.Amount = ui->MenuItemBankCheckSum->isChecked();
    switches.Budget = ui->MenuItemBankCheckBudget->isChecked();
    switches.Directory = ui->MenuItemBankCheckDirectory->isChecked();
    return switches;
}

void TFormVexilo::BankCheckExit(QWidget *field)
{
    Guarded("BankCheckExit", [this, field] {
        const int index = int(FieldControls().indexOf(field));
        auto *edit = qobject_cast<QLineEdit *>(field);
        if (!edit || !TOrderCheck::CheckedFields().contains(index))
            return;
        // The length check speaks first: a field it warned about gets no second warning.
        const struct
        {
            QWidget *Field;
            QAction *Switch;
            int Length;
        } lengths[] = {
            {ui->Edit7, ui->MenuItemInputControlRSchet, 20},
            {ui->Edit16, ui->MenuItemInputControlRSchet, 20},
            {ui->Edit10, ui->MenuItemInputControlKSchet, 20},
            {ui->Edit13, ui->MenuItemInputControlKSchet, 20},
            {ui->Edit9, ui->MenuItemInputControlBIK, 9},
            {ui->Edit12, ui->MenuItemInputControlBIK, 9},
        };
        for (const auto &length : lengths) {
            if (length.Field == field && length.Switch->isChecked() &&
                CheckDigitText(edit->text(), length.Length, length.Length))
                return;
        }
        const TBlankFields fields(FieldControls());
        TOrderCheck check(fields, CheckSwitches());
        check.SetDirectory(&FDirectory, QDate::currentDate());
        for (const QString &problem : check.CheckField(index))
            TDialogs::Instance().MessageBox(this, problem, WarningCaption(problem), TMsgIcon::Error,
                                            TMsgButton::Ok);
    });
}

void TFormVexilo::MenuItemCheckOrderClick()
{
    Guarded("MenuItemCheckOrderClick", [this] {
        TBlankFields fields(OrderControls());
        fields.PrintCurrent = FCurrentShown;
        TOrderCheck check(fields, CheckSwitches(), PrintFont.get());
        check.SetDirectory(&FDirectory, QDate::currentDate());
        const QStringList problems = check.CheckOrder();
        const QString caption = QStringLiteral("Vexilo - Проверка платежного поручения");
        if (problems.isEmpty()) {
            TDialogs::Instance().MessageBox(this, QStringLiteral("Ошибок в платежном поручении не найдено."),
                                            caption, TMsgIcon::Information, TMsgButton::Ok);
            return;
        }
        TDialogs::Instance().MessageBox(this,
                                        QStringLiteral("Найдено ошибок: %1.\n\n%2")
                                            .arg(problems.size())
                                            .arg(problems.join(QLatin1Char('\n'))),
                                        caption, TMsgIcon::Error, TMsgButton::Ok);
    });
}

namespace {

const QString ExchangeCaption = QStringLiteral("Vexilo - Обмен с 1С");
const QString ExchangeFilter = QStringLiteral("Файлы обмена с 1С (*.txt);;All files (*)");

} // namespace

void TFormVexilo::MenuItemExport1CClick()
{
    Guarded("MenuItemExport1CClick", [this] {
        const TBlankFields fields(OrderControls());
        TClientBankExchange::TOrder order;
        for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
            order[i] = fields.GetFieldText(i);
        QByteArray bytes;
        try {
            bytes = TClientBankExchange::Write({order}, QDateTime::currentDateTime());
        } catch (const Exception &e) {
            TDialogs::Instance().MessageBox(this, e.Message() + QStringLiteral("\n\nПоручение не выгружено."),
                                            ExchangeCaption, TMsgIcon::Error, TMsgButton::Ok);
            return;
        }
        const QString start =
            FExchangeFileName.isEmpty() ? QStringLiteral("1c_to_kl.txt") : FExchangeFileName;
        const std::optional<QString> chosen = TDialogs::Instance().SaveFileName(
            this, QStringLiteral("Экспорт в 1С"), start, ExchangeFilter, QStringLiteral("txt"));
        if (!chosen)
            return;
        QString path = *chosen;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".txt");
        FExchangeFileName = path;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            TDialogs::Instance().MessageBox(this,
                                            QStringLiteral("Файл %1 не записан: %2")
                                                .arg(QDir::toNativeSeparators(path), file.errorString()),
                                            QStringLiteral("Vexilo - Ошибка записи файла!"), TMsgIcon::Error,
                                            TMsgButton::Ok);
            return;
        }
        FBook->Record(order, TJournalEntry::TAction::Export1C);
    });
}

void TFormVexilo::MenuItemImport1CClick()
{
    Guarded("MenuItemImport1CClick", [this] {
        const std::optional<QString> chosen = TDialogs::Instance().OpenFileName(
            this, QStringLiteral("Импорт из 1С"), FExchangeFileName, ExchangeFilter);
        if (!chosen)
            return;
        ImportExchangeFile(*chosen);
    });
}

bool TFormVexilo::ImportExchangeFile(const QString &path)
{
    FExchangeFileName = QFileInfo(path).absoluteFilePath();
    const QString name = QDir::toNativeSeparators(FExchangeFileName);
    const auto refuse = [this, &name](const QString &why) {
        TDialogs::Instance().MessageBox(this, QStringLiteral("%1\n\n%2").arg(name, why), ExchangeCaption,
                                        TMsgIcon::Error, TMsgButton::Ok);
        return false;
    };
    TClientBankExchange file(path);
    bool listed = false;
    {
        // A large file takes a while: the box shows how far the reading is and lets the user stop it.
        const std::unique_ptr<TDialogs::TProgress> progress = TDialogs::Instance().Progress(
            this, ExchangeCaption, QStringLiteral("Чтение файла %1...").arg(name));
        listed = file.Scan([&progress](qint64 done, qint64 total) { return progress->Step(done, total); });
    }
    if (!listed)
        return file.Cancelled() ? false : refuse(file.Error());
    const QString skipped = TBatchExport::SkippedNote(file);
    if (file.Orders().isEmpty())
        return refuse(QStringLiteral("В файле нет платежных поручений. ") + skipped);
    int index = 0;
    if (file.Orders().size() > 1) {
        QList<QStringList> rows;
        rows.reserve(file.Orders().size());
        for (const TClientBankExchange::TEntry &entry : file.Orders())
            rows.append({entry.Number, entry.Date, entry.Payee, entry.Amount});
        const std::optional<int> row = TDialogs::Instance().ChooseItem(
            this, ExchangeCaption,
            (QStringLiteral("Платежных поручений в файле: %1. Выберите поручение для бланка.")
                 .arg(file.Orders().size()) +
             (skipped.isEmpty() ? QString() : QLatin1Char(' ') + skipped)),
            {QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Получатель"),
             QStringLiteral("Сумма")},
            rows);
        if (!row || *row < 0 || *row >= file.Orders().size())
            return false;
        index = *row;
    }
    TClientBankExchange::TOrder order;
    QStringList notes;
    try {
        order = TBatchExport::ReadExchangeOrder(file, index, ui->MenuItemAutosum->isChecked(), notes);
    } catch (const Exception &e) {
        return refuse(e.Message());
    }
    PutInAsNew(order);
    FBook->OrderOpened();
    // What was not taken is said: a value left out of the blank, documents of other kinds.
    if (file.Orders().size() == 1 && !skipped.isEmpty())
        notes.prepend(skipped);
    if (!notes.isEmpty())
        TDialogs::Instance().MessageBox(this, notes.join(QLatin1Char('\n')), ExchangeCaption,
                                        notes.size() == 1 && notes.first() == skipped ? TMsgIcon::Information
                                                                                      : TMsgIcon::Warning,
                                        TMsgButton::Ok);
    return true;
}
