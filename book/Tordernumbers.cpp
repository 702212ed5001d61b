#include "book/Tordernumbers.h"

#include "book/Tbookdatabase.h"
#include "platform/Exception.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Qt binds a null QString as SQL NULL; the columns hold "" for nothing.
QString Text(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Each clash means another writer took a number meanwhile; even a busy office does not lose this many in a
// row.
constexpr int MaxAttempts = 100;

QString Now()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

void CheckKey(const QString &account, int year)
{
    if (account.isEmpty())
        throw Exception(QStringLiteral("Не указан счет плательщика: номер поручения берется по счету."));
    if (year < 1 || year > 9999)
        throw Exception(QStringLiteral("Год %1 не годится для номера поручения.").arg(year));
}

} // namespace

TOrderNumbers::TOrderNumbers(TBookDatabase &database) : FDatabase(database) {}

qint64 TOrderNumbers::Take(const QString &payerAccount, int year)
{
    const QString account = payerAccount.trimmed();
    CheckKey(account, year);
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        try {
            QSqlQuery query = FDatabase.Exec(
                QStringLiteral("INSERT INTO order_number (payer_account, year, number, taken_at, taken_by) "
                               "SELECT ?, ?, COALESCE(MAX(number), 0) + 1, ?, ? FROM order_number "
                               "WHERE payer_account = ? AND year = ? RETURNING number"),
                {account, year, Now(), Text(FDatabase.UserName()), account, year});
            if (!query.next())
                throw Exception(QStringLiteral("База данных %1 не вернула номер поручения.")
                                    .arg(FDatabase.Description()));
            return query.value(0).toLongLong();
        } catch (const Exception &) {
            if (!FDatabase.LastWasUniqueViolation())
                throw;
        }
    }
    throw Exception(
        QStringLiteral("Номер поручения по счету %1 не удалось взять: другие пользователи базы %2 "
                       "берут номера непрерывно. Попробуйте еще раз.")
            .arg(account, FDatabase.Description()));
}

void TOrderNumbers::Register(const QString &payerAccount, int year, qint64 number)
{
    const QString account = payerAccount.trimmed();
    CheckKey(account, year);
    FDatabase.Exec(
        QStringLiteral("INSERT INTO order_number (payer_account, year, number, taken_at, taken_by) "
                       "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
        {account, year, number, Now(), Text(FDatabase.UserName())});
}
