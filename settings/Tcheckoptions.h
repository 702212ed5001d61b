#pragma once

#include <QString>

// The switches of the bank's checks (the Options menu's "Проверки банка"), under a registry key of their own.
// Each is a 32-bit value, 1 on and 0 off, on by default: a missing or unreadable value counts as on and is
// written back as such, the others keep what they hold.
class TCheckOptions
{
public:
    // With a key, loads at once.
    explicit TCheckOptions(const QString &key = QString());

    // True when every value was there and readable.
    bool Load();
    bool Save();
    void SetDefaults();

    static QString ChecksKey();

    QString Key;
    bool AccountKey = true;
    bool Inn = true;
    bool Bik = true;
    bool Uin = true;
    bool Amount = true;
    // The fields of a payment to the budget (КПП, 101, 104-110), checked when the order holds them.
    bool Budget = true;
    // The installed directory of BIKs: a BIK absent from it or closing, a correspondent account or a bank's
    // name other than its own.
    bool Directory = true;
};
