// The Bank of Russia's BIK directory: the full import of the published file of 2023-05-18 (1,627
// participants, 850 KB of XML) from the XML and from its ZIP, with the peak memory of the import; the load of
// the kept directory, which the window does at start; a lookup of a bank's name and account, and the checks
// of a BIK.
#include "bench/Peakmemory.h"
#include "directory/Tbankdirectory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

QByteArray Xml()
{
    QFile file(QStringLiteral(VEXILO_SOURCE_DIR "/tests/input/data/20230518_ED807_full.xml"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the published directory is not there");
    return file.readAll();
}

QByteArray Zipped(const QByteArray &xml)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("20230518_ED807_full.xml")));
    file.write(xml);
    file.close();
    zip.close();
    return bytes;
}

// First of all, while the heap is still small: the growth of the resident set over one import.
void ImportXmlMemory(benchmark::State &state)
{
    const QByteArray xml = Xml();
    qint64 peak = 0;
    for (auto _ : state) {
        const qint64 before = ResetPeak();
        const TBankDirectory directory = TBankDirectory::FromBytes(xml);
        peak = StatusKb("VmHWM") - before;
        benchmark::DoNotOptimize(directory.Count());
    }
    state.counters["peak_kb"] = double(peak);
}
BENCHMARK(ImportXmlMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void ImportXml(benchmark::State &state)
{
    const QByteArray xml = Xml();
    for (auto _ : state) {
        const TBankDirectory directory = TBankDirectory::FromBytes(xml);
        benchmark::DoNotOptimize(directory.Count());
    }
}
BENCHMARK(ImportXml)->Unit(benchmark::kMillisecond);

void ImportZip(benchmark::State &state)
{
    const QByteArray zip = Zipped(Xml());
    for (auto _ : state) {
        const TBankDirectory directory = TBankDirectory::FromBytes(zip);
        benchmark::DoNotOptimize(directory.Count());
    }
    state.counters["zip_kb"] = double(zip.size()) / 1024;
}
BENCHMARK(ImportZip)->Unit(benchmark::kMillisecond);

// The kept file in a folder of the benchmark's own: the user's directory is never touched.
void Installed(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    TBankDirectory::FromBytes(Xml()).Install();
    QFile kept(TBankDirectory::InstalledPath());
    const qint64 size = kept.size();
    for (auto _ : state) {
        const TBankDirectory directory = TBankDirectory::Installed();
        if (directory.Count() != 1627)
            state.SkipWithError("the kept directory was not read back");
        benchmark::DoNotOptimize(directory.Count());
    }
    state.counters["kept_kb"] = double(size) / 1024;
}
BENCHMARK(Installed)->Unit(benchmark::kMillisecond);

// What the first lookup after the start pays: the kept entries are read then.
void InstalledThenLookup(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    TBankDirectory::FromBytes(Xml()).Install();
    for (auto _ : state) {
        const TBankDirectory directory = TBankDirectory::Installed();
        benchmark::DoNotOptimize(directory.BankName(QStringLiteral("044525225")));
    }
}
BENCHMARK(InstalledThenLookup)->Unit(benchmark::kMillisecond);

void Lookup(benchmark::State &state)
{
    const TBankDirectory directory = TBankDirectory::FromBytes(Xml());
    const QString bik = QStringLiteral("017003983");
    for (auto _ : state) {
        const TBankDirectory::TEntry *entry = directory.Find(bik);
        const QString name = directory.BankName(bik);
        const QString account = directory.CorrAccount(bik);
        benchmark::DoNotOptimize(entry);
        benchmark::DoNotOptimize(name.size() + account.size());
    }
}
BENCHMARK(Lookup)->Unit(benchmark::kMicrosecond);

void Checks(benchmark::State &state)
{
    const TBankDirectory directory = TBankDirectory::FromBytes(Xml());
    const QDate today(2023, 7, 1);
    for (auto _ : state) {
        const QStringList bik = directory.BikProblems(QStringLiteral("044106888"), today);
        const QStringList account = directory.CorrAccountProblems(
            QStringLiteral("044106888"), QStringLiteral("30101810600000000888"), today);
        benchmark::DoNotOptimize(bik.size() + account.size());
    }
}
BENCHMARK(Checks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
