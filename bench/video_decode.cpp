// What showing one picture of a guide clip costs: decoding one 1280 x 720 picture and converting it to the
// 0xAARRGGBB pixels the renderer takes, for a guide clip as shipped (every picture a key frame) and for a busy clip
// of ordinary key-frame spacing made by ffmpeg's tool (skipped when the tool is missing). Each iteration asks for
// the next picture, as playback at the clip's rate does. The goal is at most 4 ms a picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/common/VideoClip.h"

namespace {

std::filesystem::path SourceFolder() {
    const char* source{std::getenv("KELVARA_SOURCE_DIR")};
    return source != nullptr ? std::filesystem::path{source} : std::filesystem::path{"."};
}

void DecodeEveryPicture(benchmark::State& state, const std::filesystem::path& file) {
    auto clip = platform::VideoClip::Open(file);
    if (!clip) {
        state.SkipWithError(clip.error().c_str());
        return;
    }
    platform::VideoClip& video{**clip};
    platform::CameraFrame frame;
    // The middle of picture 0; each iteration steps one picture on, and back to the start near the end.
    double seconds{0.5 / 12.0};
    for (auto _ : state) {
        if (auto shown = video.PictureAt(seconds, frame); !shown) {
            state.SkipWithError(shown.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(frame.pixels.data());
        seconds += 1.0 / 12.0;
        if (seconds >= video.lengthSeconds() - 0.2) {
            seconds = 0.5 / 12.0;
        }
    }
    state.counters["decoded"] = static_cast<double>(video.decodedPictures());
    state.counters["converted"] = static_cast<double>(video.convertedPictures());
    state.counters["width"] = video.width();
    state.counters["height"] = video.height();
}

void BM_GuideClipPicture(benchmark::State& state) {
    DecodeEveryPicture(state, SourceFolder() / "assets" / "guides" / "set0_guide2.mp4");
}
BENCHMARK(BM_GuideClipPicture)->Unit(benchmark::kMillisecond);

void BM_BusyClipPicture(benchmark::State& state) {
    const std::filesystem::path file{std::filesystem::temp_directory_path() / "kelvara-bench-busy.mp4"};
    const std::string command{
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=12:duration=6 "
        "-c:v libx264 -pix_fmt yuv420p -g 24 '" +
        file.string() + "'"};
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("ffmpeg's tool is not installed");
        return;
    }
    DecodeEveryPicture(state, file);
    std::filesystem::remove(file);
}
BENCHMARK(BM_BusyClipPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
