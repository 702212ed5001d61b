// The settings store: opening stores of about 50 MB of the shapes that cost the most per byte, the first
// change of such a store, and the reads and writes of an ordinary store that the store tests repeat.
// Peak memory is the growth of the resident set over the open (VmHWM reset through /proc/self/clear_refs).
#include "platform/Tregistry.h"
#include "platform/Tregistrystore.h"

#include "bench/Peakmemory.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr qsizetype HostileSize = 50 << 20;

enum TShape
{
    BlankLines,
    Values,
    Keys,
    LongBinary,
    LongString
};

const char *const ShapeNames[] = {"blank lines", "values", "keys", "long binary", "long string"};

// Distinct names that stay distinct without regard to case.
QByteArray Name(qsizetype n)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray name;
    do {
        name.append(digits[n % 36]);
        n /= 36;
    } while (n > 0);
    return name;
}

QByteArray HostileStore(TShape shape)
{
    QByteArray bytes = "REGEDIT4\r\n\r\n";
    bytes.reserve(HostileSize + 200);
    switch (shape) {
    case BlankLines:
        while (bytes.size() < HostileSize)
            bytes += "\r\n";
        break;
    case Values:
        bytes += "[HKEY_CURRENT_USER\\T]\r\n";
        for (qsizetype n = 0; bytes.size() < HostileSize; ++n)
            bytes += '"' + Name(n) + "\"=\"\"\r\n";
        break;
    case Keys:
        for (qsizetype n = 0; bytes.size() < HostileSize; ++n)
            bytes += "[HKEY_CURRENT_USER\\" + Name(n) + "]\r\n";
        break;
    case LongBinary:
        // As the store writes a long list: 25 bytes a line.
        bytes += "[HKEY_CURRENT_USER\\T]\r\n\"V\"=hex:";
        while (bytes.size() < HostileSize)
            bytes += "00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\\\r\n  ";
        bytes += "ff\r\n";
        break;
    case LongString:
        bytes += "[HKEY_CURRENT_USER\\T]\r\n\"V\"=\"";
        while (bytes.size() < HostileSize)
            bytes += "\xcf\xf0\xe8\xe2\xe5\xf2 \\\"C:\\\\dir\\\\\\\" ";
        bytes += "\"\r\n";
        break;
    }
    return bytes;
}

void WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

void UseStoreIn(const QString &folder)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
}

// Starts a measurement of peak memory: what the heap freed goes back, and the peak is set to what is
// resident now.
qint64 TrimAndResetPeak()
{
    malloc_trim(0);
    return ResetPeak();
}

// A store the next open reads afresh: the process keeps the parse of one version of one file only, so an
// open of a small store in another folder drops the big one.
struct THostileStores
{
    QTemporaryDir Dir;
    QString Small;
    QString Big;
    QByteArray Bytes;

    explicit THostileStores(TShape shape) : Bytes(HostileStore(shape))
    {
        Small = Dir.filePath(QStringLiteral("small"));
        Big = Dir.filePath(QStringLiteral("big"));
        WriteFile(Small + QStringLiteral("/Vexilo/registry.reg"), "REGEDIT4\r\n");
        WriteFile(Big + QStringLiteral("/Vexilo/registry.reg"), Bytes);
    }

    void Forget()
    {
        UseStoreIn(Small);
        TRegistry().KeyExists(QStringLiteral("\\T"));
        UseStoreIn(Big);
    }
};

void ReportMemory(benchmark::State &state, qsizetype fileSize, qint64 peakKb)
{
    state.counters["file_MB"] = double(fileSize) / (1 << 20);
    state.counters["peak_MB"] = double(peakKb) / 1024;
    state.counters["peak_per_file"] = double(peakKb) * 1024 / double(fileSize);
}

void BM_OpenHostileStore(benchmark::State &state)
{
    THostileStores stores(TShape(state.range(0)));
    state.SetLabel(ShapeNames[state.range(0)]);
    qint64 peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stores.Forget();
        const qint64 before = TrimAndResetPeak();
        state.ResumeTiming();
        TRegistry registry;
        benchmark::DoNotOptimize(registry.OpenKey(QStringLiteral("\\T"), false));
        state.PauseTiming();
        peakKb = qMax(peakKb, StatusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    ReportMemory(state, stores.Bytes.size(), peakKb);
}

// The first change after the open, one batch as the settings records write theirs: the whole store is
// written back.
void BM_ChangeHostileStore(benchmark::State &state)
{
    THostileStores stores(TShape(state.range(0)));
    state.SetLabel(ShapeNames[state.range(0)]);
    qint64 peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriteFile(stores.Big + QStringLiteral("/Vexilo/registry.reg"), stores.Bytes);
        stores.Forget();
        const qint64 before = TrimAndResetPeak();
        state.ResumeTiming();
        TRegistry registry;
        registry.BeginUpdate();
        registry.OpenKey(QStringLiteral("\\Changed"), true);
        registry.WriteInteger(QStringLiteral("V"), 1);
        registry.EndUpdate();
        state.PauseTiming();
        peakKb = qMax(peakKb, StatusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    ReportMemory(state, stores.Bytes.size(), peakKb);
}

void BM_ParseHostileStore(benchmark::State &state)
{
    const QByteArray bytes = HostileStore(TShape(state.range(0)));
    state.SetLabel(ShapeNames[state.range(0)]);
    qint64 peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 before = TrimAndResetPeak();
        state.ResumeTiming();
        {
            TRegistryStore store;
            benchmark::DoNotOptimize(TRegistryStore::Parse(bytes, store));
            state.PauseTiming();
            peakKb = qMax(peakKb, StatusKb("VmHWM") - before);
        }
        state.ResumeTiming();
    }
    ReportMemory(state, bytes.size(), peakKb);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The ordinary store of the store tests: 200 texts of 60 letters in one key.
struct TOrdinaryStore
{
    QTemporaryDir Dir;

    TOrdinaryStore()
    {
        UseStoreIn(Dir.path());
        TRegistry writer;
        writer.OpenKey(QStringLiteral("\\T"), true);
        writer.BeginUpdate();
        for (int i = 0; i < 200; ++i)
            writer.WriteString(QStringLiteral("Value %1").arg(i), QString(60, QLatin1Char('a' + i % 26)));
        writer.EndUpdate();
    }
};

// One read of a value while the store file stays as this process last wrote it; arg 1: once the file is
// old enough for its parse to be taken on the word of stat(2).
void BM_ReadUnchangedStore(benchmark::State &state)
{
    TOrdinaryStore store;
    if (state.range(0))
        QThread::msleep(3200);
    TRegistry reader;
    reader.OpenKey(QStringLiteral("\\T"), false);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.ReadString(QStringLiteral("Value %1").arg(i++ % 200)));
}

// One value written alone into a key of n values, as each of the concurrent writers of the tests does.
void BM_WriteOneValue(benchmark::State &state)
{
    QTemporaryDir dir;
    UseStoreIn(dir.path());
    TRegistry writer;
    writer.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo\\Writers"), true);
    writer.BeginUpdate();
    for (int i = 0; i < state.range(0); ++i)
        writer.WriteInteger(QStringLiteral("A%1").arg(i), i);
    writer.EndUpdate();
    int i = 0;
    for (auto _ : state) {
        writer.WriteInteger(QStringLiteral("B%1").arg(i % 500), i);
        ++i;
    }
}

BENCHMARK(BM_ParseHostileStore)
    ->DenseRange(BlankLines, LongString)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OpenHostileStore)
    ->DenseRange(BlankLines, LongString)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ChangeHostileStore)
    ->DenseRange(BlankLines, LongString)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ReadUnchangedStore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteOneValue)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
