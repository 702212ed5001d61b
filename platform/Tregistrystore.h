#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// One value as the registry keeps it: a type number and the raw bytes. A text is its code page 1251 bytes
// with a terminating zero, an integer its four bytes, lowest first.
struct TRegStoreValue
{
    QString Name; // empty: the key's default value ("@")
    quint32 Type = 0;
    QByteArray Data;
};

struct TRegStoreKey
{
    QString Path; // below HKEY_CURRENT_USER, names joined by "\", no leading "\"; empty: the root itself
    QList<TRegStoreValue> Values;
};

// The current user's registry as one text file in the REGEDIT4 export syntax, code page 1251, CR LF.
// Every change goes to the file under a lock that serialises the running copies of the program, and
// replaces the file atomically. The process keeps the parse of the last version of the file it read or
// wrote and reads from it while stat(2) shows the same version (see Load).
class TRegistryStore
{
public:
    enum : quint32
    {
        TypeNone = 0,
        TypeString = 1,
        TypeBinary = 3,
        TypeDword = 4
    };

    // Names of keys and values compare without regard to case.
    static bool SameName(const QString &a, const QString &b);
    // "\SOFTWARE\\Ostrel\" -> "SOFTWARE\Ostrel": no leading, trailing or doubled separators.
    static QString NormalizePath(const QString &path);

    // The key stored under this path, or nullptr; keys only implied by a stored subkey are not returned.
    TRegStoreKey *FindKey(const QString &path);
    const TRegStoreKey *FindKey(const QString &path) const;
    // True for a stored key, for a parent of one, and for the root.
    bool KeyExists(const QString &path) const;
    // The path with the case under which its keys are already stored.
    QString StoredCase(const QString &path) const;
    // Stores the key and each key above it that is not stored yet.
    TRegStoreKey &CreateKey(const QString &path);
    // Removes the key with its subkeys; false when nothing was there. The root cannot be removed.
    bool RemoveKey(const QString &path);

    static TRegStoreValue *FindValue(TRegStoreKey &key, const QString &name);
    static const TRegStoreValue *FindValue(const TRegStoreKey &key, const QString &name);
    // Replaces the data of a value of the same name (keeping its spelling and place) or adds the value.
    static void SetValue(TRegStoreKey &key, const QString &name, quint32 type, const QByteArray &data);
    static bool RemoveValue(TRegStoreKey &key, const QString &name);

    const QList<TRegStoreKey> &Keys() const { return FKeys; }

    // False, with the reason in error, when the bytes are not a store of this syntax.
    static bool Parse(const QByteArray &bytes, TRegistryStore &store, QString *error = nullptr);
    // Keys in tree order, values in the order they were added. Throws Exception when a name cannot be
    // written (a character outside code page 1251, a line break).
    QByteArray Serialize() const;

    // The store file of the current user.
    static QString FileName();
    // Reads the file (a missing one is an empty store). A file that does not parse is set aside under a
    // new name, reported on standard error and read as empty. Throws Exception when the file cannot be read.
    // While the file is the version last read or written here (same device, inode, size, modification and
    // change times) the kept parse is returned without the lock; a version changed within the last seconds
    // is compared byte for byte first, since file times are too coarse to tell two changes that close apart.
    // On a network file system nothing is kept.
    static TRegistryStore Load();
    // Read, change and write back in one step, with no other copy of the program in between. Nothing is
    // written when change returns false or throws; the exception goes on to the caller.
    static void Update(const std::function<bool(TRegistryStore &store)> &change);

private:
    QList<TRegStoreKey> FKeys;
};
