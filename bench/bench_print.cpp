// One filled payment order painted into a PDF document, the work of every print, preview page and export.
#include "document/Tfields.h"
#include "platform/Tregionalsettings.h"
#include "print/Blank_print.h"
#include "settings/Tregistryfont.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

std::array<QString, TBlankFields::FieldCount> SampleOrder()
{
    return {"15",
            "20.05.2000",
            "электронно",
            "Сто рублей 00 копеек",
            "7701234560",
            "100-0",
            "40702810200000000001",
            "ООО Ромашка",
            "044525225",
            "30101810400000000225",
            "АКБ Пример г. Москва",
            "044525593",
            "30101810200000000593",
            "АО Банк Образец г. Москва",
            "7702345672",
            "40702810100000000002",
            "01",
            "  .  .    ",
            "",
            "5",
            "ООО Лютик",
            "",
            "",
            "Оплата по счету № 12 от 15.05.2000 за канцелярские товары.\r\nБез НДС."};
}

TPrintFont DefaultFont()
{
    return TRegistryFont().Font;
}

// The page into memory: painting and PDF writing alone.
void BM_PaintPageToPdf(benchmark::State &state)
{
    auto texts = SampleOrder();
    const TPrintFont font = DefaultFont();
    for (auto _ : state) {
        TQRListForm form;
        TBlankFields(texts).FillForm(form, font);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        form.WritePdf(buffer);
        benchmark::DoNotOptimize(buffer.size());
    }
}

// As the batch export does it: a form, filled, written into a file in one step.
void BM_ExportPdfFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.pdf"));
    auto texts = SampleOrder();
    const TPrintFont font = DefaultFont();
    for (auto _ : state) {
        TQRListForm form;
        TBlankFields(texts).FillForm(form, font);
        form.ExportPdf(path);
    }
}

BENCHMARK(BM_PaintPageToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdfFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    TRegionalSettings::Instance().LoadFrom(QLocale(QLocale::Russian, QLocale::Russia));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
