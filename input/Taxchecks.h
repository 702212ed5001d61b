#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The checks of the fields a payment to the budget adds to the order (КПП, the payer's status 101 and the tax
// row 104-110) by the rules in force from 1 April 2026, as plain functions. Each returns why the text is
// wrong, as a clause to follow the field's name, or "" when it passes. An empty text passes: whether a field
// may be empty is the business of CheckBudgetPayment, which knows when the order goes to the budget.

// The order's texts that CheckBudgetPayment reads: the 24 classic fields in their indexes, then these.
enum TTaxField
{
    TaxPayeeAccount = 15,
    TaxCode = 21, // "Код": the UIN, or "0"
    TaxPayerKpp = 24,
    TaxPayeeKpp,
    TaxStatus,
    TaxKbk,
    TaxOktmo,
    TaxBasis,
    TaxPeriod,
    TaxDocNumber,
    TaxDocDate,
    TaxPaymentType,
    TaxOrderFieldCount
};
using TTaxOrder = std::array<QString, TaxOrderFieldCount>;

// The codes of the single tax payment (ЕНП) that the rules fix: its status and its КБК.
inline constexpr char16_t EnpStatus[] = u"01";
inline constexpr char16_t EnpKbk[] = u"18201061201010000510";

// КПП (102, 103): nine characters, four digits, two digits or capital Latin letters, three digits; "0" where
// a КПП is required and there is none.
QString CheckKpp(const QString &kpp);

// The payer's status (101): two digits from the list of the rules. The list is data that changes with the
// rules; PayerStatuses() is the one in force from 1 April 2026.
QStringList PayerStatuses();
QString CheckPayerStatus(const QString &status, const QStringList &allowed = PayerStatuses());

// КБК (104): twenty digits, not all zeros, or "0" where the rules allow none.
QString CheckKbk(const QString &kbk);

// ОКТМО (105): eight or eleven digits, not all zeros, or "0".
QString CheckOktmo(const QString &oktmo);

// The basis of the payment (106): "0" or a code of the list. The list is data like the statuses'.
QStringList BasisCodes();
QString CheckBasis(const QString &basis, const QStringList &codes = BasisCodes());

// Field 107: "0", or the eight-digit code of a customs body; the tax period of the older rules
// ("МС.03.2026", "ГД.00.2025", a date) is no longer taken.
QString CheckPeriod(const QString &period);

// The number of the basis document (108): at most fifteen characters, "0" when there is none.
QString CheckDocNumber(const QString &number);

// The date of the basis document (109): a real date "дд.мм.гггг", or "0". A date box without a digit
// ("  .  .    ") is an empty date.
QString CheckDocDate(const QString &date);

// Field 110: empty, or "1".
QString CheckPaymentType(const QString &type);

// Every problem of an order's budget fields, in field order, each naming its field ("КБК (104): ..."):
// the checks above, then the rules that tie fields together. A budget payment (payee's account 03..., or a
// status filled) needs the status, the tax row 104-109 and a UIN or "0" in "Код"; the single tax payment
// (status 01) needs "0" in 102 and 105-109 and the ЕНП КБК; a customs КБК (153...) needs the customs body's
// code in 107. An order that is no budget payment and holds no budget field gives nothing.
QStringList CheckBudgetPayment(const TTaxOrder &order);
// How CheckBudgetPayment names a field: "КБК (104)", "КПП плательщика (102)".
QString TaxFieldName(int index);
