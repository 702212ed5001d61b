#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The checks a bank applies to the identifying numbers and the amount of a payment order, as plain
// functions. Each returns why the text is wrong, as a clause to follow a field's name ("контрольный ключ
// ..."), or "" when the text passes. An empty text is never wrong here: whether a field may be empty is
// not the business of these checks.

// Which of a bank's accounts a 20-digit account is: a client's account, checked with the BIK's last three
// digits (with "0" and the BIK's fifth and sixth digits at a division of the Bank of Russia, whose BIK ends
// in 000, 001 or 002), or the bank's correspondent account (the treasury's single account too), checked with
// "0" and the BIK's fifth and sixth digits.
enum class TAccountKind
{
    Client,
    Correspondent
};

// The control key (the ninth digit) of an account against its bank's BIK. Only a full account (20 digits) and
// a BIK of nine digits are checked: their shapes are the business of the length checks and of CheckBik. A
// client's treasury account (starting "03") carries no key that a bank checks.
QString CheckAccountKey(const QString &account, const QString &bik, TAccountKind kind);
// The key digit that makes the account right for the BIK, or -1 when the two cannot be checked.
int AccountKeyDigit(const QString &account, const QString &bik, TAccountKind kind);

// A taxpayer number: 10 digits (an organisation) with one check digit, 12 (a person) with two; "0" stands
// for a person without one, and five digits for a foreign organisation's КИО, which has no check digit.
QString CheckInn(const QString &inn);

// A bank identification code: nine digits. Whether it is a bank's is the BIK directory's to say.
QString CheckBik(const QString &bik);

// The code field (form field 22): "0", or a payment's unique identifier (UIN) of 20 or 25 digits, not all
// of them zeros, whose last one is its check digit.
QString CheckUin(const QString &code);

// The amount in figures as the amount filter and the amount in words read it: rubles, then after the first
// separator (of "-.=,:*", looked for in that order) at most two kopeck digits; above zero.
QString CheckAmount(const QString &amount);
// The amount in kopecks, or nothing when the text is not an amount by the rule above (zero is an amount).
std::optional<qint64> AmountInKopecks(const QString &amount);
