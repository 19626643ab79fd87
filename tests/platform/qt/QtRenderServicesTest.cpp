/*
 * Runs the headless host with the QPainter graphics services and takes screenshots through its
 * automation driver. The fixture starts a scene whose only object asks for a permission, and runs
 * frames until the dialog stands open, so a test begins with something drawn over the frame.
 * Commands go in as JSON text through Send, and the driver's answers come back through a callback
 * into answers_. The tests then look at the file on disk, the frame painted in memory or the error
 * in the answer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "platform/common/PermissionDialogView.h"
#include "platform/common/PlatformServices.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "tests/platform/QtTestApp.h"

namespace platform {
namespace {

using nlohmann::json;

// Asks for the location permission on its first frame, so that the dialog stands over the frame.
class Asker final : public engine::Behaviour {
protected:
    void Start() override {
        PlatformServices::Permissions().RequestUserPermission("android.permission.ACCESS_FINE_LOCATION");
    }
};

// The headless host painting with the desktop's QPainter services, as the program runs it.
class QtRenderServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::QtTestApp();
        dir_ = std::filesystem::temp_directory_path() / ("kelvara-qt-render-services-" + std::to_string(getpid()));
        // A process id can come round again, so a folder left by an earlier run is cleared first.
        std::filesystem::remove_all(dir_);
        HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.scene = "asker";
        setup.options.permissions = PermissionMode::Ask;
        setup.options.dataDir = dir_ / "data";
        setup.makeGraphics = QtRenderServices::Make;
        setup.registerScenes = [] {
            engine::SceneManager::RegisterBuilder("asker", [](engine::Scene& scene) {
                engine::GameObject::Create("Asker", scene)->AddComponent<Asker>();
            });
        };
        // The callback writes to answers_ through this; answers_ is declared before host_, so it
        // outlives the host.
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(json::parse(line)); };
        host_ = std::make_unique<HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
        host_->RunFrame();
        // A fatal failure in SetUp keeps the test's body from running, so the tests can count on
        // the open dialog.
        ASSERT_TRUE(host_->core().permissions().OpenDialog());
    }
    void TearDown() override {
        // The host goes first, since its data folder lies inside the one removed next.
        host_.reset();
        std::filesystem::remove_all(dir_);
    }

    json Send(const json& command) {
        host_->core().driver().Submit(command.dump());
        // The driver works on a command while frames run, so frames are run until it is idle; the
        // last line it put out is then taken as the answer.
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        return answers_.back();
    }

    std::filesystem::path dir_;
    std::vector<json> answers_;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(QtRenderServicesTest, AScreenshotIsAPngOfTheFrameWithTheDialogOnTop) {
    // The test does not create the "shots" folder; the screenshot command has to.
    const std::filesystem::path file{dir_ / "shots" / "dialog.png"};
    const json answer = Send(json{{"cmd", "screenshot"}, {"file", file.string()}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "shots" / ".dialog.png.tmp")) << "written aside, then renamed";

    const QImage shot{QString::fromStdString(file.string())};
    ASSERT_EQ(shot.size(), QSize(1920, 1200));
    const PermissionDialogView view{1920, 1200};
    const engine::Rect card{view.Card()};
    // Twelve pixels in from the card's left edge at mid height, where the card's plain background
    // is expected.
    EXPECT_EQ(QColor{shot.pixel(static_cast<int>(card.x) + 12, static_cast<int>(card.center().y))},
              QColor(250, 250, 252));
    EXPECT_EQ(
        QColor{shot.pixel(static_cast<int>(view.AllowButton().center().x), static_cast<int>(view.AllowButton().y) + 4)},
        QColor(26, 115, 232));
    // The frame painted in memory is the same picture.
    const QImage frame{QtRenderServices::Of(host_->core()).RenderFrame(host_->core().ComposedFrame())};
    // Both go to RGB32 first, because QImage's comparison also looks at the format, and the loaded
    // PNG need not have that of the painted frame.
    EXPECT_EQ(frame.convertToFormat(QImage::Format_RGB32), shot.convertToFormat(QImage::Format_RGB32));
}

TEST_F(QtRenderServicesTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothingBehind) {
    std::filesystem::create_directories(dir_);
    // A plain file stands where the path needs a folder, so neither the folder nor the screenshot
    // can be created. The block below closes the stream, so the file is on disk before the command
    // runs.
    const std::filesystem::path blocker{dir_ / "not-a-folder"};
    { std::ofstream{blocker} << "x"; }
    const json answer = Send(json{{"cmd", "screenshot"}, {"file", (blocker / "shot.png").string()}});
    EXPECT_EQ(answer["ok"], false);
    EXPECT_EQ(answer["error"], "cannot write " + (blocker / "shot.png").string());
}

}  // namespace
}  // namespace platform
