#include "platform/Tregistry.h"

#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tregistrystore.h"

#include <QtEndian>
#include <cstring>
#include <optional>
#include <utility>

namespace {

QString ValueTitle(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("(по умолчанию)") : name;
}

QString TypeTitle(quint32 type, qsizetype size)
{
    switch (type) {
    case TRegistryStore::TypeString:
        return QStringLiteral("строка");
    case TRegistryStore::TypeBinary:
        return QStringLiteral("двоичные данные");
    case TRegistryStore::TypeDword:
        if (size == 4)
            return QStringLiteral("целое число");
        break;
    default:
        break;
    }
    return QStringLiteral("данные типа %1 длиной %2 байт").arg(type).arg(size);
}

} // namespace

TRegistry::TRegistry() = default;

QString TRegistry::StoreFileName()
{
    return TRegistryStore::FileName();
}

QString TRegistry::Resolve(const QString &key) const
{
    if (key.startsWith(QLatin1Char('\\')) || !FKeyOpen || FCurrentPath.isEmpty())
        return TRegistryStore::NormalizePath(key);
    return TRegistryStore::NormalizePath(FCurrentPath + QLatin1Char('\\') + key);
}

QString TRegistry::KeyTitle() const
{
    return QLatin1Char('\\') + FCurrentPath;
}

void TRegistry::RequireOpenKey(const QString &name) const
{
    if (!FKeyOpen)
        throw Exception(
            QStringLiteral("Раздел реестра не открыт: нет доступа к значению «%1».").arg(ValueTitle(name)));
}

TRegistryStore TRegistry::View() const
{
    TRegistryStore store = TRegistryStore::Load();
    for (const TChange &change : FPending)
        change(store);
    return store;
}

bool TRegistry::Change(const TChange &change)
{
    if (FUpdateDepth == 0) {
        bool changed = false;
        TRegistryStore::Update([&](TRegistryStore &store) {
            changed = change(store);
            return changed;
        });
        return changed;
    }
    FPending.append(change);
    return true;
}

void TRegistry::BeginUpdate()
{
    ++FUpdateDepth;
}

void TRegistry::EndUpdate()
{
    if (FUpdateDepth == 0 || --FUpdateDepth > 0)
        return;
    const QList<TChange> pending = std::exchange(FPending, {});
    if (pending.isEmpty())
        return;
    TRegistryStore::Update([&](TRegistryStore &store) {
        bool changed = false;
        for (const TChange &change : pending)
            changed = change(store) || changed;
        return changed;
    });
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QString path = Resolve(key);
    QString stored;
    if (canCreate) {
        for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
            TRegistryStore::CheckName(part, QStringLiteral("Имя раздела реестра"));
        const TChange create = [path](TRegistryStore &store) {
            if (store.KeyExists(path))
                return false;
            store.CreateKey(path);
            return true;
        };
        if (FUpdateDepth == 0) {
            TRegistryStore::Update([&](TRegistryStore &store) {
                const bool created = create(store);
                stored = store.StoredCase(path);
                return created;
            });
        } else {
            TRegistryStore view = View();
            if (create(view))
                FPending.append(create);
            stored = view.StoredCase(path);
        }
    } else {
        const TRegistryStore store = View();
        if (!store.KeyExists(path))
            return false;
        stored = store.StoredCase(path);
    }
    FCurrentPath = stored;
    FKeyOpen = true;
    return true;
}

void TRegistry::CloseKey()
{
    FKeyOpen = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString &key)
{
    return View().KeyExists(Resolve(key));
}

bool TRegistry::DeleteKey(const QString &key)
{
    const QString path = Resolve(key);
    // Checked first so that deleting nothing creates no store.
    if (path.isEmpty() || !View().KeyExists(path))
        return false;
    return Change([path](TRegistryStore &store) { return store.RemoveKey(path); });
}

bool TRegistry::ValueExists(const QString &name)
{
    RequireOpenKey(name);
    return View().Value(FCurrentPath, name).has_value();
}

bool TRegistry::DeleteValue(const QString &name)
{
    RequireOpenKey(name);
    if (!ValueExists(name))
        return false;
    return Change(
        [path = FCurrentPath, name](TRegistryStore &store) { return store.RemoveValue(path, name); });
}

TRegDataType TRegistry::GetDataType(const QString &name)
{
    RequireOpenKey(name);
    const std::optional<TRegStoreValue> value = View().Value(FCurrentPath, name);
    if (!value)
        return TRegDataType::Unknown;
    switch (value->Type) {
    case TRegistryStore::TypeString:
        return TRegDataType::String;
    case TRegistryStore::TypeBinary:
        return TRegDataType::Binary;
    case TRegistryStore::TypeDword:
        return value->Data.size() == 4 ? TRegDataType::Integer : TRegDataType::Unknown;
    default:
        return TRegDataType::Unknown;
    }
}

int TRegistry::GetDataSize(const QString &name)
{
    RequireOpenKey(name);
    const std::optional<TRegStoreValue> value = View().Value(FCurrentPath, name);
    return value ? int(value->Data.size()) : -1;
}

QByteArray TRegistry::ReadData(const QString &name, quint32 type)
{
    RequireOpenKey(name);
    const std::optional<TRegStoreValue> value = View().Value(FCurrentPath, name);
    if (!value) {
        throw Exception(QStringLiteral("Значение «%1» не найдено в разделе реестра «%2».")
                            .arg(ValueTitle(name), KeyTitle()));
    }
    if (value->Type != type || (type == TRegistryStore::TypeDword && value->Data.size() != 4)) {
        const QString wanted = type == TRegistryStore::TypeDword    ? QStringLiteral("целое число")
                               : type == TRegistryStore::TypeString ? QStringLiteral("строка")
                                                                    : QStringLiteral("двоичные данные");
        throw Exception(
            QStringLiteral("Значение «%1» раздела реестра «%2» не читается: там %3, а нужно %4.")
                .arg(ValueTitle(name), KeyTitle(), TypeTitle(value->Type, value->Data.size()), wanted));
    }
    return value->Data;
}

qint32 TRegistry::ReadInteger(const QString &name)
{
    const QByteArray data = ReadData(name, TRegistryStore::TypeDword);
    return qFromLittleEndian<qint32>(data.constData());
}

QString TRegistry::ReadString(const QString &name)
{
    QByteArray data = ReadData(name, TRegistryStore::TypeString);
    if (data.endsWith('\0'))
        data.chop(1);
    return TCodePage::Decode(data);
}

QByteArray TRegistry::ReadBinary(const QString &name)
{
    return ReadData(name, TRegistryStore::TypeBinary);
}

int TRegistry::ReadBinaryData(const QString &name, void *buffer, int bufferSize)
{
    const QByteArray data = ReadBinary(name);
    if (data.size() > qMax(bufferSize, 0)) {
        throw Exception(
            QStringLiteral("Значение «%1» раздела реестра «%2» длиной %3 байт не помещается в буфер "
                           "из %4 байт.")
                .arg(ValueTitle(name), KeyTitle())
                .arg(data.size())
                .arg(bufferSize));
    }
    if (!data.isEmpty())
        std::memcpy(buffer, data.constData(), size_t(data.size()));
    return int(data.size());
}

void TRegistry::WriteValue(const QString &name, quint32 type, const QByteArray &data)
{
    RequireOpenKey(name);
    TRegistryStore::CheckName(name, QStringLiteral("Имя значения реестра"));
    Change([path = FCurrentPath, name, type, data](TRegistryStore &store) {
        store.SetValue(path, name, type, data);
        return true;
    });
}

void TRegistry::WriteInteger(const QString &name, qint32 value)
{
    QByteArray data(4, '\0');
    qToLittleEndian(value, data.data());
    WriteValue(name, TRegistryStore::TypeDword, data);
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    RequireOpenKey(name);
    QByteArray data;
    try {
        data = TCodePage::Encode(value);
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("Значение «%1» раздела реестра «%2» не записано. %3")
                            .arg(ValueTitle(name), KeyTitle(), e.Message()));
    }
    data.append('\0');
    WriteValue(name, TRegistryStore::TypeString, data);
}

void TRegistry::WriteBinaryData(const QString &name, const void *buffer, int size)
{
    if (size < 0) {
        throw Exception(QStringLiteral("Значение «%1»: отрицательная длина двоичных данных (%2).")
                            .arg(ValueTitle(name))
                            .arg(size));
    }
    WriteBinary(name, size > 0 ? QByteArray(static_cast<const char *>(buffer), size) : QByteArray());
}

void TRegistry::WriteBinary(const QString &name, const QByteArray &data)
{
    WriteValue(name, TRegistryStore::TypeBinary, data);
}
