#include "settings/Tregistrycounter.h"

#include "platform/Tregistry.h"
#include "settings/Tregistryrecord.h"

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
    const bool result = TRegistryRecord::Read(Key, [this](TRegistry &registry) {
        const qint32 counter = registry.ReadInteger(QStringLiteral("Counter"));
        // Exactly eight bytes of a little-endian double; anything else is unreadable.
        const QByteArray runs = registry.ReadBinary(QStringLiteral("Runs"));
        if (runs.size() != 8)
            return false;
        Counter = counter;
        Runs = qFromLittleEndian<double>(runs.constData());
        return true;
    });
    if (!result) {
        Reset();
        Save();
    }
    return result;
}

bool TRegistryCounter::Save()
{
    return TRegistryRecord::Write(Key, [this](TRegistry &registry) {
        registry.WriteInteger(QStringLiteral("Counter"), Counter);
        char runs[8];
        qToLittleEndian(Runs, runs);
        registry.WriteBinaryData(QStringLiteral("Runs"), runs, 8);
        return true;
    });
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
