#pragma once

#include <QString>

class TBookDatabase;

// The numbers of orders, per payer's account and year, given by the database so that two accountants on one
// database never get the same one.
//
// Take inserts MAX(number) + 1 in one statement (INSERT ... SELECT) under the table's primary key
// (payer_account, year, number), never a read and a later write. Why this is safe:
// - PostgreSQL: two writers may read the same MAX, but the primary key lets only one row in; the other waits
// for
//   the first to commit, fails with a unique violation, and its next try (a new statement, a new snapshot in
//   READ COMMITTED) reads the new MAX. Take therefore runs each try as a statement of its own, outside any
//   transaction of the caller (an error inside one would abort it).
// - SQLite: a writing statement takes the database's write lock before it reads, so the MAX it reads is the
//   latest and no other writer can come between the read and the insert; a writer that waits for the lock
//   longer than the busy timeout gets our "locked" message from TBookDatabase.
// Register inserts with ON CONFLICT DO NOTHING, which both engines know.
class TOrderNumbers
{
public:
    explicit TOrderNumbers(TBookDatabase &database);

    // The next number for the payer's account and year (1 for the first), taken by inserting it under the
    // table's unique key, retrying on a clash with another writer a bounded number of times. Throws Exception
    // for an empty account or a year outside 1..9999, or when the clashes do not end.
    qint64 Take(const QString &payerAccount, int year);
    // Marks a number typed by hand as taken, so that Take goes past it (no error when already taken).
    void Register(const QString &payerAccount, int year, qint64 number);

private:
    TBookDatabase &FDatabase;
};
