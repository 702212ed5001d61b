#pragma once

#include "book/Tpayeebook.h"

#include <QDialog>
#include <QList>
#include <memory>
#include <optional>

namespace Ui {
class TPayeeDialog;
}

// The book's payees or payers: a search line that narrows the table as the user types, the table, and the
// party chosen from it ("Выбрать", a double click or Enter). Parties are edited and deleted here too. A
// failure of the database is told in a message box and leaves the dialog as it was.
class TPayeeDialog : public QDialog
{
    Q_OBJECT

public:
    TPayeeDialog(TBookDatabase &database, TParty::TKind kind, QWidget *parent = nullptr);
    ~TPayeeDialog() override;

    const Ui::TPayeeDialog &Form() const { return *ui; }

    // The party chosen when the dialog was accepted; nothing otherwise.
    const std::optional<TParty> &Chosen() const { return FChosen; }
    // The parties the table shows, in its order.
    const QList<TParty> &Parties() const { return FParties; }

    // Fills the table from the book for the text of the search line; the selected party stays selected.
    void Refresh();

    void ChooseClick();
    void EditClick();
    void DeleteClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<TParty> Selected() const;
    void SelectId(qint64 id);
    void ShowFailure(const QString &what, const QString &message);

    std::unique_ptr<Ui::TPayeeDialog> ui;
    TPayeeBook FBook;
    TParty::TKind FKind;
    QList<TParty> FParties;
    std::optional<TParty> FChosen;
};
