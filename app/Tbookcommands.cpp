/*
 * Serves the window's commands that use the database of saved parties, the order journal and order
 * numbers. They cover saving and choosing payees and payers, opening a journal entry as a new
 * order, checking saved payees against the BIK directory, changing database settings, and
 * completing names while typing. Every command reaches the database through Database, which opens
 * it lazily, asks for a password when the server needs one and keeps it for the run. Run wraps
 * command bodies: a cancelled password only sets the status, while an Exception closes the
 * connection and shows a message. FNewOrder, set by NewOrder and cleared by OrderOpened, lets
 * TakeNumber claim a number once per new order.
 */
#include "app/Tbookcommands.h"

#include "app/Tdatabasedialog.h"
#include "app/Tjournaldialog.h"
#include "app/Tpayeedialog.h"
#include "book/Tbookdatabase.h"
#include "book/Tordernumbers.h"
#include "directory/Tbankdirectory.h"
#include "document/Tfields.h"
#include "document/Tordercheck.h"
#include "input/Datetext.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "platform/Tquote.h"
#include "settings/Tdatabaseoptions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringListModel>
#include <QWidget>

namespace {

const QString Caption = QStringLiteral("Vexilo - База данных");
// Positions of these fields both in the window's controls and in an exchange order.
constexpr int NumberField = 0;
constexpr int DateField = 1;
constexpr int PayerAccountField = 6;
constexpr int PayerNameField = 7;
constexpr int PayeeNameField = 20;
// The type-ahead asks the book only from this many letters on.
constexpr int CompletionStart = 2;

// The user cancelled the password box: the command ends without a message.
struct TCancelled
{
};

QString PartyWord(TParty::TKind kind)
{
    return kind == TParty::TKind::Payee ? QStringLiteral("Получатель") : QStringLiteral("Плательщик");
}

// Only the connection options are compared; two option sets equal in these count as the same
// database.
bool SameOptions(const TDatabaseOptions &a, const TDatabaseOptions &b)
{
    return a.Engine == b.Engine && a.File == b.File && a.Host == b.Host && a.Port == b.Port &&
           a.DatabaseName == b.DatabaseName && a.UserName == b.UserName;
}

} // namespace

TBookCommands::TBookCommands(QWidget *window, const QList<QWidget *> &orderControls,
                             const TBankDirectory &directory, const TActions &actions)
    : QObject(window), FWindow(window), FOrderControls(orderControls), FDirectory(directory)
{
    // Each command is a lambda over the party kind, so saving and choosing share one method per
    // action.
    connect(actions.SavePayee, &QAction::triggered, this, [this] { SaveParty(TParty::TKind::Payee); });
    connect(actions.ChoosePayee, &QAction::triggered, this, [this] { ChooseParty(TParty::TKind::Payee); });
    connect(actions.SavePayer, &QAction::triggered, this, [this] { SaveParty(TParty::TKind::Payer); });
    connect(actions.ChoosePayer, &QAction::triggered, this, [this] { ChooseParty(TParty::TKind::Payer); });
    connect(actions.Journal, &QAction::triggered, this, &TBookCommands::OpenJournal);
    connect(actions.CheckPayees, &QAction::triggered, this, &TBookCommands::CheckPayees);
    connect(actions.Database, &QAction::triggered, this, &TBookCommands::DatabaseSettings);
    // The payee and payer name controls get type-ahead over the book's names of that kind.
    AttachCompleter(qobject_cast<QLineEdit *>(FOrderControls.at(PayeeNameField)), TParty::TKind::Payee);
    AttachCompleter(qobject_cast<QLineEdit *>(FOrderControls.at(PayerNameField)), TParty::TKind::Payer);
}

TBookCommands::~TBookCommands() = default;

bool TBookCommands::InUse() const
{
    // An open connection counts as in use; otherwise PostgreSQL always does, and a file database
    // only when its file, or the default one, exists, so checking opens nothing.
    if (FDatabase)
        return true;
    const TDatabaseOptions options(TDatabaseOptions::DatabaseKey());
    if (options.Engine == TDatabaseOptions::TEngine::PostgreSQL)
        return true;
    return QFile::exists(options.File.isEmpty() ? TBookDatabase::DefaultFile() : options.File);
}

TBookDatabase &TBookCommands::Database(bool askPassword)
{
    // Opened once and reused until Close.
    if (FDatabase)
        return *FDatabase;
    const TDatabaseOptions options(TDatabaseOptions::DatabaseKey());
    try {
        // The first try uses the password kept from earlier in the run, which may be empty.
        FDatabase = std::make_unique<TBookDatabase>(options, FPassword);
    } catch (const TBookDatabase::TPasswordNeeded &) {
        // A password kept from earlier in the run no longer serves: the user is asked again.
        FPassword.clear();
        // With askPassword false, as when typing, TPasswordNeeded goes on to the caller.
        if (!askPassword)
            throw;
        const std::optional<QString> password = TDialogs::Instance().Password(
            FWindow, Caption,
            QStringLiteral("Пароль пользователя %1 для базы данных %2 на сервере %3:")
                .arg(Quoted(options.UserName), Quoted(options.DatabaseName), Quoted(options.Host)));
        // Cancelling the box throws TCancelled, which Run, Record and TakeNumber turn into a
        // status line.
        if (!password)
            throw TCancelled();
        // Only a password that opened the database is kept for later connections.
        FDatabase = std::make_unique<TBookDatabase>(options, *password);
        FPassword = *password;
    }
    // Once the database is open, completion that was waiting for a password may ask the book
    // again.
    FCompletionWaits = false;
    const QString setAside = FDatabase->SetAsideFile();
    // Warns once per set-aside file, so reopening the same database in the run does not repeat the
    // warning.
    if (!setAside.isEmpty() && setAside != FToldSetAside) {
        FToldSetAside = setAside;
        TDialogs::Instance().MessageBox(
            FWindow,
            QStringLiteral(
                "Файл базы данных был поврежден и сохранен как %1. Создана новая пустая база данных %2.")
                .arg(Quoted(QDir::toNativeSeparators(setAside)), Quoted(FDatabase->Description())),
            Caption, TMsgIcon::Warning, TMsgButton::Ok);
    }
    return *FDatabase;
}

void TBookCommands::Close()
{
    // The next command reopens the database through Database.
    FDatabase.reset();
}

// Returns true only when body finished; TCancelled gives a status line, an Exception closes the
// database and shows an error, and other exceptions pass through.
template <typename Body> bool TBookCommands::Run(Body &&body)
{
    try {
        body();
        return true;
    } catch (const TCancelled &) {
        emit Status(QStringLiteral("Пароль не введен: база данных не открыта."));
    } catch (const Exception &e) {
        Close();
        TDialogs::Instance().MessageBox(FWindow, e.Message(), Caption, TMsgIcon::Error, TMsgButton::Ok);
    }
    return false;
}

TClientBankExchange::TOrder TBookCommands::Order() const
{
    const TBlankFields fields(FOrderControls);
    TClientBankExchange::TOrder order;
    // Only the first OrderFieldCount fields are read; the rest of the order stays default.
    for (int i = 0; i < TBlankFields::OrderFieldCount; ++i)
        order[i] = fields.GetFieldText(i);
    return order;
}

void TBookCommands::Fill(const TClientBankExchange::TOrder &order)
{
    TBlankFields fields(FOrderControls);
    for (int i = 0; i < TBlankFields::OrderFieldCount; ++i) {
        // Only fields whose text differs are set, so unchanged controls are not rewritten.
        if (fields.GetFieldText(i) != order[i])
            fields.SetFieldText(i, order[i]);
    }
}

void TBookCommands::FillParty(const TParty &party)
{
    // Starts from the blank as it is, so ToOrder changes only the party's fields.
    TClientBankExchange::TOrder order = Order();
    party.ToOrder(order);
    Fill(order);
    emit Status(
        QStringLiteral("%1 %2 заполнен из справочника.").arg(PartyWord(party.Kind), Quoted(party.Name)));
    // Choosing a payer can fill the payer account, which a new order's number depends on.
    if (party.Kind == TParty::TKind::Payer)
        TakeNumber();
}

void TBookCommands::SaveParty(TParty::TKind kind)
{
    const TParty party = TParty::FromOrder(Order(), kind);
    // A party with a blank name is not saved, and the database is not opened for it.
    if (party.Name.trimmed().isEmpty()) {
        TDialogs::Instance().MessageBox(
            FWindow,
            kind == TParty::TKind::Payee
                ? QStringLiteral("Наименование получателя не заполнено: сохранять нечего.")
                : QStringLiteral("Наименование плательщика не заполнено: сохранять нечего."),
            Caption, TMsgIcon::Warning, TMsgButton::Ok);
        return;
    }
    Run([&] {
        // Opening the database inside Run sends its failures to Run's handling.
        TPayeeBook book(Database());
        book.Save(party);
        emit Status(QStringLiteral("%1 %2 сохранен в справочнике.").arg(PartyWord(kind), Quoted(party.Name)));
    });
}

void TBookCommands::ChooseParty(TParty::TKind kind)
{
    std::optional<TParty> chosen;
    // The dialog runs inside Run, but the blank is filled after Run returns.
    if (!Run([&] {
            TPayeeDialog dialog(Database(), kind, FWindow);
            if (TDialogs::Instance().Exec(dialog) == QDialog::Accepted)
                chosen = dialog.Chosen();
        }))
        return;
    if (chosen)
        FillParty(*chosen);
}

void TBookCommands::OpenJournal()
{
    std::optional<TClientBankExchange::TOrder> order;
    if (!Run([&] {
            TJournalDialog dialog(Database(), FWindow);
            if (TDialogs::Instance().Exec(dialog) == QDialog::Accepted)
                order = dialog.OrderToOpen();
        }))
        return;
    // A cancelled dialog, or one that gives no order, changes nothing.
    if (!order)
        return;
    // A repeated payment is a new one: dated today, and numbered as a new order is.
    (*order)[NumberField].clear();
    (*order)[DateField] = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // NewOrder comes after the signal, so the opened order counts as new and TakeNumber numbers it
    // once its payer account is filled.
    emit OpenAsNew(*order);
    NewOrder();
    TakeNumber();
}

void TBookCommands::CheckPayees()
{
    // Without a directory nothing is checked and the database is not opened.
    if (FDirectory.IsEmpty()) {
        TDialogs::Instance().MessageBox(FWindow,
                                        QStringLiteral("Справочник БИК не загружен: получателей не с чем "
                                                       "сверить. Загрузите его: Опции → Справочник БИК."),
                                        Caption, TMsgIcon::Information, TMsgButton::Ok);
        return;
    }
    QList<TParty> payees;
    // Up to 1000000 payees of any name are compared.
    if (!Run([&] { payees = TPayeeBook(Database()).Search(TParty::TKind::Payee, QString(), 1000000); }))
        return;
    const QDate today = QDate::currentDate();
    QList<QStringList> rows;
    for (const TParty &payee : std::as_const(payees)) {
        const QString bik = payee.Bik.trimmed();
        // Problems of the BIK itself come first; only a BIK with none is looked up, and one the
        // directory lacks is reported.
        QStringList problems = FDirectory.BikProblems(bik, today);
        if (problems.isEmpty() && !FDirectory.Find(bik))
            problems << QStringLiteral("БИК %1 не найден в справочнике").arg(Quoted(bik));
        // Name and account are compared only for a BIK the directory has: the name with
        // SameBankName's tolerance, the account exactly after trimming the payee's.
        if (problems.isEmpty()) {
            const QString name = FDirectory.BankName(bik);
            if (!TOrderCheck::SameBankName(payee.BankName, name))
                problems << QStringLiteral("в справочнике банк %1").arg(Quoted(name));
            const QString account = FDirectory.CorrAccount(bik);
            if (payee.CorrAccount.trimmed() != account)
                problems << QStringLiteral("в справочнике корр. счет %1").arg(Quoted(account));
        }
        if (!problems.isEmpty())
            rows.append({payee.Name, payee.Inn, bik, problems.join(QStringLiteral("; "))});
    }
    const QString day = FDirectory.BusinessDay().toString(QStringLiteral("dd.MM.yyyy"));
    if (rows.isEmpty()) {
        TDialogs::Instance().MessageBox(
            FWindow,
            QStringLiteral("Получателей в справочнике: %1. Их банки совпадают со справочником БИК от %2.")
                .arg(payees.size())
                .arg(day),
            Caption, TMsgIcon::Information, TMsgButton::Ok);
        return;
    }
    // The dialog only lists the rows; its returned choice is not used.
    TDialogs::Instance().ChooseItem(
        FWindow, Caption,
        QStringLiteral("Получатели, чьи банки расходятся со справочником БИК от %1: %2 из %3.")
            .arg(day)
            .arg(rows.size())
            .arg(payees.size()),
        {QStringLiteral("Получатель"), QStringLiteral("ИНН"), QStringLiteral("БИК"),
         QStringLiteral("Расхождение")},
        rows);
}

void TBookCommands::DatabaseSettings()
{
    // Options are read before and after the dialog, which stores them itself, to tell whether the
    // database changed.
    const TDatabaseOptions before(TDatabaseOptions::DatabaseKey());
    TDatabaseDialog dialog(FWindow);
    if (TDialogs::Instance().Exec(dialog) != QDialog::Accepted)
        return;
    const TDatabaseOptions after(TDatabaseOptions::DatabaseKey());
    if (SameOptions(before, after))
        return;
    // Another database: the open one is closed, and what was learnt about it is forgotten.
    Close();
    // A password the dialog's check was given serves the new database for the run.
    FPassword = dialog.Password();
    // A switched-off or waiting completion belonged to the old database, so the new one gets a
    // fresh start.
    FCompletionOff = false;
    FCompletionWaits = false;
    emit Status(QStringLiteral(
        "База данных изменена: она будет открыта при первой команде справочника или журнала."));
}

void TBookCommands::Record(const TClientBankExchange::TOrder &order, TJournalEntry::TAction action)
{
    // Unlike Run, journal failures go only to the status line, with no message box.
    try {
        TOrderJournal(Database()).Record(order, action);
        emit Status(QStringLiteral("Платежное поручение записано в журнал."));
    } catch (const TCancelled &) {
        emit Status(QStringLiteral("Пароль не введен: платежное поручение не записано в журнал."));
    } catch (const Exception &e) {
        Close();
        emit Status(QStringLiteral("Платежное поручение не записано в журнал: %1").arg(e.Message()));
    }
}

void TBookCommands::NewOrder()
{
    // Marks the order in the window as new, which lets TakeNumber give it a number.
    FNewOrder = true;
}

void TBookCommands::OrderOpened()
{
    // An opened order keeps its own number, so TakeNumber leaves it alone.
    FNewOrder = false;
}

void TBookCommands::PayerAccountLeft()
{
    // Leaving the payer account field is when a new order can first be numbered.
    TakeNumber();
}

void TBookCommands::TakeNumber()
{
    // A number is taken at most once per new order: taking one, or finding one typed, clears
    // FNewOrder.
    if (!FNewOrder)
        return;
    const TClientBankExchange::TOrder order = Order();
    // A number typed by hand is the user's.
    if (!order[NumberField].trimmed().isEmpty()) {
        FNewOrder = false;
        return;
    }
    const QString account = order[PayerAccountField].trimmed();
    // No account, or no database in use, leaves FNewOrder set, so a later call can still number
    // the order.
    if (account.isEmpty() || !InUse())
        return;
    // The year comes from the order's date when it parses as dd.MM.yyyy, e.g. 05.03.2024 gives
    // 2024; an empty or unparsable date gives the current year.
    const QDate date = IsEmptyDate(order[DateField])
                           ? QDate()
                           : QDate::fromString(order[DateField].trimmed(), QStringLiteral("dd.MM.yyyy"));
    const int year = date.isValid() ? date.year() : QDate::currentDate().year();
    try {
        // FNewOrder is cleared only after Take succeeds, so a failure lets the next call try
        // again.
        const qint64 number = TOrderNumbers(Database()).Take(account, year);
        FNewOrder = false;
        TClientBankExchange::TOrder numbered = order;
        numbered[NumberField] = QString::number(number);
        // Fill rewrites only the number field, the one field that differs.
        Fill(numbered);
        emit Status(
            QStringLiteral("Номер %1 взят для счета %2 на %3 год.").arg(number).arg(account).arg(year));
    } catch (const TCancelled &) {
        emit Status(QStringLiteral("Пароль не введен: номер поручения не взят."));
    } catch (const Exception &e) {
        Close();
        emit Status(QStringLiteral("Номер поручения не взят: %1").arg(e.Message()));
    }
}

void TBookCommands::AttachCompleter(QLineEdit *edit, TParty::TKind kind)
{
    // The model belongs to this object and the completer to the edit; Complete replaces the
    // model's list on each edit.
    auto *model = new QStringListModel(this);
    auto *completer = new QCompleter(model, edit);
    // The book has matched the names already, letter case and ё aside; the popup shows them all.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // The popup is matched against the typed prefix without regard to letter case.
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit->setCompleter(completer);
    // Only user edits query the book: textEdited is not emitted for text set by Fill.
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit, kind, model](const QString &text) { Complete(edit, kind, model, text); });
    // Picking a name from the popup fills the whole party into the blank.
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this, kind](const QString &name) { PickName(kind, name); });
}

void TBookCommands::Complete(QLineEdit *edit, TParty::TKind kind, QStringListModel *model,
                             const QString &text)
{
    QCompleter *completer = edit->completer();
    const QString prefix = text.trimmed();
    QStringList names;
    // The book is queried only when completion is neither off nor waiting, the trimmed text has at
    // least two letters and a database is in use; otherwise names stays empty and the popup hides.
    if (!FCompletionOff && !FCompletionWaits && prefix.size() >= CompletionStart && InUse()) {
        try {
            // Database(false) never shows the password box; a needed password is left for the next
            // command.
            names = TPayeeBook(Database(false)).CompleteNames(kind, prefix);
        } catch (const TBookDatabase::TPasswordNeeded &) {
            // Typing never asks for a password, nor knocks at the server at every key: the next command asks.
            FCompletionWaits = true;
        } catch (const Exception &e) {
            // Any other failure switches completion off until the database settings change.
            Close();
            FCompletionOff = true;
            emit Status(QStringLiteral("Подсказка наименований отключена: %1").arg(e.Message()));
        }
    }
    model->setStringList(names);
    if (names.isEmpty()) {
        completer->popup()->hide();
        return;
    }
    // The completion prefix is the text as typed, untrimmed.
    completer->setCompletionPrefix(text);
    completer->complete();
}

void TBookCommands::PickName(TParty::TKind kind, const QString &name)
{
    std::optional<TParty> found;
    Run([&] {
        // Up to 20 matches are searched, and the first with exactly the picked name fills the
        // blank; if none matches, the blank is left as it was.
        const QList<TParty> parties = TPayeeBook(Database()).Search(kind, name, 20);
        for (const TParty &party : parties) {
            if (party.Name == name) {
                found = party;
                break;
            }
        }
    });
    if (found)
        FillParty(*found);
}
