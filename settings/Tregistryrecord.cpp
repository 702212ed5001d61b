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
        // One change of the store for the whole record, not one for each of its values.
        TRegistry registry;
        registry.BeginUpdate();
        bool written = false;
        try {
            registry.OpenKey(key, true);
            written = write(registry);
        } catch (...) {
            // What was written before the failure stays written, as when each value was stored alone.
            registry.EndUpdate();
            return false;
        }
        registry.EndUpdate();
        return written;
    } catch (...) {
        return false;
    }
}
