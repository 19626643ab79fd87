// One EEG block's rows as the session recorder writes them: the session row (the Time field and 23 values in "N2")
// and the raw EEG row (the Time field and the block's 1000 values in their default text), formatted into the
// recording's kept buffer and written through to their files with one write each. Goal: at most 50 us a block and
// no heap allocation once warm (operator new and malloc are both counted, around the rows of each block). Every
// 3600 blocks the raw EEG file splits, inside the timing; the files are started afresh every 7200 blocks outside
// it, so the disk use stays small.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/MallocCounter.h"
#include "recording/session/SessionFormat.h"
#include "recording/session/SessionRecording.h"
#include "runtime/DateTime.h"

namespace {

constexpr int kBlocksPerRecording{7200};

std::filesystem::path BenchFolder() {
    const char* tmp{std::getenv("TMPDIR")};
    return std::filesystem::path{tmp != nullptr ? tmp : "/tmp"} / "kelvara-bench-session-row";
}

void BM_SessionAndRawRow(benchmark::State& state) {
    const std::filesystem::path folder{BenchFolder()};
    std::filesystem::remove_all(folder);
    const runtime::DateTime start{2025, 3, 14, 9, 26, 53, 0, runtime::DateTimeKind::Local};
    std::mt19937 random{7};
    std::uniform_real_distribution<float> raw{-2000.0F, 2000.0F};
    std::uniform_real_distribution<float> fraction{0.0F, 1.0F};
    std::vector<float> block(SessionFormat::kRawValues);
    for (float& v : block) {
        v = raw(random);
    }
    std::array<float, SessionFormat::kRowValues> values{};
    for (float& v : values) {
        v = fraction(random);
    }

    SessionRecording recording;
    if (!recording.Begin(folder.string(), start, true)) {
        state.SkipWithError("the bench folder cannot be written");
        return;
    }
    int written{0};
    float duration{0.0F};
    // Warm: the row buffer and the split's path buffer have grown.
    for (; written < SessionFormat::DATACOUNT_BEFORE_RAWEEGFILE_SPLIT + 1; ++written) {
        (void)recording.WriteBlock(duration += 1.0F, values, block);
    }
    long long blocks{0};
    // Counted around each block's rows only, so the benchmark's own bookkeeping is not in the figure.
    long long rowNews{0};
    long long rowMallocs{0};
    for (auto _ : state) {
        if (written == kBlocksPerRecording) {
            state.PauseTiming();
            (void)recording.End();
            std::filesystem::remove_all(folder);
            (void)recording.Begin(folder.string(), start, true);
            written = 0;
            duration = 0.0F;
            state.ResumeTiming();
        }
        // A value that changes every block, as the manager's do.
        values[0] = static_cast<float>(written % 100) / 100.0F;
        block[0] = static_cast<float>(written);
        const long long newBefore{bench::AllocationCount()};
        const long long mallocBefore{MallocCount()};
        const bool ok{static_cast<bool>(recording.WriteBlock(duration += 1.0F, values, block))};
        rowNews += bench::AllocationCount() - newBefore;
        rowMallocs += MallocCount() - mallocBefore;
        if (!ok) {
            state.SkipWithError("a write failed");
            break;
        }
        ++written;
        ++blocks;
    }
    const double perBlock{blocks > 0 ? 1.0 / static_cast<double>(blocks) : 0.0};
    state.counters["new_per_block"] = static_cast<double>(rowNews) * perBlock;
    state.counters["malloc_per_block"] = static_cast<double>(rowMallocs) * perBlock;
    (void)recording.End();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SessionAndRawRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
