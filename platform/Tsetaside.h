#pragma once

#include <QString>

// A kept file that cannot be read is renamed out of the way rather than overwritten or removed, so that
// nothing the user had is lost: "<file>.corrupt-YYYYMMDD-HHMMSS", with "-N" added while that name is taken.
class TSetAside
{
public:
    // The name the file would be set aside under now.
    static QString NameFor(const QString &file);
    // Renames the file to NameFor; false when the rename failed. aside gets the name tried.
    static bool Move(const QString &file, QString *aside = nullptr);
};
