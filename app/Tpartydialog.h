#pragma once

#include "book/Tpayeebook.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TPartyDialog;
}

// The seven fields of one payee or payer of the book, to be edited. OK is refused while the name is empty.
class TPartyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TPartyDialog(const TParty &party, QWidget *parent = nullptr);
    ~TPartyDialog() override;

    const Ui::TPartyDialog &Form() const { return *ui; }

    // The party as the fields hold it now; Id and kind as given.
    TParty Party() const;

    void accept() override;

private:
    std::unique_ptr<Ui::TPartyDialog> ui;
    TParty FParty;
};
