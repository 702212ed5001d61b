#pragma once

#include "book/Torderjournal.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>

// The journal's entries that a filter selects, newest first, read a page at a time through the journal's
// keyset cursor as a view scrolls to the end (canFetchMore / fetchMore). Every entry comes once.
class TJournalModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        DateColumn,
        NumberColumn,
        AmountColumn,
        PayeeColumn,
        PayerAccountColumn,
        ActionColumn,
        RecordedColumn,
        UserColumn,
        ColumnCount
    };

    explicit TJournalModel(TOrderJournal &journal, QObject *parent = nullptr);

    // Starts over with this filter: empties the model and reads the first page. Throws Exception when the
    // database fails; the model is then empty.
    void SetFilter(const TJournalFilter &filter);
    void SetPageSize(int pageSize) { FPageSize = pageSize; }

    const TJournalEntry &Entry(int row) const { return FEntries.at(row); }
    const QList<TJournalEntry> &Entries() const { return FEntries; }
    // The message of the last failed read of a page, "" when none.
    const QString &Failure() const { return FFailure; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    // A failure of the database ends the listing (canFetchMore turns false), is kept in Failure() and
    // signalled with PageFailed: a view calls this from its scrolling, where nothing may be thrown.
    void fetchMore(const QModelIndex &parent) override;

    static QString ActionText(TJournalEntry::TAction action);
    // Kopecks as the amount field writes them: "1500-50".
    static QString AmountText(qint64 kopecks);

signals:
    void PageFailed(const QString &message);

private:
    QList<TJournalEntry> ReadPage() const;

    TOrderJournal &FJournal;
    TJournalFilter FFilter;
    QList<TJournalEntry> FEntries;
    int FPageSize = 100;
    bool FAtEnd = true;
    QString FFailure;
};
