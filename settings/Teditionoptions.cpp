/*
 * Stores the form edition as one integer value under its registry key and reads it back as a flag.
 */
#include "settings/Teditionoptions.h"

#include "platform/Tregistry.h"
#include "settings/Tregistryrecord.h"

namespace {

const QString EditionValue = QStringLiteral("Edition");

} // namespace

TEditionOptions::TEditionOptions(const QString &key)
{
    if (!key.isEmpty()) {
        Key = key;
        Load();
    }
}

QString TEditionOptions::EditionKey()
{
    return QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Edition");
}

bool TEditionOptions::Load()
{
    // Reset before reading, so a missing key leaves the classic edition.
    Current = false;
    return TRegistryRecord::Read(Key, [this](TRegistry &registry) {
        // Only exactly 1 means current; 0, 2 or any other number is classic.
        Current = registry.ReadInteger(EditionValue) == 1;
        return true;
    });
}

bool TEditionOptions::Save()
{
    return TRegistryRecord::Write(Key, [this](TRegistry &registry) {
        registry.WriteInteger(EditionValue, Current ? 1 : 0);
        return true;
    });
}
