// Profile files: any file reads within the time bound; a value written under any section and key, as the
// document writer encodes it, reads back exactly as given through a fresh reader, the other keys of the file
// keep what they read before, and a refused write leaves the file byte for byte as it was.
#include "fuzz/Tfuzztargets.h"

#include "document/Treadwritefields.h"
#include "platform/Exception.h"
#include "platform/Tcodepage.h"
#include "platform/Tinifile.h"

#include "fuzz/Tfuzzinput.h"
#include <QFile>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Decoded(const std::string &bytes)
{
    return TCodePage::Decode(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

void FuzzProfile(const uint8_t *data, size_t size)
{
    TFuzzInput provider(data, size);
    const QString section = Decoded(provider.String(32));
    const QString key = Decoded(provider.String(32));
    const QString value = Decoded(provider.String(512));
    const QString other = Decoded(provider.String(32));
    const std::string file = provider.Rest();

    const QString path = TFuzzTargets::Scratch() + QStringLiteral("/profile.ini");
    QFile::remove(path);
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(file.data(), qint64(file.size())) != qint64(file.size()))
            return;
    }

    // Keys that the write must not disturb: another key of the same section, the same key of another
    // section, and the document's own.
    const QList<std::pair<QString, QString>> probes{
        {section, other}, {other, key}, {QStringLiteral("Values"), QStringLiteral("23")}, {section, key}};
    QList<QString> before;
    const TFuzzTargets::TClock timer;
    {
        TIniFile reader(path);
        for (const auto &[probeSection, probeKey] : probes)
            before << reader.ReadString(probeSection, probeKey, QStringLiteral("\x01missing"), nullptr, -1);
    }
    TFuzzTargets::CheckTime(timer.ElapsedMs(), file.size());

    const QByteArray original = ReadAll(path);
    try {
        TIniFile(path).WriteString(section, key, TReadWriteFields::EncodeValue(value));
    } catch (const Exception &) {
        TFuzzTargets::Check(ReadAll(path) == original, QStringLiteral("a refused write changed the file"));
        return;
    }

    TIniFile reader(path);
    TFuzzTargets::Check(reader.ReadString(section, key, QStringLiteral("\x01missing"), nullptr, -1) == value,
                        QStringLiteral("a written value reads back otherwise"));
    // Names compare without regard to case, as the profile functions compare them.
    const auto same = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    for (qsizetype i = 0; i + 1 < probes.size(); ++i) {
        const auto &[probeSection, probeKey] = probes[i];
        if (same(probeSection, section) && same(probeKey, key))
            continue;
        TFuzzTargets::Check(reader.ReadString(probeSection, probeKey, QStringLiteral("\x01missing"), nullptr,
                                              -1) == before[i],
                            QStringLiteral("a write changed another key"));
    }
}
