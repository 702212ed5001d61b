/*
 * A table model over the order journal that shows one filter's entries and grows a page at a time.
 * SetFilter empties the list and reads the first page; a view's canFetchMore and fetchMore then
 * pull further pages, each read after the last entry already held, so rows are only ever appended.
 * FAtEnd stops fetching once a page comes back short or a read fails, and FFailure keeps that
 * failure's text. data and headerData turn each entry into eight text columns.
 */
#include "app/Tjournalmodel.h"

#include "platform/Exception.h"

TJournalModel::TJournalModel(TOrderJournal &journal, QObject *parent)
    : QAbstractTableModel(parent), FJournal(journal)
{
}

void TJournalModel::SetFilter(const TJournalFilter &filter)
{
    // The reset brackets the whole refill so a view never sees old rows next to new ones; the
    // catch below closes it before rethrowing, which keeps begin and end paired and leaves the
    // model empty and at its end.
    beginResetModel();
    FFilter = filter;
    FEntries.clear();
    FFailure.clear();
    FAtEnd = true;
    try {
        FEntries = ReadPage();
        // A full page may have more behind it: with a page size of 100, a first page of 100
        // entries leaves fetching open, while 37 entries end it.
        FAtEnd = FEntries.size() < FPageSize;
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

QList<TJournalEntry> TJournalModel::ReadPage() const
{
    // The first page has no cursor; after that the cursor is made from the last entry held, so
    // each page continues right after the previous one.
    std::optional<TJournalCursor> after;
    if (!FEntries.isEmpty())
        after = TOrderJournal::CursorAfter(FEntries.last());
    return FJournal.List(FFilter, after, FPageSize);
}

int TJournalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FEntries.size());
}

int TJournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool TJournalModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !FAtEnd;
}

void TJournalModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || FAtEnd)
        return;
    QList<TJournalEntry> page;
    try {
        page = ReadPage();
    } catch (const Exception &e) {
        FFailure = e.Message();
        FAtEnd = true;
        emit PageFailed(FFailure);
        return;
    }
    // When a full page was also the last one, the next fetchMore reads an empty page, which ends
    // the listing here without inserting any rows.
    FAtEnd = page.size() < FPageSize;
    if (page.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(FEntries.size()), int(FEntries.size() + page.size()) - 1);
    FEntries.append(page);
    endInsertRows();
}

QString TJournalModel::ActionText(TJournalEntry::TAction action)
{
    switch (action) {
    case TJournalEntry::TAction::Print:
        return QStringLiteral("Печать");
    case TJournalEntry::TAction::Pdf:
        return QStringLiteral("PDF");
    case TJournalEntry::TAction::Export1C:
        return QStringLiteral("Выгрузка в 1С");
    }
    return QString();
}

QString TJournalModel::AmountText(qint64 kopecks)
{
    // Whole roubles, a dash, and the kopecks padded to two digits: 150050 gives "1500-50" and 5
    // gives "0-05".
    return QStringLiteral("%1-%2").arg(kopecks / 100).arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

QVariant TJournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FEntries.size())
        return QVariant();
    const TJournalEntry &entry = FEntries.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == AmountColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case DateColumn:
        return entry.Date.isValid() ? entry.Date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case NumberColumn:
        return entry.Number;
    case AmountColumn:
        return AmountText(entry.Amount);
    case PayeeColumn:
        return entry.PayeeName;
    case PayerAccountColumn:
        return entry.Order.at(6);
    case ActionColumn:
        return ActionText(entry.Action);
    case RecordedColumn:
        // The time of recording is converted to the local time zone for display.
        return entry.RecordedAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case UserColumn:
        return entry.UserName;
    }
    return QVariant();
}

QVariant TJournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn:
        return QStringLiteral("Дата");
    case NumberColumn:
        return QStringLiteral("Номер");
    case AmountColumn:
        return QStringLiteral("Сумма");
    case PayeeColumn:
        return QStringLiteral("Получатель");
    case PayerAccountColumn:
        return QStringLiteral("Счет плательщика");
    case ActionColumn:
        return QStringLiteral("Действие");
    case RecordedColumn:
        return QStringLiteral("Записано");
    case UserColumn:
        return QStringLiteral("Пользователь");
    }
    return QVariant();
}
