#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QFile;

// A profile (INI) file read and written one key at a time, on code page 1251 bytes with CR LF line ends.
// Every write keeps the other lines of the file byte for byte and replaces the file atomically, so a failed
// write leaves it exactly as it was.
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
    struct TStamp
    {
        bool Exists = false;
        bool IsFile = false;
        qint64 Size = -1;
        qint64 Modified = 0;
        qint64 Changed = 0;
        bool operator==(const TStamp &) const = default;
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
        qsizetype End;   // end of its text, before CR LF or LF
        qsizetype Next;  // first byte of the next line
    };
    struct THashTable;
    // The first section of each name; a later one of the same name only ends the section before it.
    struct TSection
    {
        qsizetype Header;
        qsizetype NameStart;
        qsizetype NameSize;
        qsizetype BodyStart;
        qsizetype End;
        std::shared_ptr<THashTable> Keys; // built for large sections only
    };
    struct TWrite
    {
        QString Section;
        QString Key;
        QByteArray SectionBytes;
        QByteArray KeyBytes;
        QByteArray ValueBytes;
    };

    static TStamp StampOf(const QString &fileName);
    QString SaveError(const QString &reason) const;
    TWrite Prepare(const QString &section, const QString &key, const QString &value) const;

    const char *Data() const { return FMapped ? FMapped : FData.constData(); }
    qsizetype Size() const { return FMapped ? FMappedSize : FData.size(); }

    void Refresh();
    void Load();
    void Unmap();
    void EnsureIndex();
    void BuildIndex();
    TLine LineAt(qsizetype pos) const;
    bool NextHeader(qsizetype from, TLine &line, qsizetype &nameStart, qsizetype &nameEnd) const;
    bool NextKeyLine(qsizetype from, qsizetype to, TLine &line, qsizetype &equals, qsizetype &keyStart,
                     qsizetype &keyEnd) const;
    TSection *FindSection(const QString &folded);
    bool FindKey(TSection &section, const QString &folded, TLine &line, qsizetype &equals) const;
    bool ScanKeys(qsizetype from, qsizetype to, const QString &folded, TLine &line, qsizetype &equals) const;

    void Apply(const TWrite &write);
    void Splice(qsizetype pos, qsizetype removed, const QByteArray &bytes);
    bool AddMissingLineEnd();
    void Save();

    QString FFileName;
    // The file's bytes: a copy, or for a large file that is only read, a mapping of it.
    QByteArray FData;
    std::unique_ptr<QFile> FMapFile;
    const char *FMapped = nullptr;
    qsizetype FMappedSize = 0;
    TState FState = TState::Missing;
    TStamp FStamp;
    bool FLoaded = false;
    std::vector<TSection> FSections;
    std::unique_ptr<THashTable> FNames;
    // Where indexing stopped in a file with too many sections; -1 when every section is indexed.
    qsizetype FUnindexedFrom = -1;
    QStringList FMissing;
    bool FIndexed = false;
    int FUpdateCount = 0;
    QList<TWrite> FPending;
};
