// Making the band that replays a session recorded for an hour: 3700 EEG blocks in two raw files, as the recorder
// writes them, read whole when the replay is added (on the thread that adds it: the sessions page's is the main
// thread). Reported: the time to read the hour and the memory its rows take.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "sim/SessionReplay.h"
#include "tests/recording/SessionFolderFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlocks = 3700;
constexpr const char* kStamp = "20261225T080000";

struct Recording {
    Recording() {
        folder = fs::temp_directory_path() / ("kelvara-bench-replay-" + std::to_string(::getpid()));
        raw = sessionfixture::WriteRawFiles(folder, kStamp, kBlocks);
    }
    ~Recording() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    std::vector<fs::path> raw;
};

void BM_MakeReplayOfAnHour(benchmark::State& state) {
    static const Recording recording;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto band = sim::MakeSessionReplayBand(recording.raw, kStamp, 1);
        if (!band) {
            state.SkipWithError(band.error().c_str());
            break;
        }
        rows = band->recording->size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows_MB"] = static_cast<double>(rows * sizeof(sim::RawEegRecording::Block)) / 1e6;
}
BENCHMARK(BM_MakeReplayOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
