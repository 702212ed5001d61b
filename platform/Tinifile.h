#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

struct stat;

// A profile (INI) file read and written one key at a time, on code page 1251 bytes, with the reading rules of
// the Windows profile functions: a line ends at CR LF, at LF or at CR alone. Every write keeps the other
// lines of the file byte for byte and replaces the file atomically, so a failed write leaves it exactly as it
// was. Writes to one file, from running copies of the program or from objects of one process, take turns
// under a lock on the file, each made on what the file holds at that moment: none is lost.
class TIniFile
{
public:
    static constexpr int MaxValueLength = 2047;

    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    const QString &FileName() const { return FFileName; }

    // Value of key in section, or def when the file, the section or the key is missing or the file cannot be
    // read. *truncated tells whether the stored value was longer than maxLength and was cut; a negative
    // maxLength reads the value whole.
    QString ReadString(const QString &section, const QString &key, const QString &def,
                       bool *truncated = nullptr, int maxLength = MaxValueLength);
    bool SectionExists(const QString &section);
    bool ValueExists(const QString &section, const QString &key);

    // Throws Exception on bad input or when the file cannot be saved; the file is then as it was.
    void WriteString(const QString &section, const QString &key, const QString &value);

    // Writes between BeginUpdate and the matching EndUpdate are saved once, at EndUpdate, which throws when
    // the save fails; the pending writes are then dropped and the file stays as it was. Calls may nest. Reads
    // in between see the pending writes. A batch still open when the object is destroyed is dropped.
    void BeginUpdate();
    void EndUpdate();

private:
    // One version of the file as stat(2) tells it, times in nanoseconds.
    struct TVersion
    {
        quint64 Device = 0;
        quint64 Inode = 0;
        qint64 Size = -1;
        qint64 Modified = 0;
        qint64 Changed = 0;
        bool operator==(const TVersion &) const = default;
    };
    enum class TState
    {
        Missing,
        Readable,
        Unreadable
    };
    struct TLine
    {
        qsizetype Start; // first byte of the line
        qsizetype End;   // end of its text, before CR LF, LF or CR
        qsizetype Next;  // first byte of the next line
    };
    class TNameTable;
    // The first section of each name; a later one of the same name only ends the section before it.
    struct TSection
    {
        qsizetype NameStart;
        qsizetype NameSize;
        qsizetype BodyStart;
        qsizetype End;
        std::shared_ptr<TNameTable> Keys; // built for large sections only
    };
    // The last value written to one key; the spellings are those of its first write.
    struct TWrite
    {
        QByteArray SectionName; // as names are compared (see CanonicalName)
        QByteArray KeyName;
        QByteArray SectionBytes;
        QByteArray KeyBytes;
        QByteArray ValueBytes;
    };

    static TVersion VersionOf(const struct stat &info);
    QString SaveError(const QString &reason) const;
    TWrite Prepare(const QString &section, const QString &key, const QString &value) const;
    const TWrite *Pending(const QByteArray &section, const QByteArray &key) const;

    void Refresh();
    void Load();
    bool ReadHandle(int handle, qint64 readAt);
    void Forget(TState state);
    void EnsureIndex();
    void BuildIndex();
    TLine LineAt(qsizetype pos) const;
    bool NextHeader(qsizetype from, TLine &line, qsizetype &nameStart, qsizetype &nameEnd) const;
    bool NextKeyLine(qsizetype from, qsizetype to, TLine &line, qsizetype &equals, qsizetype &keyStart,
                     qsizetype &keyEnd) const;
    bool KeyOfLine(qsizetype start, qsizetype &keyStart, qsizetype &keyEnd) const;
    TSection *FindSection(const QByteArray &name);
    bool FindKey(TSection &section, const QByteArray &name, TLine &line, qsizetype &equals) const;
    bool ScanKeys(qsizetype from, qsizetype to, const QByteArray &name, TLine &line, qsizetype &equals) const;
    void BuildKeyTable(TSection &section) const;
    qsizetype InsertionPoint(const TSection &section) const;

    QByteArray Compose();
    void Save();

    QString FFileName;
    // The file's bytes as they were when last read or written here, and which version of the file that was.
    QByteArray FData;
    TState FState = TState::Missing;
    TVersion FVersion;
    // The version can no longer be changed without a change of its stat(2) data (see Settled).
    bool FSettled = false;
    bool FLoaded = false;
    std::vector<TSection> FSections;
    std::unique_ptr<TNameTable> FNames;
    // Where indexing stopped in a file with too many sections; -1 when every section is indexed.
    qsizetype FUnindexedFrom = -1;
    QSet<QByteArray> FMissing;
    bool FIndexed = false;
    int FUpdateCount = 0;
    std::vector<TWrite> FPending;
    QHash<QByteArray, qsizetype> FPendingKeys; // section name, LF, key name -> FPending
    QSet<QByteArray> FPendingSections;
};
