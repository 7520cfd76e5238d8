// The calculation of one press of "Расчитать" against the bare work that it
// cannot avoid: the day count, three sines in extended precision, three
// percentages to one decimal from the exact binary value, and the day count
// to text; then the ratio. The calculation is about a microsecond of a press
// that takes a millisecond or two on the screen: the window benchmark times
// the press.
#include "biorhythm.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>

namespace {

constexpr TDateTime Birth = 29967.63975946759;    // 16 January 1982 15:21:15.218
constexpr TDateTime Target = 39559.63984771991;   // 21 April 2008 15:21:22.843
constexpr int Spread = 1024;                      // target days, so no call repeats the last

void CalculateBiorhythmsPerCall(benchmark::State& State)
{
    SetupNumericEnvironment();
    SetDecimalSeparator(",");
    int Step = 0;
    for (auto _ : State) {
        TBiorhythmResult Result = CalculateBiorhythms(Birth, Target + Step);
        benchmark::DoNotOptimize(Result);
        Step = (Step + 1) % Spread;
    }
}
BENCHMARK(CalculateBiorhythmsPerCall);

// The same numbers into buffers on the stack: no prefixes, no padding, no
// separator, no strings, no bar levels.
void BareWorkFloor(benchmark::State& State)
{
    SetupNumericEnvironment();
    int Step = 0;
    for (auto _ : State) {
        const auto DayCount = static_cast<std::int64_t>(std::nearbyint((Target + Step) - Birth));
        char Texts[3][24];
        for (const TCycle Cycle : {cyPhysical, cyEmotional, cyIntellectual}) {
            const auto Phase = static_cast<int>(DayCount % CycleInfo[Cycle].Period);
            constexpr long double DegreesPerDay[] = {15.652L, 12.857L, 10.909L};
            const long double Radians = DegreesPerDay[Cycle] * Phase * std::numbers::pi_v<long double> / 180;
            const auto Percent = static_cast<double>(std::sin(Radians) * 100);
            *std::to_chars(Texts[Cycle], Texts[Cycle] + sizeof Texts[Cycle] - 1, Percent, std::chars_format::fixed, 1)
                 .ptr = '\0';
        }
        char Count[21];
        *std::to_chars(Count, Count + sizeof Count - 1, DayCount).ptr = '\0';
        benchmark::DoNotOptimize(Texts);
        benchmark::DoNotOptimize(Count);
        Step = (Step + 1) % Spread;
    }
}
BENCHMARK(BareWorkFloor);

// The console's table, and the time per iteration of each benchmark for the ratio.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Reports) override
    {
        for (const Run& Report : Reports)
            Times[Report.benchmark_name()] = Report.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Reports);
    }

    std::map<std::string, double> Times;
};

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TimesReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    const auto Press = Reporter.Times.find("CalculateBiorhythmsPerCall");
    const auto Floor = Reporter.Times.find("BareWorkFloor");
    if (Press != Reporter.Times.end() && Floor != Reporter.Times.end() && Floor->second > 0)
        std::printf("the calculation of one press: %.2f us, %.2f x its bare work (the whole press, window\n"
                    "and screen included, is the window benchmark's)\n",
                    Press->second / 1000, Press->second / Floor->second);
    return 0;
}
