// The devices screen as the app shows it, in the headless host with the virtual headband: five saved headbands on
// the devices page, and three bands in range, listed as scanned cards on the add-device page. Measured per steady
// frame: the engine's frame with its draw list (goal 0.3 ms) and its heap allocations (goal none), counted apart
// for the frames in which the once-a-second refresh of the saved cards runs; the host's paint of the frame, which
// is nothing when nothing changed; and a whole paint at 1920 x 1200 (goal 3 ms). Run: bench_devices_page.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/MallocCounter.h"
#include "connection/ConnectedKelvaraDevices.h"
#include "connection/KelvaraMenu.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiSystem.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "link/LinkClock.h"
#include "main/DesktopPlugins.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtPainterRenderer.h"
#include "platform/qt/QtRenderServices.h"
#include "runtime/nrbf/DeviceListCodec.h"
#include "scenes/SceneRegistry.h"

namespace {

using nlohmann::json;

constexpr int Width{1920};
constexpr int Height{1200};

// Five saved bands, none of them in range and none recently connected, so nothing connects on its own.
void WriteSavedList(const std::filesystem::path& dataDir) {
    ConnectedKelvaraDevices list;
    for (int i{0}; i < 5; ++i) {
        auto record = std::make_shared<KelvaraProperty>();
        record->address = "C4:64:E3:4B:7" + std::to_string(i) + ":0" + std::to_string(i) + "_TALVIK";
        record->id = "C464E34B7" + std::to_string(i) + "0" + std::to_string(i) + "0A1F";
        record->shortenedId = record->id.substr(record->id.size() - 8);
        record->remembered = true;
        record->dateSaved = "03 | 1" + std::to_string(i) + " | 2026";
        record->timeSaved = "09 : 2" + std::to_string(i) + " : 53";
        list.savedDevices.Add(record);
    }
    std::filesystem::create_directories(dataDir / "PlayerData");
    const std::vector<std::uint8_t> bytes{runtime::nrbf::DeviceListCodec::Encode(list.ToDocument())};
    std::ofstream out{dataDir / "PlayerData" / "devices.kvtool", std::ios::binary};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Three bands in range that were never paired.
std::filesystem::path WriteScenario(const std::filesystem::path& dir) {
    const json scenario{{"name", "three bands"},
                        {"devices",
                         {{{"generation", 2}, {"address", "C4:64:E3:5A:81:01"}},
                          {{"generation", 1}, {"address", "C4:64:E3:4B:82:02"}},
                          {{"generation", 2}, {"address", "C4:64:E3:5A:83:03"}}}}};
    const std::filesystem::path file{dir / "three-bands.json"};
    std::ofstream{file} << scenario.dump(2);
    return file;
}

// The app from its first scene, driven to the devices page, its frames painted into an image kept from frame to
// frame as a window's back buffer is.
class DevicesScreenApp {
public:
    DevicesScreenApp() {
        HBX_SDK_ANDROID::BLEController::resetInstance();
        HBX_SDK_ANDROID::EEGController::resetInstance();
        HBX_SDK_ANDROID::Android_BLE::reset();
        HBX_SDK_ANDROID::EEGConstants::reset();
        HBX_SDK_ANDROID::LinkClock::UseWallClock(nullptr);
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("kelvara-bench-devices-" + std::to_string(getpid()) + "-" + std::to_string(++opened_));
        std::filesystem::remove_all(dataDir_);
        WriteSavedList(dataDir_);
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
        setup.driverOutput = [this](const std::string& line) { answer_ = line; };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        if (!host_->core().Start()) {
            std::fprintf(stderr, "cannot start the app\n");
            std::exit(1);
        }
        host_->RunFrame();
        Send(json{{"cmd", "sim.scenario"}, {"file", scenario.string()}});
        Send(json{{"cmd", "advance"}, {"seconds", 2.5}});
        Send(json{{"cmd", "tap"}, {"path", "Canvas/StartButton"}});
        Send(json{{"cmd", "advance"}, {"seconds", 4.0}});
        const KelvaraMenu* menu{KelvaraMenu::instance()};
        if (menu == nullptr || menu->SavedCards().size() != 5) {
            std::fprintf(stderr, "the devices page does not show five saved cards\n");
            std::exit(1);
        }
        image_.fill(Qt::black);
        PaintChanges();
    }
    ~DevicesScreenApp() {
        host_.reset();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Opens the add-device page and lets the search find the three bands.
    void OpenAddPage() {
        Send(json{{"cmd", "tap"}, {"path", "Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1"}});
        Send(json{{"cmd", "advance"}, {"seconds", 5.0}});
        const KelvaraMenu* menu{KelvaraMenu::instance()};
        if (menu == nullptr || menu->ScannedCards().size() != 3) {
            std::fprintf(stderr, "the add page does not show three scanned cards\n");
            std::exit(1);
        }
        PaintChanges();
    }

    void RunFrame() { host_->RunFrame(); }
    engine::GuiSystem& gui() { return engine::GuiSystem::Current(); }
    platform::QtPainterRenderer& renderer() { return platform::QtRenderServices::Of(host_->core()).renderer(); }

    // The host's part of a frame: nothing when nothing changed, else the damage over the kept image.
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
    void Send(const json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
    }

    static inline int opened_{0};
    std::filesystem::path dataDir_;
    std::unique_ptr<platform::HeadlessHost> host_;
    std::string answer_;
    QImage image_{Width, Height, QImage::Format_ARGB32_Premultiplied};
};

// Steady frames of one page: the engine's frame and draw list, then the host's paint of what changed. A frame
// that allocates is counted, and its allocations apart.
void BM_Frame(benchmark::State& state, bool addPage) {
    DevicesScreenApp app;
    if (addPage) {
        app.OpenAddPage();
    }
    long long allocations{0};
    long long allocatingFrames{0};
    long long painted{0};
    for (auto _ : state) {
        const long long news{bench::AllocationCount()};
        const long long mallocs{MallocCount()};
        app.RunFrame();
        const long long made{bench::AllocationCount() - news + MallocCount() - mallocs};
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        state.PauseTiming();
        painted += app.PaintChanges() ? 1 : 0;
        state.ResumeTiming();
    }
    const auto frames{static_cast<double>(state.iterations())};
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocating_frames_share"] = static_cast<double>(allocatingFrames) / frames;
    state.counters["painted_frames_share"] = static_cast<double>(painted) / frames;
}
BENCHMARK_CAPTURE(BM_Frame, devices_page, false)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(450)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Frame, add_page, true)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(450)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A whole paint of the page, as after a resize or a new window.
void BM_PaintWhole(benchmark::State& state, bool addPage) {
    DevicesScreenApp app;
    if (addPage) {
        app.OpenAddPage();
    }
    QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    app.PaintWhole(image);  // the texts' pictures are made once
    long long allocations{0};
    for (auto _ : state) {
        const long long news{bench::AllocationCount()};
        const long long mallocs{MallocCount()};
        app.PaintWhole(image);
        allocations += bench::AllocationCount() - news + MallocCount() - mallocs;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["allocations_per_paint"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_PaintWhole, devices_page, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_PaintWhole, add_page, true)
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
