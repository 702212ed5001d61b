#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One value as the registry keeps it: a type number and the raw bytes. A text is its code page 1251 bytes
// with a terminating zero, an integer its four bytes, lowest first.
struct TRegStoreValue
{
    QString Name; // empty: the key's default value ("@")
    quint32 Type = 0;
    QByteArray Data;
};

// The current user's registry as one text file in the REGEDIT4 export syntax, code page 1251, CR LF.
// Every change goes to the file under a lock that serialises the running copies of the program, and
// replaces the file atomically. The process keeps the parse of the last version of the file it read or
// wrote and reads from it while stat(2) shows the same version (see Load).
//
// Paths are below HKEY_CURRENT_USER, names joined by "\", no leading "\"; empty: the root itself. Names
// are kept as the code page 1251 bytes they are written with, all in one block, so that a store costs
// little more than its file however many keys and values the file holds.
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
    // Throws Exception, naming what, when the name could not be written to the file and read back the same:
    // a character outside code page 1251, a line break or a zero. The parse refuses such names too.
    static void CheckName(const QString &name, const QString &what);

    // True for a stored key, for a parent of one, and for the root.
    bool KeyExists(const QString &path) const;
    // The path with the case under which its keys are already stored.
    QString StoredCase(const QString &path) const;
    // Stores the key and each key above it that is not stored yet. Throws Exception for a name CheckName
    // refuses.
    void CreateKey(const QString &path);
    // Removes the key with its subkeys; false when nothing was there. The root cannot be removed.
    bool RemoveKey(const QString &path);

    std::optional<TRegStoreValue> Value(const QString &path, const QString &name) const;
    // Replaces the data of a value of the same name (keeping its spelling and place) or adds the value,
    // creating its key. Throws Exception for a name CheckName refuses.
    void SetValue(const QString &path, const QString &name, quint32 type, const QByteArray &data);
    bool RemoveValue(const QString &path, const QString &name);

    // The stored keys in the order they are kept; the values of one in theirs.
    QStringList KeyPaths() const;
    QList<TRegStoreValue> Values(const QString &path) const;

    // False, with the reason in error, when the bytes are not a store of this syntax or hold a name that
    // could not be written back.
    static bool Parse(const QByteArray &bytes, TRegistryStore &store, QString *error = nullptr);
    // Keys in tree order, values in the order they were added.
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
    // Read, change and write back in one step, with no other copy of the program in between. change tells
    // whether it changed the store; nothing is written when it returns false (having changed nothing) or
    // throws, and the exception goes on to the caller.
    static void Update(const std::function<bool(TRegistryStore &store)> &change);

private:
    // A key's path in FPool.
    struct TKeySlot
    {
        qint64 At = 0;
        quint32 Size = 0;
    };
    // A value's name in FPool, its data right after it.
    struct TValueSlot
    {
        qint64 At = 0;
        quint32 NameSize = 0;
        quint32 DataSize = 0;
        quint32 Key = 0; // index in FKeys
        quint32 Type = 0;
    };

    class TParser;

    QByteArrayView PathOf(qsizetype key) const;
    QByteArrayView NameOf(qsizetype value) const;
    QByteArrayView DataOf(qsizetype value) const;
    qsizetype FindKey(QByteArrayView path) const;
    qsizetype FindValue(qsizetype key, QByteArrayView name) const;
    qsizetype AddKey(QByteArrayView path);
    // CreateKey, giving the number of the key.
    qsizetype MakeKey(const QString &path);
    // Appends a value's name and data to FPool; the slot is not added.
    TValueSlot Place(qsizetype key, QByteArrayView name, quint32 type, QByteArrayView data);
    TRegStoreValue ValueAt(qsizetype value) const;

    // Every path, name and data stored here; a change appends, a removal leaves its bytes behind.
    QByteArray FPool;
    QList<TKeySlot> FKeys;
    QList<TValueSlot> FValues;
};
