// The virtual headband's processing of one second of EEG (four channels of 250
// samples): display filter, Welch spectra, band matrix, raw and normalised
// 4 x 9 values and the three indices. Goal: under 200 us per second of signal,
// with no allocation once warm.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/AllocationCounter.h"
#include "sim/AttentionModelFiles.h"
#include "sim/signal/EegProcessor.h"
#include "sim/signal/EegSignalModel.h"

namespace {

// One model object fills the blocks in order, and each block is given its full size first because
// Generate writes into it. Channel 0 keeps the default condition, channels 1 and 2 get blinks and
// channel 3 a high impedance, so the channels differ.
std::vector<std::vector<float>> RecordedSeconds(std::size_t seconds) {
    sim::EegSignalModel model{5};
    std::array<sim::ChannelCondition, sim::kChannelCount> channels{};
    channels[1].blinkWeight = 1.0;
    channels[2].blinkWeight = 1.0;
    channels[3].impedanceOhms = 200000.0;  // some mains hum for the notch
    std::vector<std::vector<float>> blocks(seconds, std::vector<float>(sim::kBlockValues));
    for (auto& block : blocks) {
        model.Generate({0.6F, 0.4F, 0.3F}, channels, 50.0, sim::kSamplesPerSecond, block);
    }
    return blocks;
}

// Falls back to the working directory, so the variable is needed only when the program is started
// outside the source folder.
const char* AssetsFolder() {
    const char* source{std::getenv("KELVARA_SOURCE_DIR")};
    return source != nullptr ? source : ".";
}

void BM_ProcessOneSecondOfEeg(benchmark::State& state) {
    // The signal is made ahead of the loop, so its generation is not timed.
    const std::vector<std::vector<float>> blocks{RecordedSeconds(64)};
    sim::EegProcessor processor{};
    auto model{sim::LoadAttentionModel(std::filesystem::path{AssetsFolder()} / "assets" / "models")};
    if (!model) {
        state.SkipWithError(("the attention model did not load (set KELVARA_SOURCE_DIR): " + model.error()).c_str());
        return;
    }
    // The model is set before the warm-up, so the warm-up runs the same path as the timed loop.
    processor.SetModel(*model);
    sim::EegSecond out{};
    for (const auto& block : blocks) {
        processor.Process(block, out);  // warm
    }
    std::size_t next{0};
    const long long before{bench::AllocationCount()};
    for (auto _ : state) {
        processor.Process(blocks[next], out);
        benchmark::DoNotOptimize(out.attention);
        // Walks the prepared blocks as a ring: after block 63 comes (63 + 1) % 64 = 0.
        next = (next + 1) % blocks.size();
    }
    // Read before the counter and label below are set, because storing those may allocate too.
    const long long made{bench::AllocationCount() - before};
    state.counters["allocations_per_second_of_signal"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
    state.SetLabel("one iteration = one second of 4-channel EEG");
}
BENCHMARK(BM_ProcessOneSecondOfEeg)->Unit(benchmark::kMicrosecond);

void BM_GenerateOneSecondOfEeg(benchmark::State& state) {
    sim::EegSignalModel model{5};
    const std::array<sim::ChannelCondition, sim::kChannelCount> channels{};
    std::vector<float> block(sim::kBlockValues);
    // No warm-up precedes this reading, so allocations of the first call are spread over the run:
    // 3 of them in 1000 iterations would show as 0.003.
    const long long before{bench::AllocationCount()};
    for (auto _ : state) {
        model.Generate({0.6F, 0.4F, 0.3F}, channels, 50.0, sim::kSamplesPerSecond, block);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["allocations_per_second_of_signal"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GenerateOneSecondOfEeg)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
