// Painting a synthetic dashboard frame at 1920x1200 offscreen: 40 polylines
// of 250 to 1,000 points drawn 2 device pixels wide and antialiased, 100 texts
// and 50 pictures. The goal is a median under 8 ms with the line rasteriser;
// the same frame with QPainter's wide pen is measured alongside for the ratio.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/qt/FontBook.h"
#include "platform/qt/PictureCache.h"
#include "platform/qt/QtPainterRenderer.h"
#include "platform/qt/TextLayoutCache.h"

namespace {

constexpr int Width{1920};
constexpr int Height{1200};

std::filesystem::path MakeAssets() {
    const auto dir = std::filesystem::temp_directory_path() / "kelvara-bench-host-paint";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 5; ++i) {
        std::ofstream{dir / ("icon" + std::to_string(i) + ".svg")}
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
            << R"(<circle cx="32" cy="32" r=")" << 20 + i * 2 << R"(" fill="#ffffff"/>)"
            << R"(<rect x="8" y="8" width="20" height="20" rx="4" fill="#cccccc"/></svg>)";
    }
    return dir;
}

// The frame a dashboard shows: four panels of traces, band labels and icons.
void BuildDashboard(engine::DrawList& list) {
    list.Reset(Width, Height, engine::Color::FromRgba8(18, 22, 30));
    for (int panel = 0; panel < 4; ++panel) {
        list.AddFilledRect(engine::Rect{20.0F, 20.0F + 290.0F * static_cast<float>(panel), 1880.0F, 270.0F},
                           engine::Color::FromRgba8(30, 36, 48), 12.0F);
    }
    for (int line = 0; line < 40; ++line) {
        const std::size_t count{static_cast<std::size_t>(250 + (line * 750) / 39)};
        const float top{40.0F + static_cast<float>(line % 4) * 290.0F + static_cast<float>(line / 4) * 22.0F};
        auto points = list.AddPolyline(count, 2.0F, engine::Color::FromRgba8(80, 200, 255));
        for (std::size_t i = 0; i < count; ++i) {
            const float x{60.0F + 1800.0F * static_cast<float>(i) / static_cast<float>(count - 1)};
            const float t{static_cast<float>(i) * 0.09F + static_cast<float>(line)};
            points[i] = engine::Vector2{x, top + 10.0F * std::sin(t) + 4.0F * std::sin(t * 7.3F)};
        }
    }
    engine::TextStyle style;
    style.color = engine::Color::white;
    style.pixelSize = 22.0F;
    style.wrap = false;
    for (int i = 0; i < 100; ++i) {
        const float x{30.0F + static_cast<float>(i % 10) * 188.0F};
        const float y{30.0F + static_cast<float>(i / 10) * 116.0F};
        const std::string text{"Alpha " + std::to_string(i) + ": " + std::to_string(i * 37 % 1000) + ".5 uV"};
        list.AddText(engine::Rect{x, y, 180.0F, 30.0F}, text, style);
    }
    for (int i = 0; i < 50; ++i) {
        const std::string path{"icon" + std::to_string(i % 5) + ".svg"};
        const float x{40.0F + static_cast<float>(i % 25) * 74.0F};
        const float y{i < 25 ? 1110.0F : 1040.0F};
        list.AddPicture(engine::Rect{x, y, 56.0F, 56.0F}, path, engine::DrawList::PictureIdOf(path),
                        engine::Color::FromRgba8(255, 200, 80));
    }
}

struct Fixture {
    std::filesystem::path assets{MakeAssets()};
    platform::FontBook fonts;
    platform::TextLayoutCache layouts{fonts};
    platform::PictureCache pictures{assets};
    platform::QtPainterRenderer renderer{layouts, pictures};
    QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    engine::DrawList list;

    Fixture() {
        renderer.SetTarget(&image);
        BuildDashboard(list);
        renderer.Render(list);  // warm the glyph and picture caches
    }
};

void BM_PaintDashboard(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.renderer.Render(f.list);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_PaintDashboard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PaintDashboardWithPainterPen(benchmark::State& state) {
    Fixture f;
    f.renderer.SetLineTechnique(platform::LineTechnique::PainterPen);
    for (auto _ : state) {
        f.renderer.Render(f.list);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_PaintDashboardWithPainterPen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The parts of the frame on their own: only the traces, then only text.
void BM_PaintTracesOnly(benchmark::State& state) {
    Fixture f;
    engine::DrawList traces;
    traces.Reset(Width, Height);
    for (const auto& c : f.list.commands()) {
        if (c.type == engine::DrawCommandType::Polyline) {
            traces.AddPolyline(f.list.PointsOf(c), c.lineWidth, c.color);
        }
    }
    for (auto _ : state) {
        f.renderer.Render(traces);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_PaintTracesOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int qtArgc{1};
    QGuiApplication app{qtArgc, argv};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
