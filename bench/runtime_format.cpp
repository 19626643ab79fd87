// Formatting on the EEG path: a session row of 23 "N2" numbers per raw block, the raw EEG row of 1000 float
// texts, and log lines with values. Each case reports heap allocations per iteration (a warm, reused buffer
// must not allocate) and is paired with snprintf doing the same work, so the ratio reads off one run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/NumberFormat.h"

namespace {

// The values are a sawtooth, since i % 97 climbs in steps of 1.37 from -40 and starts over, plus a
// slow drift that keeps repeats apart: i = 0 gives -40.0 and i = 97 gives about -39.903. There is
// no randomness, so both halves of a pair format the same numbers.
std::vector<float> SampleValues(std::size_t count) {
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = static_cast<float>(i % 97) * 1.37f - 40.0f + static_cast<float>(i) * 0.001f;
    }
    return values;
}

// The caller must read `before` after its setup and reserve calls and directly ahead of the loop,
// or setup allocations count against the formatter. kAvgIterations makes the library divide the
// difference by the number of iterations.
void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_SessionRowN2(benchmark::State& state) {
    const auto values = SampleValues(23);
    std::string row;
    // The 23 samples run from -40.00 to about -9.84, so a row needs at most 10 + 23 x 7 = 171
    // characters and never outgrows this reserve.
    row.reserve(512);
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        // clear() keeps the capacity in practice, which is what makes the buffer warm from the
        // first iteration on.
        row.clear();
        row += "00:01:05.2";
        for (const float v : values) {
            row += ',';
            runtime::AppendNumber(row, v, "N2");
        }
        // Without this the compiler could see that the row is never read and drop the work being
        // timed.
        benchmark::DoNotOptimize(row.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SessionRowN2);

void BM_SessionRowSnprintf(benchmark::State& state) {
    const auto values = SampleValues(23);
    std::string row;
    row.reserve(512);
    char text[64];
    for (auto _ : state) {
        row.clear();
        row += "00:01:05.2";
        for (const float v : values) {
            row += ',';
            // snprintf returns the length the full text would have, even when it cuts it.
            // Appending n characters is valid because the longest text here, "-40.00", fits the 64
            // bytes easily.
            const int n = std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
            row.append(text, static_cast<std::size_t>(n));
        }
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_SessionRowSnprintf);

void BM_RawRowDefaultFloatText(benchmark::State& state) {
    const auto values = SampleValues(1000);
    std::string row;
    row.reserve(16384);
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        row.clear();
        row += "00:01:05.2";
        for (const float v : values) {
            row += ',';
            runtime::AppendNumber(row, v);
        }
        benchmark::DoNotOptimize(row.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RawRowDefaultFloatText);

void BM_RawRowSnprintfG9(benchmark::State& state) {
    const auto values = SampleValues(1000);
    std::string row;
    // Even the longest "%.9g" text of a float has 15 characters, so 10 + 1000 x 16 = 16010
    // characters fit without growing.
    row.reserve(16384);
    char text[64];
    for (auto _ : state) {
        row.clear();
        row += "00:01:05.2";
        for (const float v : values) {
            row += ',';
            // Nine significant digits are enough to read any float back exactly, so this is the
            // snprintf form that loses nothing.
            const int n = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
            row.append(text, static_cast<std::size_t>(n));
        }
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_RawRowSnprintfG9);

void BM_LogLineFormatTo(benchmark::State& state) {
    std::string line;
    line.reserve(256);
    // Built before the counter is read, so this string's own allocation stays out of the figure.
    const std::string address{"AA:BB:CC:DD:EE:FF_tag"};
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        line.clear();
        runtime::FormatTo(line, "HBX Connected {0} state {1} signal {2} attention {3:0.00}", address, 4, true, 0.4375f);
        benchmark::DoNotOptimize(line.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_LogLineFormatTo);

void BM_LogLineFormat(benchmark::State& state) {
    const std::string address{"AA:BB:CC:DD:EE:FF_tag"};
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        // A fresh string is made in each iteration. The text has about 70 characters, too long for
        // a string's inline storage, so at least one allocation per iteration is expected here.
        std::string line =
            runtime::Format("HBX Connected {0} state {1} signal {2} attention {3:0.00}", address, 4, true, 0.4375f);
        benchmark::DoNotOptimize(line.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_LogLineFormat);

void BM_LogLineSnprintf(benchmark::State& state) {
    const std::string address{"AA:BB:CC:DD:EE:FF_tag"};
    char text[256];
    for (auto _ : state) {
        const int n = std::snprintf(text, sizeof text, "HBX Connected %s state %d signal %s attention %.2f",
                                    address.c_str(), 4, "True", 0.4375);
        benchmark::DoNotOptimize(n);
        // The buffer is passed as well as the length, so the written characters count as used and
        // not just n.
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_LogLineSnprintf);

void BM_DateTimeStamp(benchmark::State& state) {
    const runtime::DateTime now{2025, 3, 9, 14, 5, 7, 250};
    std::string text;
    text.reserve(64);
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        text.clear();
        // The single-digit minute and second make the pattern pad with zeros: the text is
        // "14:05:07.250".
        now.AppendTo(text, "HH:mm:ss.fff");
        benchmark::DoNotOptimize(text.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_DateTimeStamp);

}  // namespace

BENCHMARK_MAIN();
