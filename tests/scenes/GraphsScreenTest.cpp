/*
 * Tests the graphs screen with a simulated headband as its source: the virtual device sits behind
 * the Java bridge, the manager components pass its data on, and the tests read the graphs through
 * a driver command. Open puts the process-wide settings in place before it starts the host, and
 * TearDown takes them back, since they would otherwise leak into the next test. Time is the host's
 * clock, and Frame moves the host and the headband together. The tests cover layout in several
 * languages, the data behind each page, and recording.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "display/useEEG.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/Toggle.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "localization/LocalizeText.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/GraphsScreen.h"
#include "scenes/ShellWidgets.h"
#include "sim/RegisterVirtualHeadband.h"
#include "sim/VirtualHeadband.h"
#include "tests/platform/QtTestApp.h"
#include "tests/support/LinkReset.h"
#include "tests/support/ReadFile.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"

namespace {

constexpr const char* kSceneName{"GraphsScreenSample"};
constexpr const char* kAddress{"C4:64:E3:4B:01:01"};

// The graphs screen alone in the headless host with the headband systems and the virtual headband behind the
// link, painted by the desktop's painter so that texts are measured with the real fonts; operated through the
// driver in-process.
class GraphsScreenTest : public ::testing::Test {
protected:
    // Starts no host, because each test chooses its device through Open. Without the environment
    // variable shotsDir_ stays empty, and Check then measures the layout but saves no picture.
    void SetUp() override {
        platform::testing::QtTestApp();
        useEEG::ResetClassState();
        dataDir_ = std::filesystem::temp_directory_path() / ("kelvara-graphs-screen-" + std::to_string(::getpid()));
        if (const char* dir = std::getenv("KELVARA_SCREENSHOTS_DIR")) {
            shotsDir_ = dir;
            std::filesystem::create_directories(shotsDir_);
        }
    }
    // The host goes before the headband and the bridge, because its components work with both. The
    // data directory is deleted last, when nothing is set to point at it any more.
    void TearDown() override {
        host_.reset();
        headband_.reset();
        testsupport::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
        SystemLanguage::SetProvider({});
        useEEG::ResetClassState();
        std::filesystem::remove_all(dataDir_);
    }

    // Repeats the clean-up of TearDown first, because one test opens a tablet and then a phone in
    // the same process. The data path, language, bridge and headband are set before Start, so that
    // the components made in Build find them in place.
    void Open(const platform::DeviceProfile& device) {
        host_.reset();
        headband_.reset();
        testsupport::ResetLink();
        useEEG::ResetClassState();
        std::filesystem::remove_all(dataDir_);
        // The lambda keeps its own copy of the path, so it does not depend on the fixture.
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir_.string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir_);
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        bridge_ = std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate);
        platform::JavaBridge::SetCurrent(bridge_);
        sim::VirtualHeadband::Options options;
        // In this mode the device is moved on by the Pump call in Frame, which ties its data to
        // the host's clock and makes a run repeatable.
        options.mode = sim::PluginThread::Mode::Pumped;
        options.adapter = std::make_shared<platform::BluetoothAdapterStandIn>(true);
        options.assetsFolder = platform::testing::SourceDir() / "assets";
        headband_ = sim::VirtualHeadband::Create(options);
        sim::DeviceScenario band;
        band.address = kAddress;
        band.tag = "TALVIK";
        band.generation = 1;
        band.name = "Kelvara1";
        band.version = "KV1.0";
        band.mcuid = "004B50382E";
        band.connectLatencySeconds = 1.0;
        sim::Scenario scenario;
        scenario.devices = {band};
        headband_->SetScenario(scenario);
        sim::RegisterVirtualHeadband(*bridge_, headband_);

        // Must be set before Start, because Build reads it to choose the screen's layout.
        phone_ = device.name == "phone";
        platform::HostCore::Setup setup;
        setup.options.device = device;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.permissions = platform::PermissionMode::Grant;
        setup.options.scene = kSceneName;
        setup.options.dataDir = dataDir_;
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.registerScenes = [this] {
            engine::SceneManager::RegisterBuilder(kSceneName, [this](engine::Scene& scene) { Build(scene); });
        };
        setup.defaultScene = kSceneName;
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(nlohmann::json::parse(line)); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        Advance(2.0);
    }

    // Runs as the scene's builder. The text handler and the managers are created before the
    // widgets, so they are already there while the screen and the dialog are built.
    void Build(engine::Scene& scene) {
        engine::GameObject* systems{engine::GameObject::Create("PersistentSystemsParent", scene)};
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        engine::GameObject::Create("HBX_BLE", systems)->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG", systems)->AddComponent<HBX_EEG>();
        engine::GameObject::Create("HBX_Manager", systems)->AddComponent<HBX_Manager>();
        engine::GameObject& canvas{ShellWidgets::Canvas(scene, "Canvas", 0)};
        screen_ = &GraphsScreen::Build(canvas, GraphsScreen::Options{phone_});
        engine::GameObject& dialogCanvas{ShellWidgets::Canvas(scene, "DialogCanvas", 10)};
        PopUpPanel& popUp{UIBuild::BuildPopUpPanel(dialogCanvas)};
        // The caption's built-in text serves as the message key, so it is read here, before a
        // translation can replace it. The localizing component sits on the dialog canvas and
        // reaches the caption through its target. A button without a text is passed over.
        for (engine::Button* button : {popUp.okButton.get(), popUp.yesButton.get(), popUp.noButton.get()}) {
            if (auto* caption = button->gameObject().GetComponentInChildren<engine::Text>(true)) {
                auto* label = dialogCanvas.AddComponent<LocalizeText>();
                label->messageKey = caption->text();
                label->target = caption;
            }
        }
    }

    // The host runs first and so moves the clock, then the headband catches up to the new time.
    // Data delivered by the pump is there for the components in the following frame.
    void Frame() {
        host_->RunFrame();
        headband_->Pump(host_->clock().Now());
    }
    // Stops at the first frame that reaches the end, so it may run over by part of a frame. It
    // relies on each frame moving the clock forward.
    void Advance(double seconds) {
        const double end{host_->clock().Now() + seconds};
        while (host_->clock().Now() < end) {
            Frame();
        }
    }
    // Waits with Frame and not with the host's RunFrame alone, so the headband keeps streaming
    // while a command is being worked on.
    nlohmann::json Send(const nlohmann::json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            Frame();
        }
        return answers_.back();
    }
    nlohmann::json Graphs() { return Send({{"cmd", GraphsScreen::kStateCommand}}); }
    // The path is relative to the screen's root. A failed ASSERT ends only this helper, and the
    // calling test goes on.
    void Tap(const std::string& path) {
        const nlohmann::json answer = Send({{"cmd", "tap"}, {"path", std::string{"Canvas/graphsScreen/"} + path}});
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    }
    void ConnectHeadband() {
        // The name is the address and the tag joined by an underscore, and both must match the
        // device described in Open. The six seconds afterwards leave room for its connection
        // latency of one second.
        ASSERT_TRUE(HBX_Manager::instance()->ConnectKV(std::string{kAddress} + "_TALVIK"));
        Advance(6.0);
        ASSERT_EQ(HBX_Manager::instance()->GetConnectionState(), 4);
    }

    // Saves a screenshot when a folder is named, and checks that everything fits.
    void Check(const std::string& step) {
        // One more frame lets the last change reach the layout before it is measured.
        Frame();
        // Gives names such as tablet-DE-graphs-2-bands, so pictures of different devices and
        // languages do not overwrite each other.
        const std::string name{std::string{phone_ ? "phone" : "tablet"} + "-" + language_ + "-graphs-" + step};
        if (!shotsDir_.empty()) {
            EXPECT_TRUE(host_->core().SaveScreenshot(shotsDir_ / (name + ".png"))) << name;
        }
        // Each issue is added as a failure of its own without stopping, so a single run lists
        // every text that does not fit.
        for (const engine::LayoutCheck::Issue& issue : engine::LayoutCheck::Run()) {
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\" rect "
                          << issue.rect.width << "x" << issue.rect.height << " needs " << issue.neededWidth << "x"
                          << issue.neededHeight;
        }
    }

    std::vector<nlohmann::json> answers_;
    std::filesystem::path dataDir_;
    std::filesystem::path shotsDir_;
    std::shared_ptr<platform::DesktopJavaBridge> bridge_;
    std::shared_ptr<sim::VirtualHeadband> headband_;
    // Declared after the bridge, the headband and the answers, and therefore destroyed before
    // them.
    std::unique_ptr<platform::HeadlessHost> host_;
    engine::GameObject* screen_{nullptr};
    bool phone_{false};
    std::string language_;
};

// Opens each device once and walks through all languages on that one connection.
TEST_F(GraphsScreenTest, EveryPageFitsOnTabletAndPhoneInLongAndTallLanguages) {
    static const struct {
        Language language;
        const char* name;
    } languages[]{
        {Language::EN, "EN"}, {Language::DE, "DE"}, {Language::TH, "TH"}, {Language::JP, "JP"}, {Language::VN, "VN"}};
    for (const platform::DeviceProfile& device :
         {platform::DeviceProfile::Tablet(), platform::DeviceProfile::Phone()}) {
        SCOPED_TRACE(device.name);
        Open(device);
        Send({{"cmd", GraphsScreen::kOpenCommand}});
        language_ = "EN";
        // Taken before connecting, as the steps below all run with the headband connected.
        Check("not-connected");
        ConnectHeadband();
        // A minute of streaming fills most of the band and mental-state rings.
        Advance(60.0);
        for (const auto& l : languages) {
            SCOPED_TRACE(l.name);
            language_ = l.name;
            TextHandler::instance()->SetLanguage(l.language);
            // Gives the screen a few frames to take over the new texts before the first page is
            // measured.
            Advance(0.2);
            Tap("Tabs/rawTab");
            Check("1-raw");
            Tap("Tabs/bandsTab");
            Check("2-bands");
            Tap("Tabs/mentalTab");
            Check("3-mental");
            // Switched on here and off again at the end of the pass, so that every language starts
            // with the same setting.
            Tap("TitleBar/timeStampedToggle");
            Tap("TitleBar/recordToggle");
            Advance(1.0);
            Check("4-recording");
            // The second tap ends the recording and brings up the pop-up, which the next picture
            // shows after a short wait.
            Tap("TitleBar/recordToggle");
            Advance(0.8);
            Check("5-saved");
            // The dialog has to be gone before the next taps, which are meant for the screen
            // beneath it.
            PopUpPanel::instance()->HidePopUp();
            Advance(0.5);
            Tap("TitleBar/timeStampedToggle");
        }
    }
}

// The headband is connected before the screen is opened, so the screen has to find an existing
// connection and cannot wait for an event. Each page is then shown in turn, and the graphs of a
// hidden page must be empty.
TEST_F(GraphsScreenTest, TheGraphsFollowTheStreamOfTheShownPage) {
    Open(platform::DeviceProfile::Tablet());
    ConnectHeadband();
    Send({{"cmd", GraphsScreen::kOpenCommand}});
    Advance(10.0);
    nlohmann::json state = Graphs();
    ASSERT_TRUE(state["open"].get<bool>()) << state.dump();
    EXPECT_TRUE(state["connected"].get<bool>()) << "a headband connected before the screen opened";
    EXPECT_EQ(state["page"], 0);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(state["raw"][c]["vertices"], 4000);
        EXPECT_NE(state["raw"][c]["newest"].get<float>(), 0.0F) << "the channel's block is drawn";
        // The ring holds the block of the channel, scaled to units of 100 uV.
        EXPECT_EQ(state["bands"][0]["vertices"], 0) << "a hidden page draws nothing";
    }
    Tap("Tabs/bandsTab");
    state = Graphs();
    EXPECT_EQ(state["page"], 1);
    EXPECT_EQ(state["raw"][0]["vertices"], 0);
    // The sum covers all five bands: newest values of 0.3, 0.25, 0.2, 0.15 and 0.1, for instance,
    // give 1.
    float bandSum{0.0F};
    for (int b = 0; b < 5; ++b) {
        // The counts are exact, 3168 vertices here and 792 * 5 = 3960 for a mental-state graph, so
        // a change in how the graphs are built has to be followed in this test.
        EXPECT_EQ(state["bands"][b]["vertices"], 792 * 4);
        bandSum += state["bands"][b]["newest"].get<float>();
    }
    // The band graphs read the third channel's relative powers, which add up to 1.
    EXPECT_NEAR(bandSum, 1.0F, 1e-3F) << state.dump();
    Tap("Tabs/mentalTab");
    state = Graphs();
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        const nlohmann::json& g{state["mental"][m]};
        EXPECT_EQ(g["vertices"], 792 * 5);
        // Equal values are allowed, since a graph whose values do not change has the same highest,
        // average and lowest.
        EXPECT_GE(g["highest"].get<float>(), g["average"].get<float>());
        EXPECT_GE(g["average"].get<float>(), g["lowest"].get<float>());
        EXPECT_LE(g["highest"].get<float>(), 110.0F);
    }
    // No frame runs between the state answer above and this read of the shared array, so both
    // belong to the same data.
    EXPECT_EQ(state["mental"][1]["newest"].get<float>(), useEEG::mentalStateData[1]) << "attention";
}

TEST_F(GraphsScreenTest, RecordingFromTheScreenWritesTheGraphFilesAndClosingGivesTheDataBack) {
    Open(platform::DeviceProfile::Tablet());
    ConnectHeadband();
    HBX_Manager* manager{HBX_Manager::instance()};
    manager->SetReceiveEEG(true);
    int managerBlocks{0};
    // Counts how often the manager announces a raw block, which shows whether the manager or the
    // screen is receiving them.
    manager->rawEegGrabbed += [&managerBlocks] { ++managerBlocks; };

    Send({{"cmd", GraphsScreen::kOpenCommand}});
    Advance(1.0);
    // Set back to zero once the screen has been open for a second, so blocks from before do not
    // count.
    managerBlocks = 0;
    // Chosen before the recording starts, because the folder and the file names checked below
    // depend on it.
    Tap("TitleBar/timeStampedToggle");
    Tap("TitleBar/recordToggle");
    ASSERT_TRUE(Graphs()["recording"].get<bool>());
    Advance(3.0);
    EXPECT_EQ(managerBlocks, 0) << "the screen holds the raw blocks while open";
    // Asked for while the recording is still running, and kept for reading the files after it has
    // ended.
    const std::string folder{Graphs()["folder"].get<std::string>()};
    Tap("TitleBar/recordToggle");
    EXPECT_FALSE(Graphs()["recording"].get<bool>());
    EXPECT_TRUE(PopUpPanel::instance()->GetPopupStatus());

    // Time-stamped: a folder named after the start, each file the graph's name, a blank and the stamp.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator{folder}) {
        files.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(files.size(), 9U) << folder;
    // If the folder's text ends in a slash, parent_path removes just that slash, so a path ending
    // in S/ gives S as the stamp.
    const std::string stamp{std::filesystem::path{folder}.parent_path().filename().string()};
    const std::string raw{testsupport::ReadFile(std::filesystem::path{folder} / ("Graph_EEGBuffer " + stamp))};
    // 500 lines mean at least two blocks within the three seconds. It is a lower bound, because
    // the exact number depends on where the blocks fall.
    EXPECT_GE(std::count(raw.begin(), raw.end(), '\n'), 500) << "250 lines per block";
    const std::string alpha{testsupport::ReadFile(std::filesystem::path{folder} / ("Graph_Alpha " + stamp))};
    EXPECT_GE(std::count(alpha.begin(), alpha.end(), ','), 8) << "four channels per band matrix";

    Send({{"cmd", GraphsScreen::kCloseCommand}});
    // A copy is needed, as the shared array itself is what gets compared later. That it is
    // unchanged after three more seconds of streaming shows that the closed screen no longer fills
    // it, while the manager's count goes up again.
    const std::array<float, 1000> held{useEEG::rawData};
    Advance(3.0);
    EXPECT_GE(managerBlocks, 2) << "the manager hears the raw blocks again";
    EXPECT_EQ(useEEG::rawData, held);
    // The two values are added, so it is enough that one of them has risen above zero.
    EXPECT_GT(manager->GetAttention() + manager->GetRelaxation(), 0.0F);
}

}  // namespace
