/*
 * Lists the book's parties of one kind in a table and lets the user choose, edit or delete one.
 * Refresh reads the parties for the search text into FParties and rebuilds the table from them, so
 * row i of the table shows FParties[i]. SelectId then restores a selection by Id and emits the
 * selection signal that enables the buttons. Edit and delete write to the book and then refresh
 * the table; a failed read or write only shows a message.
 */
#include "app/Tpayeedialog.h"

#include "app/Tpartydialog.h"
#include "platform/Exception.h"
#include "platform/Tdialogs.h"
#include "platform/Tquote.h"
#include "ui_Tpayeedialog.h"

#include <QKeyEvent>

TPayeeDialog::TPayeeDialog(TBookDatabase &database, TParty::TKind kind, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPayeeDialog>()), FBook(database), FKind(kind)
{
    ui->setupUi(this);
    setWindowTitle(kind == TParty::TKind::Payee ? QStringLiteral("Получатели")
                                                : QStringLiteral("Плательщики"));
    // The filter on the search line lets Down and PageDown move focus into the table.
    ui->EditSearch->installEventFilter(this);
    connect(ui->EditSearch, &QLineEdit::textChanged, this, &TPayeeDialog::Refresh);
    // Enter reaches the default button "Выбрать" by itself; a double click chooses as well.
    connect(ui->TableParties, &QTableWidget::cellDoubleClicked, this, &TPayeeDialog::ChooseClick);
    // The three buttons act on the selected party, so they are enabled only while one is selected.
    connect(ui->TableParties, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool selected = Selected().has_value();
        ui->BtnChoose->setEnabled(selected);
        ui->BtnEdit->setEnabled(selected);
        ui->BtnDelete->setEnabled(selected);
    });
    connect(ui->BtnChoose, &QPushButton::clicked, this, &TPayeeDialog::ChooseClick);
    connect(ui->BtnEdit, &QPushButton::clicked, this, &TPayeeDialog::EditClick);
    connect(ui->BtnDelete, &QPushButton::clicked, this, &TPayeeDialog::DeleteClick);
    Refresh();
    ui->TableParties->resizeColumnsToContents();
}

TPayeeDialog::~TPayeeDialog() = default;

void TPayeeDialog::Refresh()
{
    // Taken before the table is cleared, so the same party can be selected again afterwards.
    const std::optional<TParty> selected = Selected();
    QList<TParty> parties;
    try {
        parties = FBook.Search(FKind, ui->EditSearch->text().trimmed());
    } catch (const Exception &e) {
        ShowFailure(QStringLiteral("Книга не прочитана."), e.Message());
        // On failure FParties and the table both keep the previous list, so rows and parties still
        // match.
        return;
    }
    FParties = parties;
    QTableWidget &table = *ui->TableParties;
    {
        // Signals are held back while the rows are rebuilt; SelectId sends a single selection
        // change at the end.
        const QSignalBlocker blocker(table);
        table.clearContents();
        table.setRowCount(int(FParties.size()));
        for (int row = 0; row < FParties.size(); ++row) {
            const TParty &party = FParties.at(row);
            const QStringList texts = {party.Name,     party.Inn, party.Kpp,        party.Account,
                                       party.BankName, party.Bik, party.CorrAccount};
            for (int column = 0; column < texts.size(); ++column)
                table.setItem(row, column, new QTableWidgetItem(texts.at(column)));
        }
    }
    SelectId(selected ? selected->Id : 0);
}

void TPayeeDialog::SelectId(qint64 id)
{
    // When the Id is not listed, including 0 when nothing was selected, the first row is taken; an
    // empty list selects nothing.
    int row = FParties.isEmpty() ? -1 : 0;
    for (int i = 0; i < FParties.size(); ++i)
        if (FParties.at(i).Id == id)
            row = i;
    QTableWidget &table = *ui->TableParties;
    {
        const QSignalBlocker blocker(table);
        table.clearSelection();
        if (row >= 0)
            table.setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Emitted by hand because the blocker swallowed the selection's own signal, so the buttons are
    // updated even when nothing ends up selected.
    emit table.itemSelectionChanged();
}

std::optional<TParty> TPayeeDialog::Selected() const
{
    const QList<QTableWidgetItem *> items = ui->TableParties->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    // The first selected item's row picks the party; the range check returns nothing for a row
    // outside FParties.
    const int row = items.first()->row();
    if (row < 0 || row >= FParties.size())
        return std::nullopt;
    return FParties.at(row);
}

void TPayeeDialog::ChooseClick()
{
    FChosen = Selected();
    if (FChosen)
        accept();
}

void TPayeeDialog::EditClick()
{
    const std::optional<TParty> party = Selected();
    if (!party)
        return;
    TPartyDialog form(*party, this);
    if (TDialogs::Instance().Exec(form) != QDialog::Accepted)
        return;
    qint64 id = 0;
    try {
        // Save returns the party's Id, which is selected again after the refresh.
        id = FBook.Save(form.Party());
    } catch (const Exception &e) {
        ShowFailure(QStringLiteral("Изменения не сохранены."), e.Message());
        return;
    }
    Refresh();
    SelectId(id);
}

void TPayeeDialog::DeleteClick()
{
    const std::optional<TParty> party = Selected();
    if (!party)
        return;
    const QString question = FKind == TParty::TKind::Payee
                                 ? QStringLiteral("Удалить получателя %1 из книги?")
                                 : QStringLiteral("Удалить плательщика %1 из книги?");
    if (TDialogs::Instance().MessageBox(this, question.arg(Quoted(party->Name)), windowTitle(),
                                        TMsgIcon::Question,
                                        TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
        return;
    // The row is taken before removal and refresh, because afterwards it would index into the new
    // list.
    const int row = ui->TableParties->currentRow();
    try {
        FBook.Remove(party->Id);
    } catch (const Exception &e) {
        ShowFailure(QStringLiteral("Не удалено."), e.Message());
        return;
    }
    // With 5 rows and row 4 deleted, 4 remain and qBound gives row 3; deleting row 1 leaves row 1
    // on the party that was below it.
    Refresh();
    // The row below the deleted one, or the one above at the end, as a list would do.
    if (!FParties.isEmpty())
        SelectId(FParties.at(qBound(0, row, int(FParties.size()) - 1)).Id);
}

void TPayeeDialog::ShowFailure(const QString &what, const QString &message)
{
    TDialogs::Instance().MessageBox(this, what + QStringLiteral("\n\n") + message, windowTitle(),
                                    TMsgIcon::Error, TMsgButton::Ok);
}

bool TPayeeDialog::eventFilter(QObject *watched, QEvent *event)
{
    // From the search line, the arrows go on into the table, as in a list with type-ahead.
    if (watched == ui->EditSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only when the table has rows; otherwise the keys stay in the search line.
        if ((key == Qt::Key_Down || key == Qt::Key_PageDown) && ui->TableParties->rowCount() > 0) {
            ui->TableParties->setFocus();
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}
