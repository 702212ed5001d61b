/*
 * Loads and saves the database connection settings as named registry values. Load first resets
 * every field to the defaults of a fresh object, keeping only Key. It then overwrites a field only
 * from a value of the right type, so absent values fall back to defaults rather than to what the
 * object held before. Save writes all six values each time.
 */
#include "settings/Tdatabaseoptions.h"

#include "platform/Tregistry.h"
#include "settings/Tregistryrecord.h"

namespace {

const QString EngineValue = QStringLiteral("Engine");
const QString FileValue = QStringLiteral("File");
const QString HostValue = QStringLiteral("Host");
const QString PortValue = QStringLiteral("Port");
const QString DatabaseValue = QStringLiteral("Database");
const QString UserValue = QStringLiteral("User");
const QString PostgreSqlName = QStringLiteral("PostgreSQL");
const QString SqliteName = QStringLiteral("SQLite");

// A value that is missing or of another type keeps what the field holds.
void ReadText(TRegistry &registry, const QString &name, QString &field)
{
    // Checking existence and type first keeps ReadString from being called on an absent value or
    // an integer one.
    if (registry.ValueExists(name) && registry.GetDataType(name) == TRegDataType::String)
        field = registry.ReadString(name);
}

} // namespace

TDatabaseOptions::TDatabaseOptions(const QString &key)
{
    if (!key.isEmpty()) {
        Key = key;
        Load();
    }
}

QString TDatabaseOptions::DatabaseKey()
{
    return QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Database");
}

bool TDatabaseOptions::Load()
{
    // Key is saved across the reset, because assigning a default object would otherwise clear it.
    const QString key = Key;
    *this = TDatabaseOptions();
    Key = key;
    return TRegistryRecord::Read(Key, [this](TRegistry &registry) {
        QString engine;
        ReadText(registry, EngineValue, engine);
        // The text is trimmed and compared case-insensitively, so " postgresql " picks PostgreSQL;
        // an empty or unknown engine falls to SQLite.
        Engine = engine.trimmed().compare(PostgreSqlName, Qt::CaseInsensitive) == 0 ? TEngine::PostgreSQL
                                                                                    : TEngine::SQLite;
        ReadText(registry, FileValue, File);
        ReadText(registry, HostValue, Host);
        ReadText(registry, DatabaseValue, DatabaseName);
        ReadText(registry, UserValue, UserName);
        if (registry.ValueExists(PortValue) && registry.GetDataType(PortValue) == TRegDataType::Integer) {
            const qint32 port = registry.ReadInteger(PortValue);
            // Only a port from 1 to 65535 replaces the default 5432; 0 or 70000 leaves it as it
            // is.
            if (port > 0 && port <= 65535)
                Port = port;
        }
        return true;
    });
}

bool TDatabaseOptions::Save()
{
    return TRegistryRecord::Write(Key, [this](TRegistry &registry) {
        registry.WriteString(EngineValue, Engine == TEngine::PostgreSQL ? PostgreSqlName : SqliteName);
        registry.WriteString(FileValue, File);
        registry.WriteString(HostValue, Host);
        registry.WriteInteger(PortValue, Port);
        registry.WriteString(DatabaseValue, DatabaseName);
        registry.WriteString(UserValue, UserName);
        return true;
    });
}
