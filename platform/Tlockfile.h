#pragma once

#include <QString>

// An exclusive flock(2) on a file beside the one it guards ("<file>.lock"), held while the object lives:
// writers of the guarded file, in this and in other running copies of the program, take turns. The lock
// goes with the descriptor, so a crashed copy never leaves the file locked. The lock file itself is never
// removed; removing it would let two copies lock two files.
class TLockFile
{
public:
    // what names the guarded file in a message, in the genitive: "реестра", "справочника БИК".
    TLockFile(const QString &guardedFile, const QString &what);
    ~TLockFile();
    TLockFile(const TLockFile &) = delete;
    TLockFile &operator=(const TLockFile &) = delete;

    bool Locked() const { return FHandle >= 0; }
    // Why the lock was not taken, a sentence for the user.
    const QString &Error() const { return FError; }

private:
    int FHandle = -1;
    QString FError;
};
