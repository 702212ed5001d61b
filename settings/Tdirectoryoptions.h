#pragma once

#include <QString>

// Where "Обновить из Интернета" fetches the directory of BIKs from, under a registry key of its own: a text
// value "Address". A missing, empty or unreadable value is the Bank of Russia's address, and is not written
// back, so that a user who never set one follows the program's default.
class TDirectoryOptions
{
public:
    // With a key, loads at once.
    explicit TDirectoryOptions(const QString &key = QString());

    // True when the value was there and readable.
    bool Load();
    bool Save();

    static QString DirectoryKey();
    // The Bank of Russia's address of the current directory; the download's own default is the same.
    static QString DefaultAddress();

    QString Key;
    QString Address = DefaultAddress();
};
