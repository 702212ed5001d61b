// Opening large and hostile profile files of 100 MB: the time, and the memory it takes on top of what the
// process held before (peak_MB). A file is written before its benchmark and left to rest for a second, as
// a document is before someone opens it.
#include "document/Treadwritefields.h"
#include "platform/Tinifile.h"
#include "platform/Tregionalsettings.h"
#include "platform/Tscripteddialogs.h"

#include "bench/Peakmemory.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype FileSize = 100 * 1024 * 1024;
const QByteArray DocumentHead = "[ID]\r\nID=Vexilo\r\n[Version]\r\nVersion=1,61\r\n[Values]\r\n";

enum TShape
{
    ShortLines,  // junk=123 lines inside [Values]
    LongLine,    // one key of 100 MB inside [Values]
    Junk,        // random bytes before the sections
    Headers,     // one section line repeated before the sections
    ManyKeys,    // 8.7 million different keys inside [Values]
    ManySections // 8.7 million different sections before the document's
};

QByteArray Filler(TShape shape)
{
    QByteArray filler;
    filler.reserve(FileSize + 64);
    switch (shape) {
    case ShortLines:
        while (filler.size() < FileSize)
            filler += "junk=123\r\n";
        break;
    case LongLine:
        filler = "junk=" + QByteArray(FileSize, 'x') + "\r\n";
        break;
    case Junk: {
        quint32 seed = 12345;
        filler.resize(FileSize);
        for (qsizetype i = 0; i < FileSize; ++i) {
            seed = seed * 1664525u + 1013904223u;
            filler[i] = char(seed >> 24);
        }
        filler += "\r\n";
        break;
    }
    case Headers:
        while (filler.size() < FileSize)
            filler += "[x]\r\n";
        break;
    case ManyKeys:
    case ManySections:
        for (int i = 0; filler.size() < FileSize; ++i) {
            const QByteArray number = QByteArray::number(i).rightJustified(7, '0');
            filler += shape == ManyKeys ? "k" + number + "=v\r\n" : "[s" + number + "]\r\n";
        }
        break;
    }
    return filler;
}

// The document's 24 values with the filler inside [Values], or before the sections where it could hold
// lines that look like section lines.
QByteArray LargeDocument(TShape shape)
{
    const bool before = shape == Junk || shape == Headers || shape == ManySections;
    QByteArray bytes = before ? Filler(shape) + DocumentHead : DocumentHead + Filler(shape);
    for (int i = 0; i < 24; ++i)
        bytes += QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
    return bytes;
}

// A document with its mark and values first, then 100 MB of lines without "=".
QByteArray HugeDocument(bool mark)
{
    QByteArray bytes = mark ? DocumentHead + "0=big\r\n" : QByteArray();
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    while (bytes.size() < FileSize)
        bytes += line;
    return bytes;
}

QString WriteAtRest(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("large.vxl"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    QThread::sleep(1);
    return path;
}

void BM_OpenLargeFile(benchmark::State &state)
{
    const auto shape = TShape(state.range(0));
    QTemporaryDir dir;
    QByteArray bytes = LargeDocument(shape);
    const qsizetype size = bytes.size();
    const QString path = WriteAtRest(dir, bytes);
    bytes = QByteArray();
    MeasurePeak(
        state, size, [] {},
        [&] {
            TIniFile ini(path);
            bool ok =
                ini.ReadString(QStringLiteral("ID"), QStringLiteral("ID"), QString()) ==
                    QLatin1String("Vexilo") &&
                !ini.ReadString(QStringLiteral("Version"), QStringLiteral("Version"), QString()).isEmpty();
            for (int i = 0; i < 24; ++i)
                ok = ok && ini.ReadString(QStringLiteral("Values"), QString::number(i), QString(), nullptr,
                                          -1) == QStringLiteral("v%1").arg(i);
            if (!ok)
                state.SkipWithError("wrong values");
        });
}

// The whole open of a document, as the window makes it: refused without the mark, read with it.
void BM_OpenHugeDocument(benchmark::State &state)
{
    const bool mark = state.range(0) != 0;
    QTemporaryDir dir;
    QByteArray bytes = HugeDocument(mark);
    const qsizetype size = bytes.size();
    const QString path = WriteAtRest(dir, bytes);
    bytes = QByteArray();
    TScriptedDialogs dialogs;
    MeasurePeak(
        state, size, [] {},
        [&] {
            std::array<QString, TBlankFields::FieldCount> texts;
            if (TReadWriteFields(texts, path).ReadFields() != mark)
                state.SkipWithError("wrong outcome");
        });
}

BENCHMARK(BM_OpenLargeFile)
    ->ArgName("shape")
    ->DenseRange(ShortLines, ManySections)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_OpenHugeDocument)
    ->ArgName("mark")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
