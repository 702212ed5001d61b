#pragma once

#include "book/Torderjournal.h"
#include "document/Tclientbankexchange.h"
#include "platform/Tdialogs.h"

#include <QDialog>
#include <QList>
#include <memory>
#include <optional>

class TJournalModel;

namespace Ui {
class TJournalDialog;
}

// The journal of payment orders: filters (the order's dates, the payee, the amount, the number), the list
// read a page at a time as the user scrolls, one order opened as a new one, and the selected ones exported
// into an exchange file for 1C. Starts with the orders of the current month.
class TJournalDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TJournalDialog(TBookDatabase &database, QWidget *parent = nullptr);
    ~TJournalDialog() override;

    const Ui::TJournalDialog &Form() const { return *ui; }
    TJournalModel &Model() const { return *FModel; }

    // The filter the fields make; nothing, after telling the user why, when the amount is not one.
    std::optional<TJournalFilter> Filter();
    // "Найти": lists the journal anew for the filter. False when nothing could be listed (told to the user).
    bool FindClick();
    // "Открыть как новое": the order of the current row becomes OrderToOpen and the dialog is accepted.
    void OpenClick();
    // "Выгрузить в 1С…": the selected orders into the exchange file the user picks. True when written.
    bool ExportClick();

    // The order to open as a new untitled one, when the dialog was accepted through "Открыть как новое".
    const std::optional<TClientBankExchange::TOrder> &OrderToOpen() const { return FOrderToOpen; }
    // The orders of the selected rows, in the list's order.
    QList<TClientBankExchange::TOrder> SelectedOrders() const;

private:
    void SelectionChanged();
    void ShowCount();
    void Tell(const QString &text, TMsgIcon icon);

    std::unique_ptr<Ui::TJournalDialog> ui;
    TOrderJournal FJournal;
    TJournalModel *FModel;
    std::optional<TClientBankExchange::TOrder> FOrderToOpen;
};
