#pragma once

#include "directory/Tbankdirectory.h"
#include "document/Tfields.h"
#include "document/Tordercheck.h"
#include "input/Taborder.h"
#include "settings/Tcheckoptions.h"
#include "settings/Teditionoptions.h"
#include "settings/Tregistryfont.h"
#include "settings/Tvexilooptions.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

namespace Ui {
class TFormVexilo;
}
class QAction;
class QLabel;
class QPrinter;
class TBankDirectoryCommands;
class TBankFiller;
class TBlankFields;
class TBookCommands;

// The payment order window: the form's 24 fields under a menu and a tool bar, with a status bar.
// The fields are the document; everything else reads or writes them.
class TFormVexilo : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormVexilo(QWidget *parent = nullptr);
    ~TFormVexilo() override;

    // The 24 field controls in field order, for whoever builds a field set.
    QList<QWidget *> FieldControls() const;
    // The 24 and the current edition's ten boxes (КПП, 101, 104-110), in the order's field order: the order
    // whole, as the field set, documents and print take it.
    QList<QWidget *> OrderControls() const;
    const Ui::TFormVexilo &Form() const { return *ui; }

    QString FileName;
    std::array<QLabel *, 8> CounterLabels{};
    std::unique_ptr<TVexiloOptions> AppOptions;
    std::unique_ptr<TPrintFont> PrintFont;

    // Construction and shut-down.
    void FormCreate();
    void FormClose();
    void FormDestroy();
    void ApplyPlacement();
    void SetOptions();
    void ReportError(const QString &methodName);

    // Commands.
    void BtnNewClick();
    // A new order of the single tax payment: the payee and the codes from the ЕНП's details, the payer kept.
    void MenuItemNewEnpClick();
    void BtnLoadClick();
    // Opens a document file as Open does after its dialog: the same messages, and a refused file leaves
    // the order and its name as they were.
    void OpenDocument(const QString &path);
    void BtnSaveClick();
    void BtnSaveAsClick();
    void Exit1Click();
    void WebItemClick();
    void AboutMenuItemClick();
    void MenuItemCheckClick(QObject *sender);
    void MenuItemFontPrintClick();
    void BtnPrintClick();
    void BtnPrintClickSimple();
    void BtnPrintPreviewClick();
    void MenuItemMultiPrintClick();
    // Prints the order count times (nothing for 0 or less): on printer as set up by the print dialog, or on
    // the system's printer. Each copy is a job of its own; a PDF file gets a page per copy.
    void PrintCopies(int count, QPrinter *printer = nullptr);
    void ShowSiteReminder();
    void DisplayHint(const QString &hint);
    void SetFileName(const QString &name);

    // Input filters and checks.
    void SetInputFilters();
    void EditKeyPressDigitOnly(QWidget *sender, QChar &key);
    void Edit6KeyPress(QWidget *sender, QChar &key);
    void EditExit_RSchet(QWidget *sender);
    void EditExit_KSchet(QWidget *sender);
    void EditExit_BIK(QWidget *sender);
    void Edit1Exit(QWidget *sender);
    void Edit20Exit(QWidget *sender);
    void CheckDigitField(QWidget *field, int requiredLength, int lengthWord);
    void EditChange(QWidget *sender);
    void Edit6Change();

    // Focus orders.
    void SetTabulateType(TTabulateType type);
    static void SetTabulateOrder(TBlankFields &fields, TTabulateType type);

    // The bank's checks and the exchange with accounting programs (1C).
    void WireBankChecks();
    // After the length check of a field that was left: the bank's checks of that field, each failure a
    // warning in a box; the focus goes on where the user sent it.
    void BankCheckExit(QWidget *field);
    TOrderCheck::TSwitches CheckSwitches() const;
    void SaveCheckOptions();
    void MenuItemCheckOrderClick();
    void MenuItemExport1CClick();
    void MenuItemImport1CClick();
    // Fills the window from a payment order of an exchange file as Import does after its dialog: the
    // same messages, and a refused file leaves the order and its name as they were.
    bool ImportExchangeFile(const QString &path);
    std::unique_ptr<TCheckOptions> CheckOptions;

    // The edition of the form (Опции → Редакция бланка): the user's choice, kept under a key of its own.
    // An order that holds a field of the current edition is shown in it whatever the choice, so that
    // nothing it holds is hidden.
    void MenuItemEditionClick();
    void ShowEdition(bool current);
    bool CurrentEditionShown() const { return FCurrentShown; }
    std::unique_ptr<TEditionOptions> EditionOptions;

    // The directory of BIKs in use (Опции → Справочник БИК): read at start, replaced after an import. Leaving
    // a BIK field fills its bank's empty fields from it, and the checks look the banks up in it.
    const TBankDirectory &Directory() const { return FDirectory; }

    // The default status text: the name, the version, the maker and the site.
    static QString DefaultStatusText();
    // The program's own icon, in every size the desktop has it in, up to the largest given.
    static QIcon ApplicationIcon(int largest = 256);
    // The sizes the window wears from the start (a title bar's, a task bar's); the larger ones (a task
    // switcher's large view) are added once the window has painted itself: decoded and sent to the display
    // before it, they held the window back by a tenth of its start.
    static constexpr int StartIconSize = 64;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    template <typename Body> void Guarded(const char *methodName, Body &&body);
    void WireControls();
    void ApplyThemeIcons();
    void FocusChanged(QWidget *old, QWidget *now);
    bool WriteDocument(const QString &path);

    // Each file dialog starts from the name it gave last.
    QString FOpenDialogName;
    QString FSaveDialogName;

    std::unique_ptr<Ui::TFormVexilo> ui;

    // The exchange file dialogs start from the name they gave last.
    QString FExchangeFileName;

    void WireEdition();
    void WireDirectory();
    TBankDirectory FDirectory;
    TBankFiller *FBankFiller = nullptr;
    TBankDirectoryCommands *FDirectoryCommands = nullptr;
    // The payee book and the journal of orders: the database opens on the first command that needs it.
    void WireBook();
    // An order of the journal, put in as a new untitled one.
    void OpenAsNew(const std::array<QString, TBlankFields::OrderFieldCount> &order);
    // Puts the order in as a new untitled one: nothing of the document that was open stays in it. Whether the
    // order holds a field of the current edition comes back.
    bool PutInAsNew(const std::array<QString, TBlankFields::OrderFieldCount> &order);
    TBookCommands *FBook = nullptr;
    // Shows the current edition when a box of its fields gets a text, however it got there.
    void CurrentFieldChange(const QString &text);
    // The classic size of the window, which the current edition grows by its tax row.
    QSize FClassicSize;
    // Whether the window wears its icon in every size yet.
    bool FWholeIcon = false;
    bool FCurrentShown = false;
};
