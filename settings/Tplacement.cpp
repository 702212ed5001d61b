/*
 * Saves and restores a window's height, width, top and left as four integer registry values, and
 * turns any exception from the registry into a false result.
 */
#include "settings/Tplacement.h"

#include "platform/Tregistry.h"

bool TPlacement::Read(TRegistry &registry)
{
    try {
        Height = registry.ReadInteger(QStringLiteral("Height"));
        Width = registry.ReadInteger(QStringLiteral("Width"));
        Top = registry.ReadInteger(QStringLiteral("Top"));
        Left = registry.ReadInteger(QStringLiteral("Left"));
        // A throw part way leaves the fields already read changed and the rest as they were.
        return true;
    } catch (...) {
        return false;
    }
}

bool TPlacement::Write(TRegistry &registry) const
{
    try {
        registry.WriteInteger(QStringLiteral("Height"), Height);
        registry.WriteInteger(QStringLiteral("Width"), Width);
        registry.WriteInteger(QStringLiteral("Top"), Top);
        registry.WriteInteger(QStringLiteral("Left"), Left);
        // Likewise, a failed write can leave the earlier values already stored.
        return true;
    } catch (...) {
        return false;
    }
}

void TPlacement::Reset()
{
    Height = Width = Top = Left = -1;
}
