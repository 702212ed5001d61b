#pragma once

#include <QString>
#include <functional>

// Counts runs in a registry key and fires OnPeriod on the first run and at the start of every period.
class TRegistryCounter
{
public:
    // With a key, loads at once.
    explicit TRegistryCounter(const QString &key = QString(), qint32 period = 0);

    bool Load();
    bool Save();
    void Reset();
    // Counts one run, may fire OnPeriod, and saves.
    void Increment();

    QString Key;
    qint32 Counter = -1; // position within the period
    double Runs = -1;    // runs counted minus one
    qint32 Period = 0;
    std::function<void()> OnPeriod;
};
