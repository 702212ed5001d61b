#pragma once

#include "book/Torderjournal.h"
#include "book/Tpayeebook.h"
#include "document/Tclientbankexchange.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QLineEdit;
class QStringListModel;
class QWidget;
class TBankDirectory;
class TBookDatabase;

// The window's commands of the payee book and the journal of orders. The database is opened on the first
// command that needs it, never at start, from the options of Опции → База данных; a password the server
// asks for is asked once and kept for the run only. A failure is one message box and leaves the window and
// the order as they were; the database is closed then, and the next command opens it again.
class TBookCommands : public QObject
{
    Q_OBJECT

public:
    // The window's menu items this object serves.
    struct TActions
    {
        QAction *SavePayee = nullptr;
        QAction *ChoosePayee = nullptr;
        QAction *SavePayer = nullptr;
        QAction *ChoosePayer = nullptr;
        QAction *Journal = nullptr;
        QAction *CheckPayees = nullptr;
        QAction *Database = nullptr;
    };

    // Over the window's 34 order controls (in the order's field order), the window's BIK directory (not
    // owned; the window replaces it after an import) and its menu items.
    TBookCommands(QWidget *window, const QList<QWidget *> &orderControls, const TBankDirectory &directory,
                  const TActions &actions);
    ~TBookCommands() override;

    void SaveParty(TParty::TKind kind);
    void ChooseParty(TParty::TKind kind);
    void OpenJournal();
    void CheckPayees();
    void DatabaseSettings();

    // The window printed the order (or wrote its PDF file, or its exchange file): it goes into the journal.
    // A failure is told in the status bar and undoes nothing.
    void Record(const TClientBankExchange::TOrder &order, TJournalEntry::TAction action);
    // A new order is in the window: it gets the next number once its payer's account is known, unless a
    // number is typed first.
    void NewOrder();
    // An order with a number of its own (a document, an imported order) is in the window.
    void OrderOpened();
    // The user left the payer's account field.
    void PayerAccountLeft();

    // Whether the book is in use: open already, on a server, or its file made by an earlier command.
    bool InUse() const;
    bool IsOpen() const { return FDatabase != nullptr; }

signals:
    // A line for the status bar.
    void Status(const QString &text);
    // An order of the journal to open as a new untitled one (today's date, no number): the window takes it.
    void OpenAsNew(const TClientBankExchange::TOrder &order);

private:
    // The open database, opened now when it is not; asks for a password when askPassword, or throws the
    // database's TPasswordNeeded.
    TBookDatabase &Database(bool askPassword = true);
    void Close();
    // Runs a command: an Exception is one message box, and closes the database.
    template <typename Body> bool Run(Body &&body);

    TClientBankExchange::TOrder Order() const;
    // Writes the fields of order that differ from the window's.
    void Fill(const TClientBankExchange::TOrder &order);
    void FillParty(const TParty &party);
    void TakeNumber();
    void AttachCompleter(QLineEdit *edit, TParty::TKind kind);
    void Complete(QLineEdit *edit, TParty::TKind kind, QStringListModel *model, const QString &text);
    void PickName(TParty::TKind kind, const QString &name);

    QWidget *FWindow;
    QList<QWidget *> FOrderControls;
    const TBankDirectory &FDirectory;
    std::unique_ptr<TBookDatabase> FDatabase;
    // The password the user gave for the server in this run; never stored.
    QString FPassword;
    QString FToldSetAside;
    bool FNewOrder = false;
    // A failure of the database while the user types stops the type-ahead for the run.
    bool FCompletionOff = false;
    // The server wants a password no command has given yet: the type-ahead waits for one that opens it.
    bool FCompletionWaits = false;
};
