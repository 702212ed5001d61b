/*
 * Records each payment order that was printed, saved as PDF or exported, and reads the records
 * back in pages. Record turns the order's fields into a compact JSON array, the snapshot, and
 * fills the filter columns from chosen fields. It inserts the row and, for a plain positive
 * number, registers that number with TOrderNumbers in the same TBookDatabase transaction, so both
 * are kept or both are rolled back. List builds its WHERE clause from a TJournalFilter and pages
 * by (order_date, id), newest first; CursorAfter turns a page's last entry into the bound for the
 * next page. EntryOf rebuilds an entry from a row.
 */
#include "book/Torderjournal.h"

#include "book/Tbookdatabase.h"
#include "book/Tordernumbers.h"
#include "book/Tpayeebook.h"
#include "input/Bankchecks.h"
#include "platform/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Qt binds a null QString as SQL NULL; the columns hold "" for nothing.
QString Text(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The order of these columns must match the value indexes 0 to 8 that EntryOf reads.
const QString EntryColumns =
    QStringLiteral("id, recorded_at, action, user_name, number, order_date, amount, payee_name, fields");
// The time is converted to UTC before formatting, so the literal Z is true, and EntryOf reads it
// back with ISODateWithMs.
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");

// Print and any value outside the enum both fall through to "print"; ActionOf likewise reads
// unknown text as Print.
QString ActionText(TJournalEntry::TAction action)
{
    switch (action) {
    case TJournalEntry::TAction::Pdf:
        return QStringLiteral("pdf");
    case TJournalEntry::TAction::Export1C:
        return QStringLiteral("export1c");
    case TJournalEntry::TAction::Print:
        break;
    }
    return QStringLiteral("print");
}

TJournalEntry::TAction ActionOf(const QString &text)
{
    if (text == QStringLiteral("pdf"))
        return TJournalEntry::TAction::Pdf;
    if (text == QStringLiteral("export1c"))
        return TJournalEntry::TAction::Export1C;
    return TJournalEntry::TAction::Print;
}

// The order's date as the journal keeps it: ISO, "" when the order has none (it sorts below every date).
QString DateText(const QDate &date)
{
    return Text(date.isValid() ? date.toString(Qt::ISODate) : QString());
}

// ASCII digits only, at least one: "" and "-5" give false.
bool IsDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// PostgreSQL's TEXT cannot hold a NUL; the snapshot keeps it escaped, the columns for filtering go without.
QString Column(const QString &text)
{
    // Trims and drops NUL characters; a null result becomes "" so the NOT NULL columns accept it.
    QString column = text.trimmed();
    column.remove(QChar(0));
    return Text(column);
}

TJournalEntry EntryOf(const QSqlQuery &query)
{
    TJournalEntry entry;
    entry.Id = query.value(0).toLongLong();
    entry.RecordedAt = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs).toUTC();
    entry.Action = ActionOf(query.value(2).toString());
    entry.UserName = query.value(3).toString();
    entry.Number = query.value(4).toString();
    entry.Date = QDate::fromString(query.value(5).toString(), Qt::ISODate);
    entry.Amount = query.value(6).toLongLong();
    entry.PayeeName = query.value(7).toString();
    QJsonParseError error;
    const QJsonDocument snapshot = QJsonDocument::fromJson(query.value(8).toString().toUtf8(), &error);
    const QJsonArray fields = snapshot.array();
    // More fields than Order holds, an array that does not parse, or any non-string field marks
    // the row as damaged. Fewer fields are accepted, and the rest of Order keeps its defaults.
    bool whole = error.error == QJsonParseError::NoError && snapshot.isArray() &&
                 fields.size() <= qsizetype(entry.Order.size());
    for (qsizetype index = 0; whole && index < fields.size(); ++index) {
        whole = fields[index].isString();
        entry.Order[size_t(index)] = fields[index].toString();
    }
    if (!whole)
        throw Exception(QStringLiteral("Запись журнала %1 повреждена: поля поручения № %2 в ней не читаются.")
                            .arg(entry.Id)
                            .arg(entry.Number));
    return entry;
}

} // namespace

// Holds a reference, so the database must outlive the journal.
TOrderJournal::TOrderJournal(TBookDatabase &database) : FDatabase(database) {}

TJournalCursor TOrderJournal::CursorAfter(const TJournalEntry &entry)
{
    return {entry.Date, entry.Id};
}

qint64 TOrderJournal::Record(const TClientBankExchange::TOrder &order, TJournalEntry::TAction action,
                             const QDateTime &when)
{
    QJsonArray fields;
    for (const QString &text : order)
        fields.append(text);
    // The snapshot keeps every field as it was, untrimmed; JSON escapes a NUL, which is why
    // PostgreSQL can store it.
    const QString snapshot = QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
    const QString number = Column(order[0]);
    const QDate date =
        QDate::fromString(order[TBlankFields::DateField].trimmed(), QStringLiteral("dd.MM.yyyy"));
    // An amount that does not parse is stored as 0.
    const qint64 amount = AmountInKopecks(order[TBlankFields::AmountField]).value_or(0);
    const QString payerAccount = Column(order[6]);
    const QString payeeName = Column(order[20]);

    qint64 id = 0;
    FDatabase.Transaction([&] {
        QSqlQuery insert = FDatabase.Exec(
            QStringLiteral("INSERT INTO journal (recorded_at, action, user_name, number, order_date, amount, "
                           "payer_account, payee_name, payee_key, payee_inn, payee_account, fields) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
            {when.toUTC().toString(TimeFormat), ActionText(action), Text(FDatabase.UserName()), number,
             DateText(date), amount, payerAccount, payeeName, Text(TPayeeBook::NameKey(payeeName)),
             Column(order[14]), Column(order[15]), snapshot});
        // If no row comes back, the exception rolls back the insert.
        if (!insert.next())
            throw Exception(QStringLiteral("База данных %1 не вернула номер записи журнала.")
                                .arg(FDatabase.Description()));
        id = insert.value(0).toLongLong();
        bool isNumber = false;
        const qint64 taken = number.toLongLong(&isNumber);
        // "0012" registers 12 and "-5" or "12а" register nothing. Without a valid order date, the
        // year comes from the local date of when.
        if (isNumber && taken > 0 && IsDigits(number) && !payerAccount.isEmpty())
            TOrderNumbers(FDatabase).Register(
                payerAccount, date.isValid() ? date.year() : when.toLocalTime().date().year(), taken);
    });
    return id;
}

QList<TJournalEntry> TOrderJournal::List(const TJournalFilter &filter,
                                         const std::optional<TJournalCursor> &after, int pageSize)
{
    QList<TJournalEntry> entries;
    // A page size of zero or less returns empty without a query.
    if (pageSize <= 0)
        return entries;
    // Each filter meets an index of its column followed by (order_date, id), so the rows come in the page's
    // order from the index and the cursor is a bound on it.
    QStringList where;
    QVariantList values;
    if (filter.From.isValid()) {
        where << QStringLiteral("order_date >= ?");
        values << DateText(filter.From);
    }
    if (filter.To.isValid()) {
        where << QStringLiteral("order_date <= ?");
        values << DateText(filter.To);
        // With only an upper bound, undated entries ("") would also satisfy order_date <= To; this
        // excludes them.
        if (!filter.From.isValid())
            where << QStringLiteral("order_date > ''");
    }
    const QString payee = TPayeeBook::NameKey(filter.Payee);
    // A payee made of digits is matched as an exact INN. Any other payee is matched as a key
    // prefix: the range lets the index work, and substr confirms the prefix. When PrefixEnd gives
    // "", the range has no upper bound.
    if (IsDigits(payee)) {
        where << QStringLiteral("payee_inn = ?");
        values << payee;
    } else if (!payee.isEmpty()) {
        where << QStringLiteral("payee_key >= ?");
        values << payee;
        const QString end = TPayeeBook::PrefixEnd(payee);
        if (!end.isEmpty()) {
            where << QStringLiteral("payee_key < ?");
            values << end;
        }
        where << QStringLiteral("substr(payee_key, 1, ?) = ?");
        values << int(payee.size()) << payee;
    }
    if (filter.Amount) {
        where << QStringLiteral("amount = ?");
        values << *filter.Amount;
    }
    if (!filter.Number.trimmed().isEmpty()) {
        where << QStringLiteral("number = ?");
        values << filter.Number.trimmed();
    }
    if (after) {
        where << QStringLiteral("(order_date, id) < (?, ?)");
        values << DateText(after->Date) << after->Id;
    }
    // Bound last because LIMIT's placeholder comes last in the SQL.
    values << pageSize;
    QSqlQuery query =
        FDatabase.Exec(QStringLiteral("SELECT %1 FROM journal %2 ORDER BY order_date DESC, id DESC LIMIT ?")
                           .arg(EntryColumns, where.isEmpty() ? QString()
                                                              : QStringLiteral("WHERE ") +
                                                                    where.join(QStringLiteral(" AND "))),
                       values);
    // A damaged row makes EntryOf throw, so the whole page fails rather than skipping it.
    while (query.next())
        entries.append(EntryOf(query));
    return entries;
}

// Returns nullopt when no row has this id.
std::optional<TJournalEntry> TOrderJournal::Find(qint64 id)
{
    QSqlQuery query =
        FDatabase.Exec(QStringLiteral("SELECT %1 FROM journal WHERE id = ?").arg(EntryColumns), {id});
    if (!query.next())
        return std::nullopt;
    return EntryOf(query);
}
