// What decoding one camera picture for the QR scanner costs: a 1280 x 720 picture holding a band's printed code
// (small and turned, as a hand holds it), one holding none (the decoder tries every orientation before it gives
// up), the largest picture a camera keeps full of noise, and copying a 1280 x 720 picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "connection/QRScanner.h"
#include "platform/common/CameraPng.h"
#include "sim/QrCodeImage.h"

namespace {

// A grey 1280 x 720 picture with the band's code drawn into it at a third of its printed size, turned by 20
// degrees (nearest pixel), over a soft gradient.
platform::CameraFrame CodePicture(bool withCode) {
    platform::CameraFrame frame;
    frame.width = 1280;
    frame.height = 720;
    frame.pixels.resize(1280U * 720U);
    for (int y{0}; y < 720; ++y) {
        for (int x{0}; x < 1280; ++x) {
            const auto grey{static_cast<std::uint32_t>(150 + (x + y) % 60)};
            frame.pixels[static_cast<std::size_t>(y) * 1280U + static_cast<std::size_t>(x)] =
                0xFF000000U | (grey << 16U) | (grey << 8U) | grey;
        }
    }
    if (!withCode) {
        return frame;
    }
    const std::filesystem::path file{std::filesystem::temp_directory_path() / "kelvara-bench-qr.png"};
    if (!sim::QrCodeImage::WritePng(sim::QrCodeImage::Payload("C4:64:E3:5A:20:03"), file, 4)) {
        return frame;
    }
    const auto code = platform::CameraPng::Read(file);
    std::filesystem::remove(file);
    if (!code) {
        return frame;
    }
    const double angle{20.0 * 3.14159265358979 / 180.0};
    const double c{std::cos(angle)};
    const double s{std::sin(angle)};
    const int side{code->width};
    for (int y{-side}; y < side; ++y) {
        for (int x{-side}; x < side; ++x) {
            const int u{static_cast<int>(std::lround(c * x + s * y)) + side / 2};
            const int v{static_cast<int>(std::lround(-s * x + c * y)) + side / 2};
            if (u < 0 || v < 0 || u >= side || v >= side) {
                continue;
            }
            const std::size_t target{static_cast<std::size_t>(360 + y) * 1280U + static_cast<std::size_t>(640 + x)};
            frame.pixels[target] = code->pixels[static_cast<std::size_t>(v) * static_cast<std::size_t>(side) +
                                                static_cast<std::size_t>(u)];
        }
    }
    return frame;
}

void BM_DecodeCode(benchmark::State& state) {
    const platform::CameraFrame frame{CodePicture(true)};
    bool found{false};
    for (auto _ : state) {
        found = QRScanner::Decode(frame).has_value();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found ? 1.0 : 0.0;
}
BENCHMARK(BM_DecodeCode)->Unit(benchmark::kMillisecond);

void BM_DecodeNoCode(benchmark::State& state) {
    const platform::CameraFrame frame{CodePicture(false)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(QRScanner::Decode(frame));
    }
}
BENCHMARK(BM_DecodeNoCode)->Unit(benchmark::kMillisecond);

// The largest picture a camera keeps, full of noise: averaged down to 1280 x 720 before the decoder sees it.
void BM_DecodeLargestNoise(benchmark::State& state) {
    platform::CameraFrame frame;
    frame.width = platform::Camera::kMaxSide;
    frame.height = platform::Camera::kMaxSide;
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    std::uint32_t seed{12345U};
    for (std::uint32_t& pixel : frame.pixels) {
        seed = seed * 1664525U + 1013904223U;
        pixel = 0xFF000000U | (seed >> 8U);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(QRScanner::Decode(frame));
    }
}
BENCHMARK(BM_DecodeLargestNoise)->Unit(benchmark::kMillisecond);

void BM_CopyPicture(benchmark::State& state) {
    const platform::CameraFrame frame{CodePicture(false)};
    for (auto _ : state) {
        platform::CameraFrame copy{frame};
        benchmark::DoNotOptimize(copy.pixels.data());
    }
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
