/*
 * Keeps the bank-check switches in a registry key. The table pairs each stored value name with its
 * member, so SetDefaults, Load and Save walk the same list in the same order. Load turns every
 * switch on, reads what it can, and writes the whole set back when any value was missing or
 * unreadable.
 */
#include "settings/Tcheckoptions.h"

#include "platform/Tregistry.h"
#include "settings/Tregistryrecord.h"

namespace {

// The switches in the order they are stored.
constexpr struct
{
    const char *Name;
    // A pointer to member, so one loop can set any switch through this->*Member.
    bool TCheckOptions::*Member;
} FlagValues[] = {
    {"AccountKey", &TCheckOptions::AccountKey},
    {"INN", &TCheckOptions::Inn},
    {"BIK", &TCheckOptions::Bik},
    {"UIN", &TCheckOptions::Uin},
    {"Amount", &TCheckOptions::Amount},
    {"Budget", &TCheckOptions::Budget},
    {"Directory", &TCheckOptions::Directory},
};

} // namespace

TCheckOptions::TCheckOptions(const QString &key)
{
    if (!key.isEmpty()) {
        Key = key;
        Load();
    }
}

QString TCheckOptions::ChecksKey()
{
    return QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Checks");
}

void TCheckOptions::SetDefaults()
{
    for (const auto &flag : FlagValues)
        this->*flag.Member = true;
}

bool TCheckOptions::Load()
{
    SetDefaults();
    int read = 0;
    TRegistryRecord::Read(Key, [this, &read](TRegistry &registry) {
        for (const auto &flag : FlagValues) {
            try {
                // Any nonzero value reads as on. A failed read throws, leaves the switch on and is
                // not counted.
                this->*flag.Member = registry.ReadInteger(QLatin1String(flag.Name)) != 0;
                ++read;
            } catch (...) {
                this->*flag.Member = true;
            }
        }
        return true;
    });
    // With seven names, reading six gives read 6, so Save rewrites all seven, the unread one as 1.
    // A key that cannot be read at all leaves read at 0 and is saved whole.
    const bool complete = read == int(std::size(FlagValues));
    if (!complete)
        Save();
    return complete;
}

bool TCheckOptions::Save()
{
    return TRegistryRecord::Write(Key, [this](TRegistry &registry) {
        for (const auto &flag : FlagValues)
            registry.WriteInteger(QLatin1String(flag.Name), this->*flag.Member ? 1 : 0);
        return true;
    });
}
