#include "settings/Tregistryrecord.h"

#include "platform/Tregistry.h"

bool TRegistryRecord::Read(const QString &key, const std::function<bool(TRegistry &)> &read)
{
    if (key.isEmpty())
        return false;
    try {
        TRegistry registry;
        return registry.OpenKey(key, false) && read(registry);
    } catch (...) {
        return false;
    }
}

bool TRegistryRecord::Write(const QString &key, const std::function<bool(TRegistry &)> &write)
{
    if (key.isEmpty())
        return false;
    try {
        TRegistry registry;
        registry.OpenKey(key, true);
        return write(registry);
    } catch (...) {
        return false;
    }
}
