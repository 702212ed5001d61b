/*
 * Shows the journal of orders through a TJournalModel that reads rows in pages, filtered by the
 * date, payee, number and amount fields. Find builds the filter and hands it to the model. The
 * count label follows both appended pages and resets, and tells whether more rows remain. Open
 * keeps the current row's order and accepts the dialog, while Export writes the selected orders
 * into one exchange file. Each failure is one message box and leaves the dialog open.
 */
#include "app/Tjournaldialog.h"

#include "app/Tjournalmodel.h"
#include "input/Bankchecks.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "platform/Tquote.h"
#include "ui_Tjournaldialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <algorithm>

TJournalDialog::TJournalDialog(TBookDatabase &database, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TJournalDialog>()), FJournal(database),
      FModel(new TJournalModel(FJournal, this))
{
    ui->setupUi(this);
    const QDate today = QDate::currentDate();
    // The default period is the current month, from the 1st to its last day, so 30 or 31 days and
    // 28 or 29 in February.
    ui->DateFrom->setDate(QDate(today.year(), today.month(), 1));
    ui->DateTo->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    ui->TableJournal->setModel(FModel);
    // The payee takes what the other columns leave; they are sized to their texts once the first page is in.
    ui->TableJournal->horizontalHeader()->setSectionResizeMode(TJournalModel::PayeeColumn,
                                                               QHeaderView::Stretch);
    // The selection model exists only after setModel, so this connection has to follow it.
    connect(ui->TableJournal->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TJournalDialog::SelectionChanged);
    // ShowCount runs on both signals, so the label follows a page appended by scrolling as well as
    // a new result.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TJournalDialog::ShowCount);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TJournalDialog::ShowCount);
    // Told once the view's scrolling that asked for the page is over: a box must not open inside it.
    connect(
        FModel, &TJournalModel::PageFailed, this,
        [this](const QString &message) {
            ShowCount();
            Tell(QStringLiteral("Журнал прочитан не до конца.\n\n") + message, TMsgIcon::Error);
        },
        Qt::QueuedConnection);
    connect(ui->TableJournal, &QTableView::doubleClicked, this, &TJournalDialog::OpenClick);
    connect(ui->BtnFind, &QPushButton::clicked, this, &TJournalDialog::FindClick);
    connect(ui->BtnOpen, &QPushButton::clicked, this, &TJournalDialog::OpenClick);
    connect(ui->BtnExport, &QPushButton::clicked, this, &TJournalDialog::ExportClick);
    FindClick();
    ui->TableJournal->resizeColumnsToContents();
}

TJournalDialog::~TJournalDialog() = default;

void TJournalDialog::Tell(const QString &text, TMsgIcon icon)
{
    TDialogs::Instance().MessageBox(this, text, windowTitle(), icon, TMsgButton::Ok);
}

std::optional<TJournalFilter> TJournalDialog::Filter()
{
    TJournalFilter filter;
    filter.From = ui->DateFrom->date();
    filter.To = ui->DateTo->date();
    filter.Payee = ui->EditPayee->text().trimmed();
    filter.Number = ui->EditNumber->text().trimmed();
    const QString amount = ui->EditAmount->text().trimmed();
    if (!amount.isEmpty()) {
        // A field that does not read as an amount stops the search with a warning and focus on the
        // field; an empty field leaves the amount out of the filter.
        filter.Amount = AmountInKopecks(amount);
        if (!filter.Amount) {
            Tell(QStringLiteral("Сумма %1 не читается как сумма: укажите рубли и копейки, например 1500-50.")
                     .arg(Quoted(amount)),
                 TMsgIcon::Warning);
            ui->EditAmount->setFocus();
            return std::nullopt;
        }
    }
    return filter;
}

bool TJournalDialog::FindClick()
{
    const std::optional<TJournalFilter> filter = Filter();
    if (!filter)
        return false;
    try {
        // When the first read fails, the method returns false before the selection and the buttons
        // are touched.
        FModel->SetFilter(*filter);
    } catch (const Exception &e) {
        Tell(QStringLiteral("Журнал не прочитан.\n\n") + e.Message(), TMsgIcon::Error);
        return false;
    }
    // SelectionChanged is called directly, so the buttons follow the result even when no selection
    // signal comes, for example on an empty result.
    if (FModel->rowCount() > 0)
        ui->TableJournal->selectRow(0);
    SelectionChanged();
    return true;
}

void TJournalDialog::SelectionChanged()
{
    const bool any = ui->TableJournal->selectionModel()->hasSelection();
    ui->BtnOpen->setEnabled(any);
    ui->BtnExport->setEnabled(any);
}

void TJournalDialog::ShowCount()
{
    // canFetchMore on the root tells whether pages are still unread; with 100 rows loaded and more
    // waiting, the label reads "Показано поручений: 100, есть еще".
    ui->LabelCount->setText(FModel->canFetchMore(QModelIndex())
                                ? QStringLiteral("Показано поручений: %1, есть еще").arg(FModel->rowCount())
                                : QStringLiteral("Поручений: %1").arg(FModel->rowCount()));
}

QList<TClientBankExchange::TOrder> TJournalDialog::SelectedOrders() const
{
    QList<int> rows;
    // selectedRows lists only fully selected rows, in the order they were picked; sorting exports
    // them in table order, so rows picked as 5 then 2 are written as 2, 5.
    for (const QModelIndex &index : ui->TableJournal->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QList<TClientBankExchange::TOrder> orders;
    for (int row : rows)
        orders.append(FModel->Entry(row).Order);
    return orders;
}

void TJournalDialog::OpenClick()
{
    // Takes the current row, not the selection, so a double-click and Open both open only the
    // order that has the focus.
    const QModelIndex current = ui->TableJournal->currentIndex();
    if (!current.isValid())
        return;
    FOrderToOpen = FModel->Entry(current.row()).Order;
    accept();
}

bool TJournalDialog::ExportClick()
{
    const QList<TClientBankExchange::TOrder> orders = SelectedOrders();
    if (orders.isEmpty())
        return false;
    QByteArray bytes;
    try {
        // The file is built before the file name is asked for, so an order that cannot be written
        // fails before any dialog opens.
        bytes = TClientBankExchange::Write(orders, QDateTime::currentDateTime());
    } catch (const Exception &e) {
        Tell(e.Message() + QStringLiteral("\n\nПоручения не выгружены."), TMsgIcon::Error);
        return false;
    }
    const std::optional<QString> chosen = TDialogs::Instance().SaveFileName(
        this, QStringLiteral("Выгрузить в 1С"), QStringLiteral("1c_to_kl.txt"),
        QStringLiteral("Файлы обмена с 1С (*.txt);;All files (*)"), QStringLiteral("txt"));
    if (!chosen)
        return false;
    QString path = *chosen;
    // A name with no suffix gets .txt, so "payments" becomes "payments.txt"; a name that has any
    // suffix is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Tell(QStringLiteral("Файл %1 не записан: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
             TMsgIcon::Error);
        return false;
    }
    Tell(QStringLiteral("Выгружено поручений: %1, в файл %2.")
             .arg(orders.size())
             .arg(QDir::toNativeSeparators(path)),
         TMsgIcon::Information);
    return true;
}
