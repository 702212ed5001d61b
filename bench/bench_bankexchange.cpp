// The bank's checks of a whole order, and the exchange file for accounting programs: 10,000 orders written
// into one file and read back (listed, and every order read), the time per order; the list of a 50 MB file
// and of 100,000 short lines.
#include "document/Tclientbankexchange.h"
#include "document/Tordercheck.h"
#include "platform/Tcodepage.h"
#include "platform/Tregionalsettings.h"
#include "tests/support/Sampleorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

TClientBankExchange::TOrder Sample(int number)
{
    TClientBankExchange::TOrder order;
    const std::array<QString, 24> sample = SampleTaxOrder();
    std::copy(sample.cbegin(), sample.cend(), order.begin());
    order[0] = QString::number(number);
    return order;
}

constexpr int Orders = 10000;

void CheckOrder(benchmark::State &state)
{
    std::array<QString, TBlankFields::FieldCount> texts = SampleTaxOrder();
    const TBlankFields fields(texts);
    for (auto _ : state) {
        const QStringList problems = TOrderCheck(fields, {}).CheckOrder();
        benchmark::DoNotOptimize(problems);
    }
}
BENCHMARK(CheckOrder);

void Export10000(benchmark::State &state)
{
    QList<TClientBankExchange::TOrder> orders;
    for (int i = 0; i < Orders; ++i)
        orders.append(Sample(i + 1));
    const QDateTime created = QDateTime::currentDateTime();
    for (auto _ : state) {
        const QByteArray bytes = TClientBankExchange::Write(orders, created);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["per_order_us"] = benchmark::Counter(
        double(Orders) * state.iterations() / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Export10000)->Unit(benchmark::kMillisecond);

void Import10000(benchmark::State &state)
{
    QList<TClientBankExchange::TOrder> orders;
    for (int i = 0; i < Orders; ++i)
        orders.append(Sample(i + 1));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1c_to_kl.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(TClientBankExchange::Write(orders, QDateTime::currentDateTime()));
    file.close();
    for (auto _ : state) {
        TClientBankExchange exchange(path);
        if (!exchange.Scan())
            state.SkipWithError("not read");
        for (int i = 0; i < exchange.Orders().size(); ++i)
            benchmark::DoNotOptimize(exchange.ReadOrder(i));
    }
    state.counters["per_order_us"] = benchmark::Counter(
        double(Orders) * state.iterations() / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Import10000)->Unit(benchmark::kMillisecond);

// The list of a 50 MB file (the orders written once, the file read for the chooser), as the tests' large
// file: the figure their hang guard stands on.
void List50MB(benchmark::State &state)
{
    const QByteArray one = TClientBankExchange::Write({Sample(123)}, QDateTime::currentDateTime());
    const qsizetype body = one.indexOf(TCodePage::Encode(QStringLiteral("СекцияДокумент")));
    const qsizetype end = one.indexOf(TCodePage::Encode(QStringLiteral("КонецФайла")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(one.left(body));
    const QByteArray document = one.mid(body, end - body);
    while (file.size() < 50 * 1024 * 1024)
        file.write(document);
    file.write(one.mid(end));
    file.close();
    qsizetype orders = 0;
    for (auto _ : state) {
        TClientBankExchange exchange(path);
        if (!exchange.Scan())
            state.SkipWithError("not read");
        orders = exchange.Orders().size();
    }
    state.counters["orders"] = double(orders);
}
BENCHMARK(List50MB)->Unit(benchmark::kMillisecond);

// 100,000 short lines (500 KB) in one order: the listing's cost per line, whatever the lines hold.
void ListShortLines(benchmark::State &state)
{
    QByteArray bytes = TCodePage::Encode(QStringLiteral("1CClientBankExchange\r\nКодировка=Windows\r\n"
                                                        "СекцияДокумент=Платежное поручение\r\nСумма=1\r\n"));
    for (int i = 0; i < 100000; ++i)
        bytes += "A=1\r\n";
    bytes += TCodePage::Encode(QStringLiteral("КонецДокумента\r\nКонецФайла\r\n"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    for (auto _ : state) {
        TClientBankExchange exchange(path);
        if (!exchange.Scan() || exchange.Orders().size() != 1)
            state.SkipWithError("not read");
    }
    state.counters["per_line_ns"] = benchmark::Counter(
        100000.0 * state.iterations() / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ListShortLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TRegionalSettings::Instance().SetDecimalSeparator(QLatin1Char(','));
    TRegionalSettings::Instance().SetDateSeparator(QLatin1Char('.'));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
