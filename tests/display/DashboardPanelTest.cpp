/*
 * Drives the dashboard through its calls, toggles, buttons, keys and engine frames, and reads the
 * results from the panel, the shared headband manager and a fake recorder that counts session
 * starts and ends. The fixture builds the scene with the dashboard closed; a test then connects a
 * virtual band if it needs one, opens the dashboard and acts on it. Build has to come before the
 * checks, because it installs the systems and binds the weak references they read. Zooms and lost
 * connections are checked after frames have run, a pause with no frame in between.
 */
#include <gtest/gtest.h>

#include "display/DashboardPanel.h"
#include "display/NavigatedPanel.h"
#include "display/ScaleWindow.h"
#include "display/StatisticsPanel.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/RenderLayers.h"
#include "engine/gui/ToggleGroup.h"
#include "tests/display/DashboardFixture.h"

namespace {

using dashboardtest::FakeRecorder;
using dashboardtest::kFirstGeneration;
using dashboardtest::kSecondGeneration;
using engine::GuiFactory;

// Hours are neither wrapped at a day nor cut to two digits: 360001 seconds is 100 x 3600 + 1,
// which reads 100 : 00 : 01. 3599 is the last second before the hour changes, and 65 shows the
// zero padding of minutes and seconds.
TEST(DashboardPanelRulesTest, ElapsedTimeShowsHoursMinutesAndSecondsSpaced) {
    static const struct {
        std::int64_t secs;
        const char* text;
    } cases[]{{0, "00 : 00 : 00"}, {65, "00 : 01 : 05"}, {3599, "00 : 59 : 59"}, {360001, "100 : 00 : 01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secs);
        EXPECT_EQ(DashboardPanel::ElapsedText(c.secs), c.text);
    }
}

// The dashboard as a scene builds it, without the curve panels (the controller does without them), over the
// headband systems and the virtual headband.
class DashboardPanelTest : public dashboardtest::HeadbandTest {
protected:
    // Returns the dashboard wired but closed, so a test can still change its parts or connect a
    // band before opening it. Calling it again after an engine restart points the fixture's
    // references at the new objects.
    DashboardPanel& Build() {
        InstallSystems();
        const engine::BuildScope build;
        engine::GameObject& canvas{GuiFactory::CreateCanvas("Canvas").gameObject()};
        engine::GameObject& devices{GuiFactory::CreateObject("devicesPage", canvas).gameObject()};
        devicesPage_ = devices.AddComponent<UIObject>();
        engine::GameObject& object{GuiFactory::CreateObject("DashboardPanel", canvas).gameObject()};
        // Switched off before the component is added, so the panel does not start here. The first
        // test relies on this when it expects no instance before opening.
        object.SetActive(false);
        auto* dashboard = object.AddComponent<DashboardPanel>();
        dashboard->devicesPage = devicesPage_;
        dashboard->backToKVConnectionBtn = &GuiFactory::CreateButton(object, "backToKVConnectionBtn", "");
        dashboard->zoomOutBtn = &GuiFactory::CreateButton(object, "zoomOutBtn", "");
        // The zoom-out button starts hidden because it and the back button take turns: a zoomed
        // panel shows the first and hides the second.
        dashboard->zoomOutBtn->gameObject().SetActive(false);
        dashboard->uiblocker = &GuiFactory::CreateObject("uiblocker", object).gameObject();
        dashboard->livefeedIsOnUI = &GuiFactory::CreateObject("livefeedIsOnUI", object).gameObject();
        dashboard->livefeedIsOffUI = &GuiFactory::CreateObject("livefeedIsOffUI", object).gameObject();
        dashboard->elapsedTimeUI = &GuiFactory::CreateText(object, "elapsedTimeUI", "");
        // Both toasts start hidden, so finding one shown later proves that the panel raised it.
        // They hang under the canvas, outside the dashboard's own object.
        for (auto* toast : {&dashboard->sessionStartedToast, &dashboard->sessionStoppedToast}) {
            engine::GameObject& toastObject{GuiFactory::CreateObject("Toast", canvas).gameObject()};
            toastObject.SetActive(false);
            *toast = toastObject.AddComponent<ToastDisplay>();
        }
        // The flag is read when the panel asks, not when the scene is built, so a test may change
        // it between Build and Open.
        dashboard->canRecordRawEEG = [this] { return rawEEGAllowed_; };

        // The tab rail and its two pages.
        auto* group = GuiFactory::CreateObject("Tabs", object).gameObject().AddComponent<engine::ToggleGroup>();
        // The EEG toggle starts on and the calibration toggle off, so the group below receives
        // exactly one selected tab.
        dashboard->eegToggle = &GuiFactory::CreateToggle(object, "eegToggle", "", true);
        dashboard->calibrationToggle = &GuiFactory::CreateToggle(object, "calibrationToggle", "");
        // The tab is the toggle's own object: hiding the calibration tab hides its toggle too.
        dashboard->calibrationTab = &dashboard->calibrationToggle->gameObject();
        for (engine::Toggle* tab : {dashboard->eegToggle.get(), dashboard->calibrationToggle.get()}) {
            tab->SetGroup(group);
        }
        const struct {
            const char* tag;
            engine::Toggle* toggle;
        } pages[]{{NavigatedPanel::kEEGPanelTag, dashboard->eegToggle.get()},
                  {NavigatedPanel::kCalibrationPanelTag, dashboard->calibrationToggle.get()}};
        // The order of this table fixes the page numbers the tests use: navigatedPanels[0] and
        // ShownPage() 0 are the EEG page, 1 is the calibration page.
        for (const auto& p : pages) {
            engine::GameObject& page{GuiFactory::CreateObject(p.tag, object).gameObject()};
            page.SetTag(p.tag);
            auto* navigated = page.AddComponent<NavigatedPanel>();
            navigated->toggle = p.toggle;
            dashboard->navigatedPanels.emplace_back(navigated);
        }
        engine::GameObject& statistics{GuiFactory::CreateObject("Statistics", object).gameObject()};
        dashboard->statisticsPanel = statistics.AddComponent<StatisticsPanel>();
        dashboard->statisticsPanel->TimeStartText = &GuiFactory::CreateText(statistics, "TimeStart", "");

        // Two zoomable panels and the divider between the grid's cells.
        engine::GameObject& divider{GuiFactory::CreateObject("crossDivider", object).gameObject()};
        dashboard->crossDivider = divider.AddComponent<UIObject>();
        // The object's name matters: ZoomedPanel() reports it, and the zoom tests compare against
        // it.
        window_ = &Zoomable(object, "MentalStatesPanel");
        otherWindow_ = &Zoomable(object, ScaleWindow::kOtherInfoPanelName);

        // The recorder sits under the canvas and not under the dashboard, so closing the dashboard
        // does not deactivate the object that is still saving.
        recorder_ = GuiFactory::CreateObject("Recorder", canvas).gameObject().AddComponent<FakeRecorder>();
        dashboard->eegRecorder = recorder_;
        return *dashboard;
    }

    // Makes a panel that fills the lower right quarter of its parent. The zoom test expects the
    // anchors to grow from these values to the full 0 to 1 range and to come back to them exactly.
    static ScaleWindow& Zoomable(engine::GameObject& parent, const char* name) {
        engine::GameObject& panel{GuiFactory::CreateObject(name, parent).gameObject()};
        auto& rect{*panel.GetComponent<engine::RectTransform>()};
        rect.anchorMin = engine::Vector2{0.5F, 0.0F};
        rect.anchorMax = engine::Vector2{1.0F, 0.5F};
        rect.SetOffsetMin(engine::Vector2{0.0F, 0.0F});
        rect.SetOffsetMax(engine::Vector2{0.0F, 0.0F});
        auto* window = panel.AddComponent<ScaleWindow>();
        // Button and window share one object, but the button has its own enabled state, which lets
        // the window refuse taps while it is zoomed and stay active itself.
        window->tapReceiver = panel.AddComponent<engine::Button>();
        return *window;
    }
    // Looks at the object's own active flag. The reference is used without a null check, so it
    // must be bound first.
    static bool Shown(const engine::WeakRef<engine::GameObject>& object) { return object.get()->activeSelf(); }
    static bool Shown(const engine::WeakRef<ToastDisplay>& toast) { return toast.get()->gameObject().activeSelf(); }
    // Opens the panel directly, without the delay that GoToDashboard has, and runs one frame
    // before the caller checks anything.
    void Open(DashboardPanel& dashboard) {
        dashboard.gameObject().SetActive(true);
        RunFrame();
    }

    // These references are unbound until Build has run. They are weak because the scene's objects
    // belong to the engine, not to the fixture.
    engine::WeakRef<UIObject> devicesPage_;
    engine::WeakRef<FakeRecorder> recorder_;
    engine::WeakRef<ScaleWindow> window_;
    engine::WeakRef<ScaleWindow> otherWindow_;
    bool rawEEGAllowed_{true};
};

// Follows the recorder's counters through two sessions: starts goes 0, 1, 2 and ends goes 0, 1, 2,
// with the repeated requests in between leaving both unchanged.
TEST_F(DashboardPanelTest, OpeningWithABandStartsOneSessionAndClosingEndsIt) {
    DashboardPanel& dashboard{Build()};
    Connect(kFirstGeneration);
    HBX_Manager& manager{*HBX_Manager::instance()};
    EXPECT_EQ(DashboardPanel::instance(), nullptr) << "a dashboard that never opened has no live feed to read";

    Open(dashboard);
    EXPECT_TRUE(dashboard.LiveFeedIsOn());
    EXPECT_TRUE(manager.GetReceiveEEGState());
    EXPECT_EQ(recorder_->starts, 1);
    EXPECT_TRUE(recorder_->rawEEG);
    EXPECT_TRUE(Shown(dashboard.livefeedIsOnUI));
    EXPECT_FALSE(Shown(dashboard.livefeedIsOffUI));
    EXPECT_TRUE(Shown(dashboard.sessionStartedToast));
    EXPECT_EQ(dashboard.elapsedTimeUI->text(), "00 : 00 : 00");
    EXPECT_EQ(dashboard.ShownPage(), 0);

    // A second switch-on, from the button or the panel's enabling, changes nothing.
    dashboard.ToggleEEG(true);
    dashboard.OnPanelEnabled();
    EXPECT_EQ(recorder_->starts, 1);

    dashboard.UpdateElapsedTimeUI(65);
    EXPECT_EQ(dashboard.elapsedTimeUI->text(), "00 : 01 : 05");

    // The live-feed button switches off what the manager streams: the session is saved over the next frames.
    dashboard.ToggleEEG();
    EXPECT_FALSE(dashboard.LiveFeedIsOn());
    EXPECT_FALSE(manager.GetReceiveEEGState());
    EXPECT_EQ(recorder_->ends, 1);
    // An ordinary stop must not ask for a save in one frame; the pause test expects the opposite.
    EXPECT_FALSE(recorder_->lastOneFrame);
    EXPECT_TRUE(Shown(dashboard.sessionStoppedToast));
    EXPECT_TRUE(Shown(dashboard.livefeedIsOffUI));
    // Off while off does nothing, even though the save still runs.
    dashboard.ToggleEEG(false);
    EXPECT_EQ(recorder_->ends, 1);

    // Closing while the save runs keeps the panels (the summary reads them) until the save is done.
    dashboard.ToggleEEG();
    // The first save has not been finished yet, so this also shows that a new session may start
    // while the previous one is still being saved.
    EXPECT_EQ(recorder_->starts, 2);
    // A time other than zero is needed here: with 00 : 00 : 00 on display, the check after closing
    // could not tell a kept text from a cleared one.
    dashboard.UpdateElapsedTimeUI(7);
    dashboard.BackToKelvaraConnection();
    EXPECT_FALSE(dashboard.gameObject().activeSelf());
    EXPECT_TRUE(devicesPage_->gameObject().activeSelf());
    EXPECT_EQ(recorder_->ends, 2);
    EXPECT_EQ(dashboard.elapsedTimeUI->text(), "00 : 00 : 07");
    // Ends the fake save by hand; the elapsed time goes back to zero at this point and not when
    // the dashboard closes.
    recorder_->FinishSaving();
    EXPECT_EQ(dashboard.elapsedTimeUI->text(), "00 : 00 : 00");
}

// Three ways of losing the band must all end in one finished session, and each must write its own
// log text exactly once.
TEST_F(DashboardPanelTest, LosingTheBandOrBluetoothEndsTheLiveFeed) {
    static const struct {
        const char* name;
        const char* log;
    } cases[]{{"connection lost", DashboardPanel::kBrokenListenerLog},
              {"connection failed", DashboardPanel::kFailedListenerLog},
              {"Bluetooth off", DashboardPanel::kBluetoothListenerLog}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Bluetooth case leaves the radio off, so it is switched on again before the next
        // pass. That keeps the cases independent of their order in the table.
        if (headband_) {
            world().SetBluetoothEnabled(true);
        }
        // The old band and services go before the engine restarts, and Build then creates a new
        // recorder, so each pass counts its ends from 0.
        headband_.reset();
        services_.reset();
        RestartEngine();
        testsupport::ResetLink();
        DashboardPanel& dashboard{Build()};
        Connect(kSecondGeneration);
        Open(dashboard);
        ASSERT_TRUE(dashboard.LiveFeedIsOn());
        // A std::string makes the comparisons below compare text; comparing the char pointers
        // would compare addresses.
        const std::string name{c.name};
        if (name == "connection lost") {
            ASSERT_TRUE(world().DropConnection(kSecondGeneration));
        } else if (name == "connection failed") {
            // A failure is reported for a connection being made; the manager raises it on the main thread.
            HBX_Manager::instance()->connectionFailedCallback.Invoke();
        } else {
            ASSERT_TRUE(world().SetBluetoothEnabled(false));
        }
        // A second of frames gives the loss time to reach the panel, and also shows that the
        // frames after it do not end the session again.
        AdvanceSeconds(1.0);
        EXPECT_FALSE(dashboard.LiveFeedIsOn());
        EXPECT_EQ(recorder_->ends, 1);
        EXPECT_EQ(log().Count(c.log), 1);
    }
}

// No frame runs between the pause and the checks, because a paused app may get no further frame:
// stopping and saving have to be complete when SetPaused returns.
TEST_F(DashboardPanelTest, PausingTheAppFinishesTheSessionWithinTheCall) {
    DashboardPanel& dashboard{Build()};
    Connect(kFirstGeneration);
    // Changed after Build and before Open, which works because the panel asks for the permission
    // through a callback.
    rawEEGAllowed_ = false;
    Open(dashboard);
    EXPECT_FALSE(recorder_->rawEEG);
    engine().SetPaused(true);
    EXPECT_EQ(recorder_->ends, 1);
    EXPECT_TRUE(recorder_->lastOneFrame);
    EXPECT_FALSE(recorder_->saving);
    EXPECT_FALSE(dashboard.LiveFeedIsOn());
    EXPECT_FALSE(HBX_Manager::instance()->GetReceiveEEGState());
}

// Opening without a band is allowed and leaves the dashboard up; it is the explicit request for
// the live feed that closes it and shows the devices page.
TEST_F(DashboardPanelTest, WithoutABandTheLiveFeedLeadsBackToTheDevicesPage) {
    DashboardPanel& dashboard{Build()};
    AdvanceSeconds(1.0);
    // Hidden by hand, so that finding it active at the end proves the panel showed it.
    devicesPage_->gameObject().SetActive(false);
    Open(dashboard);
    EXPECT_FALSE(dashboard.LiveFeedIsOn()) << "not connected: the panel's enabling does not switch it on";
    dashboard.ToggleEEG(true);
    EXPECT_FALSE(dashboard.LiveFeedIsOn());
    EXPECT_EQ(recorder_->starts, 0);
    EXPECT_FALSE(dashboard.gameObject().activeSelf());
    EXPECT_TRUE(devicesPage_->gameObject().activeSelf());
}

// The calibration page is left selected although a first-generation band does not get that tab, so
// entering has to move the selection before the tab disappears.
TEST_F(DashboardPanelTest, AFirstGenerationBandOnTheCalibrationPageEntersOnTheEEGPage) {
    DashboardPanel& dashboard{Build()};
    Connect(kFirstGeneration);
    // Setting both toggles without notifying leaves the panel unaware of the change, so the switch
    // back to the EEG page must come from GoToDashboard itself.
    dashboard.calibrationToggle->SetIsOnWithoutNotify(true);
    dashboard.eegToggle->SetIsOnWithoutNotify(false);
    dashboard.GoToDashboard();
    EXPECT_TRUE(dashboard.eegToggle->isOn());
    EXPECT_FALSE(dashboard.calibrationTab->activeSelf());
    AdvanceSeconds(1.0);
    EXPECT_TRUE(dashboard.gameObject().activeSelf()) << "the dashboard opens 0.6 s after the devices page hides";
    EXPECT_FALSE(devicesPage_->gameObject().activeSelf());
    EXPECT_EQ(dashboard.ShownPage(), 0);
    // The page that is not shown is recognised by a horizontal scale of 0. Index 1 is the
    // calibration page, from the order used in Build.
    EXPECT_EQ(dashboard.navigatedPanels[1]->gameObject().GetComponent<engine::RectTransform>()->localScale.x, 0.0F);
}

TEST_F(DashboardPanelTest, ASecondGenerationBandKeepsTheCalibrationTab) {
    DashboardPanel& dashboard{Build()};
    Connect(kSecondGeneration);
    // Hidden beforehand, so the check after opening proves that the panel brings the tab back for
    // this band.
    dashboard.calibrationTab->SetActive(false);
    Open(dashboard);
    EXPECT_TRUE(dashboard.calibrationTab->activeSelf());
    // One call is enough to change both toggles, because the group switches the EEG toggle off
    // when this one goes on.
    dashboard.calibrationToggle->SetIsOn(true);
    EXPECT_FALSE(dashboard.eegToggle->isOn());
    EXPECT_TRUE(dashboard.calibrationToggle->isOn());
    EXPECT_FALSE(dashboard.navigatedPanels[0]->IsFocused());
    EXPECT_EQ(dashboard.ShownPage(), 1);
    // Closing the dashboard leaves the calibration page; it opens on the EEG page again.
    dashboard.BackToKelvaraConnection();
    Open(dashboard);
    EXPECT_EQ(dashboard.ShownPage(), 0);
}

// The same key has two meanings, decided by whether a panel is zoomed when it goes down: first it
// zooms out without a click on the back button, then it clicks that button once.
TEST_F(DashboardPanelTest, TheBackKeyZoomsOutWhileAPanelIsZoomedAndElseAsksToLeave) {
    DashboardPanel& dashboard{Build()};
    Connect(kFirstGeneration);
    Open(dashboard);
    window_->ScaleWindowOnTap();
    AdvanceSeconds(0.5);
    ASSERT_TRUE(window_->isFullSize());
    EXPECT_EQ(dashboard.ZoomedPanel(), "MentalStatesPanel");
    EXPECT_FALSE(dashboard.backToKVConnectionBtn->gameObject().activeSelf());

    int backClicks{0};
    // Counts clicks on the back button itself, which is how the test tells leaving apart from
    // zooming out.
    dashboard.backToKVConnectionBtn->onClick.AddListener([&backClicks] { ++backClicks; });
    engine::GuiSystem::Current().inputQueue().Push(engine::InputEvent::KeyDown(engine::KeyCode::Escape));
    AdvanceSeconds(0.5);
    EXPECT_FALSE(window_->isFullSize());
    EXPECT_EQ(dashboard.ZoomedPanel(), "");
    EXPECT_EQ(backClicks, 0);
    EXPECT_TRUE(dashboard.backToKVConnectionBtn->gameObject().activeSelf());

    // The key is released and a frame is run before the next press, so the second KeyDown is a
    // press of its own.
    engine::GuiSystem::Current().inputQueue().Push(engine::InputEvent::KeyUp(engine::KeyCode::Escape));
    RunFrame();
    engine::GuiSystem::Current().inputQueue().Push(engine::InputEvent::KeyDown(engine::KeyCode::Escape));
    RunFrame();
    EXPECT_EQ(backClicks, 1);
    EXPECT_FALSE(window_->isFullSize());
}

// Runs the full zoom cycle for a panel with curves and for one without. No band is connected,
// since zooming does not depend on the live feed.
TEST_F(DashboardPanelTest, AZoomedPanelAloneDrawsItsLinesAndTapsWhileItMovesAreIgnored) {
    // The layers are registered before the dashboard is built and before the lambda below looks
    // them up by name.
    ScaleWindow::RegisterLineLayers();
    DashboardPanel& dashboard{Build()};
    Open(dashboard);
    const engine::RenderLayers& layers{engine::GuiSystem::Current().renderLayersConst()};
    const auto visible = [&layers](const char* name) {
        return layers.IsVisible(engine::RenderLayers::NameToLayer(name));
    };
    // The other-info panel has no line layer of its own, so zooming it must hide all three.
    static const struct {
        const char* panel;
        bool eeg;
        bool bands;
        bool mental;
    } cases[]{{"MentalStatesPanel", false, false, true}, {ScaleWindow::kOtherInfoPanelName, false, false, false}};
    // The listeners stay on their windows after their case, so the count they add to outlives the loop.
    int done{0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ScaleWindow& window{std::string{c.panel} == "MentalStatesPanel" ? *window_ : *otherWindow_};
        auto& rect{*window.gameObject().GetComponent<engine::RectTransform>()};
        // The count restarts for each case. Each case uses a different window, so the listener
        // left from the earlier case does not add to it.
        done = 0;
        window.doneTransitionCallback.AddListener([&done] { ++done; });

        window.tapReceiver->Press();
        // The transition and the blocker must be in place as soon as the press returns, before a
        // frame has run.
        EXPECT_TRUE(window.IsTransitioning());
        EXPECT_TRUE(Shown(dashboard.uiblocker));
        RunFrames(3);
        window.ScaleWindowOnTap();  // ignored: the zoom runs
        AdvanceSeconds(0.4);
        EXPECT_TRUE(window.isFullSize());
        EXPECT_FALSE(window.IsTransitioning());
        EXPECT_FALSE(Shown(dashboard.uiblocker));
        // One completion, although the window was tapped twice: the tap during the zoom was
        // dropped, not queued.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(rect.anchorMin, (engine::Vector2{0.0F, 0.0F}));
        EXPECT_EQ(rect.anchorMax, (engine::Vector2{1.0F, 1.0F}));
        EXPECT_FLOAT_EQ(rect.depth, ScaleWindow::FOCUSED_POSITION_Z);
        EXPECT_EQ(visible("EEGPanelLines"), c.eeg);
        EXPECT_EQ(visible("FrequencyBandsPanelLines"), c.bands);
        EXPECT_EQ(visible("MentalStatesPanelLines"), c.mental);
        EXPECT_TRUE(dashboard.zoomOutBtn->gameObject().activeSelf());
        EXPECT_FALSE(dashboard.backToKVConnectionBtn->gameObject().activeSelf());
        // While the panel is full size its own tap button is disabled, so the way back is the
        // zoom-out button or the back key.
        EXPECT_FALSE(window.tapReceiver->enabled());
        // The divider gets another half second before it is expected to be hidden, while on the
        // way back it must be active within 0.4 s.
        AdvanceSeconds(0.5);
        EXPECT_FALSE(dashboard.crossDivider->gameObject().activeSelf());

        dashboard.zoomOutBtn->Press();
        AdvanceSeconds(0.4);
        EXPECT_FALSE(window.isFullSize());
        // The callback fires at the end of the zoom out as well, so a full cycle adds two.
        EXPECT_EQ(done, 2);
        EXPECT_EQ(rect.anchorMin, (engine::Vector2{0.5F, 0.0F}));
        EXPECT_EQ(rect.anchorMax, (engine::Vector2{1.0F, 0.5F}));
        EXPECT_EQ(rect.offsetMin(), (engine::Vector2{0.0F, 0.0F}));
        EXPECT_FLOAT_EQ(rect.depth, 0.0F);
        for (const char* layer : ScaleWindow::kLineLayers) {
            EXPECT_TRUE(visible(layer)) << layer;
        }
        EXPECT_TRUE(dashboard.backToKVConnectionBtn->gameObject().activeSelf());
        EXPECT_FALSE(dashboard.zoomOutBtn->gameObject().activeSelf());
        EXPECT_TRUE(window.tapReceiver->enabled());
        EXPECT_TRUE(dashboard.crossDivider->gameObject().activeSelf());
    }

    // Closed while a panel is zoomed, the dashboard opens again with its grid and every curve drawn.
    window_->ScaleWindowOnTap();
    AdvanceSeconds(0.5);
    ASSERT_TRUE(window_->isFullSize());
    // Closed directly, without zooming out first, so the grid, the back button and the line layers
    // have to be restored by the panel itself.
    dashboard.gameObject().SetActive(false);
    RunFrame();
    Open(dashboard);
    EXPECT_FALSE(window_->isFullSize());
    EXPECT_EQ(dashboard.ZoomedPanel(), "");
    EXPECT_TRUE(dashboard.backToKVConnectionBtn->gameObject().activeSelf());
    for (const char* layer : ScaleWindow::kLineLayers) {
        EXPECT_TRUE(visible(layer)) << layer;
    }
}

}  // namespace
