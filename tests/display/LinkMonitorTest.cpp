/*
 * Tests the link monitor, from its plain mapping rules up to a whole scene with a virtual
 * headband. The scene tests set up the platform services, the headband and the manager systems,
 * then the monitor, and let virtual time pass so that scanning, connecting and streaming take
 * place. They then read the list, labels, battery icon and traces that the monitor has filled.
 * Link state is reset before and after each scene test, and again between two headbands in the
 * same test.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/LinkMonitor.h"
#include "display/MovingLineGraph.h"
#include "display/PartitionedMovingLineGraph.h"
#include "engine/core/Application.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/RectTransform.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/android/JavaBridge.h"
#include "platform/common/PlatformServices.h"
#include "recording/MathHelper.h"
#include "sim/DesktopHeadband.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LinkReset.h"
#include "tests/support/SourceTree.h"

namespace {

// The strings are compared whole with the listed addresses, so the tag after the underscore
// belongs to them.
constexpr const char* kFirstGeneration{"C4:64:E3:4B:01:01_TALVIK"};
constexpr const char* kSecondGeneration{"C4:64:E3:5A:10:02_TALVIK"};

TEST(LinkMonitorRulesTest, ChannelsGoToTheDashboardsScreenPositions) {
    // Manager channel -> screen position (0 Left .. 3 Right) for each generation.
    static const struct {
        int channel;
        int firstGeneration;
        int secondGeneration;
    } cases[]{{0, 3, 1}, {1, 2, 2}, {2, 1, 3}, {3, 0, 0}};
    // The first generation runs backwards, position = 3 - channel. On the second, channel 3 comes
    // first and the others move one place right, so channel 0 goes to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(LinkMonitor::ScreenPosition(c.channel, false), c.firstGeneration);
        EXPECT_EQ(LinkMonitor::ScreenPosition(c.channel, true), c.secondGeneration);
    }
}

TEST(LinkMonitorRulesTest, OnlyTalvikTagsAreHeadbands) {
    // The tag is the part between the first underscore and the next one or the end. Text after a
    // second underscore does not count, and a name without an underscore has no tag.
    EXPECT_TRUE(LinkMonitor::IsHeadband(kFirstGeneration));
    EXPECT_TRUE(LinkMonitor::IsHeadband("AA:BB_TALVIK_X"));
    EXPECT_FALSE(LinkMonitor::IsHeadband("E8:F1:3C:77:05:AB_MAGENE"));
    EXPECT_FALSE(LinkMonitor::IsHeadband("AA:BB_X_TALVIK")) << "the tag ends at the next underscore";
    EXPECT_FALSE(LinkMonitor::IsHeadband("TALVIK"));
}

// A monitor as its scene builds it, over the headband systems and the virtual headband as the desktop host
// installs it, on the virtual clock. Without a text handler the labels show their keys.
class LinkMonitorTest : public testsupport::EngineTest {
protected:
    LinkMonitorTest() {
        testsupport::ResetLink();
        // Clears a bridge that an earlier test may have left current.
        platform::JavaBridge::SetCurrent(nullptr);
        engine::Application::SetAssetsPath(testsupport::AssetsDir().string());
    }
    // Runs after TearDown, so the link state is reset once the headband has been released and the
    // base class has finished its own teardown.
    ~LinkMonitorTest() override { testsupport::ResetLink(); }
    void TearDown() override {
        // The headband was installed into the engine, so it is released before the base class
        // tears down.
        headband_.reset();
        EngineTest::TearDown();
    }

    // Builds the scene from the bottom up: services, headband, systems, monitor. The mode decides
    // whether the manager gets its permission; with Deny it does not start the link and nothing is
    // listed.
    LinkMonitor& Open(platform::PermissionMode mode = platform::PermissionMode::Grant) {
        permissions_ = std::make_shared<platform::DesktopPermissions>(mode);
        platform::PlatformServices services;
        services.permissions = permissions_;
        // The previous scope ends before the next one begins, so a second Open in the same test
        // does not nest them.
        services_.reset();
        services_.emplace(std::move(services));
        headband_ = sim::DesktopHeadband::Install(engine());
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        // Only a root object needs this; the three systems are its children and are kept along
        // with it.
        engine::Object::DontDestroyOnLoad(systems);
        engine::GameObject::Create("HBX_BLE", systems)->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG", systems)->AddComponent<HBX_EEG>();
        engine::GameObject::Create("HBX_Manager", systems)->AddComponent<HBX_Manager>();

        // The scope stays open until the return, so the monitor gets all its references within it.
        // The systems above are made outside it.
        const engine::BuildScope build;
        engine::Canvas& canvas{engine::GuiFactory::CreateCanvas("Canvas")};
        engine::GameObject& root{canvas.gameObject()};
        auto* monitor = root.AddComponent<LinkMonitor>();
        monitor->deviceList = &engine::GuiFactory::CreateObject("List", root).gameObject();
        // Makes the button for a place in the list. Names count from one, so index 0 becomes
        // Headband1, and the Address child is later found by that name.
        monitor->makeHeadbandButton = [](engine::GameObject& list, int index) -> engine::Button& {
            engine::Button& button{engine::GuiFactory::CreateButton(list, "Headband" + std::to_string(index + 1), "")};
            engine::GuiFactory::CreateText(button.gameObject(), "Address", "");
            return button;
        };
        monitor->searching = &engine::GuiFactory::CreateObject("Searching", root).gameObject();
        monitor->permissionMissing = &engine::GuiFactory::CreateObject("PermissionMissing", root).gameObject();
        monitor->permissionMissing->SetActive(false);
        engine::Text& state{engine::GuiFactory::CreateText(root, "State", "")};
        // The localizer sits on the same object as the text it fills, which StateText relies on to
        // get from one to the other.
        monitor->connectionText = state.gameObject().AddComponent<LocalizeText>();
        monitor->addressText = &engine::GuiFactory::CreateText(root, "Address", "");
        monitor->batteryText = &engine::GuiFactory::CreateText(root, "Battery", "");
        monitor->batteryIcon = &engine::GuiFactory::CreateObject("BatteryIcon", root).gameObject();
        monitor->batteryFill = &engine::GuiFactory::CreateImage(*monitor->batteryIcon, "Fill");
        for (std::size_t position = 0; position < monitor->traces.size(); ++position) {
            // Traces are stored by screen position, not by manager channel, so a reader has to go
            // through ScreenPosition first.
            monitor->traces[position] = &Trace(root, "Trace" + std::to_string(position));
        }
        return *monitor;
    }

    // Three parts, newest first: 101, 101 and 50 points, as the scene's traces.
    static PartitionedMovingLineGraph& Trace(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& graph{engine::GuiFactory::CreateObject(name, parent, {1200.0F, 200.0F}).gameObject()};
        auto* partitioned = graph.AddComponent<PartitionedMovingLineGraph>();
        // Three parts of width 400 fill the graph's 1200. The order matters: the part made first
        // is movingLineGraphs[0], where the tests look for the newest samples.
        for (const int points : {101, 101, 50}) {
            engine::GameObject& part{engine::GuiFactory::CreateObject("Part", graph, {400.0F, 200.0F}).gameObject()};
            auto* moving = part.AddComponent<MovingLineGraph>();
            moving->maxNumberOfElements = points;
            moving->useListInsteadQueue = true;
            moving->lr = part.AddComponent<engine::LineRenderer>();
            moving->rt = part.GetComponent<engine::RectTransform>();
            partitioned->movingLineGraphs.emplace_back(moving);
        }
        return *partitioned;
    }

    // The place of a headband in the list is not assumed, so tests look it up. The result is -1
    // when it is not listed, which callers must rule out before they use it for a button.
    static int IndexOf(const LinkMonitor& monitor, const std::string& address) {
        for (std::size_t i = 0; i < monitor.listed().size(); ++i) {
            if (monitor.listed()[i].address == address) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static std::string TextOf(engine::GameObject& object, const char* child) {
        return object.FindChild(child)->GetComponent<engine::Text>()->text();
    }
    static std::string TextOf(const engine::WeakRef<engine::Text>& text) { return text.get()->text(); }
    // connectionText refers to the localizer, so the shown string is read from the text component
    // beside it.
    std::string StateText(const LinkMonitor& monitor) {
        return monitor.connectionText.get()->gameObject().GetComponent<engine::Text>()->text();
    }

    // Shared with the installed services, so a test can grant a permission while the monitor is
    // running.
    std::shared_ptr<platform::DesktopPermissions> permissions_;
    std::optional<platform::ScopedPlatformServices> services_;
    std::unique_ptr<sim::DesktopHeadband> headband_;
};

TEST_F(LinkMonitorTest, ListsTheScannedHeadbandsSteadilyAndLeavesOtherSensorsOut) {
    LinkMonitor& monitor{Open()};
    // The search hint is up from the start and goes away once headbands are listed.
    EXPECT_TRUE(monitor.searching.get()->activeSelf());
    AdvanceSeconds(3.0);
    ASSERT_EQ(monitor.listed().size(), 2U);
    EXPECT_GE(IndexOf(monitor, kFirstGeneration), 0);
    EXPECT_GE(IndexOf(monitor, kSecondGeneration), 0);
    EXPECT_FALSE(monitor.searching.get()->activeSelf());
    EXPECT_FALSE(monitor.permissionMissing.get()->activeSelf());
    // Across several of the manager's 6-second list refreshes every poll still shows both.
    for (int i = 0; i < 14; ++i) {
        AdvanceSeconds(1.0);
        ASSERT_EQ(monitor.listed().size(), 2U) << "after " << i + 1 << " s";
    }
    // Taken anew after the polls, because the expected button name depends on the place in the
    // list: index 1 means Headband2.
    const int index{IndexOf(monitor, kSecondGeneration)};
    engine::Button* button{monitor.ButtonAt(index)};
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->gameObject().name(), "Headband" + std::to_string(index + 1));
    EXPECT_EQ(TextOf(button->gameObject(), "Label"), "Kelvara2");
    EXPECT_EQ(TextOf(button->gameObject(), "Address"), kSecondGeneration);

    // A headband that leaves the range leaves the list once the manager's refresh has forgotten it (up to 6 s)
    // and the monitor has not heard it for a refresh and two polls more (8 s); its button is hidden, not lost.
    ASSERT_TRUE(headband_->headband()->SetInRange(kFirstGeneration, false));
    // Five seconds are shorter than the 8 the monitor waits by itself, so both are still listed.
    // The 10 that follow make 15, past the longest case of 6 + 8 = 14.
    AdvanceSeconds(5.0);
    EXPECT_EQ(monitor.listed().size(), 2U);
    AdvanceSeconds(10.0);
    ASSERT_EQ(monitor.listed().size(), 1U);
    EXPECT_EQ(monitor.listed()[0].address, kSecondGeneration);
    // Whatever place it had before, the remaining headband now has the first button. The hidden
    // second button counts as none, so asking for it gives null.
    EXPECT_EQ(TextOf(monitor.ButtonAt(0)->gameObject(), "Address"), kSecondGeneration);
    EXPECT_EQ(monitor.ButtonAt(1), nullptr);
}

TEST_F(LinkMonitorTest, ATapConnectsAndTheTracesFollowTheFilteredEEGOfEachGeneration) {
    static const struct {
        const char* address;
        bool secondGeneration;
    } cases[]{{kFirstGeneration, false}, {kSecondGeneration, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Each headband in an app of its own.
        headband_.reset();
        RestartEngine();
        testsupport::ResetLink();
        LinkMonitor& monitor{Open()};
        AdvanceSeconds(3.0);
        EXPECT_EQ(StateText(monitor), "UI_NotConnected");
        const int index{IndexOf(monitor, c.address)};
        ASSERT_GE(index, 0);
        monitor.ButtonAt(index)->onClick.Invoke();
        // Leaves time for connecting and for the first blocks to arrive, which the check on
        // blocksDrawn needs.
        AdvanceSeconds(6.0);
        HBX_Manager* manager{HBX_Manager::instance()};
        ASSERT_EQ(manager->GetConnectionState(), 4);
        EXPECT_TRUE(manager->GetReceiveEEGState()) << "the monitor switches the stream on";
        EXPECT_EQ(StateText(monitor), "UI_Connected");
        EXPECT_EQ(TextOf(monitor.addressText), c.address);
        // The level is taken from the manager, so the test does not depend on the charge that the
        // virtual headband reports.
        EXPECT_EQ(TextOf(monitor.batteryText), "UI_Battery: " + manager->GetConnectedKVBattery() + "%");
        EXPECT_EQ(monitor.ButtonAt(index)->gameObject().GetComponent<engine::Image>()->color,
                  monitor.connectedButtonColor);
        ASSERT_GT(monitor.blocksDrawn(), 0);

        // The newest value of every trace is the newest sample of its manager channel, in the trace's range.
        const std::vector<float>& block{manager->GetFilteredEEG()};
        for (int channel = 0; channel < LinkMonitor::Channels; ++channel) {
            SCOPED_TRACE(channel);
            // For channel 0 this is trace 3 on the first generation and trace 1 on the second.
            const int position{LinkMonitor::ScreenPosition(channel, c.secondGeneration)};
            const PartitionedMovingLineGraph* trace{monitor.traces[static_cast<std::size_t>(position)].get()};
            const std::span<const float> newest{trace->movingLineGraphs[0]->values()};
            ASSERT_EQ(newest.size(), 101U);
            // The block holds 250 samples per channel in a row, the newest last: for channel 2
            // that is 2 * 250 + 249 = 749.
            const float sample{block[static_cast<std::size_t>(channel * 250 + 249)]};
            // A trace holds where the sample lies between -traceRange and +traceRange, not the
            // sample itself.
            EXPECT_FLOAT_EQ(newest.back(),
                            MathHelper::GetPercentageOfValueInRange(sample, -monitor.traceRange, monitor.traceRange));
        }

        // The traces move: a second later every trace holds other values.
        const std::vector<float> before{monitor.traces[0]->movingLineGraphs[0]->values().begin(),
                                        monitor.traces[0]->movingLineGraphs[0]->values().end()};
        AdvanceSeconds(1.0);
        const std::span<const float> after{monitor.traces[0]->movingLineGraphs[0]->values()};
        EXPECT_NE(before, std::vector<float>(after.begin(), after.end()));
    }
}

TEST_F(LinkMonitorTest, ALostHeadbandShowsNotConnectedAgain) {
    LinkMonitor& monitor{Open()};
    AdvanceSeconds(3.0);
    const int index{IndexOf(monitor, kFirstGeneration)};
    ASSERT_GE(index, 0);
    monitor.ButtonAt(index)->onClick.Invoke();
    AdvanceSeconds(4.0);
    ASSERT_EQ(StateText(monitor), "UI_Connected");
    EXPECT_TRUE(monitor.batteryIcon.get()->activeSelf());
    // The virtual side cuts the link, so the monitor has to notice the loss without a disconnect
    // being asked for in the app.
    ASSERT_TRUE(headband_->headband()->DropConnection(kFirstGeneration));
    AdvanceSeconds(1.0);
    EXPECT_EQ(StateText(monitor), "UI_NotConnected");
    EXPECT_EQ(TextOf(monitor.batteryText), "");
    EXPECT_FALSE(monitor.batteryIcon.get()->activeSelf());
    // Uses the index found before the loss, so the headband must still be listed at the same
    // place, with its button back in the normal colour.
    EXPECT_EQ(monitor.ButtonAt(index)->gameObject().GetComponent<engine::Image>()->color, monitor.buttonColor);
}

TEST_F(LinkMonitorTest, WithoutTheLocationPermissionItSaysSoInsteadOfSearching) {
    LinkMonitor& monitor{Open(platform::PermissionMode::Deny)};
    AdvanceSeconds(3.0);
    EXPECT_TRUE(monitor.permissionMissing.get()->activeSelf());
    EXPECT_FALSE(monitor.searching.get()->activeSelf());
    // The virtual headbands are in range as in the other tests; the list is empty because no scan
    // was started.
    EXPECT_TRUE(monitor.listed().empty()) << "the manager never started the link";

    // Given later (in the device's settings), the line makes way for the search hint.
    permissions_->SetGranted(HBX_Manager::kLocationPermission, true);
    // One frame is enough: the monitor picks up the new permission while it runs and does not have
    // to be opened again.
    RunFrame();
    EXPECT_FALSE(monitor.permissionMissing.get()->activeSelf());
    EXPECT_TRUE(monitor.searching.get()->activeSelf());
}

}  // namespace
