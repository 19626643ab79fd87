// train-attention-model: fits the virtual headband's attention model from its own signal model and writes the
// three model files (attention_sv.txt, attention_alpha.txt, attention_bias.txt).
//
//   train-attention-model [--out DIR] [--seed N] [--seconds N]
//
//   --out DIR      where the files go (created if missing); default assets/models under the current folder, so
//                  that running it from the repository's root regenerates the shipped model
//   --seed N       the first signal model's seed (default 1); each mental state adds its index
//   --seconds N    seconds of EEG recorded per mental state (default 120)
//
// The defaults make the shipped model: the output is the same on every run. Errors go to standard error and end
// the tool with a non-zero status (1: training or writing failed, 2: the command line is wrong).

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "sim/signal/AttentionTrainer.h"

namespace {

constexpr int kFailed{1};
constexpr int kUsage{2};

constexpr std::string_view kUsageText{"usage: train-attention-model [--out DIR] [--seed N] [--seconds N]\n"};

int Usage(const std::string& message) {
    std::cerr << "train-attention-model: " << message << "\n" << kUsageText;
    return kUsage;
}

std::optional<std::uint32_t> ParseCount(std::string_view text) {
    std::uint32_t value{0};
    const auto [ptr, ec]{std::from_chars(text.data(), text.data() + text.size(), value)};
    if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out{"assets/models"};
    sim::AttentionTrainer::Options options;
    for (int i{1}; i < argc; ++i) {
        const std::string_view argument{argv[i]};
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsageText;
            return 0;
        }
        if (argument != "--out" && argument != "--seed" && argument != "--seconds") {
            return Usage("unknown argument \"" + std::string{argument} + "\"");
        }
        if (i + 1 >= argc) {
            return Usage(std::string{argument} + " needs a value");
        }
        const std::string_view value{argv[++i]};
        if (argument == "--out") {
            if (value.empty()) {
                return Usage("--out needs a folder");
            }
            out = std::filesystem::path{value};
            continue;
        }
        const std::optional<std::uint32_t> number{ParseCount(value)};
        if (!number || (argument == "--seconds" && *number == 0)) {
            return Usage(std::string{argument} + " needs a whole number" + (argument == "--seconds" ? " above 0" : "") +
                         ", not \"" + std::string{value} + "\"");
        }
        if (argument == "--seed") {
            options.seed = *number;
        } else {
            options.secondsPerState = *number;
        }
    }

    const sim::AttentionTrainer trainer{options};
    const auto fit{trainer.Train()};
    if (!fit) {
        std::cerr << "train-attention-model: " << fit.error() << "\n";
        return kFailed;
    }
    if (auto written{sim::AttentionTrainer::WriteAssets(*fit, out)}; !written) {
        std::cerr << "train-attention-model: " << written.error() << "\n";
        return kFailed;
    }
    std::error_code ec;
    const std::filesystem::path shown{std::filesystem::absolute(out, ec)};
    std::cout << "wrote " << fit->alpha.size() << " support vectors to " << (ec ? out : shown).string() << "\n";
    return 0;
}
