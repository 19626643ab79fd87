// The dashboard's frame in the real app: the program's scenes in the headless host with the desktop's plugins,
// a band paired through the add-device page and its live dashboard open (the grid of four panels, or one panel
// zoomed), each frame painted the way the window paints it, only its damage over an image kept from frame to
// frame. Per steady frame it reports the engine's time (frame loop and draw list), the paint's time, the painted
// share of the screen and the heap allocations of each thread: the main thread's in the engine and in the paint,
// and every other thread's (the headband's plugin thread, the recorder's writes) together.
//
// Before measuring, each case checks that the kept image equals a whole paint of the same frame, pixel for
// pixel, over many frames, and stops with the first differing pixel otherwise.
//
// A steady frame that allocates on any thread fails the program. The warm-up runs long enough for the font
// engine to have rendered every digit at every sub-pixel position the changing values put it at.
//
//   bench_dashboard_frame [frames] [trace]   (default 900 measured frames a case, after a warm-up; with "trace",
//                                            the call stack of every allocation in a measured frame goes to
//                                            stderr)
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/ThreadAllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/gui/GuiSystem.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "link/LinkClock.h"
#include "main/DesktopPlugins.h"
#include "platform/common/DeviceProfile.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/SceneRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One frame's figures.
struct FrameFigures {
    double engineMs{0.0};
    double paintMs{0.0};
    float paintedShare{0.0F};
    long long engineAllocations{0};
    long long paintAllocations{0};
    long long otherThreadAllocations{0};
};

// The app on one scene, with a data folder of its own, as the program assembles it.
class App {
public:
    App(const std::string& scene, const platform::DeviceProfile& device) : device_{device} {
        // The link's controllers live for the process; each app starts them afresh.
        HBX_SDK_ANDROID::BLEController::resetInstance();
        HBX_SDK_ANDROID::EEGController::resetInstance();
        HBX_SDK_ANDROID::Android_BLE::reset();
        HBX_SDK_ANDROID::EEGConstants::reset();
        HBX_SDK_ANDROID::LinkClock::UseWallClock(nullptr);
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("kelvara-bench-dashboard-frame-" + std::to_string(getpid()) + "-" + std::to_string(++opened_));
        std::filesystem::remove_all(dataDir_);
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.scene = scene;
        setup.options.device = device;
        setup.options.dataDir = dataDir_;
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.installExtensions = DesktopPlugins::Install;
        setup.registerScenes = [] { RegisterAllScenes(); };
        setup.defaultScene = SceneRegistry::StartScene();
        setup.driverOutput = [this](const std::string& line) { lastAnswer_ = line; };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        if (!host_->core().Start()) {
            std::fprintf(stderr, "cannot start the scene %s\n", scene.c_str());
            std::exit(1);
        }
        kept_ = QImage{device.widthPixels, device.heightPixels, QImage::Format_ARGB32_Premultiplied};
        kept_.fill(Qt::black);
        host_->RunFrame();
    }
    ~App() {
        platform::QtRenderServices::Of(host_->core()).EndKeptPainter();
        host_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs a driver command to its answer.
    std::string Send(const std::string& command) {
        host_->core().driver().Submit(command);
        while (host_->core().driver().Busy()) {
            Frame();
        }
        return lastAnswer_;
    }

    FrameFigures Frame() {
        FrameFigures f;
        const long long processBefore{bench::ProcessAllocationCount()};
        const long long mainBefore{bench::ThreadAllocationCount()};
        const Clock::time_point start{Clock::now()};
        host_->RunFrame();
        f.engineMs = MillisecondsSince(start);
        const long long mainAfterEngine{bench::ThreadAllocationCount()};
        const Clock::time_point paintStart{Clock::now()};
        f.paintedShare = PaintChanges();
        f.paintMs = MillisecondsSince(paintStart);
        const long long mainAfter{bench::ThreadAllocationCount()};
        f.engineAllocations = mainAfterEngine - mainBefore;
        f.paintAllocations = mainAfter - mainAfterEngine;
        f.otherThreadAllocations = (bench::ProcessAllocationCount() - processBefore) - (mainAfter - mainBefore);
        return f;
    }

    // The first pixel where the kept image differs from a whole paint of the same frame, or an empty string.
    std::string CompareWithWholePaint() {
        platform::QtRenderServices& services{platform::QtRenderServices::Of(host_->core())};
        const QImage whole{services.RenderFrame(host_->core().ComposedFrame()).convertToFormat(kept_.format())};
        for (int y{0}; y < whole.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(kept_.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            for (int x{0}; x < whole.width(); ++x) {
                if (a[x] != b[x]) {
                    char text[96];
                    std::snprintf(text, sizeof text, "%d,%d: %08x instead of %08x", x, y, a[x], b[x]);
                    return text;
                }
            }
        }
        return {};
    }

private:
    // The window's part of a frame, over the kept image.
    float PaintChanges() {
        platform::HostCore& core{host_->core()};
        platform::QtRenderServices& services{platform::QtRenderServices::Of(core)};
        const engine::DamageRegion& damage{core.FrameDamage(services.renderer().textInk())};
        if (damage.IsEmpty()) {
            return 0.0F;
        }
        const float share{damage.area() / static_cast<float>(device_.widthPixels * device_.heightPixels)};
        services.PaintDamage(services.KeptPainter(kept_), &kept_, core.ComposedFrame(), platform::CanvasPlacement{},
                             damage, kept_.rect());
        core.MarkFramePainted();
        return share;
    }

    static inline int opened_{0};
    platform::DeviceProfile device_;
    std::filesystem::path dataDir_;
    std::unique_ptr<platform::HeadlessHost> host_;
    QImage kept_;
    std::string lastAnswer_;
};

struct Case {
    const char* name;
    bool phone;
    // The cell zoomed to the whole grid, none for the grid.
    const char* zoomed;
    int warmFrames;
};

const Case Cases[]{
    {"dashboard, streaming, grid", false, nullptr, 1800},
    {"dashboard, streaming, grid, phone", true, nullptr, 1800},
    {"dashboard, streaming, raw EEG zoomed", false, "EEGPanel", 1800},
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index{static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))};
    return values[index];
}

bool traceMeasuredFrames{false};
// Cases whose steady frames allocated, which fail the program.
int allocatingCases{0};

bool Holds(App& app, const std::string& command, const std::string& fragment) {
    return app.Send(command).find(fragment) != std::string::npos;
}

// Advances a quarter second at a time until the answer to `command` holds `fragment`.
void Await(App& app, const Case& c, const std::string& command, const std::string& fragment, double seconds) {
    for (double waited{0.0}; waited < seconds; waited += 0.25) {
        if (Holds(app, command, fragment)) {
            return;
        }
        app.Send(R"({"cmd":"advance","seconds":0.25})");
    }
    if (!Holds(app, command, fragment)) {
        std::fprintf(stderr, "%s: no %s in the answer to %s\n", c.name, fragment.c_str(), command.c_str());
        std::exit(1);
    }
}

std::string State(const std::string& path) { return R"({"cmd":"state","path":")" + path + R"("})"; }
std::string Tap(const std::string& path) { return R"({"cmd":"tap","path":")" + path + R"("})"; }

// From the start screen through the pairing of a first-generation band to its live dashboard.
void OpenDashboard(App& app, const Case& c) {
    const std::string band{"C4:64:E3:4B:01:01_TALVIK"};
    const std::string card{
        "Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/ListArea/scannedDeviceListParent/DeviceButton_" + band};
    const std::string saved{"Canvas/devicesPage/SavedSection/SavedList/Viewport/savedDeviceListParent/DeviceButton_" +
                            band};
    app.Send(R"({"cmd":"advance","seconds":2.5})");
    app.Send(Tap("Canvas/StartButton"));
    Await(app, c, State("Canvas/devicesPage"), R"("pageShown":true)", 3.0);
    app.Send(R"({"cmd":"advance","seconds":0.5})");
    app.Send(Tap("Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1"));
    Await(app, c, State("Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/searchStatus"), "KelvaraDetected", 6.0);
    app.Send(R"({"cmd":"advance","seconds":1.2})");
    Await(app, c, State(card), R"("active":true)", 3.0);
    app.Send(Tap(card));
    Await(app, c, State("Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_doneButton"), R"("active":true)", 20.0);
    app.Send(Tap("Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_doneButton"));
    Await(app, c, State(saved), R"("status":"CONNECTED")", 3.0);
    app.Send(R"({"cmd":"advance","seconds":1.0})");
    app.Send(Tap(saved + "/Details/openDashboardButton"));
    Await(app, c, State("Canvas/DashboardPanel"), R"("liveFeedIsOn":true)", 3.0);
    if (c.zoomed != nullptr) {
        const std::string cell{std::string{"Canvas/DashboardPanel/Pages/EEGPage/Grid/"} + c.zoomed};
        app.Send(Tap(cell));
        Await(app, c, State(cell), R"("fullSize":true)", 2.0);
    }
}

void RunCase(const Case& c, int frames) {
    App app{"", c.phone ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet()};
    OpenDashboard(app, c);
    for (int i{0}; i < c.warmFrames; ++i) {
        app.Frame();
        if (i % 20 == 0) {
            if (const std::string difference{app.CompareWithWholePaint()}; !difference.empty()) {
                std::fprintf(stderr, "%s: a partial paint differs from a whole one at %s\n", c.name,
                             difference.c_str());
                std::exit(1);
            }
        }
    }
    std::vector<double> engineMs;
    std::vector<double> paintMs;
    std::vector<double> paintedMs;
    engineMs.reserve(static_cast<std::size_t>(frames));
    paintMs.reserve(static_cast<std::size_t>(frames));
    paintedMs.reserve(static_cast<std::size_t>(frames));
    double share{0.0};
    int painted{0};
    long long engineAllocations{0};
    long long paintAllocations{0};
    long long otherAllocations{0};
    int framesAllocating{0};
    bench::traceAllocations = traceMeasuredFrames;
    for (int i{0}; i < frames; ++i) {
        const FrameFigures f{app.Frame()};
        engineMs.push_back(f.engineMs);
        paintMs.push_back(f.paintMs);
        if (f.paintedShare > 0.0F) {
            ++painted;
            paintedMs.push_back(f.paintMs);
            share += static_cast<double>(f.paintedShare);
        }
        engineAllocations += f.engineAllocations;
        paintAllocations += f.paintAllocations;
        otherAllocations += f.otherThreadAllocations;
        if (f.engineAllocations + f.paintAllocations + f.otherThreadAllocations > 0) {
            ++framesAllocating;
        }
    }
    bench::traceAllocations = false;
    if (const std::string difference{app.CompareWithWholePaint()}; !difference.empty()) {
        std::fprintf(stderr, "%s: a partial paint differs from a whole one at %s\n", c.name, difference.c_str());
        std::exit(1);
    }
    const double n{static_cast<double>(frames)};
    std::printf("%s (%s, %d frames)\n", c.name, c.phone ? "2400x1080" : "1920x1200", frames);
    std::printf("  engine        median %.3f ms  p95 %.3f ms\n", Percentile(engineMs, 0.5), Percentile(engineMs, 0.95));
    std::printf("  paint         median %.3f ms  p95 %.3f ms  (painted frames: median %.3f ms)\n",
                Percentile(paintMs, 0.5), Percentile(paintMs, 0.95), Percentile(paintedMs, 0.5));
    std::printf("  painted       %d of %d frames, %.2f %% of the screen on average when painted\n", painted, frames,
                painted > 0 ? 100.0 * share / painted : 0.0);
    std::printf(
        "  allocations   per frame: main/engine %.3f  main/paint %.3f  other threads %.3f  (%d frames "
        "allocated)\n",
        static_cast<double>(engineAllocations) / n, static_cast<double>(paintAllocations) / n,
        static_cast<double>(otherAllocations) / n, framesAllocating);
    if (framesAllocating > 0) {
        // A steady frame allocates nothing on any thread; "trace" shows where one did.
        std::printf("  FAIL          steady frames allocated\n");
        ++allocatingCases;
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames{argc > 1 ? std::max(1, std::atoi(argv[1])) : 900};
    traceMeasuredFrames = argc > 2 && std::string{argv[2]} == "trace";
    if (traceMeasuredFrames) {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder before any traced allocation
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc{1};
    QGuiApplication app{qtArgc, argv};
    for (const Case& c : Cases) {
        RunCase(c, frames);
    }
    return allocatingCases == 0 ? 0 : 1;
}
