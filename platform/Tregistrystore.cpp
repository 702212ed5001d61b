#include "platform/Tregistrystore.h"

#include "platform/Exception.h"
#include "platform/Tcodepage.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

const QString RootName = QStringLiteral("HKEY_CURRENT_USER");
const QByteArray Header = "REGEDIT4";
const QByteArray LineEnd = "\r\n";
// Binary lists wrap after this column, continued on the next line after two blanks.
constexpr int WrapColumn = 76;

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// flock(2) on a file beside the store: the lock goes with the descriptor, so a crashed copy never leaves
// the store locked. The lock file itself is never removed; removing it would let two copies lock two files.
class TStoreLock
{
public:
    explicit TStoreLock(const QString &storeFile)
    {
        const QString name = storeFile + QStringLiteral(".lock");
        FHandle = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FHandle < 0) {
            FError = QStringLiteral("Не удалось открыть файл блокировки реестра «%1»: %2.")
                         .arg(QDir::toNativeSeparators(name), SystemError(errno));
            return;
        }
        while (::flock(FHandle, LOCK_EX) != 0) {
            if (errno == EINTR)
                continue;
            FError = QStringLiteral("Не удалось заблокировать файл реестра «%1»: %2.")
                         .arg(QDir::toNativeSeparators(name), SystemError(errno));
            ::close(FHandle);
            FHandle = -1;
            return;
        }
    }
    ~TStoreLock()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TStoreLock(const TStoreLock &) = delete;
    TStoreLock &operator=(const TStoreLock &) = delete;

    bool Locked() const { return FHandle >= 0; }
    const QString &Error() const { return FError; }

private:
    int FHandle = -1;
    QString FError;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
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

// A quoted name or text from pos (the opening quote); only \\ and \" are escapes.
// On success pos stands after the closing quote.
bool ParseQuoted(const QByteArray &line, qsizetype &pos, QByteArray &result, QString &error)
{
    result.clear();
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c == '\\') {
            if (i + 1 >= line.size() || (line.at(i + 1) != '\\' && line.at(i + 1) != '"')) {
                error = QStringLiteral("неизвестная escape-последовательность");
                return false;
            }
            ++i;
        }
        result.append(line.at(i));
    }
    error = QStringLiteral("нет закрывающей кавычки");
    return false;
}

bool ParseHexList(const QByteArray &text, QByteArray &result, QString &error)
{
    result.clear();
    if (text.isEmpty())
        return true;
    for (const QByteArray &item : text.split(',')) {
        const QByteArray token = item.trimmed();
        const int high = token.size() == 2 ? HexDigit(token.at(0)) : -1;
        const int low = token.size() == 2 ? HexDigit(token.at(1)) : -1;
        if (high < 0 || low < 0) {
            error =
                QStringLiteral("неверный байт «%1» в шестнадцатеричных данных").arg(TCodePage::Decode(token));
            return false;
        }
        result.append(char(high * 16 + low));
    }
    return true;
}

bool ParseTypeNumber(const QByteArray &digits, quint32 &type)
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

QByteArray Escaped(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 2);
    for (const char c : bytes) {
        if (c == '\\' || c == '"')
            out.append('\\');
        out.append(c);
    }
    return out;
}

bool HasLineBreakOrZero(const QByteArray &bytes)
{
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0');
}

// A name in the file: 1251 bytes on one line.
QByteArray EncodedName(const QString &name, const QString &what)
{
    const QByteArray bytes = TCodePage::Encode(name);
    if (HasLineBreakOrZero(bytes)) {
        throw Exception(QStringLiteral("%1 «%2» содержит перевод строки или нулевой символ.")
                            .arg(what, name.simplified()));
    }
    return bytes;
}

void AppendHexList(QByteArray &out, qsizetype column, const QByteArray &data)
{
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar b = uchar(data.at(i));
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

bool PathLess(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && !b.isEmpty();
    const QStringList x = a.split(QLatin1Char('\\'));
    const QStringList y = b.split(QLatin1Char('\\'));
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i) {
        const int order = QString::compare(x.at(i), y.at(i), Qt::CaseInsensitive);
        if (order != 0)
            return order < 0;
    }
    return x.size() < y.size();
}

bool IsAtOrBelow(const QString &path, const QString &key)
{
    return TRegistryStore::SameName(path, key) ||
           path.startsWith(key + QLatin1Char('\\'), Qt::CaseInsensitive);
}

QString CorruptName(const QString &file)
{
    const QString base = file + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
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

// Only where this machine's kernel sees every change at once. A network file system answers stat(2) from
// attributes it may keep for seconds, while the open of a file asks the server; there a copy of the
// program on another machine would go unseen, so every read and change goes to the file as it always did.
bool KeptLocally(const QString &fileName)
{
    struct statfs info;
    if (::statfs(QFile::encodeName(fileName).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case 0x2fc12fc1: // zfs
    case 0xca451a4e: // bcachefs
        return true;
    default:
        return false;
    }
}

// The last version of the store file this process read or wrote, parsed. While the file at its name is
// still that version, a read takes the parse from here: no lock and, once the version has settled, not
// even a read of the file. An unsettled one is compared byte for byte first.
struct TStoreCache
{
    QString FileName;
    TFileIdentity Identity;
    QByteArray Bytes;
    TRegistryStore Store;
    bool Settled = false;
};

QMutex CacheMutex;
std::optional<TStoreCache> Cache;

void Remember(const QString &fileName, const TFileIdentity &identity, const QByteArray &bytes,
              const TRegistryStore &store, bool settled)
{
    const bool local = KeptLocally(fileName);
    const QMutexLocker locker(&CacheMutex);
    if (local)
        Cache = TStoreCache{fileName, identity, bytes, store, settled};
    else
        Cache.reset();
}

void Forget()
{
    const QMutexLocker locker(&CacheMutex);
    Cache.reset();
}

// The remembered parse when the file is still the version it came from; nothing when it is not, or when
// that cannot be told without the lock.
std::optional<TRegistryStore> Remembered(const QString &fileName)
{
    const std::optional<TFileIdentity> identity = FileIdentity(fileName);
    if (!identity)
        return std::nullopt;
    QByteArray bytes;
    {
        const QMutexLocker locker(&CacheMutex);
        if (!Cache || Cache->FileName != fileName || Cache->Identity != *identity)
            return std::nullopt;
        if (Cache->Settled)
            return Cache->Store;
        bytes = Cache->Bytes;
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
    if (!Cache || Cache->FileName != fileName || Cache->Identity != *identity || Cache->Bytes != bytes)
        return std::nullopt;
    Cache->Settled = Settled(*identity, readAt);
    return Cache->Store;
}

// Under the lock. A file that does not parse is renamed aside and read as empty; setAside tells whether
// it is out of the way (false only when the rename failed).
TRegistryStore ReadLocked(const QString &fileName, bool &setAside)
{
    setAside = true;
    TRegistryStore store;
    QFile file(fileName);
    if (!file.exists())
        return store;
    const qint64 readAt = Now();
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Не удалось прочитать файл реестра «%1»: %2.")
                            .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // Taken before the bytes: a change while they are read then shows as another version.
    const std::optional<TFileIdentity> identity = FileIdentity(file.handle());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Не удалось прочитать файл реестра «%1»: %2.")
                            .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    file.close();

    QString error;
    if (TRegistryStore::Parse(bytes, store, &error)) {
        if (identity)
            Remember(fileName, *identity, bytes, store, Settled(*identity, readAt));
        return store;
    }
    Forget();

    const QString aside = CorruptName(fileName);
    if (QFile::rename(fileName, aside)) {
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
    return TRegistryStore();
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

TRegStoreKey *TRegistryStore::FindKey(const QString &path)
{
    for (TRegStoreKey &key : FKeys) {
        if (SameName(key.Path, path))
            return &key;
    }
    return nullptr;
}

const TRegStoreKey *TRegistryStore::FindKey(const QString &path) const
{
    return const_cast<TRegistryStore *>(this)->FindKey(path);
}

bool TRegistryStore::KeyExists(const QString &path) const
{
    if (path.isEmpty())
        return true;
    return std::any_of(FKeys.cbegin(), FKeys.cend(),
                       [&](const TRegStoreKey &key) { return IsAtOrBelow(key.Path, path); });
}

QString TRegistryStore::StoredCase(const QString &path) const
{
    if (path.isEmpty())
        return path;
    const QStringList parts = path.split(QLatin1Char('\\'));
    QString result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        const QString prefix = i == 0 ? part : result + QLatin1Char('\\') + part;
        for (const TRegStoreKey &key : FKeys) {
            if (IsAtOrBelow(key.Path, prefix)) {
                part = key.Path.split(QLatin1Char('\\')).at(i);
                break;
            }
        }
        result = i == 0 ? part : result + QLatin1Char('\\') + part;
    }
    return result;
}

TRegStoreKey &TRegistryStore::CreateKey(const QString &path)
{
    const QString stored = StoredCase(path);
    if (stored.isEmpty()) {
        if (!FindKey(stored))
            FKeys.append(TRegStoreKey{stored, {}});
    } else {
        qsizetype from = 0;
        while (true) {
            const qsizetype separator = stored.indexOf(QLatin1Char('\\'), from);
            const QString prefix = separator < 0 ? stored : stored.left(separator);
            if (!FindKey(prefix))
                FKeys.append(TRegStoreKey{prefix, {}});
            if (separator < 0)
                break;
            from = separator + 1;
        }
    }
    return *FindKey(stored);
}

bool TRegistryStore::RemoveKey(const QString &path)
{
    if (path.isEmpty())
        return false;
    return FKeys.removeIf([&](const TRegStoreKey &key) { return IsAtOrBelow(key.Path, path); }) > 0;
}

TRegStoreValue *TRegistryStore::FindValue(TRegStoreKey &key, const QString &name)
{
    for (TRegStoreValue &value : key.Values) {
        if (SameName(value.Name, name))
            return &value;
    }
    return nullptr;
}

const TRegStoreValue *TRegistryStore::FindValue(const TRegStoreKey &key, const QString &name)
{
    return FindValue(const_cast<TRegStoreKey &>(key), name);
}

void TRegistryStore::SetValue(TRegStoreKey &key, const QString &name, quint32 type, const QByteArray &data)
{
    if (TRegStoreValue *value = FindValue(key, name)) {
        value->Type = type;
        value->Data = data;
    } else {
        key.Values.append(TRegStoreValue{name, type, data});
    }
}

bool TRegistryStore::RemoveValue(TRegStoreKey &key, const QString &name)
{
    return key.Values.removeIf([&](const TRegStoreValue &value) { return SameName(value.Name, name); }) > 0;
}

bool TRegistryStore::Parse(const QByteArray &bytes, TRegistryStore &store, QString *error)
{
    store.FKeys.clear();
    QString reason;
    qsizetype lineNumber = 0;
    auto fail = [&](const QString &why) {
        if (error)
            *error = lineNumber > 0 ? QStringLiteral("строка %1: %2").arg(lineNumber).arg(why) : why;
        store.FKeys.clear();
        return false;
    };

    // An empty file holds nothing to lose; a file of zeros is what a crash may leave on some file systems.
    if (bytes.isEmpty())
        return true;
    if (bytes.contains('\0'))
        return fail(QStringLiteral("в файле есть нулевые байты"));

    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        qsizetype end = line.size();
        while (end > 0 && (line.at(end - 1) == '\r' || IsBlank(line.at(end - 1))))
            --end;
        line.truncate(end);
    }
    if (lines.first() != Header)
        return fail(QStringLiteral("первая строка не «REGEDIT4»"));

    // Names already seen, per key: a store of many values must not cost a search per line.
    QHash<QString, qsizetype> keyIndex;
    QList<QHash<QString, qsizetype>> valueIndex;
    qsizetype current = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        lineNumber = i + 1;
        const QByteArray &line = lines.at(i);
        if (line.isEmpty() || line.startsWith(';'))
            continue;

        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return fail(QStringLiteral("нет закрывающей скобки имени раздела"));
            const QString name = TCodePage::Decode(line.mid(1, line.size() - 2));
            const bool underRoot =
                name.startsWith(RootName, Qt::CaseInsensitive) &&
                (name.size() == RootName.size() || name.at(RootName.size()) == QLatin1Char('\\'));
            if (!underRoot)
                return fail(QStringLiteral("раздел «%1» не относится к HKEY_CURRENT_USER").arg(name));
            const QString path = name.mid(RootName.size() + 1);
            if (path.startsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('\\')) ||
                path.contains(QStringLiteral("\\\\")) || (name.size() > RootName.size() && path.isEmpty()))
                return fail(QStringLiteral("пустое имя в пути раздела «%1»").arg(name));
            const QString folded = path.toCaseFolded();
            current = keyIndex.value(folded, -1);
            if (current < 0) {
                current = store.FKeys.size();
                keyIndex.insert(folded, current);
                store.FKeys.append(TRegStoreKey{path, {}});
                valueIndex.append(QHash<QString, qsizetype>());
            }
            continue;
        }

        if (current < 0)
            return fail(QStringLiteral("значение вне раздела"));

        QString name;
        qsizetype pos = 0;
        if (line.startsWith('@')) {
            pos = 1;
        } else if (line.startsWith('"')) {
            QByteArray raw;
            if (!ParseQuoted(line, pos, raw, reason))
                return fail(reason);
            name = TCodePage::Decode(raw);
        } else {
            return fail(QStringLiteral("непонятная строка"));
        }
        while (pos < line.size() && IsBlank(line.at(pos)))
            ++pos;
        if (pos >= line.size() || line.at(pos) != '=')
            return fail(QStringLiteral("нет знака «=» после имени значения"));
        ++pos;
        while (pos < line.size() && IsBlank(line.at(pos)))
            ++pos;
        const QByteArray rest = line.mid(pos);

        quint32 type = 0;
        QByteArray data;
        if (rest.startsWith('"')) {
            qsizetype end = 0;
            if (!ParseQuoted(rest, end, data, reason))
                return fail(reason);
            if (end != rest.size())
                return fail(QStringLiteral("лишние символы после строки"));
            type = TypeString;
            data.append('\0');
        } else if (rest.toLower().startsWith("dword:")) {
            const QByteArray digits = rest.mid(6);
            if (digits.size() != 8 || !ParseTypeNumber(digits, type))
                return fail(QStringLiteral("значение dword не из восьми шестнадцатеричных цифр"));
            const quint32 number = type;
            type = TypeDword;
            for (int b = 0; b < 4; ++b)
                data.append(char((number >> (8 * b)) & 0xff));
        } else if (rest.toLower().startsWith("hex")) {
            qsizetype colon = rest.indexOf(':');
            if (colon < 0)
                return fail(QStringLiteral("нет двоеточия после hex"));
            const QByteArray kind = rest.left(colon).toLower();
            if (kind == "hex") {
                type = TypeBinary;
            } else if (!(kind.startsWith("hex(") && kind.endsWith(')') &&
                         ParseTypeNumber(kind.mid(4, kind.size() - 5), type))) {
                return fail(QStringLiteral("неверный тип «%1»").arg(TCodePage::Decode(rest.left(colon))));
            }
            QByteArray list = rest.mid(colon + 1);
            while (list.endsWith('\\')) {
                list.chop(1);
                if (++i >= lines.size())
                    return fail(QStringLiteral("файл оборван посреди шестнадцатеричных данных"));
                lineNumber = i + 1;
                list.append(lines.at(i).trimmed());
            }
            if (!ParseHexList(list, data, reason))
                return fail(reason);
        } else {
            return fail(QStringLiteral("непонятные данные значения"));
        }
        QList<TRegStoreValue> &values = store.FKeys[current].Values;
        const QString folded = name.toCaseFolded();
        const qsizetype at = valueIndex[current].value(folded, -1);
        if (at < 0) {
            valueIndex[current].insert(folded, values.size());
            values.append(TRegStoreValue{name, type, data});
        } else {
            values[at].Type = type;
            values[at].Data = data;
        }
    }
    return true;
}

QByteArray TRegistryStore::Serialize() const
{
    QList<const TRegStoreKey *> keys;
    for (const TRegStoreKey &key : FKeys)
        keys.append(&key);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TRegStoreKey *a, const TRegStoreKey *b) { return PathLess(a->Path, b->Path); });

    QByteArray out = Header + LineEnd + LineEnd;
    for (const TRegStoreKey *key : keys) {
        out += '[' + TCodePage::Encode(RootName);
        if (!key->Path.isEmpty())
            out += '\\' + EncodedName(key->Path, QStringLiteral("Имя раздела реестра"));
        out += ']' + LineEnd;
        for (const TRegStoreValue &value : key->Values) {
            const qsizetype lineStart = out.size();
            if (value.Name.isEmpty())
                out += '@';
            else
                out += '"' + Escaped(EncodedName(value.Name, QStringLiteral("Имя значения реестра"))) + '"';
            out += '=';
            const QByteArray &data = value.Data;
            if (value.Type == TypeString && data.endsWith('\0') && !HasLineBreakOrZero(data.chopped(1))) {
                out += '"' + Escaped(data.chopped(1)) + '"';
            } else if (value.Type == TypeDword && data.size() == 4) {
                quint32 number = 0;
                for (int b = 3; b >= 0; --b)
                    number = number << 8 | uchar(data.at(b));
                out += "dword:" + QByteArray::number(number, 16).rightJustified(8, '0');
            } else {
                out += value.Type == TypeBinary ? QByteArray("hex:")
                                                : "hex(" + QByteArray::number(value.Type, 16) + "):";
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
    if (std::optional<TRegistryStore> remembered = Remembered(fileName))
        return *std::move(remembered);
    // Reading creates nothing: without the folder there is no store yet.
    if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
        return TRegistryStore();
    // A folder we may not write to can still be read: the file is only ever replaced whole.
    TStoreLock lock(fileName);
    bool setAside = true;
    return ReadLocked(fileName, setAside);
}

void TRegistryStore::Update(const std::function<bool(TRegistryStore &store)> &change)
{
    const QString fileName = FileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(
            QStringLiteral("Не удалось создать папку реестра «%1».").arg(QDir::toNativeSeparators(folder)));
    TStoreLock lock(fileName);
    if (!lock.Locked())
        throw Exception(lock.Error());

    bool setAside = true;
    std::optional<TRegistryStore> remembered = Remembered(fileName);
    TRegistryStore store = remembered ? *std::move(remembered) : ReadLocked(fileName, setAside);
    if (!setAside)
        throw Exception(QStringLiteral("Файл реестра «%1» повреждён, и его не удалось отложить; изменение не "
                                       "записано, чтобы не затереть его.")
                            .arg(QDir::toNativeSeparators(fileName)));
    if (!change(store))
        return;
    const QByteArray bytes = store.Serialize();

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(QStringLiteral("Не удалось записать файл реестра «%1»: %2.")
                            .arg(QDir::toNativeSeparators(fileName), reason));
    }
    // What a reader gets is the parse of the file, which may order keys otherwise than the store changed
    // here. Still under the lock, so the file at the name is the one just written.
    TRegistryStore written;
    const std::optional<TFileIdentity> identity = FileIdentity(fileName);
    if (identity && Parse(bytes, written))
        Remember(fileName, *identity, bytes, written, false);
    else
        Forget();
}
