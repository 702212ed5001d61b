/*
 * For settings older than version 1.5, appends one value per field from the Values section, keyed
 * by the field's index, then one empty value.
 */
#include "document/Tblankfieldsupdate.h"

#include "document/Tfields.h"
#include "platform/Tinifile.h"

TBlankFieldsUpdate::TBlankFieldsUpdate(double version, TIniFile &iniFile, QStringList &values)
    : FVersion(version), FIniFile(iniFile), FValues(values)
{
}

bool TBlankFieldsUpdate::NeedsUpdate() const
{
    return FVersion < 1.5;
}

bool TBlankFieldsUpdate::Update()
{
    if (!NeedsUpdate())
        return true;
    try {
        for (int i = 0; i < TBlankFields::FieldCount; ++i)
            FValues.append(
                FIniFile.ReadString(QStringLiteral("Values"), QString::number(i), QString(), nullptr, -1));
        FValues.append(QString());
        FVersion = 1.5;
        return true;
    } catch (...) {
        // On failure the version stays unchanged, and the values already appended stay in the
        // list.
        return false;
    }
}
