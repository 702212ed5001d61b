#include "book/Tpayeebook.h"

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

const QString PartyColumns =
    QStringLiteral("id, kind, name, inn, kpp, account, bank_name, bik, corr_account");

QString KindText(TParty::TKind kind)
{
    return kind == TParty::TKind::Payer ? QStringLiteral("payer") : QStringLiteral("payee");
}

// The order's indexes of a side: name, INN, KPP, account, bank name, BIK, correspondent account.
struct TSide
{
    int Name, Inn, Kpp, Account, BankName, Bik, CorrAccount;
};

TSide Side(TParty::TKind kind)
{
    if (kind == TParty::TKind::Payer)
        return {7, 4, TBlankFields::PayerKppField, 6, 10, 8, 9};
    return {20, 14, TBlankFields::PayeeKppField, 15, 13, 11, 12};
}

TParty PartyOf(const QSqlQuery &query)
{
    TParty party;
    party.Id = query.value(0).toLongLong();
    party.Kind =
        query.value(1).toString() == QStringLiteral("payer") ? TParty::TKind::Payer : TParty::TKind::Payee;
    party.Name = query.value(2).toString();
    party.Inn = query.value(3).toString();
    party.Kpp = query.value(4).toString();
    party.Account = query.value(5).toString();
    party.BankName = query.value(6).toString();
    party.Bik = query.value(7).toString();
    party.CorrAccount = query.value(8).toString();
    return party;
}

// A text put into a LIKE pattern as itself.
QString LikeEscaped(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return escaped;
}

} // namespace

TParty TParty::FromOrder(const TClientBankExchange::TOrder &order, TKind kind)
{
    const TSide side = Side(kind);
    TParty party;
    party.Kind = kind;
    party.Name = order[side.Name];
    party.Inn = order[side.Inn];
    party.Kpp = order[side.Kpp];
    party.Account = order[side.Account];
    party.BankName = order[side.BankName];
    party.Bik = order[side.Bik];
    party.CorrAccount = order[side.CorrAccount];
    return party;
}

void TParty::ToOrder(TClientBankExchange::TOrder &order) const
{
    const TSide side = Side(Kind);
    order[side.Name] = Name;
    order[side.Inn] = Inn;
    order[side.Kpp] = Kpp;
    order[side.Account] = Account;
    order[side.BankName] = BankName;
    order[side.Bik] = Bik;
    order[side.CorrAccount] = CorrAccount;
}

TPayeeBook::TPayeeBook(TBookDatabase &database) : FDatabase(database) {}

QString TPayeeBook::NameKey(const QString &name)
{
    QString key = name.toUpper();
    key.replace(QChar(0x0401), QChar(0x0415));
    return key.simplified();
}

QString TPayeeBook::PrefixEnd(const QString &prefix)
{
    QString end = prefix;
    while (!end.isEmpty() && (end.back().isSurrogate() || end.back().unicode() == 0xFFFF))
        end.chop(1);
    if (!end.isEmpty())
        end.back() = QChar(char16_t(end.back().unicode() + 1));
    return end;
}

qint64 TPayeeBook::Save(const TParty &party)
{
    TParty stored = party;
    for (QString *text : {&stored.Name, &stored.Inn, &stored.Kpp, &stored.Account, &stored.BankName,
                          &stored.Bik, &stored.CorrAccount})
        *text = Text(text->trimmed());
    const QString who =
        party.Kind == TParty::TKind::Payer ? QStringLiteral("плательщика") : QStringLiteral("получателя");
    if (stored.Name.isEmpty())
        throw Exception(QStringLiteral("Не указано наименование %1: в справочник он не записан.").arg(who));
    if (stored.Inn.isEmpty() && stored.Account.isEmpty() && stored.Bik.isEmpty())
        throw Exception(
            QStringLiteral("У %1 «%2» нет ни ИНН, ни счета, ни БИК: в справочнике его не отличить от других.")
                .arg(who, stored.Name));

    const QVariantList key{KindText(stored.Kind), stored.Inn, stored.Account, stored.Bik};
    const QVariantList values{
        KindText(stored.Kind),
        stored.Name,
        NameKey(stored.Name),
        stored.Inn,
        stored.Kpp,
        stored.Account,
        stored.BankName,
        stored.Bik,
        stored.CorrAccount,
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))};
    // A second try covers another writer that stored the same party between our look-up and our insert.
    for (int attempt = 0;; ++attempt) {
        try {
            qint64 id = 0;
            FDatabase.Transaction([&] {
                QSqlQuery same = FDatabase.Exec(
                    QStringLiteral(
                        "SELECT id FROM party WHERE kind = ? AND inn = ? AND account = ? AND bik = ?"),
                    key);
                const qint64 sameId = same.next() ? same.value(0).toLongLong() : 0;
                if (stored.Id != 0 && sameId != 0 && sameId != stored.Id)
                    FDatabase.Exec(QStringLiteral("DELETE FROM party WHERE id = ?"), {stored.Id});
                id = sameId != 0 ? sameId : stored.Id;
                if (id != 0) {
                    QVariantList bound = values;
                    bound.append(id);
                    const QSqlQuery update = FDatabase.Exec(
                        QStringLiteral(
                            "UPDATE party SET kind = ?, name = ?, name_key = ?, inn = ?, kpp = ?, "
                            "account = ?, bank_name = ?, bik = ?, corr_account = ?, updated_at = ? "
                            "WHERE id = ?"),
                        bound);
                    if (update.numRowsAffected() > 0)
                        return;
                }
                // New, or removed meanwhile by another user: stored anew.
                QSqlQuery insert = FDatabase.Exec(
                    QStringLiteral(
                        "INSERT INTO party (kind, name, name_key, inn, kpp, account, bank_name, bik, "
                        "corr_account, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                    values);
                if (!insert.next())
                    throw Exception(QStringLiteral("База данных %1 не вернула номер записи справочника.")
                                        .arg(FDatabase.Description()));
                id = insert.value(0).toLongLong();
            });
            return id;
        } catch (const Exception &) {
            if (attempt > 0 || !FDatabase.LastWasUniqueViolation())
                throw;
        }
    }
}

void TPayeeBook::Remove(qint64 id)
{
    FDatabase.Exec(QStringLiteral("DELETE FROM party WHERE id = ?"), {id});
}

std::optional<TParty> TPayeeBook::Find(qint64 id)
{
    QSqlQuery query =
        FDatabase.Exec(QStringLiteral("SELECT %1 FROM party WHERE id = ?").arg(PartyColumns), {id});
    if (!query.next())
        return std::nullopt;
    return PartyOf(query);
}

QList<TParty> TPayeeBook::Search(TParty::TKind kind, const QString &text, int limit)
{
    QList<TParty> parties;
    if (limit <= 0)
        return parties;
    const QString key = NameKey(text);
    const QString digits = text.trimmed();
    // A book holds hundreds of parties, not millions: "contains" may read them all.
    QSqlQuery query =
        key.isEmpty()
            ? FDatabase.Exec(
                  QStringLiteral("SELECT %1 FROM party WHERE kind = ? ORDER BY name_key, id LIMIT ?")
                      .arg(PartyColumns),
                  {KindText(kind), limit})
            : FDatabase.Exec(
                  QStringLiteral("SELECT %1 FROM party WHERE kind = ? AND (name_key LIKE ? ESCAPE '!' "
                                 "OR inn LIKE ? ESCAPE '!' OR account LIKE ? ESCAPE '!') "
                                 "ORDER BY name_key, id LIMIT ?")
                      .arg(PartyColumns),
                  {KindText(kind), QStringLiteral("%%1%").arg(LikeEscaped(key)),
                   LikeEscaped(digits) + QLatin1Char('%'), LikeEscaped(digits) + QLatin1Char('%'), limit});
    while (query.next())
        parties.append(PartyOf(query));
    return parties;
}

QStringList TPayeeBook::CompleteNames(TParty::TKind kind, const QString &prefix, int limit)
{
    QStringList names;
    const QString key = NameKey(prefix);
    if (limit <= 0 || key.isEmpty())
        return names;
    // The range lets either engine read the (kind, name_key) index; the comparison of the start keeps the
    // answer exact whatever the collation orders.
    const QString end = PrefixEnd(key);
    QSqlQuery query = FDatabase.Exec(
        QStringLiteral("SELECT DISTINCT name, name_key FROM party WHERE kind = ? AND name_key >= ? AND %1"
                       "substr(name_key, 1, ?) = ? ORDER BY name_key, name LIMIT ?")
            .arg(end.isEmpty() ? QString() : QStringLiteral("name_key < ? AND ")),
        end.isEmpty() ? QVariantList{KindText(kind), key, int(key.size()), key, limit}
                      : QVariantList{KindText(kind), key, end, int(key.size()), key, limit});
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}
