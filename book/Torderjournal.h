#pragma once

#include "document/Tclientbankexchange.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class TBookDatabase;

// One order as the journal recorded it: the snapshot of all its texts, and when, how and by whom.
struct TJournalEntry
{
    enum class TAction
    {
        Print,
        Pdf,
        Export1C
    };
    qint64 Id = 0;
    QDateTime RecordedAt; // UTC
    TAction Action = TAction::Print;
    QString UserName;
    TClientBankExchange::TOrder Order;
    // Taken from the order when recorded:
    QString Number;
    QDate Date;        // null: the order had no date
    qint64 Amount = 0; // kopecks; 0 when the amount field held no amount
    QString PayeeName;
};

// What the journal's list shows; empty members do not filter.
struct TJournalFilter
{
    QDate From, To; // on the order's date, both inclusive; null: open. Either excludes orders with no date.
    QString Payee;  // name prefix (as the book's search key, TPayeeBook::NameKey), or an INN (digits only)
    std::optional<qint64> Amount; // kopecks, exact
    QString Number;               // exact
};

// Keyset paging: the last row of a page; the next page starts after it.
struct TJournalCursor
{
    QDate Date;
    qint64 Id = 0;
};

// The journal of the orders printed, written to PDF or exported to 1C. Beside the snapshot each row keeps the
// columns the list filters on, each with an index that ends in (order date, id), so that a page of any filter
// is read along an index from the cursor on: no offset, no scan of the journal.
class TOrderJournal
{
public:
    explicit TOrderJournal(TBookDatabase &database);

    // Records one order with a snapshot of all its fields, in one transaction with TOrderNumbers::Register of
    // its number (when the number field holds a number) for the payer's account and the year of the order's
    // date (of when, for an order without a date). Returns the entry's Id.
    qint64 Record(const TClientBankExchange::TOrder &order, TJournalEntry::TAction action,
                  const QDateTime &when = QDateTime::currentDateTimeUtc());
    // One page, newest order date first (then Id descending), orders without a date last; after: the last row
    // of the previous page. Throws Exception for a row whose snapshot is not one (written by something else).
    QList<TJournalEntry> List(const TJournalFilter &filter, const std::optional<TJournalCursor> &after = {},
                              int pageSize = 100);
    std::optional<TJournalEntry> Find(qint64 id);

    // The cursor that continues after entry.
    static TJournalCursor CursorAfter(const TJournalEntry &entry);

private:
    TBookDatabase &FDatabase;
};
