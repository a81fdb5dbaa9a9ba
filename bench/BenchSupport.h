// What the benchmark programs share: where the generated songs are, reading a file whole,
// a message sink that drops everything, the process's peak memory and CPU time, and a main
// that checks the songs are there before timing anything.
#pragma once

#include "model/Failure.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace tw::bench {

// The folder bench/make-songs wrote, named by TW_BENCH_DATA (bench/run-all sets it).
inline std::filesystem::path dataDir()
{
    const char* dir = std::getenv("TW_BENCH_DATA");
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

inline std::string dataFile(const char* name) { return (dataDir() / name).string(); }

inline std::vector<std::uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DiscardSink final : public MessageSink {
public:
    void show(const std::string&, const std::string&, MessageIcon) override { ++count; }
    int count = 0;
};

// Peak resident memory of this process so far, in MB (10^6 bytes).
inline double peakRssMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
}

// CPU seconds this process has used, on all its threads.
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Bytes handled per iteration, shown as decimal MB per second.
inline void reportMBps(benchmark::State& state, std::uint64_t bytesPerIteration)
{
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytesPerIteration) / 1e6,
        benchmark::Counter::kIsIterationInvariantRate);
}

inline int runBenchmarks(int argc, char** argv, std::initializer_list<const char*> songs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    for (const char* song : songs) {
        if (dataDir().empty() || !std::filesystem::is_regular_file(dataDir() / song)) {
            std::fprintf(stderr,
                "%s: set TW_BENCH_DATA to a folder made by bench/make-songs (it needs %s); bench/run-all does this\n",
                argv[0], song);
            return 2;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tw::bench
