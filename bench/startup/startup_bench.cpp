// Start-up cost of the program against a bare Qt window, both under one private
// X server: the time from spawning the process to the first paint of its
// window, and the process's peak resident set size.
//
// Usage: startup_bench [RUNS]   runs per program after one warm-up run each (default 20)

#include "child_process.h"
#include "temporary_directory.h"
#include "virtual_display.h"
#include "x_connection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::XConnection;

struct Candidate {
    const char* name;
    std::string path;
    std::vector<double> firstPaintMs;
    std::vector<double> peakRssMib;
};

struct Summary {
    double median;
    double min;
    double max;
};

// Median, minimum and maximum of a non-empty sample.
Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// One start: spawn, wait for the first paint, close as a window manager would,
// and insist on exit code 0.
void runOnce(XConnection& connection, Candidate& candidate, const std::vector<std::string>& environment)
{
    const auto start = std::chrono::steady_clock::now();
    ChildProcess process(candidate.path, environment);
    const e2e::WindowId window = connection.waitForWindow(process.pid(), 10s);
    if (window == e2e::kNoWindow)
        throw std::runtime_error(std::string(candidate.name) + " mapped no window within 10 s:\n" + process.output());
    if (!connection.waitForFirstPaint(window, 10s))
        throw std::runtime_error(std::string(candidate.name) + " did not paint within 10 s:\n" + process.output());
    const auto painted = std::chrono::steady_clock::now();

    connection.requestClose(window);
    const std::optional<int> status = process.waitForExit(5s);
    if (!status)
        throw std::runtime_error(std::string(candidate.name) + " did not end within 5 s of WM_DELETE_WINDOW");
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw std::runtime_error(std::string(candidate.name) + " ended with " + e2e::describeWaitStatus(*status)
                                 + ":\n" + process.output());
    // The next start must find the root unpainted again.
    if (!connection.waitForWindowGone(window, 5s))
        throw std::runtime_error(std::string(candidate.name) + "'s window stayed after the process ended");

    candidate.firstPaintMs.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
    candidate.peakRssMib.push_back(static_cast<double>(process.peakRssKib()) / 1024.0);
}

// The program's own users' locale where it is installed.
std::string chooseLocale()
{
    for (const char* name : {"ru_RU.UTF-8", "C.UTF-8"}) {
        if (e2e::localeInstalled(name))
            return name;
    }
    return "C";
}

void printRow(const char* label, const Summary& time, const Summary& rss)
{
    std::printf("%-14s %8.1f %8.1f %8.1f   %8.1f %8.1f %8.1f\n", label, time.median, time.min, time.max, rss.median,
                rss.min, rss.max);
}

}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    if (runs < 1) {
        std::fprintf(stderr, "usage: %s [RUNS]\n", argv[0]);
        return 2;
    }

    try {
        e2e::VirtualDisplay display;
        XConnection connection(display.name());

        const e2e::TemporaryDirectory home;
        const char* path = std::getenv("PATH");
        const std::string locale = chooseLocale();
        const std::vector<std::string> environment{"DISPLAY=" + display.name(), "LANG=" + locale,
                                                   "HOME=" + home.path().string(),
                                                   std::string("PATH=") + (path ? path : "")};

        Candidate bare{"bare_window", BIO_BARE_WINDOW, {}, {}};
        Candidate program{"biorhythms", BIO_PROGRAM, {}, {}};

        runOnce(connection, bare, environment);
        runOnce(connection, program, environment);
        bare.firstPaintMs.clear();
        bare.peakRssMib.clear();
        program.firstPaintMs.clear();
        program.peakRssMib.clear();

        // Alternate, and swap the order every round, so that neither program
        // profits from the other's traces in caches.
        for (int round = 0; round < runs; ++round) {
            Candidate& first = round % 2 ? program : bare;
            Candidate& second = round % 2 ? bare : program;
            runOnce(connection, first, environment);
            runOnce(connection, second, environment);
        }

        const Summary bareTime = summarise(bare.firstPaintMs);
        const Summary bareRss = summarise(bare.peakRssMib);
        const Summary programTime = summarise(program.firstPaintMs);
        const Summary programRss = summarise(program.peakRssMib);

        std::printf("Start-up under Xvfb %s, LANG=%s, %d runs each after one warm-up, alternating\n",
                    display.name().c_str(), locale.c_str(), runs);
        std::printf("%-14s %26s   %26s\n", "", "first paint (ms)", "peak RSS (MiB)");
        std::printf("%-14s %8s %8s %8s   %8s %8s %8s\n", "", "median", "min", "max", "median", "min", "max");
        printRow(bare.name, bareTime, bareRss);
        printRow(program.name, programTime, programRss);

        const double timeRatio = programTime.median / bareTime.median;
        const double rssDelta = programRss.median - bareRss.median;
        std::printf("first paint biorhythms / bare_window: %.2f x (target <= 1.15 x): %s\n", timeRatio,
                    timeRatio <= 1.15 ? "met" : "MISSED");
        std::printf("peak RSS biorhythms - bare_window: %+.1f MiB (target <= +3.0 MiB): %s\n", rssDelta,
                    rssDelta <= 3.0 ? "met" : "MISSED");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
