// One press of "Расчитать" against the bare work it cannot avoid: three sines,
// three "%10.1f" conversions and one integer to text.
#include "biorhythm.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

constexpr TDateTime Birth = 29967.63975946759;    // 16 January 1982 15:21:15.218
constexpr TDateTime Target = 39559.63984771991;   // 21 April 2008 15:21:22.843
constexpr int Spread = 1024;                      // target days, so no call repeats the last

void CalculateBiorhythmsPerCall(benchmark::State& State)
{
    SetDecimalSeparator(U',');
    int Step = 0;
    for (auto _ : State) {
        TBiorhythmResult Result = CalculateBiorhythms(Birth, Target + Step);
        benchmark::DoNotOptimize(Result);
        Step = (Step + 1) % Spread;
    }
}
BENCHMARK(CalculateBiorhythmsPerCall);

void BareWorkFloor(benchmark::State& State)
{
    constexpr long double Radians[] = {0.2731L, 0.3590L, 0.1904L};   // a day's step in each cycle, in radians
    int Step = 0;
    for (auto _ : State) {
        const auto DayCount = static_cast<std::int64_t>(9592 + Step);
        char Text[3][32];
        for (int Cycle = 0; Cycle < 3; ++Cycle) {
            const auto Percent = static_cast<double>(std::sin(Radians[Cycle] * static_cast<long double>(Step % 23)) * 100);
            std::snprintf(Text[Cycle], sizeof Text[Cycle], "%10.1f", Percent);
        }
        char Count[20];
        const auto End = std::to_chars(Count, Count + sizeof Count, DayCount).ptr;
        benchmark::DoNotOptimize(Text);
        benchmark::DoNotOptimize(Count);
        benchmark::DoNotOptimize(End);
        Step = (Step + 1) % Spread;
    }
}
BENCHMARK(BareWorkFloor);

}

BENCHMARK_MAIN();
