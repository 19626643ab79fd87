// EDF+ export of a session recorded for an hour: 3700 EEG blocks in two raw files (the recorder starts a new
// file every 3600 rows) and its session file, written the way the recorder writes them, exported to one EDF+
// file on the disk. Goal: the hour in 2 s or less.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "recording/EdfExport.h"
#include "recording/SessionList.h"
#include "tests/recording/SessionFolderFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlocks = 3700;
constexpr const char* kStamp = "20261225T080000";

struct Recording {
    Recording() {
        folder = fs::temp_directory_path() / ("kelvara-bench-edf-" + std::to_string(::getpid()));
        raw = sessionfixture::WriteRawFiles(folder, kStamp, kBlocks);
        constexpr std::array<float, 8> averages{0.5F, 0.4F, 0.3F, 20.0F, 10.0F, 8.0F, 4.0F, 1.0F};
        sessionfixture::WriteSessionFile(folder, kStamp, kBlocks, &averages, "01:01:40.0");
    }
    ~Recording() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    std::vector<fs::path> raw;
};

void BM_ExportHourToEdf(benchmark::State& state) {
    static const Recording recording;
    std::uintmax_t rawBytes = 0;
    for (const auto& f : recording.raw) {
        rawBytes += fs::file_size(f);
    }
    const fs::path target = recording.folder / "out.edf";
    for (auto _ : state) {
        auto result = EdfExport::Export(recording.raw[0], target);
        if (!result) {
            state.SkipWithError(result.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(result->dataRecords);
    }
    state.counters["raw_files"] = static_cast<double>(recording.raw.size());
    state.counters["raw_MB"] = static_cast<double>(rawBytes) / 1e6;
    state.counters["edf_MB"] = static_cast<double>(fs::file_size(target)) / 1e6;
}
BENCHMARK(BM_ExportHourToEdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sessions page reads the whole folder when it opens: twenty sessions of an hour each (no raw EEG).
void BM_ReadSessionListOfTwentyHours(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("kelvara-bench-list-" + std::to_string(::getpid()));
    constexpr std::array<float, 8> averages{0.5F, 0.4F, 0.3F, 20.0F, 10.0F, 8.0F, 4.0F, 1.0F};
    for (int day = 10; day < 30; ++day) {
        sessionfixture::WriteSessionFile(folder, "202612" + std::to_string(day) + "T080000", 3600, &averages,
                                         "01:00:00.0");
    }
    for (auto _ : state) {
        auto list = SessionList::Read(folder);
        benchmark::DoNotOptimize(list->size());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_ReadSessionListOfTwentyHours)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
