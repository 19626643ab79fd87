// Painting frames at 1920x1200 offscreen. The app's own screens (the link
// monitor, the start screen, the gallery) run in the headless host: a frame
// where only the traces moved is painted in part, an unchanged frame not at
// all, and each is compared with a whole paint. Dense traces (40,000 points a
// trace) are painted column by column. A synthetic dashboard frame (40
// polylines of 250 to 1,000 points drawn 2 device pixels wide, 100 texts, 50
// pictures) is painted whole, with the line rasteriser and with QPainter's
// wide pen for the ratio. Heap allocations per paint are counted.
//
// Before measuring, every screen is checked: painted whole and then in part
// after each change, it must equal a plain painter's picture pixel for pixel;
// the program stops with the first differing pixel otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/MallocCounter.h"
#include "display/PartitionedMovingLineGraph.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/InputEvent.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListDiff.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "link/LinkClock.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/FontBook.h"
#include "platform/qt/PictureCache.h"
#include "platform/qt/QtPainterRenderer.h"
#include "platform/qt/QtRenderServices.h"
#include "platform/qt/TextLayoutCache.h"
#include "scenes/GalleryScene.h"
#include "scenes/LinkMonitorScene.h"
#include "scenes/SceneRegistry.h"

namespace {

constexpr int Width{1920};
constexpr int Height{1200};

// ---------------------------------------------------------------------------
// The app's screens in the headless host.

// One app on one screen, with a data folder of its own, its frames painted
// into an image kept from frame to frame, as a window's back buffer is.
class Screen {
public:
    explicit Screen(const std::string& scene) {
        // The link's controllers live for the process; each app starts them afresh.
        HBX_SDK_ANDROID::BLEController::resetInstance();
        HBX_SDK_ANDROID::EEGController::resetInstance();
        HBX_SDK_ANDROID::Android_BLE::reset();
        HBX_SDK_ANDROID::EEGConstants::reset();
        HBX_SDK_ANDROID::LinkClock::UseWallClock(nullptr);
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("kelvara-bench-paint-" + std::to_string(getpid()) + "-" + std::to_string(++opened_));
        std::filesystem::remove_all(dataDir_);
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir_.string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir_);
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.scene = scene;
        setup.options.dataDir = dataDir_;
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.registerScenes = [] { RegisterAllScenes(); };
        setup.defaultScene = SceneRegistry::StartScene();
        setup.driverOutput = [](const std::string&) {};
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        if (!host_->core().Start()) {
            std::fprintf(stderr, "cannot start the scene %s\n", scene.c_str());
            std::exit(1);
        }
        image_.fill(Qt::black);
        platform::QtRenderServices& services{platform::QtRenderServices::Of(host_->core())};
        plain_ = std::make_unique<platform::QtPainterRenderer>(services.layouts(), services.pictureCache());
        plain_->SetShortcuts(platform::PaintShortcuts{false, false, true, false});
    }
    ~Screen() {
        host_.reset();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void RunFrames(int count) {
        for (int i{0}; i < count; ++i) {
            FeedTraces();
            host_->RunFrame();
        }
    }
    // The monitor's traces move by one sample a frame, as a stream moves them.
    void FeedTraces() {
        ++phase_;
        for (PartitionedMovingLineGraph* trace : engine::FindObjectsOfType<PartitionedMovingLineGraph>()) {
            const float t{static_cast<float>(phase_) * 0.11F};
            trace->AddToQueue(0.5F + 0.3F * std::sin(t) + 0.1F * std::sin(t * 5.3F));
            trace->UpdateGraph();
        }
    }

    engine::GuiSystem& gui() { return engine::GuiSystem::Current(); }
    const engine::DrawList& list() { return gui().drawList(); }
    platform::QtPainterRenderer& renderer() { return platform::QtRenderServices::Of(host_->core()).renderer(); }
    QImage& image() { return image_; }

    // The host's part of a frame: nothing when nothing changed, else the
    // damage over the kept image, then the list is marked painted.
    void PaintChanges() {
        if (!gui().DrawListChanged()) {
            return;
        }
        const engine::DamageRegion& damage{gui().DrawListDamage(renderer().textInk())};
        lastDamage_ = damage.area();
        QPainter painter{&image_};
        Count([&] { renderer().Paint(painter, &image_, list(), platform::CanvasPlacement{}, damage); });
        painter.end();
        gui().MarkDrawListPainted();
    }
    void PaintWhole(QImage& image, bool plain) {
        QPainter painter{&image};
        Count([&] { (plain ? *plain_ : renderer()).Paint(painter, &image, list(), platform::CanvasPlacement{}); });
    }
    // Heap allocations of the renderer's last paint (not of the painter,
    // which costs three to begin, as a window's painter does every frame).
    long long lastNew() const { return lastNew_; }
    long long lastMalloc() const { return lastMalloc_; }
    // The same frame from a plain painter.
    QImage Reference() {
        QImage reference{Width, Height, QImage::Format_ARGB32_Premultiplied};
        reference.fill(Qt::black);
        PaintWhole(reference, true);
        return reference;
    }
    float lastDamage() const { return lastDamage_; }

private:
    template <typename F>
    void Count(F paint) {
        const long long news{bench::AllocationCount()};
        const long long mallocs{MallocCount()};
        paint();
        lastNew_ = bench::AllocationCount() - news;
        lastMalloc_ = MallocCount() - mallocs;
    }

    static inline int opened_{0};
    std::filesystem::path dataDir_;
    std::unique_ptr<platform::HeadlessHost> host_;
    QImage image_{Width, Height, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<platform::QtPainterRenderer> plain_;
    int phase_{0};
    float lastDamage_{0.0F};
    long long lastNew_{0};
    long long lastMalloc_{0};
};

// The first pixel where two pictures differ, or an empty string.
std::string FirstDifference(const QImage& a, const QImage& b) {
    for (int y{0}; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x{0}; x < a.width(); ++x) {
            if (ra[x] != rb[x]) {
                char text[96];
                std::snprintf(text, sizeof text, "%d,%d: %08x instead of %08x", x, y, ra[x], rb[x]);
                return text;
            }
        }
    }
    return {};
}

struct ScreenCase {
    const char* name;
    const char* scene;  // empty: from the first scene to the start screen
    int settleFrames;
};
const ScreenCase Screens[]{
    {"monitor", LinkMonitorScene::DirectName, 45},
    {"start screen", "", 120},
    {"gallery", GalleryScene::Name, 20},
};

// Whole and partial paints of every screen against a plain painter's. On
// the start screen a finger rests on the button, then slides off it.
bool CheckScreens() {
    for (const ScreenCase& s : Screens) {
        Screen screen{s.scene};
        screen.RunFrames(s.settleFrames);
        screen.PaintChanges();
        int partial{0};
        int unchanged{0};
        for (int frame{0}; frame < 12; ++frame) {
            if (frame == 3) {
                screen.gui().inputQueue().Push(engine::InputEvent::PointerDown(engine::Vector2{960.0F, 790.0F}));
            } else if (frame == 7) {
                screen.gui().inputQueue().Push(engine::InputEvent::PointerMove(engine::Vector2{300.0F, 300.0F}));
                screen.gui().inputQueue().Push(engine::InputEvent::PointerUp(engine::Vector2{300.0F, 300.0F}));
            }
            screen.RunFrames(1);
            const bool changed{screen.gui().DrawListChanged()};
            screen.PaintChanges();
            unchanged += changed ? 0 : 1;
            partial += changed && screen.lastDamage() < static_cast<float>(Width * Height) ? 1 : 0;
            if (const std::string d{FirstDifference(screen.image(), screen.Reference())}; !d.empty()) {
                std::fprintf(stderr, "%s, frame %d painted in part: pixel %s\n", s.name, frame, d.c_str());
                return false;
            }
        }
        QImage whole{Width, Height, QImage::Format_ARGB32_Premultiplied};
        whole.fill(QColor{255, 0, 255});
        screen.PaintWhole(whole, false);
        screen.PaintWhole(whole, false);  // the second time from text pictures
        if (const std::string d{FirstDifference(whole, screen.Reference())}; !d.empty()) {
            std::fprintf(stderr, "%s painted whole: pixel %s\n", s.name, d.c_str());
            return false;
        }
        std::printf("%s: painted whole and over 12 frames (%d in part, %d unchanged) as a plain painter does\n", s.name,
                    partial, unchanged);
    }
    return true;
}

void CountAllocations(benchmark::State& state, long long news, long long mallocs) {
    const auto iterations{static_cast<double>(state.iterations())};
    state.counters["new_per_paint"] = static_cast<double>(news) / iterations;
    state.counters["malloc_per_paint"] = static_cast<double>(mallocs) / iterations;
}

// The monitor's traces move: the host tells the change, takes the damage and
// paints it over the kept image.
void BM_MonitorTracesMovedPartial(benchmark::State& state) {
    Screen screen{LinkMonitorScene::DirectName};
    screen.RunFrames(45);
    screen.PaintChanges();
    long long news{0};
    long long mallocs{0};
    double damaged{0.0};
    for (auto _ : state) {
        state.PauseTiming();
        screen.RunFrames(1);
        state.ResumeTiming();
        screen.PaintChanges();
        news += screen.lastNew();
        mallocs += screen.lastMalloc();
        damaged += static_cast<double>(screen.lastDamage());
    }
    CountAllocations(state, news, mallocs);
    state.counters["damaged_share"] = damaged / static_cast<double>(state.iterations()) / (Width * Height);
}
BENCHMARK(BM_MonitorTracesMovedPartial)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// An unchanged start screen: telling that nothing changed is all the host does.
void BM_StartScreenUnchanged(benchmark::State& state) {
    Screen screen{""};
    screen.RunFrames(Screens[1].settleFrames);
    screen.PaintChanges();
    int painted{0};
    for (auto _ : state) {
        state.PauseTiming();
        screen.RunFrames(1);
        state.ResumeTiming();
        painted += screen.gui().DrawListChanged() ? 1 : 0;
        screen.PaintChanges();
    }
    state.counters["painted_share"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartScreenUnchanged)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A whole frame, as after a resize or a new window: with the shortcuts, and
// as a plain painter paints it.
void BM_ScreenWhole(benchmark::State& state, int screenIndex, bool plain) {
    const ScreenCase& s{Screens[screenIndex]};
    Screen screen{s.scene};
    screen.RunFrames(s.settleFrames);
    QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    screen.PaintWhole(image, plain);
    screen.PaintWhole(image, plain);
    long long news{0};
    long long mallocs{0};
    for (auto _ : state) {
        screen.PaintWhole(image, plain);
        news += screen.lastNew();
        mallocs += screen.lastMalloc();
        benchmark::DoNotOptimize(image.constBits());
    }
    CountAllocations(state, news, mallocs);
}
BENCHMARK_CAPTURE(BM_ScreenWhole, monitor, 0, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ScreenWhole, monitor_plain, 0, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ScreenWhole, start_screen, 1, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ScreenWhole, start_screen_plain, 1, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ScreenWhole, gallery_plain, 2, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ScreenWhole, gallery, 2, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// ---------------------------------------------------------------------------
// Four traces of 40,000 points each, on graphs 940 pixels wide (the monitor's
// size), painted as the host paints a frame in which only they moved.

void BuildDenseTraces(engine::DrawList& list, int shift) {
    list.Reset(Width, Height, engine::Color::FromRgba8(18, 22, 30));
    for (int trace = 0; trace < 4; ++trace) {
        const float top{286.0F + static_cast<float>(trace) * 214.0F};
        list.AddFilledRect(engine::Rect{640.0F, top, 1240.0F, 194.0F}, engine::Color::FromRgba8(30, 36, 48), 20.0F);
        list.PushClipRect(engine::Rect{900.0F, top + 16.0F, 952.0F, 162.0F});
        constexpr std::size_t Count{40000};
        auto points = list.AddPolyline(Count, 2.0F, engine::Color::FromRgba8(80, 200, 255));
        for (std::size_t i = 0; i < Count; ++i) {
            const float x{900.0F + 952.0F * static_cast<float>(i) / static_cast<float>(Count - 1)};
            const auto k{static_cast<float>(static_cast<int>(i) + shift + trace * 977)};
            // A slow rhythm, a faster one and noise, as recorded EEG shows.
            const float noise{std::sin(k * 12.9898F) * 43758.5453F};
            points[i] = engine::Vector2{x, top + 97.0F + 40.0F * std::sin(k * 0.004F) + 15.0F * std::sin(k * 0.05F) +
                                               6.0F * (noise - std::floor(noise) - 0.5F)};
        }
        list.PopClipRect();
    }
}

void BM_DenseTraces(benchmark::State& state, bool dense) {
    platform::FontBook fonts;
    platform::TextLayoutCache layouts{fonts};
    platform::PictureCache pictures{std::filesystem::temp_directory_path()};
    platform::QtPainterRenderer renderer{layouts, pictures};
    renderer.SetShortcuts(platform::PaintShortcuts{true, true, dense});
    QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    engine::DrawList lists[2];
    BuildDenseTraces(lists[0], 0);
    BuildDenseTraces(lists[1], 6);
    engine::DrawListDiff diff;
    engine::DamageRegion damage;
    renderer.SetTarget(&image);
    renderer.Render(lists[0]);
    int frame{0};
    for (auto _ : state) {
        const engine::DrawList& before{lists[frame % 2]};
        const engine::DrawList& after{lists[(frame + 1) % 2]};
        diff.Compare(before, after, &renderer, damage);
        renderer.Render(after, damage);
        benchmark::DoNotOptimize(image.constBits());
        ++frame;
    }
    state.counters["points"] = 4 * 40000;
}
BENCHMARK_CAPTURE(BM_DenseTraces, column_spans, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_DenseTraces, segments, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// ---------------------------------------------------------------------------
// The synthetic dashboard, painted whole.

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
    long long news{0};
    long long mallocs{0};
    for (auto _ : state) {
        const long long newBefore{bench::AllocationCount()};
        const long long mallocBefore{MallocCount()};
        f.renderer.Render(f.list);
        news += bench::AllocationCount() - newBefore;
        mallocs += MallocCount() - mallocBefore;
        benchmark::DoNotOptimize(f.image.constBits());
    }
    CountAllocations(state, news, mallocs);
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
    // The link has no headband here and says so at length; only warnings show.
    engine::Log::SetStderrMinimumLevel(engine::LogLevel::Error);
    if (!CheckScreens()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
