/*
 * Takes the devices screen through search, pairing and loss of two simulated bands and fails
 * wherever the layout check finds an issue. Open sets up the bridge, the headband and the host in
 * that order, and the host's scene builder calls back into Build for the systems and the screen.
 * From then on Frame moves host and headband together. One test presses the screen's own objects
 * and inspects each step, the other sends commands to the driver and reads its collected answers.
 * Link, bridge and providers are process-wide, so Open sets them anew and TearDown clears them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "connection/DeviceButton.h"
#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraMenu.h"
#include "connection/SaveSystems.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/GuiFactory.h"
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
#include "scenes/DevicesScreen.h"
#include "scenes/ShellWidgets.h"
#include "sim/RegisterVirtualHeadband.h"
#include "sim/VirtualHeadband.h"
#include "tests/platform/QtTestApp.h"
#include "tests/support/LinkReset.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"

namespace {

constexpr const char* kSceneName{"DevicesScreenSample"};
constexpr const char* kFirstAddress{"C4:64:E3:4B:01:01"};
constexpr const char* kSecondAddress{"C4:64:E3:5A:10:02"};

// Both bands share tag and mcuid, so the address is what tells their cards apart. Any generation
// other than 2 gets the name and version of the first.
sim::DeviceScenario Band(const std::string& address, int generation) {
    sim::DeviceScenario band;
    band.address = address;
    band.tag = "TALVIK";
    band.generation = generation;
    band.name = generation == 2 ? "Kelvara2" : "Kelvara1";
    band.version = generation == 2 ? "KV2.0" : "KV1.0";
    // The driver test reads this back as the short id 4B50382E, without the leading 00.
    band.mcuid = "004B50382E";
    // Long enough for Journey to picture the connecting state half a second after the press, and
    // short against the six seconds it then waits.
    band.connectLatencySeconds = 1.0;
    return band;
}

// The devices screen alone in the headless host with the persistent systems it needs and the virtual headband
// behind the link, painted by the desktop's painter so that texts are measured with the real fonts.
class DevicesScreenTest : public ::testing::Test {
protected:
    // Prepares only what does not depend on the device; each test calls Open with its profile. The
    // process id in the folder name keeps test processes that run side by side apart.
    void SetUp() override {
        platform::testing::QtTestApp();
        dataDir_ = std::filesystem::temp_directory_path() / ("kelvara-devices-screen-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        // Unset, the variable leaves shotsDir_ empty, and Check then saves no pictures but still
        // examines the layout.
        if (const char* dir = std::getenv("KELVARA_SCREENSHOTS_DIR")) {
            shotsDir_ = dir;
            std::filesystem::create_directories(shotsDir_);
        }
    }
    // The host goes first because its scene works with the headband and the link. The process-wide
    // sources are then emptied so that nothing set here reaches the next test, and the folder is
    // deleted once its users are gone.
    void TearDown() override {
        host_.reset();
        headband_.reset();
        testsupport::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
        SystemLanguage::SetProvider({});
        std::filesystem::remove_all(dataDir_);
    }

    // May be called again within one test: it takes down the previous host and headband before it
    // builds new ones. Deleting the data folder also drops the saved band, so each run starts with
    // an empty page.
    void Open(const platform::DeviceProfile& device) {
        host_.reset();
        headband_.reset();
        testsupport::ResetLink();
        std::filesystem::remove_all(dataDir_);
        // The path is captured by value, so the source stays valid whatever happens to the
        // fixture's own member.
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir_.string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir_);
        // A fixed locale keeps the starting language independent of the machine that runs the
        // test.
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        bridge_ = std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate);
        platform::JavaBridge::SetCurrent(bridge_);
        sim::VirtualHeadband::Options options;
        // Goes with Frame, which pumps the headband by the host's clock, so both sides share one
        // time.
        options.mode = sim::PluginThread::Mode::Pumped;
        options.adapter = std::make_shared<platform::BluetoothAdapterStandIn>(true);
        options.assetsFolder = platform::testing::SourceDir() / "assets";
        headband_ = sim::VirtualHeadband::Create(options);
        sim::Scenario scenario;
        scenario.devices = {Band(kFirstAddress, 1), Band(kSecondAddress, 2)};
        headband_->SetScenario(scenario);
        // Has to be in place before the host starts, because the scene's systems reach the
        // headband through the current bridge.
        sim::RegisterVirtualHeadband(*bridge_, headband_);

        // Set before the start because Build reads it when the scene is made.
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
        // Each line the driver puts out must be one complete JSON value; a line that does not
        // parse throws here. Send later picks the newest entry.
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(nlohmann::json::parse(line)); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        Advance(2.0);
    }

    // Runs as the scene's builder. The text handler, UI reference, save systems and link objects
    // are created before the screen, which is built on top of them.
    void Build(engine::Scene& scene) {
        engine::GameObject* systems{engine::GameObject::Create("PersistentSystemsParent", scene)};
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        AddSaveSystems(*systems);
        engine::GameObject::Create("HBX_BLE", systems)->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG", systems)->AddComponent<HBX_EEG>();
        engine::GameObject::Create("HBX_Manager", systems)->AddComponent<HBX_Manager>();
        engine::GameObject& dialogCanvas{ShellWidgets::Canvas(scene, "DialogCanvas", 10)};
        PopUpPanel& popUp{UIBuild::BuildPopUpPanel(dialogCanvas)};
        // The answer buttons speak the language, as the first scene wires them.
        for (engine::Button* button : {popUp.okButton.get(), popUp.yesButton.get(), popUp.noButton.get()}) {
            // A button without a text is skipped.
            if (auto* caption = button->gameObject().GetComponentInChildren<engine::Text>(true)) {
                auto* label = dialogCanvas.AddComponent<LocalizeText>();
                // The caption the button was built with serves as its message key. The label
                // component sits on the dialog canvas and reaches the caption through target.
                label->messageKey = caption->text();
                label->target = caption;
            }
        }
        DevicesScreen::Options options;
        options.phone = phone_;
        // The scene owns the menu. This pointer is renewed by each build and must not be used once
        // the host is reset.
        menu_ = &DevicesScreen::Build(scene, options);
    }

    // The host runs first and moves the clock; the headband is then brought up to that new time.
    // Running the host alone would leave the band behind.
    void Frame() {
        host_->RunFrame();
        headband_->Pump(host_->clock().Now());
    }
    // Moves in whole frames until the end time is reached, so it may overrun by part of a frame.
    // Zero seconds run no frame.
    void Advance(double seconds) {
        const double end{host_->clock().Now() + seconds};
        while (host_->clock().Now() < end) {
            Frame();
        }
    }

    // Saves a screenshot when a folder is named, and checks that everything fits.
    void Check(const std::string& step) {
        // One more frame lets a change made just before the call reach the layout and the picture.
        Frame();
        const std::string name{std::string{phone_ ? "phone" : "tablet"} + "-" + language_ + "-" + step};
        if (!shotsDir_.empty()) {
            // A picture that cannot be saved is noted without stopping, so the layout is examined
            // all the same.
            const auto saved{host_->core().SaveScreenshot(shotsDir_ / (name + ".png"))};
            EXPECT_TRUE(saved) << name;
        }
        for (const engine::LayoutCheck::Issue& issue : engine::LayoutCheck::Run()) {
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\" rect "
                          << issue.rect.width << "x" << issue.rect.height << " needs " << issue.neededWidth << "x"
                          << issue.neededHeight;
        }
    }

    // The whole journey of the screen: empty page, search, found bands, pairing, the saved band, a panel.
    void Journey(Language language, const std::string& name) {
        // Serves only the picture names, as in tablet-DE-empty.png; the next line does the actual
        // switch.
        language_ = name;
        TextHandler::instance()->SetLanguage(language);
        Advance(0.5);
        Check("empty");
        menu_->AddNewDevice();
        Advance(0.6);
        Check("searching");
        // Together with the 0.6 seconds above, about four seconds have passed since the search
        // began when both bands must be listed.
        Advance(3.5);
        KelvaraAddDevice* add{KelvaraAddDevice::instance()};
        ASSERT_EQ(menu_->ScannedCards().size(), 2U);
        ASSERT_TRUE(add->scanQRButtons[0]->activeInHierarchy());
        Check("found");
        DeviceButton* first{nullptr};
        for (DeviceButton* card : menu_->ScannedCards()) {
            // Picks the card by its full name, here DeviceButton_C4:64:E3:4B:01:01_TALVIK, so the
            // order of the scanned list does not matter.
            if (card->gameObject().name() == std::string{"DeviceButton_"} + kFirstAddress + "_TALVIK") {
                first = card;
            }
        }
        ASSERT_NE(first, nullptr);
        first->button->Press();
        // Half of the band's one second of connect latency, so the picture falls while it is still
        // connecting.
        Advance(0.5);
        Check("connecting");
        Advance(6.0);
        ASSERT_TRUE(add->page2->activeInHierarchy());
        Check("paired");
        add->ac_doneButton->Press();
        Advance(1.5);
        // Pressing done has to leave exactly one saved card, the band just paired; the second band
        // was only scanned.
        ASSERT_EQ(menu_->SavedCards().size(), 1U);
        Check("saved");
        // Every information panel over the saved card.
        const struct {
            const char* name;
            engine::GameObject* panel;
        } panels[] = {{"connecting-panel", add->currentlyConnectingPanel.get()},
                      {"disconnect-panel", add->disconnectInfoPanel.get()},
                      {"long-connection-panel", add->longConnectionPanel.get()},
                      {"turned-off-panel", add->kelvaraTurnedOffPanel.get()},
                      {"already-connected-panel", add->alreadyConnectedPanel.get()},
                      {"new-band-panel", add->connectToNewKelvaraPanel.get()}};
        // The panels are switched on directly instead of being provoked by events, one at a time,
        // with a pause after each so that none is still in the next picture.
        for (const auto& p : panels) {
            ASSERT_NE(p.panel, nullptr) << p.name;
            p.panel->SetActive(true);
            Advance(0.5);
            Check(p.name);
            p.panel->SetActive(false);
            Advance(0.3);
        }
        // The search that finds nothing, and the page with Bluetooth off.
        headband_->SetInRange(kFirstAddress, false);
        // The first band is the connected one, and losing it brings the popup. The second has to
        // go as well, or the search below would still find a band.
        headband_->SetInRange(kSecondAddress, false);
        Advance(0.5);
        Check("disconnected-popup");
        PopUpPanel::instance()->HidePopUp();
        Advance(0.5);
        // Closes the page left from the first pairing so that AddNewDevice opens it for a new
        // search.
        add->addNewDevicePage->SetActive(false);
        menu_->AddNewDevice();
        Advance(4.5);
        // Entry 1 of the status panels is the one that has to show when a search ends with no
        // band.
        ASSERT_TRUE(add->searchStatus->panels[1]->activeInHierarchy());
        Check("none-found");
        // Leaves the search first, so that the last picture shows the devices page itself.
        add->backBtn->Press();
        Advance(1.0);
        // Comes last because nothing in this run switches Bluetooth on again; the next Open makes
        // a new adapter.
        headband_->SetBluetoothEnabled(false);
        Advance(1.0);
        Check("bluetooth-off");
    }

    // A command may take several frames, so frames run until the driver is idle. The newest
    // collected answer is then taken as the one to this command, which relies on sending one at a
    // time.
    nlohmann::json Send(const nlohmann::json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            Frame();
        }
        return answers_.back();
    }

    std::vector<nlohmann::json> answers_;
    std::filesystem::path dataDir_;
    std::filesystem::path shotsDir_;
    std::shared_ptr<platform::DesktopJavaBridge> bridge_;
    std::shared_ptr<sim::VirtualHeadband> headband_;
    // Declared after the bridge, the headband and the answers, so even without TearDown it would
    // be destroyed before the things its callbacks and scene use.
    std::unique_ptr<platform::HeadlessHost> host_;
    KelvaraMenu* menu_{nullptr};
    bool phone_{false};
    std::string language_;
};

// Ten journeys, two devices by five languages. Each needs its own Open, since a journey ends with
// a saved band, both bands out of range and Bluetooth off.
TEST_F(DevicesScreenTest, EveryStepFitsOnTabletAndPhoneInLongAndTallLanguages) {
    static const struct {
        Language language;
        const char* name;
    } languages[] = {
        {Language::EN, "EN"}, {Language::DE, "DE"}, {Language::TH, "TH"}, {Language::JP, "JP"}, {Language::VN, "VN"}};
    for (const platform::DeviceProfile& device :
         {platform::DeviceProfile::Tablet(), platform::DeviceProfile::Phone()}) {
        for (const auto& l : languages) {
            SCOPED_TRACE(device.name + " " + l.name);
            Open(device);
            Journey(l.language, l.name);
        }
    }
}

}  // namespace

TEST_F(DevicesScreenTest, TheDriverFindsCardsByComponentReadsTheirStateAndChecksTheLayout) {
    Open(platform::DeviceProfile::Tablet());
    menu_->AddNewDevice();
    Advance(4.0);
    const nlohmann::json found = Send(nlohmann::json{{"cmd", "find"}, {"component", "DeviceButton"}});
    ASSERT_TRUE(found["ok"].get<bool>()) << found.dump();
    ASSERT_EQ(found["paths"].size(), 2U) << found.dump();
    // Paths returned by find begin with the scene's name, while the state command below also takes
    // a path that starts at the canvas.
    const std::string cardPath{std::string{kSceneName} +
                               "/Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/ListArea/"
                               "scannedDeviceListParent/DeviceButton_" +
                               kFirstAddress + "_TALVIK"};
    EXPECT_NE(std::find(found["paths"].begin(), found["paths"].end(), cardPath), found["paths"].end()) << found.dump();
    const nlohmann::json status = Send(nlohmann::json{
        {"cmd", "state"}, {"path", "Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/searchStatus"}});
    EXPECT_EQ(status["status"], "KelvaraDetected") << status.dump();
    // An unknown component is answered with ok false and not with an empty list of paths.
    EXPECT_FALSE(Send(nlohmann::json{{"cmd", "find"}, {"component", "NoSuchType"}})["ok"].get<bool>());
    EXPECT_EQ(Send(nlohmann::json{{"cmd", "find"}, {"text", "Talvik Kelvara "}})["paths"].size(), 2U);

    // The address compared below makes this rely on the first scanned card being the band at
    // kFirstAddress.
    menu_->ScannedCards()[0]->button->Press();
    Advance(6.0);
    KelvaraAddDevice::instance()->ac_doneButton->Press();
    Advance(1.5);
    const nlohmann::json saved = Send(nlohmann::json{{"cmd", "find"}, {"component", "DeviceButton"}});
    // The two scanned cards no longer count; only the saved one may be found.
    ASSERT_EQ(saved["paths"].size(), 1U) << saved.dump();
    // A path from find can be passed to state unchanged.
    const nlohmann::json card = Send(nlohmann::json{{"cmd", "state"}, {"path", saved["paths"][0]}});
    EXPECT_EQ(card["status"], "CONNECTED") << card.dump();
    EXPECT_EQ(card["detected"], true);
    EXPECT_EQ(card["saving"], false);
    EXPECT_EQ(card["recentlyConnected"], true);
    EXPECT_EQ(card["shortId"], "4B50382E");
    EXPECT_EQ(card["address"], std::string{kFirstAddress} + "_TALVIK");

    nlohmann::json check = Send(nlohmann::json{{"cmd", "layout.check"}});
    // The count has to be zero here, so that the issue found after the title is lengthened can
    // only come from that change.
    EXPECT_EQ(check["count"], 0) << check.dump();
    // A title far too long for its card is reported as cut.
    menu_->SavedCards()[0]->deviceName->SetText(std::string(400, 'W'));
    // Gives the new text a few frames to be laid out before it is measured.
    Advance(0.1);
    check = Send(nlohmann::json{{"cmd", "layout.check"}});
    // Fatal on failure, because the next line reads the first issue.
    ASSERT_GE(check["count"].get<int>(), 1) << check.dump();
    EXPECT_NE(check["issues"][0]["path"].get<std::string>().find("DeviceButton_"), std::string::npos);
}
