/*
 * Drives the host core without a window, moving a virtual clock one step per frame. Run starts the
 * core and draws a first frame, then either obeys driver lines or counts frames. Both paths end in
 * Finish, which saves the screenshot while the core is still up.
 */
#include "platform/headless/HeadlessHost.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace platform {

HeadlessHost::HeadlessHost(HostCore::Setup setup)
    : clock_{std::make_shared<engine::VirtualClock>(1.0 / DefaultFrameRate)} {
    setup.clock = clock_;
    if (!setup.urlOpener) {
        setup.urlOpener = std::make_shared<RecordingUrlOpener>();
    }
    if (!setup.driverOutput) {
        // The stream is looked up at each call, because it is known only once Run begins; without
        // one the line is dropped.
        setup.driverOutput = [this](const std::string& line) {
            if (out_ != nullptr) {
                *out_ << line << '\n' << std::flush;
            }
        };
    }
    core_ = std::make_unique<HostCore>(std::move(setup));
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::RunFrame() {
    // Read anew each frame, so a rate change takes effect on the next one; zero or less falls back
    // to the default.
    const int rate{engine::Application::targetFrameRate()};
    clock_->SetFrameStepSeconds(1.0 / static_cast<double>(rate > 0 ? rate : DefaultFrameRate));
    core_->RunFrame();
}

int HeadlessHost::Run(std::istream& in, std::ostream& out) {
    out_ = &out;
    if (!core_->Start()) {
        return 2;
    }
    // The scene's first frame, so that it is laid out and drawn before the
    // first command looks at it.
    RunFrame();
    const HostOptions& options{core_->options()};
    if (options.automation) {
        std::string line;
        while (!core_->QuitRequested()) {
            // A command that needs frames gets them before the next line is read, so commands
            // never overlap.
            if (core_->driver().Busy()) {
                RunFrame();
                continue;
            }
            if (!std::getline(in, line)) {
                break;
            }
            core_->driver().Submit(line);
        }
    } else {
        int frames{0};
        if (options.frames) {
            frames = *options.frames;
        } else {
            // At the rate the scene asked for on its first frame: each frame
            // moves the virtual clock by one step of that rate.
            const double seconds{options.seconds ? *options.seconds : DefaultRunSeconds};
            const int rate{engine::Application::targetFrameRate()};
            // Part frames round up, and the small subtraction stops rounding error from adding
            // one: 2 seconds at 45 gives 90.
            frames = static_cast<int>(std::ceil(seconds * (rate > 0 ? rate : DefaultFrameRate) - 1e-9));
        }
        // Counts from 1 because the first frame has already run: 90 frames means 89 more here.
        for (int i = 1; i < frames && !core_->QuitRequested(); ++i) {
            RunFrame();
        }
    }
    return Finish(out);
}

int HeadlessHost::Finish(std::ostream& out) {
    int code{0};
    const HostOptions& options{core_->options()};
    if (!options.screenshot.empty()) {
        if (const auto saved = core_->SaveScreenshot(options.screenshot)) {
            // Under automation the output carries the driver's answers, so this line is left out.
            if (!options.automation) {
                out << "Screenshot: " << std::filesystem::absolute(options.screenshot).string() << '\n' << std::flush;
            }
        } else {
            engine::Log::Error("Screenshot failed: " + saved.error());
            code = 1;
        }
    }
    core_->Shutdown();
    out_ = nullptr;
    return code;
}

}  // namespace platform
