// The settings store: a file parses, and what it serializes to parses to the same store and serializes to
// the same bytes; a value set with any name, type and bytes reads back the same after a save.
#include "fuzz/Tfuzztargets.h"

#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tregistrystore.h"

#include "fuzz/Tfuzzinput.h"

namespace {

bool SameStore(const TRegistryStore &a, const TRegistryStore &b)
{
    // A save writes the keys in tree order, whatever order the file had them in.
    QStringList paths = a.KeyPaths();
    QStringList otherPaths = b.KeyPaths();
    paths.sort();
    otherPaths.sort();
    if (paths != otherPaths)
        return false;
    for (const QString &path : a.KeyPaths()) {
        const QList<TRegStoreValue> left = a.Values(path);
        const QList<TRegStoreValue> right = b.Values(path);
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (left[i].Name != right[i].Name || left[i].Type != right[i].Type ||
                left[i].Data != right[i].Data)
                return false;
        }
    }
    return true;
}

} // namespace

void FuzzRegistry(const uint8_t *data, size_t size)
{
    TFuzzInput provider(data, size);
    const std::string path = provider.String(64);
    const std::string name = provider.String(64);
    const quint32 type = provider.Word();
    const std::string value = provider.String(256);
    const std::string file = provider.Rest();

    TRegistryStore store;
    const TFuzzTargets::TClock timer;
    const bool parsed = TRegistryStore::Parse(QByteArray::fromStdString(file), store);
    TFuzzTargets::CheckTime(timer.ElapsedMs(), file.size());
    if (!parsed)
        return;

    const QByteArray written = store.Serialize();
    TRegistryStore again;
    QString error;
    TFuzzTargets::Check(TRegistryStore::Parse(written, again, &error),
                        QStringLiteral("the store's own serialization does not parse: ") + error);
    TFuzzTargets::Check(SameStore(store, again), QStringLiteral("the store changed on a save"));
    TFuzzTargets::Check(again.Serialize() == written, QStringLiteral("a second save wrote other bytes"));

    // Paths reach the store in its own form, as the registry's keys hand them over.
    const QString keyPath =
        TRegistryStore::NormalizePath(TCodePage::Decode(path.data(), qsizetype(path.size())));
    const QString valueName = TCodePage::Decode(name.data(), qsizetype(name.size()));
    try {
        again.SetValue(keyPath, valueName, type, QByteArray::fromStdString(value));
    } catch (const Exception &) {
        return; // a name the store cannot hold is refused, and that is all
    }
    TRegistryStore reread;
    TFuzzTargets::Check(TRegistryStore::Parse(again.Serialize(), reread, &error),
                        QStringLiteral("a store with a value set does not parse: ") + error);
    const std::optional<TRegStoreValue> back = reread.Value(keyPath, valueName);
    TFuzzTargets::Check(back.has_value(), QStringLiteral("a value set is lost on a save"));
    TFuzzTargets::Check(back->Type == type && back->Data == QByteArray::fromStdString(value),
                        QStringLiteral("a value set reads back otherwise"));
}
