#include "input/Doubletorubles.h"
#include "platform/Tregionalsettings.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// Amounts below 10^9 rubles with whole kopecks, as they are typed into the amount field.
std::vector<double> RandomAmounts()
{
    std::mt19937_64 generator(20240501);
    std::uniform_int_distribution<long long> kopecks(0, 99999999999LL);
    std::vector<double> amounts(4096);
    for (double &amount : amounts)
        amount = double(kopecks(generator)) / 100;
    return amounts;
}

void BM_DoubleToRubles(benchmark::State &state, QChar separator)
{
    TRegionalSettings::Instance().SetDecimalSeparator(separator);
    const std::vector<double> amounts = RandomAmounts();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DoubleToRubles(amounts[next]));
        next = (next + 1) % amounts.size();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_DoubleToRubles, comma, QLatin1Char(','));
BENCHMARK_CAPTURE(BM_DoubleToRubles, point, QLatin1Char('.'));

} // namespace

BENCHMARK_MAIN();
