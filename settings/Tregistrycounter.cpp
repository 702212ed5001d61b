#include "settings/Tregistrycounter.h"

#include "platform/Tregistry.h"

#include <QtEndian>
#include <cstring>
#include <limits>

TRegistryCounter::TRegistryCounter(const QString &key, qint32 period)
{
    if (!key.isEmpty()) {
        Key = key;
        Period = period;
        Load();
    }
}

void TRegistryCounter::Reset()
{
    Runs = -1;
    Counter = -1;
}

bool TRegistryCounter::Load()
{
    if (Key.isEmpty())
        return false;
    bool result = false;
    try {
        TRegistry registry;
        if (registry.OpenKey(Key, false)) {
            const qint32 counter = registry.ReadInteger(QStringLiteral("Counter"));
            // Exactly eight bytes of a little-endian double; anything else is unreadable.
            const QByteArray runs = registry.ReadBinary(QStringLiteral("Runs"));
            if (runs.size() == 8) {
                Counter = counter;
                Runs = qFromLittleEndian<double>(runs.constData());
                result = true;
            }
        }
    } catch (...) {
        result = false;
    }
    if (!result) {
        Reset();
        Save();
    }
    return result;
}

bool TRegistryCounter::Save()
{
    if (Key.isEmpty())
        return false;
    try {
        TRegistry registry;
        registry.OpenKey(Key, true);
        registry.WriteInteger(QStringLiteral("Counter"), Counter);
        char runs[8];
        qToLittleEndian(Runs, runs);
        registry.WriteBinaryData(QStringLiteral("Runs"), runs, 8);
        return true;
    } catch (...) {
        return false;
    }
}

void TRegistryCounter::Increment()
{
    // Counted wide, so a stored counter at the top of its range wraps to the start of a period.
    const qint64 counter = qint64(Counter) + 1;
    Counter = counter >= Period ? 0 : qint32(counter);
    if (Runs >= std::numeric_limits<double>::max())
        Runs = 0;
    else
        Runs += 1;
    if (OnPeriod && (Counter == 0 || Runs == 0))
        OnPeriod();
    Save();
}
