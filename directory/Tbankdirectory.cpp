#include "directory/Tbankdirectory.h"

#include "platform/Exception.h"
#include "platform/Tlockfile.h"
#include "platform/Tquote.h"
#include "platform/Tsetaside.h"
#include "platform/Tstaletemporaries.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <mutex>
#include <optional>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <zlib.h>

// A kept directory is read at start, but its entries only at the first lookup: the window shows sooner.
struct TBankDirectory::TData
{
    QDate BusinessDay;
    int Count = 0;
    mutable QByteArray Kept; // the kept file, its entries not read yet
    mutable std::once_flag Read;
    mutable QList<TEntry> Entries;
    mutable QHash<QString, qsizetype> Index; // BIK -> Entries
};

namespace {

const QString Namespace = QStringLiteral("urn:cbr-ru:ed:v2.0");
const QString DateFormat = QStringLiteral("dd.MM.yyyy");
constexpr int OldAfterDays = 30;

// The kept form: a header that tells the version and the day without reading the rest, then the entries.
constexpr quint32 StoreMagic = 0x56424B44; // "VBKD"
constexpr quint32 StoreVersion = 1;
constexpr qint64 StoreHeaderSize = 4 + 4 + 8 + 4 + 8 + 4; // magic, version, day, count, payload size, CRC-32

QString Day(const QDate &date)
{
    return date.toString(DateFormat);
}

QString Megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

bool IsBik(const QString &text)
{
    if (text.size() != 9)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

[[noreturn]] void Damaged(const QString &what)
{
    throw Exception(QStringLiteral("Справочник поврежден или не полон: %1").arg(what));
}

// The same short codes and Bank of Russia BIKs recur on every account: one copy each.
class TStrings
{
public:
    QString Take(QStringView text)
    {
        const auto found = FKnown.constFind(text.toString());
        if (found != FKnown.constEnd())
            return *found;
        const QString copy = text.toString();
        FKnown.insert(copy);
        return copy;
    }

private:
    QSet<QString> FKnown;
};

bool IsZip(const QByteArray &bytes)
{
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

QByteArray Unzip(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QuaZip zip(&buffer);
    // An archive of nothing is only its end record, which the ZIP reader does not open.
    if (bytes.startsWith("PK\x05\x06"))
        throw Exception(QStringLiteral("Архив пуст, а в нем должен быть файл справочника."));
    if (!zip.open(QuaZip::mdUnzip))
        throw Exception(QStringLiteral("Файл не является справочником БИК: архив ZIP не читается."));
    const int count = zip.getEntriesCount();
    if (count != 1)
        throw Exception(
            count == 0 ? QStringLiteral("Архив пуст, а в нем должен быть файл справочника.")
                       : QStringLiteral("В архиве должен быть один файл справочника, а их %1.").arg(count));
    QuaZipFileInfo64 info;
    if (!zip.goToFirstFile() || !zip.getCurrentFileInfo(&info))
        throw Exception(QStringLiteral("Файл не является справочником БИК: архив ZIP не читается."));
    const auto tooLarge = [&info] {
        return Exception(QStringLiteral("Файл %1 в архиве больше %2 МБ: это не справочник БИК.")
                             .arg(Quoted(info.name), Megabytes(TBankDirectory::MaxXmlSize)));
    };
    if (info.uncompressedSize > quint64(TBankDirectory::MaxXmlSize))
        throw tooLarge();

    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Файл не является справочником БИК: файл %1 в архиве не читается.")
                            .arg(Quoted(info.name)));
    // Read in pieces and stopped at the bound: a size the archive declares proves nothing.
    QByteArray xml;
    xml.reserve(qsizetype(info.uncompressedSize));
    constexpr qint64 Piece = 256 * 1024;
    for (;;) {
        const qsizetype at = xml.size();
        xml.resize(at + Piece);
        const qint64 got = file.read(xml.data() + at, Piece);
        if (got < 0) {
            Damaged(QStringLiteral("файл %1 в архиве не распаковывается.").arg(Quoted(info.name)));
        }
        xml.resize(at + got);
        if (xml.size() > TBankDirectory::MaxXmlSize)
            throw tooLarge();
        if (got == 0)
            break;
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
        Damaged(QStringLiteral("файл %1 в архиве распакован с ошибкой (контрольная сумма не сходится).")
                    .arg(Quoted(info.name)));
    xml.squeeze();
    return xml;
}

QDate DateOf(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    return QDate::fromString(attributes.value(name).toString(), Qt::ISODate);
}

} // namespace

TBankDirectory::TBankDirectory() = default;

TBankDirectory TBankDirectory::FromBytes(const QByteArray &bytes)
{
    if (bytes.size() > MaxXmlSize)
        throw Exception(
            QStringLiteral("Файл больше %1 МБ: это не справочник БИК.").arg(Megabytes(MaxXmlSize)));
    if (IsZip(bytes)) {
        const QByteArray xml = Unzip(bytes);
        // One level only: an archive that holds itself would never end.
        if (IsZip(xml))
            throw Exception(QStringLiteral("В архиве не справочник БИК, а еще один архив."));
        return FromBytes(xml);
    }
    if (bytes.trimmed().isEmpty())
        throw Exception(QStringLiteral("Файл пуст, а должен быть справочником БИК (ED807)."));

    auto data = std::make_shared<TData>();
    TStrings strings;
    QXmlStreamReader reader(bytes);
    bool rootSeen = false;
    TEntry *entry = nullptr;
    TAccount *account = nullptr;
    int depth = 0;
    // How deep the reader stands in our elements: the root 1, an entry 2, its ParticipantInfo and Accounts 3,
    // their restriction lists 4.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Never expanded: a directory has no use for one, and entities are how a file grows in memory.
            throw Exception(QStringLiteral("Файл не является справочником БИК: в нем есть объявление DOCTYPE "
                                           "или сущностей, которых в справочнике не бывает."));
        case QXmlStreamReader::EntityReference:
            throw Exception(
                QStringLiteral("Файл не является справочником БИК: в нем есть ссылка на сущность %1.")
                    .arg(Quoted(reader.name().toString())));
        case QXmlStreamReader::StartElement: {
            ++depth;
            const bool ours = reader.namespaceUri() == Namespace;
            const QStringView name = reader.name();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (depth == 1) {
                rootSeen = true;
                if (ours && name != u"ED807" && name.startsWith(u"ED"))
                    throw Exception(QStringLiteral("Это файл %1, а нужен справочник БИК (ED807).")
                                        .arg(Quoted(name.toString())));
                if (!ours || name != u"ED807")
                    throw Exception(QStringLiteral("Файл не является справочником БИК (ED807)."));
                const QString type = attributes.value(QLatin1StringView("InfoTypeCode")).toString();
                if (type == u"SIRR")
                    throw Exception(
                        QStringLiteral("Это файл изменений справочника, а нужен полный справочник."));
                if (type != u"FIRR")
                    throw Exception(
                        QStringLiteral("Файл не является полным справочником БИК: вид справочника %1 "
                                       "вместо FIRR.")
                            .arg(Quoted(type)));
                data->BusinessDay = DateOf(attributes, QLatin1StringView("BusinessDay"));
                if (!data->BusinessDay.isValid())
                    Damaged(QStringLiteral("не указан день, на который он действует (BusinessDay %1).")
                                .arg(Quoted(attributes.value(QLatin1StringView("BusinessDay")).toString())));
            } else if (!ours) {
                reader.skipCurrentElement();
                --depth;
            } else if (depth == 2 && name == u"BICDirectoryEntry") {
                TEntry added;
                added.Bik = attributes.value(QLatin1StringView("BIC")).toString();
                if (!IsBik(added.Bik))
                    Damaged(QStringLiteral("БИК %1 не из девяти цифр.").arg(Quoted(added.Bik)));
                if (data->Index.contains(added.Bik))
                    Damaged(QStringLiteral("БИК %1 встречается в нем дважды.").arg(added.Bik));
                data->Index.insert(added.Bik, data->Entries.size());
                data->Entries.append(std::move(added));
                entry = &data->Entries.last();
                account = nullptr;
            } else if (depth == 3 && entry && name == u"ParticipantInfo") {
                entry->Name = attributes.value(QLatin1StringView("NameP")).toString();
                entry->SettlementType = attributes.value(QLatin1StringView("Tnp")).trimmed().toString();
                entry->Settlement = attributes.value(QLatin1StringView("Nnp")).trimmed().toString();
                entry->ParticipantType = strings.Take(attributes.value(QLatin1StringView("PtType")));
                entry->Status = strings.Take(attributes.value(QLatin1StringView("ParticipantStatus")));
            } else if (depth == 4 && entry && name == u"RstrList") {
                entry->Restrictions.append({strings.Take(attributes.value(QLatin1StringView("Rstr"))),
                                            DateOf(attributes, QLatin1StringView("RstrDate")), QString()});
            } else if (depth == 3 && entry && name == u"Accounts") {
                TAccount added;
                added.Number = attributes.value(QLatin1StringView("Account")).toString();
                added.Type = strings.Take(attributes.value(QLatin1StringView("RegulationAccountType")));
                added.CbrBik = strings.Take(attributes.value(QLatin1StringView("AccountCBRBIC")));
                added.Status = strings.Take(attributes.value(QLatin1StringView("AccountStatus")));
                entry->Accounts.append(std::move(added));
                account = &entry->Accounts.last();
            } else if (depth == 4 && account && name == u"AccRstrList") {
                account->Restrictions.append(
                    {strings.Take(attributes.value(QLatin1StringView("AccRstr"))),
                     DateOf(attributes, QLatin1StringView("AccRstrDate")),
                     attributes.value(QLatin1StringView("SuccessorBIC")).toString()});
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (depth == 2) {
                if (entry && entry->Name.isEmpty())
                    Damaged(QStringLiteral("у БИК %1 нет наименования.").arg(entry->Bik));
                entry = nullptr;
            }
            if (depth == 3)
                account = nullptr;
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (!rootSeen)
            throw Exception(QStringLiteral("Файл не является справочником БИК (ED807)."));
        const QString where =
            QStringLiteral("строка %1, позиция %2").arg(reader.lineNumber()).arg(reader.columnNumber());
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            Damaged(QStringLiteral("файл обрывается (%1).").arg(where));
        Damaged(QStringLiteral("%1 (%2).").arg(reader.errorString(), where));
    }
    if (!rootSeen)
        throw Exception(QStringLiteral("Файл не является справочником БИК (ED807)."));
    if (data->Entries.isEmpty())
        throw Exception(
            QStringLiteral("В справочнике от %1 нет ни одного участника.").arg(Day(data->BusinessDay)));
    data->Entries.squeeze();
    data->Count = int(data->Entries.size());
    TBankDirectory directory;
    directory.FData = std::move(data);
    return directory;
}

TBankDirectory TBankDirectory::FromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Не удалось открыть файл %1: %2.")
                            .arg(Quoted(QDir::toNativeSeparators(path)), file.errorString()));
    if (file.size() > MaxXmlSize)
        throw Exception(QStringLiteral("Файл %1 больше %2 МБ: это не справочник БИК.")
                            .arg(Quoted(QDir::toNativeSeparators(path)), Megabytes(MaxXmlSize)));
    // A device that does not tell its size (a pipe) is read to the bound and no further.
    const QByteArray bytes = file.isSequential() ? file.read(MaxXmlSize + 1) : file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Не удалось прочитать файл %1: %2.")
                            .arg(Quoted(QDir::toNativeSeparators(path)), file.errorString()));
    return FromBytes(bytes);
}

// ---- the kept directory ----

static QDataStream &operator<<(QDataStream &out, const TBankDirectory::TRestriction &r)
{
    return out << r.Code << r.Date << r.SuccessorBik;
}

static QDataStream &operator>>(QDataStream &in, TBankDirectory::TRestriction &r)
{
    return in >> r.Code >> r.Date >> r.SuccessorBik;
}

static QDataStream &operator<<(QDataStream &out, const TBankDirectory::TAccount &a)
{
    return out << a.Number << a.Type << a.CbrBik << a.Status << a.Restrictions;
}

static QDataStream &operator>>(QDataStream &in, TBankDirectory::TAccount &a)
{
    return in >> a.Number >> a.Type >> a.CbrBik >> a.Status >> a.Restrictions;
}

static QDataStream &operator<<(QDataStream &out, const TBankDirectory::TEntry &e)
{
    return out << e.Bik << e.Name << e.SettlementType << e.Settlement << e.ParticipantType << e.Status
               << e.Restrictions << e.Accounts;
}

static QDataStream &operator>>(QDataStream &in, TBankDirectory::TEntry &e)
{
    return in >> e.Bik >> e.Name >> e.SettlementType >> e.Settlement >> e.ParticipantType >> e.Status >>
           e.Restrictions >> e.Accounts;
}

namespace {

void Prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::LittleEndian);
}

quint32 Crc32(QByteArrayView bytes)
{
    return quint32(::crc32_z(::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.data()),
                             size_t(bytes.size())));
}

} // namespace

QByteArray TBankDirectory::ToStore() const
{
    const QDate businessDay = FData->BusinessDay;
    const QList<TEntry> &entries = Loaded()->Entries;
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        Prepare(out);
        out << entries;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    Prepare(out);
    out << StoreMagic << StoreVersion << qint64(businessDay.toJulianDay()) << qint32(entries.size())
        << qint64(payload.size()) << Crc32(payload);
    out.writeRawData(payload.constData(), int(payload.size()));
    return bytes;
}

namespace {

struct THeader
{
    QDate BusinessDay;
    qint32 Count = 0;
    qint64 PayloadSize = 0;
    quint32 Checksum = 0;
};

// Why the bytes are not a kept directory, or the header.
std::optional<THeader> ReadHeader(const QByteArray &bytes, QString &error)
{
    QDataStream in(bytes);
    Prepare(in);
    quint32 magic = 0;
    quint32 version = 0;
    qint64 day = 0;
    THeader header;
    in >> magic >> version >> day >> header.Count >> header.PayloadSize >> header.Checksum;
    if (in.status() != QDataStream::Ok || magic != StoreMagic) {
        error = QStringLiteral("это не файл справочника БИК программы");
        return std::nullopt;
    }
    if (version != StoreVersion) {
        error = QStringLiteral("файл другой версии программы (%1)").arg(version);
        return std::nullopt;
    }
    header.BusinessDay = QDate::fromJulianDay(day);
    if (!header.BusinessDay.isValid() || header.Count <= 0) {
        error = QStringLiteral("в файле нет дня справочника или участников");
        return std::nullopt;
    }
    return header;
}

QByteArray ReadKept(const QString &path, bool &missing)
{
    missing = false;
    QFile file(path);
    if (!file.exists()) {
        missing = true;
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Не удалось прочитать справочник БИК %1: %2.")
                            .arg(Quoted(QDir::toNativeSeparators(path)), file.errorString()));
    // The kept form of the largest directory that can be read is well under twice its XML: a larger file
    // is not one, and is not read.
    if (file.size() > 2 * TBankDirectory::MaxXmlSize)
        return QByteArray();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Не удалось прочитать справочник БИК %1: %2.")
                            .arg(Quoted(QDir::toNativeSeparators(path)), file.errorString()));
    return bytes;
}

void SetAside(const QString &path, const QString &error)
{
    QString aside;
    if (TSetAside::Move(path, &aside))
        qWarning().noquote() << QStringLiteral("Справочник БИК %1 не читается (%2); он сохранен как %3, а "
                                               "справочник считается не загруженным.")
                                    .arg(Quoted(QDir::toNativeSeparators(path)), error,
                                         Quoted(QDir::toNativeSeparators(aside)));
    else
        qWarning().noquote() << QStringLiteral("Справочник БИК %1 не читается (%2) и не переименован в %3; "
                                               "справочник считается не загруженным.")
                                    .arg(Quoted(QDir::toNativeSeparators(path)), error,
                                         Quoted(QDir::toNativeSeparators(aside)));
}

} // namespace

std::shared_ptr<const TBankDirectory::TData> TBankDirectory::FromStore(const QByteArray &bytes,
                                                                       QString &error)
{
    const std::optional<THeader> header = ReadHeader(bytes, error);
    if (!header)
        return nullptr;
    if (header->PayloadSize != bytes.size() - StoreHeaderSize) {
        error = QStringLiteral("файл обрывается или длиннее, чем должен быть");
        return nullptr;
    }
    if (Crc32(QByteArrayView(bytes).sliced(StoreHeaderSize)) != header->Checksum) {
        error = QStringLiteral("контрольная сумма не сходится");
        return nullptr;
    }
    auto data = std::make_shared<TData>();
    data->BusinessDay = header->BusinessDay;
    data->Count = header->Count;
    data->Kept = bytes;
    return data;
}

const TBankDirectory::TData *TBankDirectory::Loaded() const
{
    if (!FData)
        return nullptr;
    std::call_once(FData->Read, [data = FData.get()] {
        if (data->Kept.isEmpty())
            return;
        const QByteArray payload = QByteArray::fromRawData(data->Kept.constData() + StoreHeaderSize,
                                                           data->Kept.size() - StoreHeaderSize);
        QDataStream in(payload);
        Prepare(in);
        in >> data->Entries;
        // Whole by its checksum, so only a program that writes what it cannot read gets here.
        if (in.status() != QDataStream::Ok || !in.atEnd() || data->Entries.size() != data->Count) {
            qWarning().noquote() << QStringLiteral(
                                        "Справочник БИК %1 не читается; программа работает без него.")
                                        .arg(Quoted(QDir::toNativeSeparators(InstalledPath())));
            data->Entries.clear();
            return;
        }
        data->Index.reserve(data->Entries.size());
        for (qsizetype i = 0; i < data->Entries.size(); ++i)
            data->Index.insert(data->Entries.at(i).Bik, i);
        data->Kept = QByteArray();
    });
    return FData->Entries.isEmpty() ? nullptr : FData.get();
}

QString TBankDirectory::InstalledPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vexilo/bik-directory.dat");
}

TBankDirectory TBankDirectory::Installed()
{
    const QString path = InstalledPath();
    // Reading creates nothing: without the folder nothing was ever installed.
    if (!QFileInfo::exists(path))
        return TBankDirectory();
    // Read without the lock: the file is only ever renamed into place whole. Only setting a broken one
    // aside takes the lock, and looks again under it, since an install may have just replaced it.
    bool missing = false;
    QString error;
    std::shared_ptr<const TData> data = FromStore(ReadKept(path, missing), error);
    if (missing)
        return TBankDirectory();
    if (!data) {
        const TLockFile lock(path, QStringLiteral("справочника БИК"));
        data = FromStore(ReadKept(path, missing), error);
        if (missing)
            return TBankDirectory();
        if (!data) {
            SetAside(path, error);
            return TBankDirectory();
        }
    }
    TBankDirectory directory;
    directory.FData = std::move(data);
    return directory;
}

void TBankDirectory::Install() const
{
    if (!Loaded())
        throw Exception(QStringLiteral("Справочник БИК пуст: в нем нет ни одного участника."));
    const QString path = InstalledPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Не удалось создать папку справочника БИК %1.")
                            .arg(Quoted(QDir::toNativeSeparators(folder))));
    const TLockFile lock(path, QStringLiteral("справочника БИК"));
    if (!lock.Locked())
        throw Exception(lock.Error());

    bool missing = false;
    const QByteArray kept = ReadKept(path, missing);
    if (!missing) {
        QString error;
        const std::optional<THeader> header = ReadHeader(kept, error);
        if (header && header->BusinessDay > BusinessDay())
            throw Exception(QStringLiteral("Справочник от %1 старше загруженного (от %2).")
                                .arg(Day(BusinessDay()), Day(header->BusinessDay)));
        // A kept file that is not ours (or not whole) is kept for whoever looks, not overwritten.
        if (!header || !FromStore(kept, error))
            SetAside(path, error);
    }

    const QByteArray bytes = ToStore();
    // A copy left by a write that was killed is ours to remove: no writer of ours makes one without the lock.
    TStaleTemporaries::Remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Exception(QStringLiteral("Не удалось записать справочник БИК %1: %2.")
                            .arg(Quoted(QDir::toNativeSeparators(path)), reason));
    }
}

bool TBankDirectory::IsEmpty() const
{
    return Count() == 0;
}

int TBankDirectory::Count() const
{
    return FData ? FData->Count : 0;
}

QDate TBankDirectory::BusinessDay() const
{
    return FData ? FData->BusinessDay : QDate();
}

QString TBankDirectory::Summary() const
{
    if (IsEmpty())
        return QString();
    const int count = Count();
    const int lastTwo = count % 100;
    const int last = count % 10;
    const QString word = lastTwo >= 11 && lastTwo <= 14 ? QStringLiteral("участников")
                         : last == 1                    ? QStringLiteral("участник")
                         : last >= 2 && last <= 4       ? QStringLiteral("участника")
                                                        : QStringLiteral("участников");
    return QStringLiteral("Справочник БИК от %1: %2 %3.").arg(Day(BusinessDay())).arg(count).arg(word);
}

const TBankDirectory::TEntry *TBankDirectory::Find(const QString &bik) const
{
    const TData *data = Loaded();
    if (!data)
        return nullptr;
    const auto found = data->Index.constFind(bik.trimmed());
    return found == data->Index.constEnd() ? nullptr : &data->Entries.at(*found);
}

namespace {

bool InUse(const TBankDirectory::TAccount &account)
{
    return account.Status.isEmpty() || account.Status == u"ACAC";
}

const TBankDirectory::TAccount *AccountOfType(const TBankDirectory::TEntry &entry, QStringView type)
{
    for (const TBankDirectory::TAccount &account : entry.Accounts)
        if (account.Type == type && InUse(account))
            return &account;
    return nullptr;
}

bool IsTreasuryOffice(const TBankDirectory::TEntry &entry)
{
    return entry.ParticipantType == u"52";
}

} // namespace

QString TBankDirectory::BankName(const QString &bik) const
{
    const TEntry *entry = Find(bik);
    if (!entry)
        return QString();
    QString name = entry->Name;
    if (IsTreasuryOffice(*entry)) {
        const TAccount *single = AccountOfType(*entry, u"UTRA");
        const TEntry *keeper = single ? Find(single->CbrBik) : nullptr;
        if (keeper)
            name = keeper->Name + QStringLiteral("//") + name;
    }
    QStringList parts{name};
    if (!entry->SettlementType.isEmpty())
        parts << entry->SettlementType;
    if (!entry->Settlement.isEmpty())
        parts << entry->Settlement;
    return parts.join(QLatin1Char(' '));
}

QString TBankDirectory::CorrAccount(const QString &bik) const
{
    const TEntry *entry = Find(bik);
    if (!entry)
        return QString();
    if (const TAccount *corr = AccountOfType(*entry, u"CRSA"))
        return corr->Number;
    if (IsTreasuryOffice(*entry))
        if (const TAccount *single = AccountOfType(*entry, u"UTRA"))
            return single->Number;
    return QString();
}

QStringList TBankDirectory::BikProblems(const QString &bik, const QDate &today) const
{
    const QString key = bik.trimmed();
    if (!Loaded() || !IsBik(key))
        return {};
    QStringList problems;
    const TEntry *entry = Find(key);
    if (!entry) {
        problems << QStringLiteral("нет в справочнике БИК от %1").arg(Day(BusinessDay()));
    } else {
        if (entry->Status == u"PSDL")
            problems << QStringLiteral("участник исключен из справочника БИК");
        for (const TRestriction &restriction : entry->Restrictions) {
            const QString since =
                restriction.Date.isValid() ? QStringLiteral(" с %1").arg(Day(restriction.Date)) : QString();
            if (restriction.Code == u"LWRS")
                problems << QStringLiteral("у банка отозвана лицензия%1").arg(since);
            else if (restriction.Code == u"MRTR")
                problems << QStringLiteral(
                                "в банке введен мораторий на удовлетворение требований кредиторов%1")
                                .arg(since);
            else if (restriction.Code == u"URRS")
                problems << QStringLiteral("участнику ограничено предоставление услуг по переводу денежных "
                                           "средств%1")
                                .arg(since);
        }
    }
    return WithAge(problems, today);
}

QStringList TBankDirectory::CorrAccountProblems(const QString &bik, const QString &account,
                                                const QDate &today) const
{
    const QString key = bik.trimmed();
    const QString number = account.trimmed();
    const TEntry *entry = IsBik(key) ? Find(key) : nullptr;
    if (!entry || number.isEmpty())
        return {};
    QStringList problems;
    const QString expected = CorrAccount(key);
    if (expected.isEmpty())
        problems << QStringLiteral("у банка нет корреспондентского счета в справочнике БИК");
    else if (number != expected)
        problems << QStringLiteral("в справочнике БИК указан счет %1").arg(expected);
    for (const TAccount &kept : entry->Accounts) {
        if (kept.Number != number)
            continue;
        for (const TRestriction &restriction : kept.Restrictions) {
            if (restriction.Code != u"CLRS")
                continue;
            QString problem = restriction.Date.isValid()
                                  ? QStringLiteral("счет закрывается с %1").arg(Day(restriction.Date))
                                  : QStringLiteral("счет закрывается");
            if (!restriction.SuccessorBik.isEmpty())
                problem += QStringLiteral(", преемник БИК %1").arg(restriction.SuccessorBik);
            problems << problem;
        }
    }
    return WithAge(problems, today);
}

QStringList TBankDirectory::WithAge(QStringList problems, const QDate &today) const
{
    if (today.isValid() && BusinessDay().daysTo(today) > OldAfterDays)
        for (QString &problem : problems)
            problem += QStringLiteral(" (справочнику от %1 больше %2 дней)")
                           .arg(Day(BusinessDay()))
                           .arg(OldAfterDays);
    return problems;
}
