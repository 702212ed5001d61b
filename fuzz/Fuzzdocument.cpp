// Documents: any file opens or is refused within the time bound, and an order that opened is saved and
// opened again with every one of its 34 fields as it was: what is written reads back the same.
#include "fuzz/Tfuzztargets.h"

#include "document/Treadwritefields.h"

#include <QFile>

namespace {

struct TOrder
{
    std::array<QString, TBlankFields::FieldCount> Texts;
    TBlankFields::TCurrentTexts Current;
};

} // namespace

void FuzzDocument(const uint8_t *data, size_t size)
{
    const QString path = TFuzzTargets::Scratch() + QStringLiteral("/document.vxl");
    const QString copy = TFuzzTargets::Scratch() + QStringLiteral("/copy.vxl");
    QFile::remove(path);
    QFile::remove(copy);
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            return;
    }

    TOrder first;
    const TFuzzTargets::TClock timer;
    const bool opened = TReadWriteFields(first.Texts, path, &first.Current).ReadFields();
    TFuzzTargets::CheckTime(timer.ElapsedMs(), size);
    if (!opened)
        return;

    TFuzzTargets::Check(TReadWriteFields(first.Texts, copy, &first.Current).WriteFields(),
                        QStringLiteral("an order that opened cannot be saved"));
    TOrder second;
    TFuzzTargets::Check(TReadWriteFields(second.Texts, copy, &second.Current).ReadFields(),
                        QStringLiteral("a saved order does not open"));
    for (int i = 0; i < TBlankFields::FieldCount; ++i)
        TFuzzTargets::Check(first.Texts[size_t(i)] == second.Texts[size_t(i)],
                            QStringLiteral("field %1 reads back otherwise").arg(i));
    for (int i = 0; i < TBlankFields::CurrentFieldCount; ++i)
        TFuzzTargets::Check(
            first.Current[size_t(i)] == second.Current[size_t(i)],
            QStringLiteral("field %1 reads back otherwise").arg(TBlankFields::FieldCount + i));
}
