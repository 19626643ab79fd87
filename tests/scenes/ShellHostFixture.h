#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "localization/SystemLanguage.h"
#include "main/DesktopPlugins.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/FirstScene.h"
#include "scenes/SceneRegistry.h"
#include "tests/platform/QtTestApp.h"
#include "tests/support/LinkReset.h"

namespace shelltest {

using testsupport::ResetLink;

// The app from its first scene in the headless host as the program runs it (its QPainter services and its
// desktop plugins, the virtual headband among them), on the virtual clock, with a data folder of its own and the
// desktop's language fixed, operated through the driver in-process.
class ShellHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::QtTestApp();
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("kelvara-shell-" + std::string{::testing::UnitTest::GetInstance()->current_test_info()->name()} +
                    "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir_);
    }
    void TearDown() override {
        host_.reset();
        ResetLink();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
        SystemLanguage::SetProvider({});
        std::filesystem::remove_all(dataDir_);
    }

    void Open(const platform::DeviceProfile& device = platform::DeviceProfile::Tablet(),
              platform::PermissionMode permissions = platform::PermissionMode::Grant,
              const std::string& locale = "en_US.UTF-8", const std::string& scene = {}) {
        host_.reset();
        // The link's controllers live for the process, as on a phone; each app here starts them afresh, and
        // keeps their files in its data folder.
        ResetLink();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir_.string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir_);
        SystemLanguage::SetProvider([locale] { return locale; });
        platform::HostCore::Setup setup;
        setup.options.device = device;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.permissions = permissions;
        setup.options.dataDir = dataDir_;
        setup.options.scene = scene;
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.installExtensions = DesktopPlugins::Install;
        setup.registerScenes = [] { RegisterAllScenes(); };
        setup.defaultScene = SceneRegistry::StartScene();
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(nlohmann::json::parse(line)); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
    }

    nlohmann::json Send(const nlohmann::json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        return answers_.back();
    }
    void Advance(double seconds) { Send(nlohmann::json{{"cmd", "advance"}, {"seconds", seconds}}); }
    nlohmann::json State(const std::string& path) { return Send(nlohmann::json{{"cmd", "state"}, {"path", path}}); }
    bool Loaded(const std::string& scene) { return engine::SceneManager::GetSceneByName(scene) != nullptr; }

    std::filesystem::path dataDir_;
    std::vector<nlohmann::json> answers_;
    std::unique_ptr<platform::HeadlessHost> host_;
};

}  // namespace shelltest
