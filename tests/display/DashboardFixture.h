#pragma once

// The headband systems and the virtual headband as the desktop host installs them, on the virtual clock, for
// the dashboard's components. Without a text handler texts show their keys.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "display/SessionRecorder.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/android/JavaBridge.h"
#include "platform/common/PlatformServices.h"
#include "sim/DesktopHeadband.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LinkReset.h"
#include "tests/support/SourceTree.h"

namespace dashboardtest {

inline constexpr const char* kFirstGeneration{"C4:64:E3:4B:01:01_TALVIK"};
inline constexpr const char* kSecondGeneration{"C4:64:E3:5A:10:02_TALVIK"};

// A recorder that notes what the dashboard asks of it. Its save "runs" until FinishSaving.
class FakeRecorder final : public SessionRecorder {
public:
    bool GetRecording() const override { return recording; }
    void StartRecording(bool includeRawEEG) override {
        ++starts;
        rawEEG = includeRawEEG;
        recording = true;
    }
    void EndRecording(bool oneFrame) override {
        ++ends;
        lastOneFrame = oneFrame;
        recording = false;
        saving = !oneFrame;
        if (oneFrame) {
            OnRecordSaveFinished.Invoke();
        }
    }
    bool IsSaving() const override { return saving; }
    void FinishSaving() {
        saving = false;
        OnRecordSaveFinished.Invoke();
    }

    int starts{0};
    int ends{0};
    bool rawEEG{false};
    bool lastOneFrame{false};
    bool recording{false};
    bool saving{false};
};

class HeadbandTest : public testsupport::EngineTest {
protected:
    HeadbandTest() {
        testsupport::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        engine::Application::SetAssetsPath(testsupport::AssetsDir().string());
    }
    ~HeadbandTest() override { testsupport::ResetLink(); }
    void TearDown() override {
        // The phone's Bluetooth adapter is the process's: the next test finds it on.
        if (headband_) {
            headband_->headband()->SetBluetoothEnabled(true);
        }
        headband_.reset();
        EngineTest::TearDown();
    }

    void InstallSystems() {
        platform::PlatformServices services;
        services.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        services_.emplace(std::move(services));
        headband_ = sim::DesktopHeadband::Install(engine());
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        engine::Object::DontDestroyOnLoad(systems);
        engine::GameObject::Create("HBX_BLE", systems)->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG", systems)->AddComponent<HBX_EEG>();
        engine::GameObject::Create("HBX_Manager", systems)->AddComponent<HBX_Manager>();
    }

    // Scans and connects a headband until the manager knows its device ID.
    void Connect(const char* address) {
        AdvanceSeconds(3.0);
        HBX_Manager* manager{HBX_Manager::instance()};
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->ConnectKV(address));
        for (int i = 0; i < 100 && manager->GetConnectionState() != 4; ++i) {
            AdvanceSeconds(0.1);
        }
        ASSERT_EQ(manager->GetConnectionState(), 4);
    }

    sim::VirtualHeadband& world() { return *headband_->headband(); }

    std::optional<platform::ScopedPlatformServices> services_;
    std::unique_ptr<sim::DesktopHeadband> headband_;
};

}  // namespace dashboardtest
