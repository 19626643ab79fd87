// Makes the SDK test screen's sample texts: recordings of the virtual headband's EEG, one second (four channels of
// 250 raw values, channel after channel) per line as 1000 integers separated by ",". Three recordings of a default
// band (impedances 6, 5, 5.5 and 7 kOhm, frontal blinks, 50 Hz mains): a focused mind, a relaxed one, and one that
// moves from focused to relaxed over its seconds. The output is the same on every run.
//
//   make-eeg-samples [--out DIR] [--seconds N]     (default: assets/eeg-samples, 12 seconds)
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/signal/EegSignalModel.h"

namespace {

struct Recording {
    const char* file;
    sim::MindState from;
    sim::MindState to;
    std::uint32_t seed;
};

bool Write(const std::filesystem::path& file, const Recording& recording, int seconds) {
    sim::EegSignalModel model{recording.seed};
    std::array<sim::ChannelCondition, sim::kChannelCount> channels{};
    const std::array<double, sim::kChannelCount> impedances{6000.0, 5000.0, 5500.0, 7000.0};
    const std::array<double, sim::kChannelCount> blinks{0.4, 1.0, 1.0, 0.4};
    for (std::size_t c = 0; c < channels.size(); ++c) {
        channels[c].impedanceOhms = impedances[c];
        channels[c].blinkWeight = blinks[c];
    }
    std::vector<float> block(sim::kBlockValues);
    std::ofstream out{file, std::ios::binary};
    // Two seconds first, as the headband's history fills; they are not written.
    for (int s = -2; s < seconds; ++s) {
        const float t{seconds > 1 ? static_cast<float>(std::max(s, 0)) / static_cast<float>(seconds - 1) : 0.0F};
        const sim::MindState mind{recording.from.attention + (recording.to.attention - recording.from.attention) * t,
                                  recording.from.relaxation + (recording.to.relaxation - recording.from.relaxation) * t,
                                  recording.from.workload + (recording.to.workload - recording.from.workload) * t};
        model.Generate(mind, channels, 50.0, sim::kSamplesPerSecond, block);
        if (s < 0) {
            continue;
        }
        std::string line;
        for (std::size_t i = 0; i < block.size(); ++i) {
            line += (i > 0 ? "," : "") + std::to_string(static_cast<long>(std::lround(block[i])));
        }
        out << line << (s + 1 < seconds ? "\n" : "");
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder{"assets/eeg-samples"};
    int seconds{12};
    for (int i = 1; i < argc; ++i) {
        const std::string arg{argv[i]};
        if (arg == "--out" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: make-eeg-samples [--out DIR] [--seconds N]\n");
            return 2;
        }
    }
    const Recording recordings[] = {
        {"focused.txt", {0.85F, 0.3F, 0.4F}, {0.85F, 0.3F, 0.4F}, 21},
        {"relaxed.txt", {0.15F, 0.85F, 0.2F}, {0.15F, 0.85F, 0.2F}, 22},
        {"focused-to-relaxed.txt", {0.85F, 0.3F, 0.4F}, {0.15F, 0.85F, 0.2F}, 23},
    };
    std::filesystem::create_directories(folder);
    for (const Recording& r : recordings) {
        if (!Write(folder / r.file, r, seconds)) {
            std::fprintf(stderr, "make-eeg-samples: cannot write %s\n", (folder / r.file).c_str());
            return 1;
        }
        std::printf("%s\n", (folder / r.file).c_str());
    }
    return 0;
}
