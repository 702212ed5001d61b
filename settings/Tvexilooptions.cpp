#include "settings/Tvexilooptions.h"

#include "platform/Tregistry.h"
#include "settings/Tregistryrecord.h"

namespace {

// The flags in the order they are stored.
constexpr struct
{
    const char *Name;
    bool TVexiloOptions::*Member;
} FlagValues[] = {
    {"Autosum", &TVexiloOptions::Autosum},
    {"ControlBIK", &TVexiloOptions::ControlBIK},
    {"ControlRSchet", &TVexiloOptions::ControlRSchet},
    {"ControlKSchet", &TVexiloOptions::ControlKSchet},
    {"FilterNumber", &TVexiloOptions::FilterNumber},
    {"FilterSum", &TVexiloOptions::FilterSum},
    {"FilterBIK", &TVexiloOptions::FilterBIK},
    {"FilterRSchet", &TVexiloOptions::FilterRSchet},
    {"FilterKSchet", &TVexiloOptions::FilterKSchet},
};

} // namespace

TVexiloOptions::TVexiloOptions(const QString &key)
{
    if (!key.isEmpty()) {
        Key = key;
        Load();
    }
}

void TVexiloOptions::SetDefaults()
{
    Reset();
    for (const auto &flag : FlagValues)
        this->*flag.Member = true;
    TabulateType = 0;
}

bool TVexiloOptions::Load()
{
    const bool result = TRegistryRecord::Read(Key, [this](TRegistry &registry) {
        // The position is read first; a failure there does not stop the reading of the flags.
        const bool placement = Read(registry);
        for (const auto &flag : FlagValues)
            this->*flag.Member = registry.ReadInteger(QLatin1String(flag.Name)) != 0;
        // One byte of focus order type: the low 8 bits of what is stored.
        TabulateType = std::int8_t(registry.ReadInteger(QStringLiteral("TabulateType")) & 0xFF);
        return placement;
    });
    if (!result) {
        SetDefaults();
        Save();
    }
    return result;
}

bool TVexiloOptions::Save()
{
    return TRegistryRecord::Write(Key, [this](TRegistry &registry) {
        const bool placement = Write(registry);
        for (const auto &flag : FlagValues)
            registry.WriteInteger(QLatin1String(flag.Name), this->*flag.Member ? 1 : 0);
        registry.WriteInteger(QStringLiteral("TabulateType"), TabulateType);
        return placement;
    });
}
