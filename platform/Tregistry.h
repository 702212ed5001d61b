#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class TRegistryStore;

enum class TRegDataType
{
    Unknown,
    String,
    Integer,
    Binary
};

// The current user's registry: keys in a tree below HKEY_CURRENT_USER, each with named values of a type.
// One object has at most one key open; every operation on a value needs one and throws Exception without.
// Names of keys and values compare without regard to case and keep the case they were first written in.
// Outside a batch the object holds nothing but the path of its open key: each call reads (or changes) the
// store itself, so several objects and several running copies of the program always see the same registry.
class TRegistry
{
public:
    TRegistry();

    // A key with a leading "\" is taken from the root, one without it from the open key (from the root when
    // none is open). With canCreate a missing key is created, the keys above it too; without it a missing
    // key gives false. A failed open leaves the open key as it was.
    bool OpenKey(const QString &key, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const { return FKeyOpen; }
    // The open key without a leading "\" (the root: empty), in its stored case.
    QString CurrentPath() const { return FCurrentPath; }

    // Same rule for the path as OpenKey. A key is there when stored or when a key below it is stored.
    bool KeyExists(const QString &key);
    // With its subkeys; false when the key is not there. The root is never deleted.
    bool DeleteKey(const QString &key);

    // An empty name stands for the key's default value.
    bool ValueExists(const QString &name);
    bool DeleteValue(const QString &name);
    TRegDataType GetDataType(const QString &name);
    // Bytes as stored; a text counts its code page 1251 bytes and the terminating zero. -1 when missing.
    int GetDataSize(const QString &name);

    // The readers throw when the value is missing or of another type (an integer is exactly 4 bytes).
    qint32 ReadInteger(const QString &name);
    QString ReadString(const QString &name);
    QByteArray ReadBinary(const QString &name);
    // Also throws when the data is larger than bufferSize; returns the number of bytes copied.
    int ReadBinaryData(const QString &name, void *buffer, int bufferSize);

    // A write creates the open key again if it was deleted meanwhile. Nothing is written when it throws.
    void WriteInteger(const QString &name, qint32 value);
    // Throws when code page 1251 cannot hold the text.
    void WriteString(const QString &name, const QString &value);
    void WriteBinaryData(const QString &name, const void *buffer, int size);
    void WriteBinary(const QString &name, const QByteArray &data);

    // A batch: from BeginUpdate to the matching EndUpdate (they nest) the changes this object makes (writes,
    // deletions, keys created by OpenKey) wait in it. Its own reads see them; the store, other objects and
    // other copies of the program do not. The outermost EndUpdate applies them all in one change of the
    // store, and throws Exception, with nothing of them written, when that fails as a single write would.
    // What waited is gone either way, as it is when the object ends inside a batch. EndUpdate outside a
    // batch does nothing.
    void BeginUpdate();
    void EndUpdate();

    static QString StoreFileName();

private:
    using TChange = std::function<bool(TRegistryStore &store)>;

    QString Resolve(const QString &key) const;
    QString KeyTitle() const;
    void RequireOpenKey(const QString &name) const;
    void WriteValue(const QString &name, quint32 type, const QByteArray &data);
    QByteArray ReadData(const QString &name, quint32 type);
    // The store as this object sees it: with what waits in its batch.
    TRegistryStore View() const;
    // Makes the change now and returns what it returned, or in a batch keeps it for EndUpdate and returns
    // true: a caller whose change may come to nothing looks at View() first.
    bool Change(const TChange &change);

    bool FKeyOpen = false;
    QString FCurrentPath;
    int FUpdateDepth = 0;
    QList<TChange> FPending;
};
