#pragma once

#include <QString>
#include <QStringList>

// The temporary copies a save leaves beside a file when the process is killed before the copy replaces
// the file: "<name>.XXXXXX", six letters and digits chosen at random. Nothing else ever removes them.
class TStaleTemporaries
{
public:
    // Removes the leftovers of fileName's earlier saves and returns the names it removed. Called under the
    // file's save lock, so no writer of ours is making one now; a copy that any process still has open is
    // kept all the same, and so is a name that is not of the pattern (a user's "order.vxl.backup"), a link,
    // a folder, or a file of another user. Failures are ignored: the save goes on either way.
    static QStringList Remove(const QString &fileName);

    // Whether name is one of fileName's temporary copies by its name alone.
    static bool IsTemporaryName(const QString &fileName, const QString &name);

    // Whether some process (this one too) has the file open: Linux's /proc tells.
    static bool HeldOpen(const QString &path);
};
