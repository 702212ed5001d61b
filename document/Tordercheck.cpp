#include "document/Tordercheck.h"

#include "directory/Tbankdirectory.h"
#include "input/Bankchecks.h"
#include "input/Inputfilters.h"
#include "input/Taxchecks.h"
#include "platform/Tquote.h"

namespace {

enum TField
{
    Number = 0,
    PayerInn = 4,
    Amount = 5,
    PayerAccount = 6,
    PayerBik = 8,
    PayerCorrAccount = 9,
    PayerBank = 10,
    PayeeBik = 11,
    PayeeCorrAccount = 12,
    PayeeBank = 13,
    PayeeInn = 14,
    PayeeAccount = 15,
    Priority = 19,
    Code = 21
};

struct TAccount
{
    int Account;
    int Bik;
    TAccountKind Kind;
};

constexpr TAccount Accounts[] = {
    {PayerAccount, PayerBik, TAccountKind::Client},
    {PayerCorrAccount, PayerBik, TAccountKind::Correspondent},
    {PayeeCorrAccount, PayeeBik, TAccountKind::Correspondent},
    {PayeeAccount, PayeeBik, TAccountKind::Client},
};

const TAccount *AccountOf(int index)
{
    for (const TAccount &account : Accounts) {
        if (account.Account == index)
            return &account;
    }
    return nullptr;
}

// The three fields of a bank that the directory fills and checks.
struct TBank
{
    int Bik;
    int CorrAccount;
    int Name;
};

constexpr TBank Banks[] = {
    {PayerBik, PayerCorrAccount, PayerBank},
    {PayeeBik, PayeeCorrAccount, PayeeBank},
};

const TBank *BankOf(int index)
{
    for (const TBank &bank : Banks) {
        if (bank.Bik == index || bank.CorrAccount == index || bank.Name == index)
            return &bank;
    }
    return nullptr;
}

QString ComparedName(const QString &name)
{
    QString compared;
    compared.reserve(name.size());
    bool blank = false;
    for (QChar c : name) {
        // "г. Москва" and ", г Тула" are how people write "г Москва" and " г Тула".
        if (c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            blank = true;
            continue;
        }
        if (blank && !compared.isEmpty())
            compared += QLatin1Char(' ');
        blank = false;
        switch (c.unicode()) {
        case u'«':
        case u'»':
        case u'“':
        case u'”':
        case u'„':
        case u'\'':
            c = QLatin1Char('"');
            break;
        case u'ё':
        case u'Ё':
            c = u'е';
            break;
        default:
            break;
        }
        compared += c.toLower();
    }
    return compared;
}

} // namespace

bool TOrderCheck::SameBankName(const QString &field, const QString &directory)
{
    return ComparedName(field) == ComparedName(directory);
}

TOrderCheck::TOrderCheck(const TBlankFields &fields, const TSwitches &switches, const TPrintFont *printFont)
    : FFields(fields), FSwitches(switches), FPrintFont(printFont)
{
}

void TOrderCheck::SetDirectory(const TBankDirectory *directory, const QDate &today)
{
    FDirectory = directory;
    FToday = today;
}

QStringList TOrderCheck::FitProblems(const TPrintFont &font) const
{
    TQRListForm form(FFields.Edition());
    FFields.FillForm(form, font);
    QStringList problems;
    for (const int index : form.OverfullFields())
        problems += Problem(index, QStringLiteral("не помещается в бланк"));
    return problems;
}

const QList<int> &TOrderCheck::CheckedFields()
{
    static const QList<int> fields{PayerInn, Amount,           PayerAccount, PayerBik,     PayerCorrAccount,
                                   PayeeBik, PayeeCorrAccount, PayeeInn,     PayeeAccount, Code};
    return fields;
}

QString TOrderCheck::FieldName(int index)
{
    switch (index) {
    case Number:
        return QStringLiteral("№ платежного поручения");
    case PayerInn:
        return QStringLiteral("ИНН плательщика");
    case Amount:
        return QStringLiteral("Сумма");
    case PayerAccount:
        return QStringLiteral("Сч. № плательщика");
    case PayerBik:
        return QStringLiteral("БИК банка плательщика");
    case PayerCorrAccount:
        return QStringLiteral("Сч. № банка плательщика");
    case PayeeBik:
        return QStringLiteral("БИК банка получателя");
    case PayeeCorrAccount:
        return QStringLiteral("Сч. № банка получателя");
    case PayeeInn:
        return QStringLiteral("ИНН получателя");
    case PayeeAccount:
        return QStringLiteral("Сч. № получателя");
    case Priority:
        return QStringLiteral("Очер. плат.");
    case Code:
        return QStringLiteral("Код");
    // The others by their captions on the form.
    case 1:
        return QStringLiteral("Дата");
    case 2:
        return QStringLiteral("Вид платежа");
    case 3:
        return QStringLiteral("Сумма прописью");
    case 7:
        return QStringLiteral("Плательщик");
    case 10:
        return QStringLiteral("Банк плательщика");
    case 13:
        return QStringLiteral("Банк получателя");
    case 16:
        return QStringLiteral("Вид оп.");
    case 17:
        return QStringLiteral("Срок плат.");
    case 18:
        return QStringLiteral("Наз. пл.");
    case 20:
        return QStringLiteral("Получатель");
    case 22:
        return QStringLiteral("Рез. поле");
    case 23:
        return QStringLiteral("Назначение платежа");
    default:
        if (TBlankFields::IsCurrentField(index))
            return TaxFieldName(index);
        return QStringLiteral("Поле %1").arg(index);
    }
}

QString TOrderCheck::Problem(int index, const QString &reason) const
{
    return FieldName(index) + QStringLiteral(": ") + reason + QLatin1Char('.');
}

QStringList TOrderCheck::KeyProblems(int accountIndex) const
{
    const TAccount *account = AccountOf(accountIndex);
    if (!account || !FSwitches.AccountKey)
        return {};
    // A BIK that is not one cannot check a key: its own check says what is wrong (where it is switched
    // off, the key says it).
    if (FSwitches.Bik && !CheckBik(FFields.GetFieldText(account->Bik)).isEmpty())
        return {};
    const QString reason = CheckAccountKey(FFields.GetFieldText(account->Account),
                                           FFields.GetFieldText(account->Bik), account->Kind);
    if (reason.isEmpty())
        return {};
    // The message says which BIK the key was checked against, and whose it is.
    return {Problem(account->Account,
                    reason + QStringLiteral(" (") + FieldName(account->Bik) + QLatin1Char(')'))};
}

QStringList TOrderCheck::OwnProblems(int index) const
{
    const QString text = FFields.GetFieldText(index);
    QString reason;
    switch (index) {
    case PayerInn:
    case PayeeInn:
        if (FSwitches.Inn)
            reason = CheckInn(text);
        break;
    case Amount:
        if (FSwitches.Amount)
            reason = CheckAmount(text);
        break;
    case PayerBik:
    case PayeeBik:
        if (FSwitches.Bik)
            reason = CheckBik(text);
        break;
    case Code:
        if (FSwitches.Uin)
            reason = CheckUin(text);
        break;
    default:
        return KeyProblems(index);
    }
    return reason.isEmpty() ? QStringList() : QStringList{Problem(index, reason)};
}

QStringList TOrderCheck::DirectoryProblems(int index) const
{
    const TBank *bank = BankOf(index);
    if (!bank || !FSwitches.Directory || !FDirectory || FDirectory->IsEmpty())
        return {};
    // A BIK that is not one is not looked up: its own check says what is wrong.
    const QString bik = FFields.GetFieldText(bank->Bik);
    if (!CheckBik(bik).isEmpty())
        return {};
    QStringList problems;
    if (index == bank->Bik) {
        for (const QString &reason : FDirectory->BikProblems(bik, FToday))
            problems += Problem(index, reason);
        return problems;
    }
    // An empty field is the length check's business, or the bank's details left for the directory to fill.
    const QString text = FFields.GetFieldText(index).trimmed();
    if (text.isEmpty() || !FDirectory->Find(bik))
        return {};
    if (index == bank->CorrAccount) {
        for (const QString &reason : FDirectory->CorrAccountProblems(bik, text, FToday))
            problems += Problem(index, reason);
        return problems;
    }
    const QString name = FDirectory->BankName(bik);
    if (!name.isEmpty() && !SameBankName(text, name))
        problems += Problem(index, QStringLiteral("в справочнике БИК ") + Quoted(name, 200));
    return problems;
}

QStringList TOrderCheck::CheckField(int index) const
{
    // A new order's amount is "0-0": tabbing through an empty order warns of nothing. The order's check
    // still finds an amount left at zero.
    if (index == Amount && FFields.GetFieldText(index) == QLatin1String("0-0"))
        return {};
    QStringList problems = OwnProblems(index) + DirectoryProblems(index);
    if (index == PayerBik || index == PayeeBik) {
        // A good BIK checks the accounts typed before it.
        for (const TAccount &account : Accounts) {
            if (account.Bik == index)
                problems += KeyProblems(account.Account);
        }
        problems += DirectoryProblems(BankOf(index)->CorrAccount);
    }
    return problems;
}

QStringList TOrderCheck::CheckOrder() const
{
    struct TLength
    {
        int Index;
        int Length;
        bool TOrderCheck::TSwitches::*Switch;
    };
    static constexpr TLength lengths[] = {
        {Number, 0, nullptr},
        {PayerAccount, 20, &TOrderCheck::TSwitches::LengthRSchet},
        {PayerBik, 9, &TOrderCheck::TSwitches::LengthBik},
        {PayerCorrAccount, 20, &TOrderCheck::TSwitches::LengthKSchet},
        {PayeeBik, 9, &TOrderCheck::TSwitches::LengthBik},
        {PayeeCorrAccount, 20, &TOrderCheck::TSwitches::LengthKSchet},
        {PayeeAccount, 20, &TOrderCheck::TSwitches::LengthRSchet},
        {Priority, 0, nullptr},
    };
    QStringList problems;
    for (int index = 0; index < TBlankFields::FieldCount; ++index) {
        bool lengthWrong = false;
        for (const TLength &length : lengths) {
            if (length.Index != index || (length.Switch && !(FSwitches.*length.Switch)))
                continue;
            if (const auto message =
                    CheckDigitText(FFields.GetFieldText(index), length.Length, length.Length)) {
                problems += FieldName(index) + QStringLiteral(": ") + *message;
                lengthWrong = true;
            }
        }
        // As in the window, a field whose length is wrong gets no further warning.
        if (!lengthWrong && CheckedFields().contains(index))
            problems += OwnProblems(index);
        if (!lengthWrong)
            problems += DirectoryProblems(index);
    }
    // The budget fields are the current edition's: a classic order has nowhere to put them, and is not told
    // that it lacks them.
    if (FSwitches.Budget && FFields.HasCurrentFields()) {
        TTaxOrder order;
        for (int index = 0; index < TBlankFields::OrderFieldCount; ++index)
            order[index] = FFields.GetFieldText(index);
        problems += CheckBudgetPayment(order);
    }
    if (FPrintFont)
        problems += FitProblems(*FPrintFont);
    return problems;
}
