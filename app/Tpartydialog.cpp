/*
 * Edits one party of the book in seven line edits. The constructor fills the fields from the given
 * party, accept refuses an empty name, and Party reads the trimmed fields back over a copy of the
 * original.
 */
#include "app/Tpartydialog.h"

#include "platform/Tdialogs.h"
#include "ui_Tpartydialog.h"

TPartyDialog::TPartyDialog(const TParty &party, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPartyDialog>()), FParty(party)
{
    ui->setupUi(this);
    setWindowTitle(party.Kind == TParty::TKind::Payee ? QStringLiteral("Получатель")
                                                      : QStringLiteral("Плательщик"));
    ui->EditName->setText(party.Name);
    ui->EditInn->setText(party.Inn);
    ui->EditKpp->setText(party.Kpp);
    ui->EditAccount->setText(party.Account);
    ui->EditBankName->setText(party.BankName);
    ui->EditBik->setText(party.Bik);
    ui->EditCorrAccount->setText(party.CorrAccount);
    // OK goes through the overridden accept, so the name check applies to it.
    connect(ui->BtnOk, &QPushButton::clicked, this, &TPartyDialog::accept);
}

TPartyDialog::~TPartyDialog() = default;

TParty TPartyDialog::Party() const
{
    // Starting from the stored party keeps its Id and kind, which the form does not show.
    TParty party = FParty;
    party.Name = ui->EditName->text().trimmed();
    party.Inn = ui->EditInn->text().trimmed();
    party.Kpp = ui->EditKpp->text().trimmed();
    party.Account = ui->EditAccount->text().trimmed();
    party.BankName = ui->EditBankName->text().trimmed();
    party.Bik = ui->EditBik->text().trimmed();
    party.CorrAccount = ui->EditCorrAccount->text().trimmed();
    return party;
}

void TPartyDialog::accept()
{
    // A name made only of spaces is refused as well; the dialog stays open with focus on the name
    // field.
    if (ui->EditName->text().trimmed().isEmpty()) {
        TDialogs::Instance().MessageBox(this, QStringLiteral("Укажите наименование."), windowTitle(),
                                        TMsgIcon::Warning, TMsgButton::Ok);
        ui->EditName->setFocus();
        return;
    }
    QDialog::accept();
}
