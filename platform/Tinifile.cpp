#include "platform/Tinifile.h"

#include "platform/Exception.h"
#include "platform/Tcodepage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <cstring>

namespace {

// Case-folded character of every code page 1251 byte: names are matched on the bytes of the file without
// decoding them, with the same result as a case-insensitive QString compare of the decoded text.
const std::array<char16_t, 256> &FoldTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const char byte = char(i);
            const QChar c = TCodePage::Decode(&byte, 1).at(0);
            t[i] = char16_t(QChar::toCaseFolded(char32_t(c.unicode())));
        }
        return t;
    }();
    return table;
}

QString Folded(const QString &name)
{
    QString folded(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        folded[i] = QChar(char16_t(QChar::toCaseFolded(char32_t(name.at(i).unicode()))));
    return folded;
}

bool SameName(const char *a, qsizetype aSize, const char *b, qsizetype bSize)
{
    if (aSize != bSize)
        return false;
    const auto &fold = FoldTable();
    for (qsizetype i = 0; i < aSize; ++i) {
        if (fold[uchar(a[i])] != fold[uchar(b[i])])
            return false;
    }
    return true;
}

bool SameName(const char *bytes, qsizetype size, const QString &folded)
{
    if (size != folded.size())
        return false;
    const auto &fold = FoldTable();
    for (qsizetype i = 0; i < size; ++i) {
        if (fold[uchar(bytes[i])] != folded.at(i).unicode())
            return false;
    }
    return true;
}

// FNV-1a over the folded characters; equal names give equal hashes whichever side they come from.
quint64 NameHash(const char *bytes, qsizetype size)
{
    const auto &fold = FoldTable();
    quint64 hash = 14695981039346656037ull;
    for (qsizetype i = 0; i < size; ++i)
        hash = (hash ^ fold[uchar(bytes[i])]) * 1099511628211ull;
    return hash;
}

quint64 NameHash(const QString &folded)
{
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : folded)
        hash = (hash ^ c.unicode()) * 1099511628211ull;
    return hash;
}

// Below this size a section is searched line by line; above it, once indexed by key.
constexpr qsizetype KeyTableThreshold = 64 * 1024;
// Files from this size on are mapped rather than copied while they are only read.
constexpr qsizetype MapThreshold = 1024 * 1024;
// Beyond this many sections of distinct names, the rest of the file is searched when asked.
constexpr size_t MaxIndexedSections = 65536;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

void Trim(const char *data, qsizetype &begin, qsizetype &end)
{
    while (begin < end && IsBlank(data[begin]))
        ++begin;
    while (end > begin && IsBlank(data[end - 1]))
        --end;
}

bool HasBlankEnds(const QString &name)
{
    return !name.isEmpty() && (IsBlank(name.front()) || IsBlank(name.back()));
}

bool HasLineBreakOrNul(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

QString Unencodable(const QString &text)
{
    const qsizetype at = TCodePage::FirstUnencodable(text);
    if (at < 0)
        return {};
    return QStringLiteral("символ «%1» (U+%2) нельзя сохранить в кодировке Windows-1251")
        .arg(text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1))
        .arg(text.at(at).unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

// Hash of a name to the first place it may stand: the index of a section, or the line of a key as an offset
// from the start of its section's body. A name that shares its hash with an earlier, different name is then
// looked for on from that place.
struct TIniFile::THashTable
{
    std::vector<std::pair<quint64, qsizetype>> Slots =
        std::vector<std::pair<quint64, qsizetype>>(64, {0, -1});
    qsizetype Count = 0;

    static quint64 Nonzero(quint64 hash) { return hash ? hash : 1; }

    qsizetype Find(quint64 hash) const
    {
        hash = Nonzero(hash);
        const size_t mask = Slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            if (Slots[i].first == hash)
                return Slots[i].second;
            if (Slots[i].first == 0)
                return -1;
        }
    }

    void Add(quint64 hash, qsizetype offset)
    {
        hash = Nonzero(hash);
        if (size_t(Count) * 2 >= Slots.size())
            Grow();
        const size_t mask = Slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            if (Slots[i].first == hash)
                return;
            if (Slots[i].first == 0) {
                Slots[i] = {hash, offset};
                ++Count;
                return;
            }
        }
    }

    void Grow()
    {
        std::vector<std::pair<quint64, qsizetype>> old(Slots.size() * 2, {0, -1});
        old.swap(Slots);
        Count = 0;
        for (const auto &slot : old) {
            if (slot.first != 0)
                Add(slot.first, slot.second);
        }
    }

    void Shift(qsizetype from, qsizetype delta)
    {
        for (auto &slot : Slots) {
            if (slot.first != 0 && slot.second >= from)
                slot.second += delta;
        }
    }
};

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) {}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def, bool *truncated,
                             int maxLength)
{
    if (truncated)
        *truncated = false;
    Refresh();
    TSection *found = FindSection(Folded(section));
    TLine line;
    qsizetype equals;
    if (!found || !FindKey(*found, Folded(key), line, equals))
        return def;
    const char *data = Data();
    qsizetype begin = equals + 1;
    qsizetype end = line.End;
    Trim(data, begin, end);
    if (end - begin >= 2 && (data[begin] == '"' || data[begin] == '\'') && data[end - 1] == data[begin]) {
        ++begin;
        --end;
    }
    if (maxLength >= 0 && end - begin > maxLength) {
        end = begin + maxLength;
        if (truncated)
            *truncated = true;
    }
    return TCodePage::Decode(data + begin, end - begin);
}

bool TIniFile::SectionExists(const QString &section)
{
    Refresh();
    return FindSection(Folded(section)) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key)
{
    Refresh();
    TSection *found = FindSection(Folded(section));
    TLine line;
    qsizetype equals;
    return found && FindKey(*found, Folded(key), line, equals);
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const TWrite write = Prepare(section, key, value);
    BeginUpdate();
    try {
        Refresh();
        Apply(write);
        FPending.append(write);
    } catch (...) {
        --FUpdateCount;
        if (FPending.isEmpty())
            FLoaded = false;
        throw;
    }
    EndUpdate();
}

void TIniFile::BeginUpdate()
{
    ++FUpdateCount;
}

void TIniFile::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount > 0 || FPending.isEmpty())
        return;
    try {
        Save();
    } catch (...) {
        // Forget the writes that did not reach the disk: the next access reads the file as it is.
        FPending.clear();
        FLoaded = false;
        throw;
    }
    FPending.clear();
}

TIniFile::TStamp TIniFile::StampOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    TStamp stamp;
    stamp.Exists = info.exists();
    if (stamp.Exists) {
        stamp.IsFile = info.isFile();
        stamp.Size = info.size();
        stamp.Modified = info.lastModified().toMSecsSinceEpoch();
        stamp.Changed = info.metadataChangeTime().toMSecsSinceEpoch();
    }
    return stamp;
}

QString TIniFile::SaveError(const QString &reason) const
{
    return QStringLiteral("Не удалось сохранить файл «%1»: %2")
        .arg(QDir::toNativeSeparators(FFileName), reason);
}

TIniFile::TWrite TIniFile::Prepare(const QString &section, const QString &key, const QString &value) const
{
    const auto fail = [this](const QString &reason) { throw Exception(SaveError(reason)); };

    if (section.isEmpty())
        fail(QStringLiteral("не указано имя раздела"));
    if (HasLineBreakOrNul(section))
        fail(QStringLiteral("имя раздела содержит перевод строки или нулевой символ"));
    if (section.contains(u']'))
        fail(QStringLiteral("имя раздела «%1» содержит «]»").arg(section));
    if (HasBlankEnds(section))
        fail(QStringLiteral("имя раздела «%1» начинается или кончается пробелом").arg(section));

    if (key.isEmpty())
        fail(QStringLiteral("не указано имя ключа"));
    if (HasLineBreakOrNul(key))
        fail(QStringLiteral("имя ключа содержит перевод строки или нулевой символ"));
    if (key.contains(u'='))
        fail(QStringLiteral("имя ключа «%1» содержит «=»").arg(key));
    if (key.front() == u'[')
        fail(QStringLiteral("имя ключа «%1» начинается с «[»").arg(key));
    if (HasBlankEnds(key))
        fail(QStringLiteral("имя ключа «%1» начинается или кончается пробелом").arg(key));

    if (HasLineBreakOrNul(value))
        fail(QStringLiteral("значение ключа «%1» содержит перевод строки или нулевой символ").arg(key));

    for (const QString *text : {&section, &key, &value}) {
        const QString reason = Unencodable(*text);
        if (!reason.isEmpty())
            fail(reason);
    }
    return {section, key, TCodePage::Encode(section), TCodePage::Encode(key), TCodePage::Encode(value)};
}

// Pending writes live only in memory: the cached bytes then stay as they are until EndUpdate.
void TIniFile::Refresh()
{
    if (!FPending.isEmpty())
        return;
    if (!FLoaded || StampOf(FFileName) != FStamp)
        Load();
}

void TIniFile::Load()
{
    // The stamp is taken before the bytes: a change in between is then caught by the next look.
    FStamp = StampOf(FFileName);
    FData.clear();
    Unmap();
    FSections.clear();
    FIndexed = false;
    FLoaded = true;
    if (!FStamp.Exists) {
        FState = TState::Missing;
        return;
    }
    FState = TState::Unreadable;
    if (!FStamp.IsFile)
        return;
    auto file = std::make_unique<QFile>(FFileName);
    if (!file->open(QIODevice::ReadOnly))
        return;
    // Copying a large file costs more than all the reads a document makes of it. The mapping stays valid when
    // the file is replaced, as every save here does; only cutting the file in place under it would hurt.
    const qint64 size = file->size();
    if (size >= MapThreshold) {
        if (uchar *mapped = file->map(0, size)) {
            FMapFile = std::move(file);
            FMapped = reinterpret_cast<const char *>(mapped);
            FMappedSize = size;
            FState = TState::Readable;
            return;
        }
    }
    QByteArray bytes = file->readAll();
    if (file->error() != QFileDevice::NoError)
        return;
    FData = std::move(bytes);
    FState = TState::Readable;
}

void TIniFile::Unmap()
{
    FMapFile.reset();
    FMapped = nullptr;
    FMappedSize = 0;
}

void TIniFile::EnsureIndex()
{
    if (!FIndexed)
        BuildIndex();
}

void TIniFile::BuildIndex()
{
    FSections.clear();
    FNames = std::make_unique<THashTable>();
    FUnindexedFrom = -1;
    FMissing.clear();
    const char *data = Data();
    const auto indexed = [&](quint64 hash, const char *name, qsizetype size) {
        const qsizetype first = FNames->Find(hash);
        for (size_t i = size_t(qMax(first, qsizetype(0))); first >= 0 && i < FSections.size(); ++i) {
            if (SameName(data + FSections[i].NameStart, FSections[i].NameSize, name, size))
                return true;
        }
        return false;
    };
    TLine line;
    qsizetype nameStart;
    qsizetype nameEnd;
    bool open = false;
    for (qsizetype pos = 0; NextHeader(pos, line, nameStart, nameEnd); pos = line.Next) {
        if (open) {
            FSections.back().End = line.Start;
            open = false;
        }
        if (FSections.size() == MaxIndexedSections) {
            FUnindexedFrom = line.Start;
            break;
        }
        const quint64 hash = NameHash(data + nameStart, nameEnd - nameStart);
        if (indexed(hash, data + nameStart, nameEnd - nameStart))
            continue;
        FSections.push_back({line.Start, nameStart, nameEnd - nameStart, line.Next, Size(), nullptr});
        FNames->Add(hash, qsizetype(FSections.size()) - 1);
        open = true;
    }
    FIndexed = true;
}

TIniFile::TLine TIniFile::LineAt(qsizetype pos) const
{
    const char *data = Data();
    const qsizetype size = Size();
    const void *lf = std::memchr(data + pos, '\n', size_t(size - pos));
    TLine line{pos, size, size};
    if (lf) {
        line.End = static_cast<const char *>(lf) - data;
        line.Next = line.End + 1;
    }
    if (line.End > pos && data[line.End - 1] == '\r')
        --line.End;
    return line;
}

// The first section line from the line that starts at from. Jumps from one "[" to the next, so that a large
// file without many brackets is crossed at the speed of memchr.
bool TIniFile::NextHeader(qsizetype from, TLine &line, qsizetype &nameStart, qsizetype &nameEnd) const
{
    const char *data = Data();
    const qsizetype size = Size();
    for (qsizetype pos = from; pos < size;) {
        const void *bracket = std::memchr(data + pos, '[', size_t(size - pos));
        if (!bracket)
            return false;
        const qsizetype at = static_cast<const char *>(bracket) - data;
        qsizetype start = at;
        while (start > pos && IsBlank(data[start - 1]))
            --start;
        if (start > pos && data[start - 1] != '\n') {
            const void *lf = std::memchr(data + at, '\n', size_t(size - at));
            pos = lf ? static_cast<const char *>(lf) - data + 1 : size;
            continue;
        }
        line = LineAt(start);
        const void *close = std::memchr(data + at + 1, ']', size_t(line.End - at - 1));
        if (close) {
            nameStart = at + 1;
            nameEnd = static_cast<const char *>(close) - data;
            Trim(data, nameStart, nameEnd);
            return true;
        }
        pos = line.Next;
    }
    return false;
}

// The first line with "=" from the line that starts at from, up to to (a line start or the end).
bool TIniFile::NextKeyLine(qsizetype from, qsizetype to, TLine &line, qsizetype &equals, qsizetype &keyStart,
                           qsizetype &keyEnd) const
{
    const char *data = Data();
    const void *sign = std::memchr(data + from, '=', size_t(to - from));
    if (!sign)
        return false;
    equals = static_cast<const char *>(sign) - data;
    qsizetype start = equals;
    while (start > from && data[start - 1] != '\n')
        --start;
    line = LineAt(start);
    keyStart = start;
    keyEnd = equals;
    Trim(data, keyStart, keyEnd);
    return true;
}

TIniFile::TSection *TIniFile::FindSection(const QString &folded)
{
    EnsureIndex();
    const char *data = Data();
    const qsizetype first = FNames->Find(NameHash(folded));
    for (size_t i = size_t(qMax(first, qsizetype(0))); first >= 0 && i < FSections.size(); ++i) {
        if (SameName(data + FSections[i].NameStart, FSections[i].NameSize, folded))
            return &FSections[i];
    }
    if (FUnindexedFrom < 0 || FMissing.contains(folded))
        return nullptr;

    TLine line;
    qsizetype nameStart;
    qsizetype nameEnd;
    for (qsizetype pos = FUnindexedFrom; NextHeader(pos, line, nameStart, nameEnd); pos = line.Next) {
        if (!SameName(data + nameStart, nameEnd - nameStart, folded))
            continue;
        TSection section{line.Start, nameStart, nameEnd - nameStart, line.Next, Size(), nullptr};
        TLine next;
        if (NextHeader(line.Next, next, nameStart, nameEnd))
            section.End = next.Start;
        FSections.push_back(section);
        FNames->Add(NameHash(folded), qsizetype(FSections.size()) - 1);
        return &FSections.back();
    }
    FMissing.append(folded);
    return nullptr;
}

bool TIniFile::ScanKeys(qsizetype from, qsizetype to, const QString &folded, TLine &line,
                        qsizetype &equals) const
{
    const char *data = Data();
    qsizetype keyStart;
    qsizetype keyEnd;
    for (qsizetype pos = from; NextKeyLine(pos, to, line, equals, keyStart, keyEnd); pos = line.Next) {
        if (SameName(data + keyStart, keyEnd - keyStart, folded))
            return true;
    }
    return false;
}

bool TIniFile::FindKey(TSection &section, const QString &folded, TLine &line, qsizetype &equals) const
{
    if (!section.Keys && section.End - section.BodyStart >= KeyTableThreshold) {
        auto table = std::make_shared<THashTable>();
        const char *data = Data();
        TLine current;
        qsizetype sign;
        qsizetype keyStart;
        qsizetype keyEnd;
        for (qsizetype pos = section.BodyStart;
             NextKeyLine(pos, section.End, current, sign, keyStart, keyEnd); pos = current.Next)
            table->Add(NameHash(data + keyStart, keyEnd - keyStart), current.Start - section.BodyStart);
        section.Keys = std::move(table);
    }
    if (!section.Keys)
        return ScanKeys(section.BodyStart, section.End, folded, line, equals);
    const qsizetype offset = section.Keys->Find(NameHash(folded));
    return offset >= 0 && ScanKeys(section.BodyStart + offset, section.End, folded, line, equals);
}

void TIniFile::Apply(const TWrite &write)
{
    if (FMapped) {
        FData = QByteArray(FMapped, FMappedSize);
        Unmap();
    }
    TSection *found = FindSection(Folded(write.Section));
    const QByteArray keyLine = write.KeyBytes + '=' + write.ValueBytes + "\r\n";
    if (!found) {
        AddMissingLineEnd();
        FData += '[' + write.SectionBytes + "]\r\n" + keyLine;
        FIndexed = false;
        return;
    }

    TLine line;
    qsizetype equals;
    if (FindKey(*found, Folded(write.Key), line, equals)) {
        Splice(equals + 1, line.End - equals - 1, write.ValueBytes);
        return;
    }

    // A new key goes after the last non-blank line of its section, before any blank lines that end it.
    TLine last = LineAt(found->Header);
    const char *data = FData.constData();
    for (qsizetype pos = found->BodyStart; pos < found->End;) {
        const TLine current = LineAt(pos);
        qsizetype begin = current.Start;
        qsizetype end = current.End;
        Trim(data, begin, end);
        if (begin < end)
            last = current;
        pos = current.Next;
    }
    if (last.Next == FData.size() && AddMissingLineEnd()) {
        FData += keyLine;
        FIndexed = false;
        return;
    }
    // Splice keeps found pointing at the same section; its key table learns the new line.
    Splice(last.Next, 0, keyLine);
    if (found->Keys)
        found->Keys->Add(NameHash(write.KeyBytes.constData(), write.KeyBytes.size()),
                         last.Next - found->BodyStart);
}

// Replaces bytes inside one section and moves the index along, so that a batch of writes to a large file
// does not index it again after every write.
void TIniFile::Splice(qsizetype pos, qsizetype removed, const QByteArray &bytes)
{
    FData.replace(pos, removed, bytes);
    const qsizetype delta = bytes.size() - removed;
    for (TSection &section : FSections) {
        if (section.Header >= pos) {
            section.Header += delta;
            section.NameStart += delta;
            section.BodyStart += delta;
            section.End += delta;
        } else if (section.End >= pos) {
            section.End += delta;
            if (section.Keys)
                section.Keys->Shift(pos - section.BodyStart, delta);
        }
    }
    if (FUnindexedFrom >= pos)
        FUnindexedFrom += delta;
}

bool TIniFile::AddMissingLineEnd()
{
    if (FData.isEmpty() || FData.endsWith('\n'))
        return false;
    FData += FData.endsWith('\r') ? "\n" : "\r\n";
    FIndexed = false;
    return true;
}

void TIniFile::Save()
{
    // The file may have changed on disk since the pending writes were made: make them again on what it holds
    // now.
    if (StampOf(FFileName) != FStamp) {
        Load();
        for (const TWrite &write : std::as_const(FPending))
            Apply(write);
    }
    if (FState == TState::Unreadable)
        throw Exception(SaveError(QStringLiteral("файл существует, но его не удалось прочитать")));

    // QSaveFile replaces the file by renaming, which the file's own permissions do not stop, and root passes
    // every permission check: the owner's write bit is therefore checked here.
    QString target = FFileName;
    for (int depth = 0; QFileInfo(target).isSymLink(); ++depth) {
        if (depth == 40)
            throw Exception(SaveError(QStringLiteral("слишком длинная цепочка символических ссылок")));
        target = QFileInfo(target).symLinkTarget();
    }
    const QFileInfo info(target);
    if (info.exists()) {
        if (!info.isFile())
            throw Exception(SaveError(QStringLiteral("это не обычный файл")));
        if (!info.permissions().testFlag(QFileDevice::WriteOwner))
            throw Exception(SaveError(QStringLiteral("файл доступен только для чтения")));
    }
    const QFileInfo folder(info.absolutePath());
    const QString folderName = QDir::toNativeSeparators(folder.filePath());
    if (!folder.exists())
        throw Exception(SaveError(QStringLiteral("папка «%1» не найдена").arg(folderName)));
    if (!folder.isDir())
        throw Exception(SaveError(QStringLiteral("«%1» не является папкой").arg(folderName)));
    if (!folder.permissions().testFlag(QFileDevice::WriteOwner))
        throw Exception(SaveError(QStringLiteral("папка «%1» защищена от записи").arg(folderName)));

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(SaveError(file.errorString()));
    if (file.write(FData) != FData.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(SaveError(reason));
    }
    if (!file.commit())
        throw Exception(SaveError(file.errorString()));
    FStamp = StampOf(FFileName);
    FState = TState::Readable;
}
