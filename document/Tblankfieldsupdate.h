#pragma once

#include <QStringList>

class TIniFile;

// Converts a document of an older layout (a version below 1.5, or none): collects its 24 values, and
// one more empty one, for the reader to apply. The file itself is not touched.
class TBlankFieldsUpdate
{
public:
    TBlankFieldsUpdate(double version, TIniFile &iniFile, QStringList &values);

    bool NeedsUpdate() const;
    // True on success; on failure the values collected so far stay in the list.
    bool Update();

    double FVersion;
    TIniFile &FIniFile;
    QStringList &FValues;
};
