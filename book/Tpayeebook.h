#pragma once

#include "document/Tclientbankexchange.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TBookDatabase;

// One payee or one of the firm's own accounts as a payer: the seven fields an order holds for either side.
struct TParty
{
    enum class TKind
    {
        Payee,
        Payer
    };
    qint64 Id = 0; // 0: not stored yet
    TKind Kind = TKind::Payee;
    QString Name, Inn, Kpp, Account, BankName, Bik, CorrAccount;

    // The party's seven fields of an order (payee's or payer's by kind), and back. ToOrder writes the KPP as
    // well (empty when the party has none): a window that shows the classic form drops it, as it drops the
    // KPP of any order it opens.
    static TParty FromOrder(const TClientBankExchange::TOrder &order, TKind kind);
    void ToOrder(TClientBankExchange::TOrder &order) const;
};

// The book of payees and payers in the book's database. A party is told apart by its kind, INN, account and
// BIK (the table's unique key); its name is searched through a key of its own (NameKey).
class TPayeeBook
{
public:
    explicit TPayeeBook(TBookDatabase &database);

    // The search key of a name, the same for storing and for searching: upper case, Ё as Е, every run of
    // blanks one blank, none at the ends.
    static QString NameKey(const QString &name);
    // The least text above every text that starts with prefix, for a range that an index serves; empty when
    // there is none (a prefix of characters outside the basic plane only).
    static QString PrefixEnd(const QString &prefix);

    // Stores a new party (Id 0), or updates the one with that Id; a party with the same kind, INN, account
    // and BIK as another stored one updates that one (and an edited party that becomes one is merged into
    // it). Returns the Id of the stored row. Throws Exception for an empty name, or for a party with none of
    // INN, account and BIK, which nothing would tell apart from another.
    qint64 Save(const TParty &party);
    void Remove(qint64 id);
    std::optional<TParty> Find(qint64 id);
    // Parties of a kind whose name starts with text (case- and ё-insensitive, blanks folded) or contains it,
    // or whose INN or account starts with it; by name; at most limit. Empty text: all of the kind by name.
    QList<TParty> Search(TParty::TKind kind, const QString &text, int limit = 200);
    // For the type-ahead of the name field: names starting with prefix, at most limit, through the index.
    QStringList CompleteNames(TParty::TKind kind, const QString &prefix, int limit = 20);

private:
    TBookDatabase &FDatabase;
};
