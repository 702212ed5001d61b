#include "platform/Tinifile.h"

#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tfilesystem.h"
#include "platform/Tstaletemporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names compare without regard to case, as the decoded texts would under QString's case folding. Each byte
// stands for the smallest byte of the same folded character, so that names are compared, and hashed, on their
// bytes alone.
struct TNameBytes
{
    std::array<uchar, 256> Canonical{};
    QHash<char16_t, uchar> OfFolded; // folded character -> its canonical byte

    TNameBytes()
    {
        std::array<char16_t, 256> folded{};
        for (int i = 0; i < 256; ++i) {
            const char byte = char(i);
            folded[i] = char16_t(QChar::toCaseFolded(char32_t(TCodePage::Decode(&byte, 1).at(0).unicode())));
            int first = 0;
            while (folded[first] != folded[i])
                ++first;
            Canonical[i] = uchar(first);
            OfFolded.insert(folded[i], uchar(first));
        }
    }
};

const TNameBytes &NameBytes()
{
    static const TNameBytes names;
    return names;
}

// The canonical bytes of a name; false when a character of it is in no byte of code page 1251, so that no
// name in a file can be it.
bool CanonicalName(const QString &name, QByteArray &bytes)
{
    const TNameBytes &names = NameBytes();
    bytes.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto at =
            names.OfFolded.constFind(char16_t(QChar::toCaseFolded(char32_t(name.at(i).unicode()))));
        if (name.at(i).isSurrogate() || at == names.OfFolded.cend())
            return false;
        bytes[i] = char(*at);
    }
    return true;
}

bool SameName(const char *a, qsizetype aSize, const char *b, qsizetype bSize)
{
    if (aSize != bSize)
        return false;
    const auto &canonical = NameBytes().Canonical;
    for (qsizetype i = 0; i < aSize; ++i) {
        if (canonical[uchar(a[i])] != canonical[uchar(b[i])])
            return false;
    }
    return true;
}

bool SameName(const char *bytes, qsizetype size, const QByteArray &name)
{
    if (size != name.size())
        return false;
    const auto &canonical = NameBytes().Canonical;
    for (qsizetype i = 0; i < size; ++i) {
        if (canonical[uchar(bytes[i])] != uchar(name.at(i)))
            return false;
    }
    return true;
}

// A file can be made to fill a hash table with names of one hash when the hash is known in advance: the
// hash starts from a number drawn for each run.
quint64 HashStart()
{
    static const quint64 start = QRandomGenerator::system()->generate64();
    return start;
}

quint64 Mixed(quint64 hash)
{
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 33);
}

// Eight canonical bytes at a time; equal names give equal hashes whichever spelling they come from.
quint64 NameHash(const char *bytes, qsizetype size)
{
    const auto &canonical = NameBytes().Canonical;
    quint64 hash = HashStart() ^ quint64(size);
    for (qsizetype i = 0; i < size; i += 8) {
        quint64 word = 0;
        for (qsizetype j = 0; j < 8 && i + j < size; ++j)
            word |= quint64(canonical[uchar(bytes[i + j])]) << (8 * j);
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
        hash ^= hash >> 29;
    }
    return Mixed(hash);
}

// Below this size a section is searched line by line; above it, once indexed by key.
constexpr qsizetype KeyTableThreshold = 64 * 1024;
// Key tables hold 32-bit offsets.
constexpr qsizetype KeyTableLimit = 0xFFFFFFFFll;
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

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The first CR or LF from p on, or end; eight bytes at a time, since most of a large file is crossed here.
const char *FindBreak(const char *p, const char *end)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr quint64 ones = 0x0101010101010101ull;
        constexpr quint64 highs = 0x8080808080808080ull;
        for (; end - p >= 8; p += 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            const quint64 cr = word ^ (ones * '\r');
            const quint64 lf = word ^ (ones * '\n');
            // The lowest flagged byte is the first CR or LF; a flag above it may be false, which is harmless.
            const quint64 found = ((cr - ones) & ~cr & highs) | ((lf - ones) & ~lf & highs);
            if (found)
                return p + std::countr_zero(found) / 8;
        }
    }
    while (p < end && !IsBreak(*p))
        ++p;
    return p;
}

void Trim(const char *data, qsizetype &begin, qsizetype &end)
{
    while (begin < end && IsBlank(data[begin]))
        ++begin;
    while (end > begin && IsBlank(data[end - 1]))
        --end;
}

// How far the lines from pos on repeat the line of length period that ends at pos, in whole lines. A file
// made of one line over and over is crossed at the speed of memcmp.
qsizetype Repeats(const char *data, qsizetype size, qsizetype pos, qsizetype period)
{
    if (period <= 0 || size - pos < period)
        return 0;
    if (period >= 8 && std::memcmp(data + pos, data + pos - period, 8) != 0)
        return 0;
    qsizetype count = 0;
    qsizetype chunk = period;
    while (size - pos - count >= chunk &&
           std::memcmp(data + pos + count, data + pos + count - period, size_t(chunk)) == 0) {
        count += chunk;
        if (chunk < 65536)
            chunk *= 2;
    }
    for (chunk /= 2; chunk >= period; chunk /= 2) {
        if (size - pos - count >= chunk &&
            std::memcmp(data + pos + count, data + pos + count - period, size_t(chunk)) == 0)
            count += chunk;
    }
    return count;
}

// A stored value as the reading rules give it: without the blanks at its ends and one pair of enclosing
// quotation marks, up to a NUL, cut to maxLength characters.
QString ValueText(const char *data, qsizetype begin, qsizetype end, bool *truncated, int maxLength)
{
    Trim(data, begin, end);
    if (end - begin >= 2 && (data[begin] == '"' || data[begin] == '\'') && data[end - 1] == data[begin]) {
        ++begin;
        --end;
    }
    // The caller of the profile functions gets a C string: a value ends at a NUL that another program left in
    // the file, and what we read can always be written back.
    if (const void *nul = std::memchr(data + begin, 0, size_t(end - begin)))
        end = static_cast<const char *>(nul) - data;
    if (maxLength >= 0 && end - begin > maxLength) {
        end = begin + maxLength;
        if (truncated)
            *truncated = true;
    }
    return TCodePage::Decode(data + begin, end - begin);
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

// Large buffers in pages of 2 MB where the system gives them on request: a large file is read into fresh
// memory, and one fault per 4 KB page costs more than the reading itself on some virtual machines.
void AdviseLargePages(void *memory, size_t size)
{
    constexpr quintptr large = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(memory) + large - 1) & ~(large - 1);
    const quintptr end = (quintptr(memory) + size) & ~(large - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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

// Files are stamped from a clock that moves in ticks (10 ms apart at most), cut to what the file system
// keeps: nanoseconds, or whole seconds and two seconds on the coarsest. Two changes within one such step may
// leave the file with the same times, so a version that recent is told from the next by its bytes. A change
// time with a fraction of a millisecond comes from a file system that keeps nanoseconds; a large file is then
// read again for a tenth of a second after a change rather than for three.
bool Settled(qint64 changed, qint64 readAt)
{
    const qint64 settle = changed % 1000000 != 0 ? 100000000 : 3000000000;
    return changed + settle <= readAt;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An exclusive flock(2) on the file itself, the way every writer here takes it. A save replaces the file,
// so a writer that waited on the lock of the old one finds another file at the name once it has it, and
// locks that one instead. A missing file is created empty to be locked, and removed again when the save
// that created it fails.
class TFileLock
{
public:
    explicit TFileLock(const QString &fileName) : FName(QFile::encodeName(fileName))
    {
        for (;;) {
            FCreated = false;
            FHandle = OpenExisting();
            if (FHandle < 0 && errno == ENOENT) {
                FHandle = ::open(FName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (FHandle < 0 && errno == EEXIST)
                    continue;
                FCreated = FHandle >= 0;
            }
            if (FHandle < 0) {
                FError = SystemError(errno);
                return;
            }
            // A file system without locks still gets the file saved, as it did before locks were taken.
            while (::flock(FHandle, LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat opened;
            struct stat named;
            if (::fstat(FHandle, &opened) == 0 && ::stat(FName.constData(), &named) == 0 &&
                SameFile(opened, named))
                return;
            ::close(FHandle);
        }
    }
    ~TFileLock()
    {
        if (FHandle < 0)
            return;
        struct stat opened;
        struct stat named;
        if (FCreated && ::fstat(FHandle, &opened) == 0 && ::stat(FName.constData(), &named) == 0 &&
            SameFile(opened, named) && opened.st_size == 0)
            ::unlink(FName.constData());
        ::close(FHandle);
    }
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    int Handle() const { return FHandle; }
    const QString &Error() const { return FError; }
    // The save went through: the file is no longer the empty one created here.
    void Keep() { FCreated = false; }

private:
    int OpenExisting() const
    {
        for (const int mode : {O_RDWR, O_RDONLY, O_WRONLY}) {
            const int handle = ::open(FName.constData(), mode | O_CLOEXEC | O_NONBLOCK);
            if (handle >= 0 || errno != EACCES)
                return handle;
        }
        return -1;
    }

    QByteArray FName;
    int FHandle = -1;
    bool FCreated = false;
    QString FError;
};

struct TFree
{
    void operator()(void *memory) const { std::free(memory); }
};
using TArray = std::unique_ptr<quint64[], TFree>;

// Room for count numbers, zeroed or not, in large pages where the system gives them: the memory is touched
// first after the advice.
TArray Allocate(size_t count, bool zeroed)
{
    void *memory = zeroed ? std::calloc(count, sizeof(quint64)) : std::malloc(count * sizeof(quint64));
    if (!memory)
        throw std::bad_alloc();
    AdviseLargePages(memory, count * sizeof(quint64));
    return TArray(static_cast<quint64 *>(memory));
}

} // namespace

// Names to the first place they stand: the index of a section, or the line of a key as an offset from the
// start of its section's body. A slot holds the upper half of the name's hash beside the place, and names
// are compared only where those 32 bits agree. Their top bits choose the slot, so that names added in the
// order of their hashes fill the table front to back.
class TIniFile::TNameTable
{
public:
    // The place of the name that same(place) accepts, or -1.
    template <class TSame> qint64 Find(quint64 hash, const TSame &same) const
    {
        const quint32 tag = quint32(hash >> 32);
        for (size_t i = Home(tag);; i = (i + 1) & FMask) {
            const quint64 slot = FSlots[i];
            if (slot == 0)
                return -1;
            if (quint32(slot >> 32) == tag && same(quint32(slot) - 1))
                return quint32(slot) - 1;
        }
    }

    // Adds the place unless same(place) accepts one already there; place stays below 0xFFFFFFFF.
    template <class TSame> void Add(quint64 hash, quint32 place, const TSame &same)
    {
        if ((FCount + 1) * 4 > (FMask + 1) * 3)
            Grow((FMask + 1) * 2);
        const quint32 tag = quint32(hash >> 32);
        size_t i = Home(tag);
        for (;; i = (i + 1) & FMask) {
            const quint64 slot = FSlots[i];
            if (slot == 0)
                break;
            if (quint32(slot >> 32) == tag && same(quint32(slot) - 1))
                return;
        }
        FSlots[i] = quint64(tag) << 32 | (place + 1);
        ++FCount;
    }

    size_t Size() const { return FCount; }

    // Room for count more names, made in one step.
    void Reserve(size_t count)
    {
        size_t size = FMask + 1;
        while ((FCount + count) * 4 > size * 3)
            size *= 2;
        if (size > FMask + 1)
            Grow(size);
    }

private:
    size_t Home(quint32 tag) const { return size_t(tag) >> FShift; }

    void Grow(size_t size)
    {
        const size_t oldSize = FMask + 1;
        TArray old = std::exchange(FSlots, Allocate(size, true));
        FMask = size - 1;
        FShift = 32 - std::countr_zero(size);
        // In the order of the old slots, which is that of the new ones.
        for (size_t j = 0; j < oldSize; ++j) {
            const quint64 slot = old[j];
            if (slot == 0)
                continue;
            size_t i = Home(quint32(slot >> 32));
            while (FSlots[i] != 0)
                i = (i + 1) & FMask;
            FSlots[i] = slot;
        }
    }

    TArray FSlots = Allocate(64, true);
    size_t FMask = 63;
    int FShift = 26;
    size_t FCount = 0;
};

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName) {}

TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def, bool *truncated,
                             int maxLength)
{
    if (truncated)
        *truncated = false;
    Refresh();
    QByteArray sectionName;
    QByteArray keyName;
    if (!CanonicalName(section, sectionName) || !CanonicalName(key, keyName))
        return def;
    if (const TWrite *write = Pending(sectionName, keyName))
        return ValueText(write->ValueBytes.constData(), 0, write->ValueBytes.size(), truncated, maxLength);
    TSection *found = FindSection(sectionName);
    TLine line;
    qsizetype equals;
    if (!found || !FindKey(*found, keyName, line, equals))
        return def;
    return ValueText(FData.constData(), equals + 1, line.End, truncated, maxLength);
}

bool TIniFile::SectionExists(const QString &section)
{
    Refresh();
    QByteArray name;
    return CanonicalName(section, name) && (FPendingSections.contains(name) || FindSection(name) != nullptr);
}

bool TIniFile::ValueExists(const QString &section, const QString &key)
{
    Refresh();
    QByteArray sectionName;
    QByteArray keyName;
    if (!CanonicalName(section, sectionName) || !CanonicalName(key, keyName))
        return false;
    if (Pending(sectionName, keyName))
        return true;
    TSection *found = FindSection(sectionName);
    TLine line;
    qsizetype equals;
    return found && FindKey(*found, keyName, line, equals);
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TWrite write = Prepare(section, key, value);
    // Reads between the writes of a batch see the file as it was at the first of them.
    Refresh();
    const QByteArray id = write.SectionName + '\n' + write.KeyName;
    if (const auto at = FPendingKeys.constFind(id); at != FPendingKeys.cend()) {
        FPending[size_t(*at)].ValueBytes = std::move(write.ValueBytes);
    } else {
        FPendingKeys.insert(id, qsizetype(FPending.size()));
        FPendingSections.insert(write.SectionName);
        FPending.push_back(std::move(write));
    }
    BeginUpdate();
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
    if (--FUpdateCount > 0 || FPending.empty())
        return;
    try {
        Save();
    } catch (...) {
        // Forget the writes that did not reach the disk: the next access reads the file as it is.
        FPending.clear();
        FPendingKeys.clear();
        FPendingSections.clear();
        FLoaded = false;
        throw;
    }
    FPending.clear();
    FPendingKeys.clear();
    FPendingSections.clear();
}

TIniFile::TVersion TIniFile::VersionOf(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), Nanoseconds(info.st_mtim),
            Nanoseconds(info.st_ctim)};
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
    TWrite write{{}, {}, TCodePage::Encode(section), TCodePage::Encode(key), TCodePage::Encode(value)};
    CanonicalName(section, write.SectionName);
    CanonicalName(key, write.KeyName);
    return write;
}

const TIniFile::TWrite *TIniFile::Pending(const QByteArray &section, const QByteArray &key) const
{
    if (FPending.empty())
        return nullptr;
    const auto at = FPendingKeys.constFind(section + '\n' + key);
    return at == FPendingKeys.cend() ? nullptr : &FPending[size_t(*at)];
}

// The bytes held serve while the file is the version they came from, as far as stat(2) tells; a version that
// recent that stat(2) cannot tell the next from it is read again and compared. While writes are pending, the
// bytes stay as they are until EndUpdate.
void TIniFile::Refresh()
{
    if (FLoaded && !FPending.empty())
        return;
    struct stat info;
    if (::stat(QFile::encodeName(FFileName).constData(), &info) != 0) {
        Forget(TState::Missing);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        Forget(TState::Unreadable);
        return;
    }
    if (FLoaded && FState == TState::Readable && FSettled && VersionOf(info) == FVersion)
        return;
    Load();
}

void TIniFile::Load()
{
    const qint64 readAt = Now();
    const int handle = ::open(QFile::encodeName(FFileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        Forget(errno == ENOENT || errno == ENOTDIR ? TState::Missing : TState::Unreadable);
        return;
    }
    ReadHandle(handle, readAt);
    ::close(handle);
}

// Reads the file behind handle. The bytes it already holds keep their index; readAt is the time before the
// file was opened.
bool TIniFile::ReadHandle(int handle, qint64 readAt)
{
    struct stat info;
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        Forget(TState::Unreadable);
        return false;
    }
    // Taken before the bytes: a change while they are read then shows as another version.
    const TVersion version = VersionOf(info);
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    AdviseLargePages(bytes.data(), size_t(bytes.size()));
    qsizetype size = 0;
    char more[65536];
    for (;;) {
        // Past the size stat(2) gave, the file has grown meanwhile: the rest is read in pieces.
        const bool full = size == bytes.size();
        const ssize_t count =
            full ? ::pread(handle, more, sizeof more, off_t(size))
                 : ::pread(handle, bytes.data() + size, size_t(bytes.size() - size), off_t(size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            Forget(TState::Unreadable);
            return false;
        }
        if (count == 0)
            break;
        if (full)
            bytes.append(more, count);
        size += count;
    }
    bytes.truncate(size);
    if (!(FLoaded && FState == TState::Readable && bytes == FData)) {
        Forget(TState::Readable);
        FData = std::move(bytes);
    }
    FVersion = version;
    FSettled = TFileSystem::KeptLocally(handle) && Settled(version.Changed, readAt);
    return true;
}

void TIniFile::Forget(TState state)
{
    FLoaded = true;
    if (state == FState && state != TState::Readable)
        return;
    FState = state;
    FData = QByteArray();
    FVersion = TVersion();
    FSettled = false;
    FSections.clear();
    FNames.reset();
    FIndexed = false;
}

void TIniFile::EnsureIndex()
{
    if (!FIndexed)
        BuildIndex();
}

void TIniFile::BuildIndex()
{
    FSections.clear();
    FNames = std::make_unique<TNameTable>();
    FUnindexedFrom = -1;
    FMissing.clear();
    const char *data = FData.constData();
    TLine line;
    qsizetype nameStart;
    qsizetype nameEnd;
    bool open = false;
    for (qsizetype pos = 0; NextHeader(pos, line, nameStart, nameEnd);) {
        if (open) {
            FSections.back().End = line.Start;
            open = false;
        }
        pos = line.Next;
        const char *name = data + nameStart;
        const qsizetype size = nameEnd - nameStart;
        const quint64 hash = NameHash(name, size);
        const auto same = [&](quint32 index) {
            return SameName(data + FSections[index].NameStart, FSections[index].NameSize, name, size);
        };
        if (FNames->Find(hash, same) < 0) {
            if (FSections.size() == MaxIndexedSections) {
                FUnindexedFrom = line.Start;
                break;
            }
            FSections.push_back({nameStart, size, line.Next, FData.size(), nullptr});
            FNames->Add(hash, quint32(FSections.size() - 1), same);
            open = true;
        }
        // The same section line again only ends the section before it.
        const qsizetype repeated = Repeats(data, FData.size(), pos, line.Next - line.Start);
        if (repeated > 0 && open) {
            FSections.back().End = pos;
            open = false;
        }
        pos += repeated;
    }
    FIndexed = true;
}

TIniFile::TLine TIniFile::LineAt(qsizetype pos) const
{
    const char *data = FData.constData();
    const qsizetype size = FData.size();
    const qsizetype end = FindBreak(data + pos, data + size) - data;
    qsizetype next = end;
    if (end < size)
        next = data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? end + 2 : end + 1;
    return {pos, end, next};
}

// The first section line from the line that starts at from. Jumps from one "[" to the next, so that a large
// file without many brackets is crossed at the speed of memchr.
bool TIniFile::NextHeader(qsizetype from, TLine &line, qsizetype &nameStart, qsizetype &nameEnd) const
{
    const char *data = FData.constData();
    const qsizetype size = FData.size();
    for (qsizetype pos = from; pos < size;) {
        qsizetype at = pos;
        if (data[pos] != '[') {
            const void *bracket = std::memchr(data + pos, '[', size_t(size - pos));
            if (!bracket)
                return false;
            at = static_cast<const char *>(bracket) - data;
            qsizetype start = at;
            while (start > pos && IsBlank(data[start - 1]))
                --start;
            if (start > pos && !IsBreak(data[start - 1])) {
                pos = LineAt(at).Next;
                continue;
            }
            pos = start;
        }
        // The name ends at the first "]" of the line.
        const char *end = data + size;
        const char *close = data + at + 1;
        while (close < end && *close != ']' && !IsBreak(*close))
            ++close;
        if (close == end || *close != ']') {
            pos = LineAt(close - data).Next;
            continue;
        }
        line = LineAt(close - data);
        line.Start = pos;
        nameStart = at + 1;
        nameEnd = close - data;
        Trim(data, nameStart, nameEnd);
        return true;
    }
    return false;
}

// The first line with "=" from the line that starts at from, up to to (a line start or the end).
bool TIniFile::NextKeyLine(qsizetype from, qsizetype to, TLine &line, qsizetype &equals, qsizetype &keyStart,
                           qsizetype &keyEnd) const
{
    const char *data = FData.constData();
    const void *sign = std::memchr(data + from, '=', size_t(to - from));
    if (!sign)
        return false;
    equals = static_cast<const char *>(sign) - data;
    qsizetype start = equals;
    while (start > from && !IsBreak(data[start - 1]))
        --start;
    line = LineAt(equals);
    line.Start = start;
    keyStart = start;
    keyEnd = equals;
    Trim(data, keyStart, keyEnd);
    return true;
}

// The key of the line that starts at start, which holds an "=".
bool TIniFile::KeyOfLine(qsizetype start, qsizetype &keyStart, qsizetype &keyEnd) const
{
    const char *data = FData.constData();
    const qsizetype end = FindBreak(data + start, data + FData.size()) - data;
    const void *sign = std::memchr(data + start, '=', size_t(end - start));
    if (!sign)
        return false;
    keyStart = start;
    keyEnd = static_cast<const char *>(sign) - data;
    Trim(data, keyStart, keyEnd);
    return true;
}

TIniFile::TSection *TIniFile::FindSection(const QByteArray &name)
{
    EnsureIndex();
    const char *data = FData.constData();
    const quint64 hash = NameHash(name.constData(), name.size());
    const qint64 found = FNames->Find(hash, [&](quint32 index) {
        return SameName(data + FSections[index].NameStart, FSections[index].NameSize, name);
    });
    if (found >= 0)
        return &FSections[size_t(found)];
    if (FUnindexedFrom < 0 || FMissing.contains(name))
        return nullptr;

    TLine line;
    qsizetype nameStart;
    qsizetype nameEnd;
    for (qsizetype pos = FUnindexedFrom; NextHeader(pos, line, nameStart, nameEnd);) {
        pos = line.Next;
        if (!SameName(data + nameStart, nameEnd - nameStart, name)) {
            pos += Repeats(data, FData.size(), pos, line.Next - line.Start);
            continue;
        }
        TSection section{nameStart, nameEnd - nameStart, line.Next, FData.size(), nullptr};
        TLine next;
        if (NextHeader(line.Next, next, nameStart, nameEnd))
            section.End = next.Start;
        FSections.push_back(section);
        FNames->Add(hash, quint32(FSections.size() - 1), [](quint32) { return false; });
        return &FSections.back();
    }
    FMissing.insert(name);
    return nullptr;
}

bool TIniFile::ScanKeys(qsizetype from, qsizetype to, const QByteArray &name, TLine &line,
                        qsizetype &equals) const
{
    const char *data = FData.constData();
    qsizetype keyStart;
    qsizetype keyEnd;
    for (qsizetype pos = from; NextKeyLine(pos, to, line, equals, keyStart, keyEnd); pos = line.Next) {
        if (SameName(data + keyStart, keyEnd - keyStart, name))
            return true;
    }
    return false;
}

// A section of millions of keys would cost a cache miss for each in a table filled in the order of the file.
// The keys are therefore hashed a batch at a time and each batch goes into the table in the order of the
// slots, front to back.
void TIniFile::BuildKeyTable(TSection &section) const
{
    const char *data = FData.constData();
    const qsizetype body = section.BodyStart;
    auto table = std::make_shared<TNameTable>();
    // Batches of four million keys at most; a line with a key has two bytes at least.
    const size_t capacity = size_t(qMin<qsizetype>(4 * 1024 * 1024, (section.End - body) / 2 + 1));
    TArray batch = Allocate(capacity, false);
    TArray ordered = Allocate(capacity, false);
    qsizetype pos = body;
    size_t count = 0;
    const auto flush = [&] {
        // Sorted on the 24 upper bits of the hash, eight at a time; a sort by digits keeps the order of the
        // file among equal hashes.
        std::array<std::array<size_t, 256>, 3> starts{};
        for (size_t i = 0; i < count; ++i) {
            for (int digit = 0; digit < 3; ++digit)
                ++starts[size_t(digit)][(batch[i] >> (40 + 8 * digit)) & 255];
        }
        quint64 *from = batch.get();
        quint64 *to = ordered.get();
        for (int digit = 0; digit < 3; ++digit) {
            std::array<size_t, 256> &place = starts[size_t(digit)];
            size_t sum = 0;
            for (size_t &start : place)
                sum += std::exchange(start, sum);
            for (size_t i = 0; i < count; ++i)
                to[place[(from[i] >> (40 + 8 * digit)) & 255]++] = from[i];
            std::swap(from, to);
        }
        // Equal hashes keep the order of the file, so the first of two equal keys is the one that stays. The
        // table takes the whole batch without growing: filled a part at a time, it must be large enough for
        // each part. It is made for as many keys as the section holds at the rate of the first batch, so
        // that a large one is not made again and again.
        if (pos > body && pos < section.End && table->Size() == 0)
            table->Reserve(size_t(double(count) * double(section.End - body) / double(pos - body)));
        table->Reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const quint32 offset = quint32(from[i]);
            table->Add(from[i], offset, [&](quint32 other) {
                qsizetype keyStart;
                qsizetype keyEnd;
                qsizetype otherStart;
                qsizetype otherEnd;
                return KeyOfLine(body + offset, keyStart, keyEnd) &&
                       KeyOfLine(body + other, otherStart, otherEnd) &&
                       SameName(data + otherStart, otherEnd - otherStart, data + keyStart, keyEnd - keyStart);
            });
        }
        count = 0;
    };
    TLine line;
    qsizetype equals;
    qsizetype keyStart;
    qsizetype keyEnd;
    qsizetype previousStart = 0;
    qsizetype previousSize = -1;
    while (NextKeyLine(pos, section.End, line, equals, keyStart, keyEnd)) {
        const qsizetype size = keyEnd - keyStart;
        // A key right after itself is no new key, and the same line again no new line.
        if (size != previousSize || std::memcmp(data + keyStart, data + previousStart, size_t(size)) != 0) {
            batch[count++] =
                (NameHash(data + keyStart, size) & 0xFFFFFFFF00000000ull) | quint64(line.Start - body);
            if (count == capacity)
                flush();
        }
        previousStart = keyStart;
        previousSize = size;
        pos = line.Next + Repeats(data, section.End, line.Next, line.Next - line.Start);
    }
    pos = section.End;
    flush();
    section.Keys = std::move(table);
}

bool TIniFile::FindKey(TSection &section, const QByteArray &name, TLine &line, qsizetype &equals) const
{
    const qsizetype bodySize = section.End - section.BodyStart;
    if (bodySize < KeyTableThreshold || bodySize >= KeyTableLimit)
        return ScanKeys(section.BodyStart, section.End, name, line, equals);
    if (!section.Keys)
        BuildKeyTable(section);
    const char *data = FData.constData();
    const qsizetype body = section.BodyStart;
    const qint64 offset = section.Keys->Find(NameHash(name.constData(), name.size()), [&](quint32 offset) {
        qsizetype keyStart;
        qsizetype keyEnd;
        return KeyOfLine(body + offset, keyStart, keyEnd) &&
               SameName(data + keyStart, keyEnd - keyStart, name);
    });
    if (offset < 0)
        return false;
    line = LineAt(body + offset);
    equals =
        static_cast<const char *>(std::memchr(data + line.Start, '=', size_t(line.End - line.Start))) - data;
    return true;
}

// Where a new key of the section goes: after its last line that is not blank, before any blank lines that
// end it.
qsizetype TIniFile::InsertionPoint(const TSection &section) const
{
    const char *data = FData.constData();
    qsizetype next = section.End; // the start of the line after the one looked at
    while (next > section.BodyStart) {
        qsizetype end = next;
        if (IsBreak(data[end - 1])) {
            --end;
            if (data[end] == '\n' && end > section.BodyStart && data[end - 1] == '\r')
                --end;
        }
        qsizetype start = end;
        while (start > section.BodyStart && !IsBreak(data[start - 1]))
            --start;
        qsizetype begin = start;
        Trim(data, begin, end);
        if (begin < end)
            return next;
        next = start;
    }
    return section.BodyStart;
}

// The file's bytes with the pending writes made: a value replaced where its key stands, a new key added to
// its section, a new section added at the end.
QByteArray TIniFile::Compose()
{
    struct TEdit
    {
        qsizetype Pos;
        qsizetype Removed;
        int Order; // at one place: a value, then the keys added to a section, then new sections
        QByteArray Bytes;
    };
    std::vector<TEdit> edits;
    QByteArray newSections;

    std::vector<std::vector<const TWrite *>> groups;
    QHash<QByteArray, size_t> groupOf;
    for (const TWrite &write : FPending) {
        const auto at = groupOf.constFind(write.SectionName);
        if (at == groupOf.cend()) {
            groupOf.insert(write.SectionName, groups.size());
            groups.push_back({&write});
        } else {
            groups[*at].push_back(&write);
        }
    }
    const auto keyLine = [](const TWrite &write) { return write.KeyBytes + '=' + write.ValueBytes + "\r\n"; };
    for (const std::vector<const TWrite *> &group : groups) {
        TSection *section = FindSection(group.front()->SectionName);
        if (!section) {
            newSections += '[' + group.front()->SectionBytes + "]\r\n";
            for (const TWrite *write : group)
                newSections += keyLine(*write);
            continue;
        }
        QByteArray added;
        for (const TWrite *write : group) {
            TLine line;
            qsizetype equals;
            if (FindKey(*section, write->KeyName, line, equals))
                edits.push_back({equals + 1, line.End - equals - 1, 0, write->ValueBytes});
            else
                added += keyLine(*write);
        }
        if (!added.isEmpty())
            edits.push_back({InsertionPoint(*section), 0, 1, added});
    }
    if (!newSections.isEmpty())
        edits.push_back({FData.size(), 0, 2, newSections});
    std::sort(edits.begin(), edits.end(), [](const TEdit &a, const TEdit &b) {
        return a.Pos != b.Pos ? a.Pos < b.Pos : a.Order < b.Order;
    });

    // A line added after the last one needs that one ended first.
    const QByteArray lineEnd = FData.isEmpty() || FData.endsWith('\n') ? QByteArray()
                               : FData.endsWith('\r')                  ? QByteArray("\n")
                                                                       : QByteArray("\r\n");
    qsizetype size = FData.size() + lineEnd.size();
    for (const TEdit &edit : edits)
        size += edit.Bytes.size() - edit.Removed;
    QByteArray out;
    out.reserve(size);
    qsizetype copied = 0;
    bool ended = false;
    for (const TEdit &edit : edits) {
        out.append(FData.constData() + copied, edit.Pos - copied);
        if (edit.Order > 0 && edit.Pos == FData.size() && !ended) {
            out += lineEnd;
            ended = true;
        }
        out += edit.Bytes;
        copied = edit.Pos + edit.Removed;
    }
    out.append(FData.constData() + copied, FData.size() - copied);
    return out;
}

void TIniFile::Save()
{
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

    // Read, change and replace with no other writer in between; the writes are made on what the file holds
    // now, whatever changed it since they were made.
    const qint64 readAt = Now();
    TFileLock lock(target);
    if (lock.Handle() < 0)
        throw Exception(SaveError(lock.Error()));
    struct stat locked;
    if (::fstat(lock.Handle(), &locked) != 0 || !S_ISREG(locked.st_mode))
        throw Exception(SaveError(QStringLiteral("это не обычный файл")));
    if (!(FLoaded && FState == TState::Readable && FSettled && VersionOf(locked) == FVersion) &&
        !ReadHandle(lock.Handle(), readAt))
        throw Exception(SaveError(QStringLiteral("файл существует, но его не удалось прочитать")));
    const QByteArray bytes = Compose();

    // A copy left by a save that was killed is ours to remove: no writer of ours makes one without the lock.
    TStaleTemporaries::Remove(target);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(SaveError(file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(SaveError(reason));
    }
    if (!file.commit())
        throw Exception(SaveError(file.errorString()));
    lock.Keep();

    // Still under the lock, so the file at the name is the one just written.
    struct stat written;
    Forget(TState::Readable);
    if (::stat(QFile::encodeName(target).constData(), &written) != 0) {
        FLoaded = false;
        return;
    }
    FData = bytes;
    FVersion = VersionOf(written);
}
