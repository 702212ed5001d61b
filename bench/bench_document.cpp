// Open and save of one payment order document, through the same field controls the window uses.
#include "document/Treadwritefields.h"
#include "platform/Tmaskedit.h"
#include "platform/Tmemo.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TOrder
{
    QWidget Parent;
    QList<QWidget *> Fields;

    TOrder()
    {
        for (int i = 0; i < TBlankFields::FieldCount; ++i) {
            if (i == TBlankFields::DateField || i == TBlankFields::TermField)
                Fields << new TMaskEdit(&Parent);
            else if (i == 2)
                Fields << new QComboBox(&Parent);
            else if (i == TBlankFields::PurposeField)
                Fields << new TMemo(&Parent);
            else
                Fields << new QLineEdit(&Parent);
        }
        static_cast<QComboBox *>(Fields[2])->setEditable(true);
        TBlankFields fields(Fields);
        const QStringList sample = {"15",
                                    "20.05.2000",
                                    "электронно",
                                    "Сто рублей 00 копеек",
                                    "7701234560",
                                    "100-0",
                                    "40702810000000000001",
                                    "ООО Ромашка",
                                    "044525225",
                                    "30101810400000000225",
                                    "АКБ Пример г. Москва",
                                    "044525226",
                                    "30101810400000000226",
                                    "Банк Образец г. Москва",
                                    "7709876543",
                                    "40702810000000000002",
                                    "01",
                                    "  .  .    ",
                                    "",
                                    "6",
                                    "ЗАО Василек",
                                    "",
                                    "",
                                    "Оплата по счету № 12\r\nНДС нет"};
        for (int i = 0; i < TBlankFields::FieldCount; ++i)
            fields.SetFieldText(i, sample.at(i));
    }
};

void BM_SaveDocument(benchmark::State &state)
{
    QTemporaryDir dir;
    TOrder order;
    const QString path = dir.filePath(QStringLiteral("order.vxl"));
    for (auto _ : state) {
        TReadWriteFields writer(order.Fields, path);
        if (!writer.WriteFields())
            state.SkipWithError("save failed");
    }
}

void BM_OpenDocument(benchmark::State &state)
{
    QTemporaryDir dir;
    TOrder order;
    const QString path = dir.filePath(QStringLiteral("order.vxl"));
    TReadWriteFields(order.Fields, path).WriteFields();
    TScriptedDialogs dialogs;
    for (auto _ : state) {
        TReadWriteFields reader(order.Fields, path);
        if (!reader.ReadFields())
            state.SkipWithError("open failed");
    }
}

BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
