#pragma once

// The OSC streamer over the headband systems and the virtual headband as the desktop host installs them, on the
// virtual clock: a band of the chosen scenario connected to state 4 with EEG streaming.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/android/JavaBridge.h"
#include "platform/common/PlatformServices.h"
#include "sim/DesktopHeadband.h"
#include "streaming/OscStreamer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LinkReset.h"
#include "tests/support/SourceTree.h"

namespace osctest {

// The default scenario's second-generation band.
inline constexpr const char* kSecondGeneration{"C4:64:E3:5A:10:02_TALVIK"};

class StreamFixture : public testsupport::EngineTest {
protected:
    StreamFixture() {
        testsupport::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        engine::Application::SetAssetsPath(testsupport::AssetsDir().string());
    }
    ~StreamFixture() override { testsupport::ResetLink(); }
    void TearDown() override {
        headband_.reset();
        EngineTest::TearDown();
    }

    // The systems and the streamer in place, the scenario (a file of the assets' scenarios/, or the default)
    // loaded, and the band at `address` connected and streaming.
    void Stream(const std::string& address, const std::string& scenario = {}) {
        platform::PlatformServices platformServices;
        platformServices.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        services_.emplace(std::move(platformServices));
        headband_ = sim::DesktopHeadband::Install(engine());
        if (!scenario.empty()) {
            ASSERT_TRUE(headband_->headband()->SetScenarioFile(testsupport::AssetsDir() / "scenarios" / scenario));
        }
        scenarioLoadedAt_ = engine::Time::timeAsDouble();
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        engine::Object::DontDestroyOnLoad(systems);
        engine::GameObject::Create("HBX_BLE", systems)->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG", systems)->AddComponent<HBX_EEG>();
        engine::GameObject::Create("HBX_Manager", systems)->AddComponent<HBX_Manager>();
        streamer_ = engine::GameObject::Create("OscStreamer", systems)->AddComponent<streaming::OscStreamer>();
        AdvanceSeconds(3.0);
        manager_ = HBX_Manager::instance();
        ASSERT_TRUE(manager_->ConnectKV(address));
        AdvanceSeconds(6.0);
        ASSERT_EQ(manager_->GetConnectionState(), 4);
        manager_->SetReceiveEEG(true);
        AdvanceSeconds(2.0);
    }

    // Seconds since the scenario was loaded (its timeline's clock, to within a frame).
    double ScenarioSeconds() const { return engine::Time::timeAsDouble() - scenarioLoadedAt_; }

    streaming::OscSettings SendingTo(int port) const {
        streaming::OscSettings settings{streamer_->settings()};
        settings.enabled = true;
        settings.host = "127.0.0.1";
        settings.port = port;
        return settings;
    }

    std::optional<platform::ScopedPlatformServices> services_;
    std::unique_ptr<sim::DesktopHeadband> headband_;
    HBX_Manager* manager_{nullptr};
    streaming::OscStreamer* streamer_{nullptr};
    double scenarioLoadedAt_{0.0};
};

}  // namespace osctest
