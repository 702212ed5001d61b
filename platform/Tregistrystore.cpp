#include "platform/Tregistrystore.h"

#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tfilesystem.h"
#include "platform/Tlockfile.h"
#include "platform/Tsetaside.h"
#include "platform/Tstaletemporaries.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray RootName = "HKEY_CURRENT_USER";
const QByteArray Header = "REGEDIT4";
const QByteArray LineEnd = "\r\n";
// Binary lists wrap after this column, continued on the next line after two blanks.
constexpr int WrapColumn = 76;
constexpr qint64 MaxSlotSize = std::numeric_limits<quint32>::max();

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// White space of any kind, as the items of a byte list may have around them.
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && IsSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsSpace(text.back()))
        text.chop(1);
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseTypeNumber(QByteArrayView digits, quint32 &type)
{
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    type = 0;
    for (const char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        type = type * 16 + quint32(d);
    }
    return true;
}

bool StartsWithAscii(QByteArrayView text, QByteArrayView lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
        char c = text.at(i);
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerPrefix.at(i))
            return false;
    }
    return true;
}

// Quotes hold anything else: a line break would end the line, a zero is refused in any store file. A name
// that is not on one line cannot be written at all; a text goes as bytes.
bool OnOneLine(QByteArrayView bytes)
{
    return std::none_of(bytes.begin(), bytes.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

std::optional<QByteArray> Encoded(const QString &text)
{
    if (!TCodePage::CanEncode(text))
        return std::nullopt;
    return TCodePage::Encode(text);
}

// A name as an error message shows it, on one line.
QString Shown(QByteArrayView bytes)
{
    return TCodePage::Decode(bytes.data(), bytes.size()).simplified();
}

// Names compare as SameName compares their characters: per byte of code page 1251, through the case fold
// of the character it stands for. Weight orders them the same way, "\" before any character.
struct TNameTables
{
    std::array<uchar, 256> Fold{};
    std::array<int, 256> Weight{};

    TNameTables()
    {
        std::array<char16_t, 256> folded{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            folded[b] = TCodePage::Decode(&c, 1).at(0).toCaseFolded().unicode();
        }
        for (int b = 0; b < 256; ++b) {
            int first = 0;
            while (folded[first] != folded[b])
                ++first;
            Fold[b] = uchar(first);
            Weight[b] = b == '\\' ? 0 : folded[b] + 1;
        }
    }
};

const TNameTables &NameTables()
{
    static const TNameTables tables;
    return tables;
}

bool SameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const auto &fold = NameTables().Fold;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold[uchar(a[i])] != fold[uchar(b[i])])
            return false;
    }
    return true;
}

// Tree order: a key before its subkeys, the subkeys of one key together.
bool PathLess(QByteArrayView a, QByteArrayView b)
{
    const auto &weight = NameTables().Weight;
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int x = weight[uchar(a[i])];
        const int y = weight[uchar(b[i])];
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

bool IsAtOrBelow(QByteArrayView path, QByteArrayView key)
{
    if (path.size() == key.size())
        return SameBytes(path, key);
    return path.size() > key.size() && path[key.size()] == '\\' && SameBytes(path.first(key.size()), key);
}

// The hash of a name for grouping the entries of a parse, seeded per process: a file made to put many
// names under one hash here would have to know the seed.
size_t FoldedHash(QByteArrayView bytes, size_t key = 0)
{
    static const quint64 seed = QRandomGenerator::system()->generate64();
    const auto &fold = NameTables().Fold;
    quint64 hash = (14695981039346656037ULL ^ seed) + quint64(key) * 0x9e3779b97f4a7c15ULL;
    for (const char c : bytes)
        hash = (hash ^ fold[uchar(c)]) * 1099511628211ULL;
    // FNV leaves its bits poorly mixed for names this short.
    hash = (hash ^ (hash >> 33)) * 0xff51afd7ed558ccdULL;
    hash = (hash ^ (hash >> 33)) * 0xc4ceb9fe1a85ec53ULL;
    return size_t(hash ^ (hash >> 33));
}

// Calls found(entry, first) for every entry whose name an earlier entry has, first being the earliest of
// those, in the order of the entries. Radix passes over one array instead of a table looked up per entry:
// with millions of entries every look-up would wait for memory.
template <typename HashOf, typename Same, typename Found>
void ForEachRepeatedName(qsizetype count, const HashOf &hashOf, const Same &same, const Found &found)
{
    // Hash above, entry below; sorted by hash, stably, so that a run of equal hashes keeps entry order.
    const size_t size = size_t(count);
    // Left uninitialised: every place is written before it is read.
    std::unique_ptr<quint64[]> items(new quint64[size]);
    for (size_t entry = 0; entry < size; ++entry)
        items[entry] = quint64(quint32(hashOf(qsizetype(entry)))) << 32 | entry;
    {
        std::unique_ptr<quint64[]> sorted(new quint64[size]);
        for (int shift = 32; shift < 64; shift += 8) {
            std::array<size_t, 257> next{};
            for (size_t at = 0; at < size; ++at)
                ++next[((items[at] >> shift) & 255) + 1];
            for (size_t digit = 1; digit < next.size(); ++digit)
                next[digit] += next[digit - 1];
            for (size_t at = 0; at < size; ++at)
                sorted[next[(items[at] >> shift) & 255]++] = items[at];
            items.swap(sorted);
        }
    }
    // Each run holds the names of one hash: nearly always one name, rarely two.
    std::vector<qsizetype> names;
    for (size_t run = 0; run < size;) {
        size_t end = run + 1;
        while (end < size && items[end] >> 32 == items[run] >> 32)
            ++end;
        names.clear();
        for (size_t at = run; at < end; ++at) {
            const qsizetype entry = qsizetype(quint32(items[at]));
            const auto first =
                std::find_if(names.begin(), names.end(), [&](qsizetype e) { return same(e, entry); });
            if (first == names.end())
                names.push_back(entry);
            else
                found(entry, *first);
        }
        run = end;
    }
}

void AppendEscaped(QByteArray &out, QByteArrayView bytes)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\\' || bytes[i] == '"') {
            out.append(bytes.sliced(from, i - from)).append('\\');
            from = i;
        }
    }
    out.append(bytes.sliced(from));
}

void AppendHexList(QByteArray &out, qsizetype column, QByteArrayView data)
{
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar b = uchar(data[i]);
        out.append(digits[b >> 4]).append(digits[b & 15]);
        column += 2;
        if (i + 1 < data.size()) {
            out.append(',');
            ++column;
            if (column >= WrapColumn) {
                out.append("\\\r\n  ");
                column = 2;
            }
        }
    }
}

// One version of the store file as stat(2) tells it. Every change of the store is a new file renamed into
// place. It may get the inode number an earlier version freed, but then its change time is later than that
// of any settled version (see SettleNs); from an unsettled one it is told apart by its bytes.
struct TFileIdentity
{
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};
};

bool SameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const TFileIdentity &a, const TFileIdentity &b)
{
    return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size &&
           SameTime(a.Modified, b.Modified) && SameTime(a.Changed, b.Changed);
}

// Only a regular file is a version of the store; anything else goes the way that reports it.
std::optional<TFileIdentity> IdentityOf(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return TFileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<TFileIdentity> FileIdentity(const QString &fileName)
{
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

std::optional<TFileIdentity> FileIdentity(int handle)
{
    struct stat info;
    if (::fstat(handle, &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

qint64 Nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

qint64 Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Files are stamped from a clock that moves in ticks, cut to what the file system keeps (two seconds on the
// coarsest), so a file rewritten in place soon after a change may keep every time it had. A version whose
// change time lies this far before the moment it was read cannot be followed by one with the same times.
constexpr qint64 SettleNs = 3000000000;

bool Settled(const TFileIdentity &identity, qint64 readAt)
{
    return Nanoseconds(identity.Changed) + SettleNs <= readAt;
}

// One version of the store file, parsed.
struct TStoreVersion
{
    std::optional<TFileIdentity> Identity;
    QByteArray Bytes;
    TRegistryStore Store;
    bool Settled = false;
};

// The last version of the store file this process read or wrote. While the file at its name is still that
// version, a read takes the parse from here: no lock and, once the version has settled, not even a read of
// the file. An unsettled one is compared byte for byte first.
struct TStoreCache
{
    QString FileName;
    TStoreVersion Version;
};

QMutex CacheMutex;
std::optional<TStoreCache> Cache;

void Remember(const QString &fileName, TStoreVersion version)
{
    const bool local = version.Identity && TFileSystem::KeptLocally(QFile::encodeName(fileName).constData());
    const QMutexLocker locker(&CacheMutex);
    if (local)
        Cache = TStoreCache{fileName, std::move(version)};
    else
        Cache.reset();
}

void Forget()
{
    const QMutexLocker locker(&CacheMutex);
    Cache.reset();
}

bool IsCached(const QString &fileName, const TFileIdentity &identity)
{
    return Cache && Cache->FileName == fileName && Cache->Version.Identity == identity;
}

// The remembered version when the file is still it; nothing when it is not, or when that cannot be told
// without the lock. A change takes it out: the version it leaves is not worth keeping beside the new one.
std::optional<TStoreVersion> Remembered(const QString &fileName, bool take)
{
    const std::optional<TFileIdentity> identity = FileIdentity(fileName);
    if (!identity)
        return std::nullopt;
    const auto found = [&]() -> std::optional<TStoreVersion> {
        if (!take)
            return Cache->Version;
        std::optional<TStoreVersion> version = std::move(Cache->Version);
        Cache.reset();
        return version;
    };
    QByteArray bytes;
    {
        const QMutexLocker locker(&CacheMutex);
        if (!IsCached(fileName, *identity))
            return std::nullopt;
        if (Cache->Version.Settled)
            return found();
        bytes = Cache->Version.Bytes;
    }

    // Read without the lock: a version that is renamed into place is whole.
    const qint64 readAt = Now();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<TFileIdentity> opened = FileIdentity(file.handle());
    if (!opened || *opened != *identity || file.readAll() != bytes || file.error() != QFileDevice::NoError)
        return std::nullopt;

    const QMutexLocker locker(&CacheMutex);
    if (!IsCached(fileName, *identity) || Cache->Version.Bytes.constData() != bytes.constData())
        return std::nullopt;
    Cache->Version.Settled = Settled(*identity, readAt);
    return found();
}

// Under the lock: the version now in the file, nothing for a missing one. A file that does not parse is
// renamed aside and read as nothing; setAside tells whether it is out of the way (false only when the
// rename failed).
std::optional<TStoreVersion> ReadLocked(const QString &fileName, bool &setAside)
{
    setAside = true;
    QFile file(fileName);
    if (!file.exists())
        return std::nullopt;
    const qint64 readAt = Now();
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Не удалось прочитать файл реестра «%1»: %2.")
                            .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    TStoreVersion version;
    // Taken before the bytes: a change while they are read then shows as another version.
    version.Identity = FileIdentity(file.handle());
    version.Bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Не удалось прочитать файл реестра «%1»: %2.")
                            .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    file.close();

    QString error;
    if (TRegistryStore::Parse(version.Bytes, version.Store, &error)) {
        version.Settled = version.Identity && Settled(*version.Identity, readAt);
        return version;
    }
    Forget();

    QString aside;
    if (TSetAside::Move(fileName, &aside)) {
        qWarning().noquote() << QStringLiteral("Файл реестра «%1» повреждён (%2); он сохранён как «%3», "
                                               "а реестр считается пустым.")
                                    .arg(QDir::toNativeSeparators(fileName), error,
                                         QDir::toNativeSeparators(aside));
    } else {
        setAside = false;
        qWarning().noquote() << QStringLiteral("Файл реестра «%1» повреждён (%2) и не переименован в «%3»; "
                                               "реестр считается пустым.")
                                    .arg(QDir::toNativeSeparators(fileName), error,
                                         QDir::toNativeSeparators(aside));
    }
    return std::nullopt;
}

} // namespace

bool TRegistryStore::SameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString TRegistryStore::NormalizePath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

void TRegistryStore::CheckName(const QString &name, const QString &what)
{
    const qsizetype bad = TCodePage::FirstUnencodable(name);
    if (bad >= 0) {
        throw Exception(QStringLiteral("%1 «%2» содержит символ «%3», которого нет в кодировке Windows-1251.")
                            .arg(what, name, name.at(bad)));
    }
    if (!OnOneLine(TCodePage::Encode(name)))
        throw Exception(QStringLiteral("%1 «%2» содержит перевод строки или нулевой символ.")
                            .arg(what, name.simplified()));
    if (name.size() > MaxSlotSize)
        throw Exception(QStringLiteral("%1 длиной %2 символов слишком длинное.").arg(what).arg(name.size()));
}

QByteArrayView TRegistryStore::PathOf(qsizetype key) const
{
    const TKeySlot &slot = FKeys.at(key);
    return QByteArrayView(FPool.constData() + slot.At, slot.Size);
}

QByteArrayView TRegistryStore::NameOf(qsizetype value) const
{
    const TValueSlot &slot = FValues.at(value);
    return QByteArrayView(FPool.constData() + slot.At, slot.NameSize);
}

QByteArrayView TRegistryStore::DataOf(qsizetype value) const
{
    const TValueSlot &slot = FValues.at(value);
    return QByteArrayView(FPool.constData() + slot.At + slot.NameSize, slot.DataSize);
}

TRegStoreValue TRegistryStore::ValueAt(qsizetype value) const
{
    const QByteArrayView name = NameOf(value);
    return TRegStoreValue{TCodePage::Decode(name.data(), name.size()), FValues.at(value).Type,
                          DataOf(value).toByteArray()};
}

qsizetype TRegistryStore::FindKey(QByteArrayView path) const
{
    for (qsizetype key = 0; key < FKeys.size(); ++key) {
        if (FKeys.at(key).Size == path.size() && SameBytes(PathOf(key), path))
            return key;
    }
    return -1;
}

qsizetype TRegistryStore::FindValue(qsizetype key, QByteArrayView name) const
{
    for (qsizetype value = 0; value < FValues.size(); ++value) {
        const TValueSlot &slot = FValues.at(value);
        if (slot.Key == quint32(key) && slot.NameSize == name.size() && SameBytes(NameOf(value), name))
            return value;
    }
    return -1;
}

qsizetype TRegistryStore::AddKey(QByteArrayView path)
{
    const TKeySlot slot{FPool.size(), quint32(path.size())};
    FPool.append(path.data(), path.size());
    FKeys.append(slot);
    return FKeys.size() - 1;
}

TRegistryStore::TValueSlot TRegistryStore::Place(qsizetype key, QByteArrayView name, quint32 type,
                                                 QByteArrayView data)
{
    const TValueSlot slot{FPool.size(), quint32(name.size()), quint32(data.size()), quint32(key), type};
    FPool.append(name.data(), name.size());
    FPool.append(data.data(), data.size());
    return slot;
}

bool TRegistryStore::KeyExists(const QString &path) const
{
    if (path.isEmpty())
        return true;
    const std::optional<QByteArray> bytes = Encoded(path);
    if (!bytes)
        return false;
    for (qsizetype key = 0; key < FKeys.size(); ++key) {
        if (IsAtOrBelow(PathOf(key), *bytes))
            return true;
    }
    return false;
}

QString TRegistryStore::StoredCase(const QString &path) const
{
    if (path.isEmpty() || !TCodePage::CanEncode(path))
        return path;
    QByteArray result = TCodePage::Encode(path);
    qsizetype start = 0;
    while (start < result.size()) {
        qsizetype end = result.indexOf('\\', start);
        if (end < 0)
            end = result.size();
        const QByteArrayView prefix = QByteArrayView(result).first(end);
        for (qsizetype key = 0; key < FKeys.size(); ++key) {
            const QByteArrayView stored = PathOf(key);
            if (IsAtOrBelow(stored, prefix)) {
                std::memcpy(result.data() + start, stored.data() + start, size_t(end - start));
                break;
            }
        }
        start = end + 1;
    }
    return TCodePage::Decode(result);
}

void TRegistryStore::CreateKey(const QString &path)
{
    MakeKey(path);
}

qsizetype TRegistryStore::MakeKey(const QString &path)
{
    CheckName(path, QStringLiteral("Имя раздела реестра"));
    const QByteArray stored = TCodePage::Encode(StoredCase(NormalizePath(path)));
    qsizetype from = 0;
    while (true) {
        const qsizetype separator = stored.indexOf('\\', from);
        const QByteArrayView prefix = QByteArrayView(stored).first(separator < 0 ? stored.size() : separator);
        qsizetype key = FindKey(prefix);
        if (key < 0)
            key = AddKey(prefix);
        if (separator < 0)
            return key;
        from = separator + 1;
    }
}

bool TRegistryStore::RemoveKey(const QString &path)
{
    const std::optional<QByteArray> bytes = Encoded(path);
    if (path.isEmpty() || !bytes)
        return false;
    // Old key number -> new one, -1 for a removed key.
    std::vector<qint64> kept(size_t(FKeys.size()), -1);
    QList<TKeySlot> keys;
    for (qsizetype key = 0; key < FKeys.size(); ++key) {
        if (!IsAtOrBelow(PathOf(key), *bytes)) {
            kept[size_t(key)] = keys.size();
            keys.append(FKeys.at(key));
        }
    }
    if (keys.size() == FKeys.size())
        return false;
    QList<TValueSlot> values;
    for (TValueSlot slot : std::as_const(FValues)) {
        if (kept[slot.Key] >= 0) {
            slot.Key = quint32(kept[slot.Key]);
            values.append(slot);
        }
    }
    FKeys = std::move(keys);
    FValues = std::move(values);
    return true;
}

std::optional<TRegStoreValue> TRegistryStore::Value(const QString &path, const QString &name) const
{
    const std::optional<QByteArray> pathBytes = Encoded(path);
    const std::optional<QByteArray> nameBytes = Encoded(name);
    if (!pathBytes || !nameBytes)
        return std::nullopt;
    const qsizetype key = FindKey(*pathBytes);
    const qsizetype value = key < 0 ? -1 : FindValue(key, *nameBytes);
    if (value < 0)
        return std::nullopt;
    return ValueAt(value);
}

void TRegistryStore::SetValue(const QString &path, const QString &name, quint32 type, const QByteArray &data)
{
    CheckName(name, QStringLiteral("Имя значения реестра"));
    if (data.size() > MaxSlotSize)
        throw Exception(QStringLiteral("Значение реестра «%1» длиной %2 байт слишком велико.")
                            .arg(name)
                            .arg(data.size()));
    const qsizetype key = MakeKey(path);
    const qsizetype value = FindValue(key, TCodePage::Encode(name));
    if (value < 0) {
        FValues.append(Place(key, TCodePage::Encode(name), type, data));
    } else {
        // The name as first written, copied out of the block that the placing may move.
        FValues[value] = Place(key, NameOf(value).toByteArray(), type, data);
    }
}

bool TRegistryStore::RemoveValue(const QString &path, const QString &name)
{
    const std::optional<QByteArray> pathBytes = Encoded(path);
    const std::optional<QByteArray> nameBytes = Encoded(name);
    if (!pathBytes || !nameBytes)
        return false;
    const qsizetype key = FindKey(*pathBytes);
    const qsizetype value = key < 0 ? -1 : FindValue(key, *nameBytes);
    if (value < 0)
        return false;
    FValues.remove(value);
    return true;
}

QStringList TRegistryStore::KeyPaths() const
{
    QStringList paths;
    for (qsizetype key = 0; key < FKeys.size(); ++key) {
        const QByteArrayView path = PathOf(key);
        paths.append(TCodePage::Decode(path.data(), path.size()));
    }
    return paths;
}

QList<TRegStoreValue> TRegistryStore::Values(const QString &path) const
{
    QList<TRegStoreValue> values;
    const std::optional<QByteArray> bytes = Encoded(path);
    const qsizetype key = bytes ? FindKey(*bytes) : -1;
    for (qsizetype value = 0; key >= 0 && value < FValues.size(); ++value) {
        if (FValues.at(value).Key == quint32(key))
            values.append(ValueAt(value));
    }
    return values;
}

// One pass over the file's lines without copying them: names and data go straight to the store's block.
class TRegistryStore::TParser
{
public:
    TParser(const QByteArray &bytes, TRegistryStore &store) : FBytes(bytes), FStore(store) {}

    bool Run()
    {
        // An empty file holds nothing to lose; a file of zeros is what a crash may leave on some file
        // systems.
        if (FBytes.isEmpty())
            return true;
        if (FBytes.contains('\0'))
            return Fail(QStringLiteral("в файле есть нулевые байты"));
        if (!NextLine() || FLine != Header) {
            FLineNumber = 0;
            return Fail(QStringLiteral("первая строка не «REGEDIT4»"));
        }
        while (NextLine()) {
            if (FLine.isEmpty() || FLine.startsWith(';'))
                continue;
            if (!(FLine.startsWith('[') ? KeyLine() : ValueLine()))
                return false;
        }
        MergeRepeatedNames();
        return true;
    }

    QString Error() const
    {
        return FLineNumber > 0 ? QStringLiteral("строка %1: %2").arg(FLineNumber).arg(FError) : FError;
    }

private:
    bool Fail(const QString &why)
    {
        FError = why;
        return false;
    }

    // The next line without its line end and the blanks before it; false after the last one.
    bool NextLine()
    {
        if (FPos > FBytes.size())
            return false;
        const char *start = FBytes.constData() + FPos;
        const void *end = std::memchr(start, '\n', size_t(FBytes.size() - FPos));
        const qsizetype size = end ? static_cast<const char *>(end) - start : FBytes.size() - FPos;
        FPos += size + 1;
        FLine = QByteArrayView(start, size);
        while (!FLine.isEmpty() && (FLine.back() == '\r' || IsBlank(FLine.back())))
            FLine.chop(1);
        ++FLineNumber;
        return true;
    }

    bool KeyLine()
    {
        if (!FLine.endsWith(']'))
            return Fail(QStringLiteral("нет закрывающей скобки имени раздела"));
        const QByteArrayView name = FLine.sliced(1, FLine.size() - 2);
        if (!StartsWithAscii(name, "hkey_current_user") ||
            (name.size() > RootName.size() && name[RootName.size()] != '\\'))
            return Fail(QStringLiteral("раздел «%1» не относится к HKEY_CURRENT_USER").arg(Shown(name)));
        const QByteArrayView path =
            name.size() > RootName.size() ? name.sliced(RootName.size() + 1) : name.first(0);
        if ((name.size() > RootName.size() && path.isEmpty()) || path.startsWith('\\') ||
            path.endsWith('\\') || QByteArrayView(path).indexOf("\\\\") >= 0)
            return Fail(QStringLiteral("пустое имя в пути раздела «%1»").arg(Shown(name)));
        if (!OnOneLine(path))
            return Fail(QStringLiteral("возврат каретки в имени раздела «%1»").arg(Shown(name)));

        // A key written again is the same key; that is sorted out once all are read.
        if (FStore.FKeys.size() >= qsizetype(MaxSlotSize) || path.size() > MaxSlotSize)
            return Fail(QStringLiteral("слишком много разделов или слишком длинное имя раздела"));
        FKey = FStore.AddKey(path);
        return true;
    }

    bool ValueLine()
    {
        if (FKey < 0)
            return Fail(QStringLiteral("значение вне раздела"));
        if (FStore.FValues.size() >= qsizetype(MaxSlotSize))
            return Fail(QStringLiteral("слишком много значений"));

        TValueSlot slot{FStore.FPool.size(), 0, 0, quint32(FKey), 0};
        qsizetype pos = 0;
        if (FLine.startsWith('@')) {
            pos = 1;
        } else if (FLine.startsWith('"')) {
            if (!Quoted(FLine, pos))
                return false;
        } else {
            return Fail(QStringLiteral("непонятная строка"));
        }
        const QByteArrayView name(FStore.FPool.constData() + slot.At, FStore.FPool.size() - slot.At);
        if (!OnOneLine(name))
            return Fail(QStringLiteral("возврат каретки в имени значения «%1»").arg(Shown(name)));
        if (name.size() > MaxSlotSize)
            return Fail(QStringLiteral("слишком длинное имя значения"));
        slot.NameSize = quint32(name.size());

        while (pos < FLine.size() && IsBlank(FLine[pos]))
            ++pos;
        if (pos >= FLine.size() || FLine[pos] != '=')
            return Fail(QStringLiteral("нет знака «=» после имени значения"));
        ++pos;
        while (pos < FLine.size() && IsBlank(FLine[pos]))
            ++pos;
        const QByteArrayView rest = FLine.sliced(pos);

        if (rest.startsWith('"')) {
            qsizetype end = 0;
            if (!Quoted(rest, end))
                return false;
            if (end != rest.size())
                return Fail(QStringLiteral("лишние символы после строки"));
            FStore.FPool.append('\0');
            slot.Type = TypeString;
        } else if (StartsWithAscii(rest, "dword:")) {
            quint32 number = 0;
            if (rest.size() != 14 || !ParseTypeNumber(rest.sliced(6), number))
                return Fail(QStringLiteral("значение dword не из восьми шестнадцатеричных цифр"));
            for (int b = 0; b < 4; ++b)
                FStore.FPool.append(char((number >> (8 * b)) & 0xff));
            slot.Type = TypeDword;
        } else if (StartsWithAscii(rest, "hex")) {
            const qsizetype colon = rest.indexOf(':');
            if (colon < 0)
                return Fail(QStringLiteral("нет двоеточия после hex"));
            const QByteArrayView kind = rest.first(colon);
            if (kind.size() == 3) {
                slot.Type = TypeBinary;
            } else if (!(StartsWithAscii(kind, "hex(") && kind.endsWith(')') &&
                         ParseTypeNumber(kind.sliced(4, kind.size() - 5), slot.Type))) {
                return Fail(QStringLiteral("неверный тип «%1»").arg(Shown(kind)));
            }
            if (!HexList(rest.sliced(colon + 1)))
                return false;
        } else {
            return Fail(QStringLiteral("непонятные данные значения"));
        }
        const qint64 dataSize = FStore.FPool.size() - slot.At - slot.NameSize;
        if (dataSize > MaxSlotSize)
            return Fail(QStringLiteral("значение длиной %1 байт слишком велико").arg(dataSize));
        slot.DataSize = quint32(dataSize);
        FStore.FValues.append(slot);
        return true;
    }

    // A key or a value written again, in this case or another, is the one written first: a key takes the
    // values of each of its sections, a value keeps its first name and place and takes the last data.
    void MergeRepeatedNames()
    {
        TRegistryStore &store = FStore;
        const qsizetype sections = store.FKeys.size();
        // Section -> key: first the section that opened the key, then the key's number among the keys.
        std::vector<quint32> keyOf(static_cast<size_t>(sections));
        for (qsizetype section = 0; section < sections; ++section)
            keyOf[size_t(section)] = quint32(section);
        ForEachRepeatedName(
            sections, [&](qsizetype section) { return FoldedHash(store.PathOf(section)); },
            [&](qsizetype a, qsizetype b) { return SameBytes(store.PathOf(a), store.PathOf(b)); },
            [&](qsizetype section, qsizetype first) { keyOf[size_t(section)] = quint32(first); });
        QList<TKeySlot> keys;
        for (qsizetype section = 0; section < sections; ++section) {
            if (keyOf[size_t(section)] == quint32(section)) {
                keyOf[size_t(section)] = quint32(keys.size());
                keys.append(store.FKeys.at(section));
            } else {
                keyOf[size_t(section)] = keyOf[keyOf[size_t(section)]];
            }
        }
        store.FKeys = std::move(keys);
        for (TValueSlot &slot : store.FValues)
            slot.Key = keyOf[slot.Key];

        std::vector<bool> merged(size_t(store.FValues.size()), false);
        ForEachRepeatedName(
            store.FValues.size(),
            [&](qsizetype value) { return FoldedHash(store.NameOf(value), store.FValues.at(value).Key); },
            [&](qsizetype a, qsizetype b) {
                return store.FValues.at(a).Key == store.FValues.at(b).Key &&
                       SameBytes(store.NameOf(a), store.NameOf(b));
            },
            [&](qsizetype value, qsizetype first) {
                // The first name goes over the later one, so that the kept name stands before the data.
                TValueSlot later = store.FValues.at(value);
                std::memcpy(store.FPool.data() + later.At, store.NameOf(first).data(), later.NameSize);
                store.FValues[first] = later;
                merged[size_t(value)] = true;
            });
        qsizetype kept = 0;
        for (qsizetype value = 0; value < store.FValues.size(); ++value) {
            if (!merged[size_t(value)])
                store.FValues[kept++] = store.FValues.at(value);
        }
        store.FValues.resize(kept);
    }

    // A quoted name or text from pos (the opening quote) to the store's block; only \\ and \" are escapes.
    // On success pos stands after the closing quote.
    bool Quoted(QByteArrayView line, qsizetype &pos)
    {
        qsizetype from = pos + 1;
        for (qsizetype i = from; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                FStore.FPool.append(line.sliced(from, i - from));
                pos = i + 1;
                return true;
            }
            if (c == '\\') {
                if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"'))
                    return Fail(QStringLiteral("неизвестная escape-последовательность"));
                FStore.FPool.append(line.sliced(from, i - from));
                from = ++i;
            }
        }
        return Fail(QStringLiteral("нет закрывающей кавычки"));
    }

    // Bytes written as two hex digits each, separated by commas; a line that ends in "\" goes on on the next.
    // An item is what lies between two commas, whichever lines it spans, blanks at either end taken off.
    bool HexList(QByteArrayView text)
    {
        bool empty = true;
        // The item so far without the blanks around it (only its start when it is too long to be right),
        // its length, and the blanks seen after it.
        QByteArray item;
        qsizetype itemSize = 0;
        qsizetype blanks = 0;
        const auto addItem = [&]() {
            const int high = itemSize == 2 ? HexDigit(item[0]) : -1;
            const int low = itemSize == 2 ? HexDigit(item[1]) : -1;
            if (high < 0 || low < 0)
                return Fail(QStringLiteral("неверный байт «%1» в шестнадцатеричных данных").arg(Shown(item)));
            FStore.FPool.append(char(high * 16 + low));
            item.clear();
            itemSize = blanks = 0;
            return true;
        };
        while (true) {
            const bool goesOn = text.endsWith('\\');
            if (goesOn)
                text.chop(1);
            empty = empty && text.isEmpty();
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char c = text[i];
                if (itemSize == 0 && i + 2 < text.size() && text[i + 2] == ',' && HexDigit(c) >= 0 &&
                    HexDigit(text[i + 1]) >= 0) {
                    // The usual "xx," on its own.
                    FStore.FPool.append(char(HexDigit(c) * 16 + HexDigit(text[i + 1])));
                    i += 2;
                } else if (c == ',') {
                    if (!addItem())
                        return false;
                } else if (IsSpace(c)) {
                    blanks += itemSize > 0 ? 1 : 0;
                } else {
                    itemSize += blanks + 1;
                    if (item.size() < 16)
                        item.append(std::min<qsizetype>(blanks, 16), ' ').append(c);
                    blanks = 0;
                }
            }
            if (!goesOn)
                break;
            if (!NextLine())
                return Fail(QStringLiteral("файл оборван посреди шестнадцатеричных данных"));
            text = Trimmed(FLine);
        }
        return empty || addItem();
    }

    const QByteArray &FBytes;
    TRegistryStore &FStore;
    qsizetype FPos = 0;
    qsizetype FLineNumber = 0;
    QByteArrayView FLine;
    qsizetype FKey = -1;
    QString FError;
};

bool TRegistryStore::Parse(const QByteArray &bytes, TRegistryStore &store, QString *error)
{
    store = TRegistryStore();
    TParser parser(bytes, store);
    if (parser.Run())
        return true;
    if (error)
        *error = parser.Error();
    store = TRegistryStore();
    return false;
}

QByteArray TRegistryStore::Serialize() const
{
    std::vector<quint32> keys(size_t(FKeys.size()));
    for (size_t key = 0; key < keys.size(); ++key)
        keys[key] = quint32(key);
    const auto less = [&](quint32 a, quint32 b) { return PathLess(PathOf(a), PathOf(b)); };
    // A store read from a file is in order already but for the keys created since, which come last.
    const auto sorted = std::is_sorted_until(keys.begin(), keys.end(), less);
    std::stable_sort(sorted, keys.end(), less);
    std::inplace_merge(keys.begin(), sorted, keys.end(), less);

    // The values of each key together, each key's in their order: first[key] to first[key + 1] in byKey.
    std::vector<qsizetype> first(keys.size() + 1, 0);
    for (const TValueSlot &slot : FValues)
        ++first[slot.Key + 1];
    for (size_t key = 0; key < keys.size(); ++key)
        first[key + 1] += first[key];
    std::vector<quint32> byKey(size_t(FValues.size()));
    {
        std::vector<qsizetype> next(first.begin(), first.end() - 1);
        for (qsizetype value = 0; value < FValues.size(); ++value)
            byKey[size_t(next[FValues.at(value).Key]++)] = quint32(value);
    }

    QByteArray out = Header + LineEnd + LineEnd;
    for (const quint32 key : keys) {
        out += '[' + RootName;
        if (FKeys.at(key).Size > 0)
            out.append('\\').append(PathOf(key));
        out += ']' + LineEnd;
        for (qsizetype at = first[key]; at < first[key + 1]; ++at) {
            const qsizetype value = byKey[size_t(at)];
            const qsizetype lineStart = out.size();
            if (FValues.at(value).NameSize == 0) {
                out += '@';
            } else {
                out += '"';
                AppendEscaped(out, NameOf(value));
                out += '"';
            }
            out += '=';
            const quint32 type = FValues.at(value).Type;
            const QByteArrayView data = DataOf(value);
            if (type == TypeString && data.endsWith('\0') && OnOneLine(data.first(data.size() - 1))) {
                out += '"';
                AppendEscaped(out, data.first(data.size() - 1));
                out += '"';
            } else if (type == TypeDword && data.size() == 4) {
                quint32 number = 0;
                for (int b = 3; b >= 0; --b)
                    number = number << 8 | uchar(data[b]);
                out += "dword:" + QByteArray::number(number, 16).rightJustified(8, '0');
            } else {
                out += type == TypeBinary ? QByteArray("hex:") : "hex(" + QByteArray::number(type, 16) + "):";
                AppendHexList(out, out.size() - lineStart, data);
            }
            out += LineEnd;
        }
        out += LineEnd;
    }
    return out;
}

QString TRegistryStore::FileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vexilo/registry.reg");
}

TRegistryStore TRegistryStore::Load()
{
    const QString fileName = FileName();
    if (std::optional<TStoreVersion> remembered = Remembered(fileName, false))
        return std::move(remembered->Store);
    // Reading creates nothing: without the folder there is no store yet.
    if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
        return TRegistryStore();
    // A folder we may not write to can still be read: the file is only ever replaced whole.
    TLockFile lock(fileName, QStringLiteral("реестра"));
    bool setAside = true;
    std::optional<TStoreVersion> version = ReadLocked(fileName, setAside);
    if (!version)
        return TRegistryStore();
    Remember(fileName, *version);
    return std::move(version->Store);
}

void TRegistryStore::Update(const std::function<bool(TRegistryStore &store)> &change)
{
    const QString fileName = FileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(
            QStringLiteral("Не удалось создать папку реестра «%1».").arg(QDir::toNativeSeparators(folder)));
    TLockFile lock(fileName, QStringLiteral("реестра"));
    if (!lock.Locked())
        throw Exception(lock.Error());

    // Taken out of the cache, so that the change works on the only copy rather than on a copy of it.
    bool setAside = true;
    std::optional<TStoreVersion> version = Remembered(fileName, true);
    if (!version)
        version = ReadLocked(fileName, setAside);
    if (!setAside)
        throw Exception(QStringLiteral("Файл реестра «%1» повреждён, и его не удалось отложить; изменение не "
                                       "записано, чтобы не затереть его.")
                            .arg(QDir::toNativeSeparators(fileName)));
    TRegistryStore store = version ? std::move(version->Store) : TRegistryStore();
    if (!change(store)) {
        if (version) {
            version->Store = std::move(store);
            Remember(fileName, *std::move(version));
        }
        return;
    }
    QByteArray bytes = store.Serialize();
    // Neither is needed any more, and the parse of what is written below would come on top of them.
    store = TRegistryStore();
    version.reset();

    // A copy left by a write that was killed is ours to remove: no writer of ours makes one without the lock.
    TStaleTemporaries::Remove(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(QStringLiteral("Не удалось записать файл реестра «%1»: %2.")
                            .arg(QDir::toNativeSeparators(fileName), reason));
    }
    // What a reader gets is the parse of the file, which may order keys otherwise than the store changed
    // here. Still under the lock, so the file at the name is the one just written.
    TStoreVersion written{FileIdentity(fileName), std::move(bytes), TRegistryStore(), false};
    if (written.Identity && Parse(written.Bytes, written.Store))
        Remember(fileName, std::move(written));
    else
        Forget();
}
