#pragma once

#include <QString>

// The edition of the form the window shows (Опции → Редакция бланка), under a registry key of its own: a
// 32-bit value "Edition", 1 for the current edition and 0 for the classic one. A missing or unreadable value
// is the classic edition, the window the program has always shown.
class TEditionOptions
{
public:
    // With a key, loads at once.
    explicit TEditionOptions(const QString &key = QString());

    // True when the value was there and readable.
    bool Load();
    bool Save();

    static QString EditionKey();

    QString Key;
    bool Current = false;
};
