#pragma once

#include <QString>

// File checks that hold the same for every user, root included.
class TFileAccess
{
public:
    // An existing file or folder whose owner may not write it. Root could write it all the same,
    // but a file marked read-only is treated as read-only for everyone.
    static bool IsReadOnly(const QString &path);
};
