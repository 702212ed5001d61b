/*
 * Reads and writes the one download address under its registry key. Load sets the default first,
 * so a failed or empty read leaves it in place.
 */
#include "settings/Tdirectoryoptions.h"

#include "platform/Tregistry.h"
#include "settings/Tregistryrecord.h"

namespace {

const QString AddressValue = QStringLiteral("Address");

} // namespace

TDirectoryOptions::TDirectoryOptions(const QString &key)
{
    if (!key.isEmpty()) {
        Key = key;
        Load();
    }
}

QString TDirectoryOptions::DirectoryKey()
{
    return QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Directory");
}

QString TDirectoryOptions::DefaultAddress()
{
    return QStringLiteral("https://www.cbr.ru/s/newbik");
}

bool TDirectoryOptions::Load()
{
    Address = DefaultAddress();
    return TRegistryRecord::Read(Key, [this](TRegistry &registry) {
        // Whitespace is trimmed. A value that is blank after trimming makes the lambda return
        // false, and Address keeps the default.
        const QString address = registry.ReadString(AddressValue).trimmed();
        if (address.isEmpty())
            return false;
        Address = address;
        return true;
    });
}

bool TDirectoryOptions::Save()
{
    return TRegistryRecord::Write(Key, [this](TRegistry &registry) {
        registry.WriteString(AddressValue, Address);
        return true;
    });
}
