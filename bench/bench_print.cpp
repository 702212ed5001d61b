// One filled payment order painted into a PDF document, the work of every print, preview page and export.
#include "document/Tfields.h"
#include "platform/Tregionalsettings.h"
#include "print/Blank_print.h"
#include "settings/Tregistryfont.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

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

// A batch's document: a hundred pages in one PDF, whose faces are embedded once. per_page_ms is what a page
// adds past the first, the batch's cost per order once started.
void BM_HundredPagesToPdf(benchmark::State &state)
{
    constexpr int Pages = 100;
    auto texts = SampleOrder();
    const TPrintFont font = DefaultFont();
    TQRListForm form;
    TBlankFields(texts).FillForm(form, font);
    const auto seconds = [&form](int pages) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const auto start = std::chrono::steady_clock::now();
        form.WritePdf(buffer, pages);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double one = 0;
    double hundred = 0;
    for (auto _ : state) {
        one += seconds(1);
        hundred += seconds(Pages);
    }
    state.counters["per_page_ms"] =
        benchmark::Counter((hundred - one) * 1000 / (Pages - 1) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_PaintPageToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredPagesToPdf)->Unit(benchmark::kMillisecond);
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
