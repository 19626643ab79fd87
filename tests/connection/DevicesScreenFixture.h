/*
 * Holds the state of one simulated app run and the steps that build it. The constructor points
 * process-wide settings at this test and the destructor takes them back. In between, StartApp()
 * makes the headband and the persistent systems, Remember() may add saved records, Screen() builds
 * the pages, and FramesFor() moves everything on. The raw pointers to the manager, the menu and
 * the add-device page refer to objects of the engine and are valid from the step that sets them
 * until Restart() or the end of the test.
 */
#pragma once

// The devices screen's test world: a fresh engine on the virtual clock, the link started afresh, the virtual
// headband behind a desktop Java bridge and pumped with the frames, the persistent systems (texts, palette, save
// files, the headband systems, the pop-up dialog) and a plain devices screen wired as the scene builders wire
// it: the menu, the devices page with its saved list, the add-device page with its search status, panels,
// blockers and two pages, and card templates. Frame() runs one frame of the app and lets the headband catch up.

#include <memory>
#include <string>
#include <vector>

#include "connection/DeviceButton.h"
#include "connection/DevicesPage.h"
#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraMenu.h"
#include "connection/KelvaraSearchStatus.h"
#include "connection/SaveSystems.h"
#include "connection/SavedKVConnectionsManager.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Animator.h"
#include "engine/gui/Button.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/RectTransform.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/ApiLevel.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/common/PlatformServices.h"
#include "sim/RegisterVirtualHeadband.h"
#include "sim/VirtualHeadband.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LinkReset.h"
#include "tests/support/SourceTree.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"
#include "ui/UIObject.h"
#include "ui/UIReference.h"

namespace devicestest {

// The address and the tag joined by an underscore, the form in which records and ConnectKV() name
// a band; Band() takes the address without the tag.
constexpr const char* kFirstBand{"C4:64:E3:4B:01:01_TALVIK"};
constexpr const char* kSecondBand{"C4:64:E3:5A:10:02_TALVIK"};

// A headband of the scenario.
inline sim::DeviceScenario Band(const std::string& address, int generation, double latencySeconds = 1.0) {
    // A generation other than 2 gets the names of the first. The mcuid depends on the generation
    // alone (1 gives 4B50382E1A), so two bands of one generation share it. A very long latency
    // holds a band in the connecting state.
    sim::DeviceScenario band;
    band.address = address;
    band.tag = "TALVIK";
    band.generation = generation;
    band.name = generation == 2 ? "Kelvara2" : "Kelvara1";
    band.version = generation == 2 ? "KV2.0" : "KV1.0";
    band.mcuid = "4B50382E" + std::to_string(generation) + "A";
    band.connectLatencySeconds = latencySeconds;
    return band;
}

inline sim::Scenario World(std::vector<sim::DeviceScenario> bands) {
    sim::Scenario scenario;
    scenario.name = "devices";
    scenario.phoneBluetoothVersion = "5.0";
    scenario.devices = std::move(bands);
    return scenario;
}

class DevicesScreenTest : public testsupport::EngineTest {
protected:
    // The members declared below are already made when this body runs, so bridge can be handed
    // over here. The settings are static and reach beyond the test, so each one set here is undone
    // in the destructor.
    DevicesScreenTest() {
        testsupport::ResetLink();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir().string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir());
        platform::JavaBridge::SetCurrent(bridge);
        // A fixed language, so that the English words the tests expect do not depend on the
        // machine.
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
    }
    ~DevicesScreenTest() override {
        testsupport::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
        SystemLanguage::SetProvider({});
    }
    void TearDown() override {
        // The engine goes down first, so that its components shut down with the headband still
        // held here.
        testsupport::EngineTest::TearDown();
        headband.reset();
    }

    // The persistent systems and the headband in `scenario`; the screen comes with Screen().
    void StartApp(sim::Scenario scenario) {
        sim::VirtualHeadband::Options options;
        // The headband moves on only when Frame() calls Pump(), in step with the virtual clock,
        // which keeps runs repeatable.
        options.mode = sim::PluginThread::Mode::Pumped;
        options.adapter = adapter;
        options.assetsFolder = testsupport::AssetsDir();
        headband = sim::VirtualHeadband::Create(options);
        // The scenario is set before the headband is registered on the bridge, and both happen
        // before the manager is created, so the manager starts with the bands in place.
        headband->SetScenario(std::move(scenario));
        sim::RegisterVirtualHeadband(*bridge, headband);

        engine::GameObject* systems{engine::GameObject::Create("PersistentSystemsParent")};
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        AddSaveSystems(*systems);
        engine::GameObject::Create("HBX_BLE", systems)->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG", systems)->AddComponent<HBX_EEG>();
        manager = engine::GameObject::Create("HBX_Manager", systems)->AddComponent<HBX_Manager>();
        {
            const engine::BuildScope build;
            engine::Canvas& dialogCanvas{engine::GuiFactory::CreateCanvas("DialogCanvas")};
            UIBuild::BuildPopUpPanel(dialogCanvas.gameObject());
        }
    }

    // A fresh app for the next case of a table: the headband, the engine and the link.
    void Restart() {
        // The old objects are gone after RestartEngine(), so the pointers to them are cleared. The
        // bridge, the adapter and the platform services stay, and StartApp() has to be called
        // again before the next frame. doneClicks and contactChecks keep their values.
        headband.reset();
        RestartEngine();
        testsupport::ResetLink();
        manager = nullptr;
        menu = nullptr;
        add = nullptr;
    }

    void Frame() {
        // The app goes first, so a command it sends in this frame can be handled at the new time
        // before the next frame begins. StartApp() has to come before, because headband is null
        // until then. RunFrame() alone leaves the headband standing still.
        RunFrame();
        headband->Pump(clock().Now());
    }
    void FramesFor(double seconds) {
        // Runs whole frames, so the end may be overshot by part of a frame; zero or less runs
        // none.
        const double end{clock().Now() + seconds};
        while (clock().Now() < end) {
            Frame();
        }
    }

    static engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
        return engine::GuiFactory::CreateObject(name, parent).gameObject();
    }
    static engine::Button& MakeButton(engine::GameObject& parent, const std::string& name) {
        return engine::GuiFactory::CreateButton(parent, name, name, engine::Vector2{200.0F, 80.0F});
    }
    static engine::Text& MakeText(engine::GameObject& parent, const std::string& name) {
        return engine::GuiFactory::CreateText(parent, name, "", 24);
    }

    // A card as the screen's templates make it.
    static DeviceButton* MakeCard(engine::GameObject& parent) {
        // A scope of its own, because the menu also gets this function as its card template and
        // tests call it outside Screen(). It holds the card back until the fields below are set.
        const engine::BuildScope build;
        engine::GameObject& object{Child(parent, "DeviceButton")};
        // The rect and the layout element both begin at the collapsed height, so the card is laid
        // out as collapsed before its first status.
        object.GetComponent<engine::RectTransform>()->sizeDelta =
            engine::Vector2{600.0F, DeviceButton::COLLAPSED_HEIGHT};
        object.AddComponent<engine::LayoutElement>()->preferredHeight = DeviceButton::COLLAPSED_HEIGHT;
        auto* card = object.AddComponent<DeviceButton>();
        card->deviceName = &MakeText(object, "Title");
        card->connectionStatusText = &MakeText(object, "StatusText");
        card->connectionStatusUI = &engine::GuiFactory::CreateImage(object, "StatusDot");
        card->oneDotSprite = "pictures/ui/dot.svg";
        card->multipleDotSprite = "pictures/ui/ring.svg";
        card->dateSavedUI = &MakeText(object, "Date");
        card->timeSavedUI = &MakeText(object, "Time");
        card->button = object.AddComponent<engine::Button>();
        engine::Button& close{MakeButton(object, "CloseButton")};
        auto* animator = close.gameObject().AddComponent<engine::Animator>();
        animator->AddState(DeviceButton::kOpenedState, {});
        animator->AddState(DeviceButton::kClosedState, {});
        card->closeButton = &close;
        engine::GameObject& details{Child(object, "Details")};
        details.AddComponent<UIObject>();
        details.SetActive(false);
        card->connectionStatusObject = &details;
        engine::GameObject& line{Child(object, "Line")};
        card->line = line.AddComponent<UIObject>();
        card->kv1 = &Child(object, "KV1");
        card->kv2 = &Child(object, "KV2");
        return card;
    }

    // The screen, built inside one build scope as a scene builder would.
    void Screen(bool signalQualityCheck = false) {
        // Components are added first and their fields wired afterwards, across pages that refer to
        // each other, so none may start before the whole screen stands. The scope ends with the
        // function.
        const engine::BuildScope build;
        engine::Canvas& canvas{engine::GuiFactory::CreateCanvas("Canvas")};
        engine::GameObject& root{canvas.gameObject()};

        engine::GameObject& menuObject{Child(root, "KelvaraMenu")};
        menu = menuObject.AddComponent<KelvaraMenu>();

        engine::GameObject& devicesObject{Child(root, "DevicesPage")};
        auto* page = devicesObject.AddComponent<DevicesPage>();
        page->panel = devicesObject.AddComponent<UIObject>();
        page->kelvaraMenu = menu;
        engine::GameObject& saved{Child(devicesObject, "SavedList")};
        saved.AddComponent<engine::VerticalLayoutGroup>();
        menu->devicesPage = page;
        menu->savedDeviceListParent = &saved;
        // Both lists use the same maker; MakeCard() is static so that it can be passed as a plain
        // function.
        menu->savedCardTemplate = &MakeCard;
        menu->scannedCardTemplate = &MakeCard;
        menu->addNewKelvaraBtn1 = &MakeButton(devicesObject, "addNewKelvaraBtn1").gameObject();

        engine::GameObject& addObject{Child(root, "AddDevice")};
        add = addObject.AddComponent<KelvaraAddDevice>();
        engine::GameObject& addPage{Child(addObject, "addNewDevicePage")};
        addPage.SetActive(false);
        add->addNewDevicePage = &addPage;
        engine::Button& back{MakeButton(addPage, "backBtn")};
        back.onClick.AddPersistentListener([this] { PanelSwitchOff(add->addNewDevicePage.get()); });
        add->backBtn = &back;
        engine::GameObject& page1{Child(addPage, "page1")};
        engine::GameObject& page2{Child(addPage, "page2")};
        page2.SetActive(false);
        add->page1 = &page1;
        add->page2 = &page2;
        engine::Button& next{MakeButton(page1, "page1NextButton")};
        next.onClick.AddPersistentListener([this] {
            add->page1->SetActive(false);
            add->page2->SetActive(true);
        });
        add->page1NextButton = &next;
        add->ac_doneButton = &MakeButton(page2, "ac_doneButton");
        add->ac_nextButton = &MakeButton(page2, "ac_nextButton");
        add->ac_doneButton->onClick.AddPersistentListener([this] { ++doneClicks; });
        // Without the flag both hooks stay unset. With it, each request to show or hide the
        // contact panel is recorded in order, for a test to compare.
        if (signalQualityCheck) {
            add->signalQualityCheckEnabled = [] { return true; };
            add->toggleSensorContactCheckPanel = [this](bool on) { contactChecks.push_back(on); };
        }

        engine::GameObject& found{Child(page1, "FoundDevices")};
        add->foundDevicesCanvasGroup = found.AddComponent<engine::CanvasGroup>();
        add->foundDevicesText = &MakeText(found, "foundDevicesText");
        engine::GameObject& scanned{Child(page1, "ScannedList")};
        add->scannedDeviceListParent = &scanned;
        engine::GameObject& feedback{Child(page1, "ConnectedFeedback")};
        feedback.SetActive(false);
        add->connectedFeedbackTexts = &feedback;
        add->connectedDeviceTexts.emplace_back(&MakeText(feedback, "ConnectedDeviceText"));
        add->scanQRButtons.emplace_back(&MakeButton(page1, "ScanQRButton").gameObject());

        engine::GameObject& statusObject{Child(page1, "SearchStatus")};
        auto* status = statusObject.AddComponent<KelvaraSearchStatus>();
        status->parent = &scanned;
        status->panels[0] = &Child(statusObject, "Searching");
        status->panels[1] = &Child(statusObject, "NoKelvaraDetected");
        status->panels[2] = &Child(statusObject, "KelvaraDetected");
        add->searchStatus = status;

        engine::GameObject& blocker{Child(root, "bgBlocker")};
        blocker.SetActive(false);
        add->bgBlocker = &blocker;
        engine::GameObject& other{Child(root, "otherBgBlocker")};
        other.SetActive(false);
        add->otherBgBlocker = &other;
        // The six fields get a hidden panel each; going through their addresses lets one loop
        // assign them all.
        for (auto* field : {&add->disconnectInfoPanel, &add->currentlyConnectingPanel, &add->longConnectionPanel,
                            &add->kelvaraTurnedOffPanel, &add->alreadyConnectedPanel, &add->connectToNewKelvaraPanel}) {
            engine::GameObject& panel{Child(root, "InfoPanel")};
            panel.SetActive(false);
            *field = &panel;
        }
        add->longConnectionPanel->SetName("longConnectionPanel");
    }

    static void PanelSwitchOff(engine::GameObject* object) {
        if (object != nullptr) {
            object->SetActive(false);
        }
    }

    // The app with the screen, Bluetooth on and the manager initialised and scanning.
    void StartScreen(sim::Scenario scenario, bool signalQualityCheck = false) {
        // A test that needs saved records calls StartApp(), Remember() and Screen() itself, since
        // nothing can be slipped in between them here.
        StartApp(std::move(scenario));
        Screen(signalQualityCheck);
        FramesFor(2.0);
    }

    std::vector<DeviceButton*> Scanned() const { return menu->ScannedCards(); }
    std::vector<DeviceButton*> Saved() const { return menu->SavedCards(); }
    // Expects the tagged address, as in kFirstBand. Gives null when no card matches, so tests
    // check the result before they use it.
    DeviceButton* SavedCard(const std::string& address) const {
        for (DeviceButton* card : Saved()) {
            if (card->GetAddress() == address) {
                return card;
            }
        }
        return nullptr;
    }
    static bool Shown(const engine::WeakRef<engine::GameObject>& object) {
        // An emptied reference counts as not shown, and so does an active object under an inactive
        // parent, such as page1 while addNewDevicePage is closed.
        return object && object->activeInHierarchy();
    }
    // For references to components. A reference to a GameObject fits both forms, and the plain
    // function wins over the template.
    template <class T>
    static bool Shown(const engine::WeakRef<T>& part) {
        return part && part->gameObject().activeInHierarchy();
    }
    bool PopUpShows(const char* key) const {
        PopUpPanel* popUp{PopUpPanel::instance()};
        // The key is looked up in the current language, so a dialog filled before a change of
        // language may not match.
        return popUp != nullptr && popUp->GetPopupStatus() && popUp->popUpText &&
               popUp->popUpText->text() == TextHandler::instance()->GetLocalizedText(key);
    }
    SavedKVConnectionsManager& savedList() { return *SavedKVConnectionsManager::instance(); }
    // A saved record as a previous run left it.
    void Remember(const std::string& address, const std::string& shortId, bool remembered, bool recent) {
        // Needs StartApp() for the saved list, and tests call it before Screen() so that the
        // screen comes up with the record. The date is the day before the one on the test's clock,
        // so that an update of the record can be seen.
        auto record = std::make_shared<KelvaraProperty>();
        record->address = address;
        record->id = "MCU" + shortId;
        record->shortenedId = shortId;
        record->remembered = remembered;
        record->dateSaved = "03 | 13 | 2025";
        record->timeSaved = "08 : 00 : 00";
        // The list is fetched, extended and handed back as a whole. The recent device is the same
        // record object as the one in the list, not a copy.
        ConnectedKelvaraDevices list{savedList().GetConnectedKelvaraDevicesList()};
        list.savedDevices.Add(record);
        if (recent) {
            list.recentlyConnectedDevice = record;
        }
        savedList().UpdateConnectedKelvaraDevicesList(list);
    }

    // Declaration order matters: members are made from top to bottom, and services reads
    // permissions and apiLevel. On the way out services goes first, while the members it was made
    // from still exist.
    std::shared_ptr<platform::DesktopJavaBridge> bridge{
        std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate)};
    std::shared_ptr<platform::BluetoothAdapterStandIn> adapter{
        std::make_shared<platform::BluetoothAdapterStandIn>(true)};
    std::shared_ptr<platform::DesktopPermissions> permissions{
        std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant)};
    std::shared_ptr<platform::ApiLevelSetting> apiLevel{std::make_shared<platform::ApiLevelSetting>()};
    platform::ScopedPlatformServices services{[this] {
        platform::PlatformServices s;
        s.permissions = permissions;
        s.apiLevel = apiLevel;
        return s;
    }()};
    // Null until StartApp() and again after Restart() or TearDown().
    std::shared_ptr<sim::VirtualHeadband> headband;
    HBX_Manager* manager{nullptr};
    KelvaraMenu* menu{nullptr};
    KelvaraAddDevice* add{nullptr};
    int doneClicks{0};
    std::vector<bool> contactChecks;
};

}  // namespace devicestest
