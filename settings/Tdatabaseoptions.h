#pragma once

#include <QString>

// Which database holds the payee book and the journal, under a registry key of its own: "Engine" (text
// "SQLite" or "PostgreSQL"; missing or anything else is SQLite), "File" (text; empty is the default file),
// "Host", "Port" (integer), "Database" and "User" (texts). The password is never kept here: libpq's own
// ~/.pgpass or PGPASSFILE holds it, or the program asks for it once per run.
class TDatabaseOptions
{
public:
    enum class TEngine
    {
        SQLite,
        PostgreSQL
    };

    // With a key, loads at once.
    explicit TDatabaseOptions(const QString &key = QString());

    // True when the key was there and readable; missing values keep their defaults.
    bool Load();
    bool Save();

    static QString DatabaseKey();

    QString Key;
    TEngine Engine = TEngine::SQLite;
    QString File; // empty: TBookDatabase::DefaultFile()
    QString Host; // a host name, or a folder holding the server's Unix socket (starts with '/')
    int Port = 5432;
    QString DatabaseName;
    QString UserName;
};
