#pragma once

#include "document/Tfields.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TBankDirectory;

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
        // The BIKs, correspondent accounts and banks' names against the directory of BIKs, when one is given.
        bool Directory = true;
    };

    // Given the print font, the whole order's check also names the fields whose text does not fit their box
    // on the form the order prints on.
    TOrderCheck(const TBlankFields &fields, const TSwitches &switches, const TPrintFont *printFont = nullptr);
    // The directory of BIKs the checks look the banks up in (not owned; it outlives the check), as of today:
    // a BIK absent from it or with its licence revoked, a correspondent account other than the directory's
    // or announced for closing, a bank's name other than the directory's. Without one, or with an empty one,
    // nothing is looked up.
    void SetDirectory(const TBankDirectory *directory, const QDate &today);

    // The bank's checks that leaving field index runs (the length check is the window's own): a BIK brings
    // the keys of its bank's two accounts and the directory's word on its correspondent account, an account
    // its key against its bank's BIK.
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
    // Whether a bank's name in a field is the directory's: letter case, runs of blanks, points and commas
    // (taken for blanks), the style of the quotes and ё for е do not count.
    static bool SameBankName(const QString &field, const QString &directory);

private:
    QString Problem(int index, const QString &reason) const;
    QStringList KeyProblems(int accountIndex) const;
    QStringList OwnProblems(int index) const;
    QStringList DirectoryProblems(int index) const;

    const TBlankFields &FFields;
    TSwitches FSwitches;
    const TPrintFont *FPrintFont;
    const TBankDirectory *FDirectory = nullptr;
    QDate FToday;
};
