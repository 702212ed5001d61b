#pragma once

#include "document/Tfields.h"

#include <QString>
#include <QStringList>

// The checks of a payment order as a bank applies them: the digit and length checks of the input fields and
// the bank's checks of the account keys, the INNs, the BIKs, the UIN and the amount, each on or off as the
// switches say. Every problem is one sentence that names its field.
class TOrderCheck
{
public:
    struct TSwitches
    {
        // The length checks of "Контроль ввода" (the number and the priority are always checked).
        bool LengthBik = true;
        bool LengthRSchet = true;
        bool LengthKSchet = true;
        // The bank's checks of "Проверки банка".
        bool AccountKey = true;
        bool Inn = true;
        bool Bik = true;
        bool Uin = true;
        bool Amount = true;
        // The current edition's budget fields, when the order holds any.
        bool Budget = true;
    };

    // Given the print font, the whole order's check also names the fields whose text does not fit their box
    // on the form the order prints on.
    TOrderCheck(const TBlankFields &fields, const TSwitches &switches, const TPrintFont *printFont = nullptr);

    // The bank's checks that leaving field index runs (the length check is the window's own): a BIK brings
    // the keys of its bank's two accounts, an account its key against its bank's BIK.
    QStringList CheckField(int index) const;
    // Every problem of the order, in field order: the length checks and the bank's checks, then the budget
    // fields' checks and the fields that do not fit the form.
    QStringList CheckOrder() const;
    // The fields whose text the printed form cuts, one problem each ("...: не помещается в бланк."), in the
    // print font given.
    QStringList FitProblems(const TPrintFont &font) const;

    // How a message names a field: "ИНН плательщика", "Сч. № получателя".
    static QString FieldName(int index);
    // The fields the bank's checks look at, in field order.
    static const QList<int> &CheckedFields();

private:
    QString Problem(int index, const QString &reason) const;
    QStringList KeyProblems(int accountIndex) const;
    QStringList OwnProblems(int index) const;

    const TBlankFields &FFields;
    TSwitches FSwitches;
    const TPrintFont *FPrintFont;
};
