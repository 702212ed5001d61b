#pragma once

#include "settings/Tplacement.h"

#include <QString>
#include <cstdint>

// The user's options and the main window's position, kept under one registry key.
// A missing or unreadable value resets the whole record to its defaults, which are written back at once.
class TVexiloOptions : public TPlacement
{
public:
    // With a key, loads at once.
    explicit TVexiloOptions(const QString &key = QString());

    bool Load();
    bool Save();
    void SetDefaults();

    QString Key;
    bool Autosum = true;
    bool ControlBIK = true;
    bool ControlRSchet = true;
    bool ControlKSchet = true;
    bool FilterNumber = true;
    bool FilterSum = true;
    bool FilterBIK = true;
    bool FilterRSchet = true;
    bool FilterKSchet = true;
    std::int8_t TabulateType = 0;
};
