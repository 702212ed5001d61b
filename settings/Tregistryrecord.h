#pragma once

#include <QString>
#include <functional>

class TRegistry;

// The frame in which every settings record reads and writes its key. Any failure inside counts as a
// false result: the records swallow registry failures, and a record without a key touches no store.
class TRegistryRecord
{
public:
    // Opens the key without creating it and reads; true only when the key is there and read succeeds.
    static bool Read(const QString &key, const std::function<bool(TRegistry &)> &read);
    // Opens the key, creating it and the keys above it, and writes, all in one change of the store; true
    // only when write succeeds and the change is stored. When write fails, what it wrote before is stored.
    static bool Write(const QString &key, const std::function<bool(TRegistry &)> &write);
};
