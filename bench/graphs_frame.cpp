// The graphs screen as the app shows it, in the headless host with the virtual headband streaming: a headband
// connected from the devices page, then the graphs screen opened on each of its pages. Measured per steady frame:
// the engine's frame with every mesh graph rebuilt (four raw, five band and three mental-state graphs, the hidden
// pages' emptied) and its draw list (goal 1 ms) and its heap allocations on every thread (goal none), counted apart
// for the frames in which the headband's once-a-second data arrive; the host's paint of the frame's damage at
// 1920 x 1200 (goal 4 ms); and a whole paint. Run: bench_graphs_frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/MallocCounter.h"
#include "display/useEEG.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiSystem.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "link/LinkClock.h"
#include "main/DesktopPlugins.h"
#include "manager/HBX_Manager.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtPainterRenderer.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/SceneRegistry.h"

namespace {

using nlohmann::json;

constexpr int Width{1920};
constexpr int Height{1200};
constexpr const char* kAddress{"C4:64:E3:4B:01:01"};

std::filesystem::path WriteScenario(const std::filesystem::path& dir) {
    const json scenario{{"name", "one band"}, {"devices", {{{"generation", 1}, {"address", kAddress}}}}};
    const std::filesystem::path file{dir / "one-band.json"};
    std::ofstream{file} << scenario.dump(2);
    return file;
}

// The app from its first scene, a headband connected and the graphs screen open, its frames painted into an image
// kept from frame to frame as a window's back buffer is.
class GraphsScreenApp {
public:
    explicit GraphsScreenApp(const char* tab) {
        HBX_SDK_ANDROID::BLEController::resetInstance();
        HBX_SDK_ANDROID::EEGController::resetInstance();
        HBX_SDK_ANDROID::Android_BLE::reset();
        HBX_SDK_ANDROID::EEGConstants::reset();
        HBX_SDK_ANDROID::LinkClock::UseWallClock(nullptr);
        useEEG::ResetClassState();
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("kelvara-bench-graphs-" + std::to_string(getpid()) + "-" + std::to_string(++opened_));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        const std::filesystem::path scenario{WriteScenario(dataDir_)};
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir_.string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir_);
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.dataDir = dataDir_;
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.installExtensions = DesktopPlugins::Install;
        setup.registerScenes = [] { RegisterAllScenes(); };
        setup.defaultScene = SceneRegistry::StartScene();
        setup.driverOutput = [this](const std::string& line) { answer_ = json::parse(line); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        if (!host_->core().Start()) {
            Fail("cannot start the app");
        }
        host_->RunFrame();
        Send(json{{"cmd", "sim.scenario"}, {"file", scenario.string()}});
        Send(json{{"cmd", "advance"}, {"seconds", 2.5}});
        Send(json{{"cmd", "tap"}, {"path", "Canvas/StartButton"}});
        Send(json{{"cmd", "advance"}, {"seconds", 4.0}});
        Send(json{{"cmd", "connect"}, {"address", std::string{kAddress} + "_TALVIK"}});
        Send(json{{"cmd", "advance"}, {"seconds", 8.0}});
        if (HBX_Manager::instance() == nullptr || HBX_Manager::instance()->GetConnectionState() != 4) {
            Fail("the headband did not connect");
        }
        Send(json{{"cmd", "graphs.open"}});
        Send(json{{"cmd", "tap"}, {"path", std::string{"Canvas/graphsScreen/Tabs/"} + tab}});
        // Long enough for the curves' rings to hold samples and every buffer to have grown.
        Send(json{{"cmd", "advance"}, {"seconds", 20.0}});
        Send(json{{"cmd", "graphs.state"}});
        if (!answer_.value("connected", false)) {
            Fail("the graphs screen shows no headband");
        }
        image_.fill(Qt::black);
        // A few painted frames: the draw list is kept in two buffers swapped at each paint, and both must have
        // grown before a frame is warm.
        for (int i = 0; i < 4; ++i) {
            host_->RunFrame();
            PaintChanges();
        }
    }
    ~GraphsScreenApp() {
        host_.reset();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void RunFrame() { host_->RunFrame(); }
    engine::GuiSystem& gui() { return engine::GuiSystem::Current(); }
    platform::QtPainterRenderer& renderer() { return platform::QtRenderServices::Of(host_->core()).renderer(); }

    // The host's part of a frame: the damage over the kept image.
    bool PaintChanges() {
        if (!gui().DrawListChanged()) {
            return false;
        }
        const engine::DamageRegion& damage{gui().DrawListDamage(renderer().textInk())};
        QPainter painter{&image_};
        renderer().Paint(painter, &image_, gui().drawList(), platform::CanvasPlacement{}, damage);
        painter.end();
        gui().MarkDrawListPainted();
        return true;
    }
    void PaintWhole(QImage& image) {
        QPainter painter{&image};
        renderer().Paint(painter, &image, gui().drawList(), platform::CanvasPlacement{});
    }

private:
    [[noreturn]] static void Fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::exit(1);
    }
    void Send(const json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
    }

    static inline int opened_{0};
    std::filesystem::path dataDir_;
    std::unique_ptr<platform::HeadlessHost> host_;
    json answer_;
    QImage image_{Width, Height, QImage::Format_ARGB32_Premultiplied};
};

// Steady frames of one page: the engine's frame and draw list (timed), then the host's paint of what changed
// (timed apart). Allocations are counted on every thread; a frame that allocates is counted, and its
// allocations apart.
void BM_Frame(benchmark::State& state, const char* tab) {
    GraphsScreenApp app{tab};
    long long allocations{0};
    long long allocatingFrames{0};
    double paintSeconds{0.0};
    double worstPaintSeconds{0.0};
    for (auto _ : state) {
        const long long news{bench::AllocationCount()};
        const long long mallocs{MallocCount()};
        app.RunFrame();
        const long long made{bench::AllocationCount() - news + MallocCount() - mallocs};
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        state.PauseTiming();
        const auto start{std::chrono::steady_clock::now()};
        app.PaintChanges();
        const double seconds{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
        paintSeconds += seconds;
        worstPaintSeconds = std::max(worstPaintSeconds, seconds);
        state.ResumeTiming();
    }
    const auto frames{static_cast<double>(state.iterations())};
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocating_frames_share"] = static_cast<double>(allocatingFrames) / frames;
    state.counters["paint_ms"] = paintSeconds * 1000.0 / frames;
    state.counters["worst_paint_ms"] = worstPaintSeconds * 1000.0;
}
BENCHMARK_CAPTURE(BM_Frame, raw, "rawTab")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(450)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Frame, bands, "bandsTab")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(450)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Frame, mental, "mentalTab")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(450)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A whole paint of the page, as after a resize or a new window.
void BM_PaintWhole(benchmark::State& state, const char* tab) {
    GraphsScreenApp app{tab};
    QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    app.PaintWhole(image);
    for (auto _ : state) {
        app.PaintWhole(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK_CAPTURE(BM_PaintWhole, raw, "rawTab")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PaintWhole, mental, "mentalTab")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int qtArgc{1};
    QGuiApplication app{qtArgc, argv};
    // The app's log lines would measure the terminal.
    engine::Log::SetStderrMinimumLevel(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
