/*
 * Stands in for both sides of the fitting check: it builds the check from plain objects, raises
 * the plugin callbacks a band would cause, and steps simulated time so tests can read the
 * counters, panels and pop-ups. The usual path is StartApp, Build, OpenContactStage and then
 * OpenImpedanceStage, where each stage opens once its lead-off command is acknowledged. The steps
 * share the check pointer and four event counters. Order matters, because the dialog and texts
 * must exist before a timeout is shown and the band has to acknowledge something before commands
 * go out.
 */
#pragma once

// The fitting check's test world: the manager's world with the scriptable plugin (tests/manager/ManagerFixture.h),
// the texts and the pop-up dialog, a second-generation band connected to state 4, and a check whose panels,
// marks, buttons and pop-ups are plain objects, wired as a scene builder wires them. The plugin's side is played
// by the test: what the band reports and which acknowledgements come.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Button.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "signal/SignalQualityCheck.h"
#include "tests/manager/ManagerFixture.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"

namespace signaltest {

using managertest::Bools;
using managertest::Floats;
using managertest::Ints;
using managertest::OnPluginThread;

constexpr const char* kBand{"AA:BB:CC:DD"};
// The text under which the scripted plugin records the call; CountOf is asked for exactly this
// string.
constexpr const char* kDC{"grabInputCommand(COMMAND_DC_LEADOFF)"};
constexpr const char* kAC{"grabInputCommand(COMMAND_AC_LEADOFF)"};

class SignalCheckFixture : public managertest::ManagerFixture {
protected:
    SignalCheckFixture() {
        // Pins the locale before StartApp adds the text handler, so the texts do not depend on the
        // machine's language.
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
    }
    // The provider is static and would outlive this fixture, so it is taken out again for the
    // tests that follow.
    ~SignalCheckFixture() override { SystemLanguage::SetProvider({}); }

    // The systems, the dialog and the band connected; the check is built with Build().
    void StartApp() {
        engine::GameObject* systems{engine::GameObject::Create("PersistentSystemsParent")};
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        {
            // The inner block ends this scope before StartConnected runs, so the dialog is
            // complete by the time the band connects.
            const engine::BuildScope build;
            engine::Canvas& dialogCanvas{engine::GuiFactory::CreateCanvas("DialogCanvas")};
            UIBuild::BuildPopUpPanel(dialogCanvas.gameObject());
        }
        StartConnected();
        // ConnectKV gets the address with a name suffix, while the connection callbacks use the
        // bare address. A failed ASSERT in this helper leaves only the helper; the calling test
        // goes on.
        ASSERT_TRUE(manager->ConnectKV(std::string{kBand} + "_TALVIK"));
        RunFrame();
        OnPluginThread([this] {
            plugin->connection->connectionSucceed(std::string{kBand}, 0);
            plugin->eeg->GetKelvaraVersion(std::string{"KV2.0"});
        });
        AdvanceSeconds(1.2);
        ASSERT_EQ(manager->GetConnectionState(), 4);
        // Good readings from the start, so a test that reports nothing itself counts good seconds.
        Report({true, true, true, true}, 0.98F, true);
    }

    // What the band reports each second: contact per channel, the accelerometer's Y and the pulse sensor.
    void Report(std::vector<bool> contact, float accelY, bool ppgGood) {
        // The lambda borrows the arguments by reference, so it has to run before Report returns.
        // No frame is run here; the caller steps time to see the effect.
        OnPluginThread([&] {
            plugin->eeg->EEG_ChannelStatus(Bools(contact));
            plugin->eeg->EEG_GetAccXYZ(Floats({0, accelY, 0, 0, 0, 0, 0, 0, 0}));
            // The third entry says whether the pulse sensor reads well, the fourth is the oxygen
            // level and the fifth the heart rate. With the flag at 1 the check shows "98%" and
            // "68", with 0 it shows "-" for both.
            plugin->eeg->GetSPO2AndHeartRate(Ints({150, 90, ppgGood ? 1 : 0, 98, 68}));
        });
    }
    void ReportImpedances(std::vector<float> ohms) {
        OnPluginThread([&] { plugin->eeg->EEG_GetImpedance(Floats(std::move(ohms))); });
    }
    void Acknowledge(const std::string& ack) {
        // The text is captured by copy, and the frame that follows lets callers read the outcome
        // straight away.
        OnPluginThread([this, ack] { plugin->eeg->commandACK(ack); });
        RunFrame();
    }

    engine::GameObject& Hidden(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& object{engine::GuiFactory::CreateObject(name, parent).gameObject()};
        object.SetActive(false);
        return object;
    }
    engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, bool shown) {
        engine::Button& button{engine::GuiFactory::CreateButton(parent, name, name, engine::Vector2{200.0F, 80.0F})};
        // This sets the button's own flag only. A button made as shown stays off the screen while
        // its panel is hidden.
        button.gameObject().SetActive(shown);
        return button;
    }

    // The check as a scene builder wires it; `configure` sets its settings before it wakes.
    template <class Configure>
    void Build(Configure configure) {
        // Lasts to the end of the function, so the references below and the changes made by
        // configure are in place when the check wakes.
        const engine::BuildScope build;
        engine::Canvas& canvas{engine::GuiFactory::CreateCanvas("Canvas")};
        engine::GameObject& root{
            engine::GuiFactory::CreateObject("SignalQualityCheck", canvas.gameObject()).gameObject()};
        // The game object owns the component; check is a plain pointer into it and is null until
        // Build has run.
        check = root.AddComponent<SignalQualityCheck>();
        engine::GameObject& contact{Hidden(root, "sensorContactCheckPanel")};
        check->sensorContactCheckPanel = &contact;
        engine::GameObject& contactLayout{engine::GuiFactory::CreateObject("Layout", contact).gameObject()};
        check->sensorContactCheckLayout = &contactLayout;
        check->sensorContact_kvImage = contactLayout.AddComponent<engine::CanvasGroup>();
        for (int i{0}; i < 4; ++i) {
            check->signals[static_cast<std::size_t>(i)] =
                &engine::GuiFactory::CreateImage(contactLayout, "Signal" + std::to_string(i));
        }
        check->ppg = &engine::GuiFactory::CreateImage(contactLayout, "ppg");
        check->heartRateValue = &engine::GuiFactory::CreateText(contactLayout, "heartRateValue", "", 24);
        check->oxygenLevelValue = &engine::GuiFactory::CreateText(contactLayout, "oxygenLevelValue", "", 24);
        check->nextButton = &MakeButton(contact, "nextButton", false);
        check->backButton_main = &MakeButton(contact, "backButton_main", true);
        check->goodQualityRef = &engine::GuiFactory::CreateImage(contact, "goodQualityRef");
        check->badQualityRef = &engine::GuiFactory::CreateImage(contact, "badQualityRef");

        engine::GameObject& quality{Hidden(root, "signalQualityCheckPanel")};
        check->signalQualityCheckPanel = &quality;
        engine::GameObject& qualityLayout{engine::GuiFactory::CreateObject("Layout", quality).gameObject()};
        check->signalQualityCheckLayout = &qualityLayout;
        check->signalQuality_kvImage = qualityLayout.AddComponent<engine::CanvasGroup>();
        check->middleIndicator = &Hidden(quality, "middleIndicator");
        for (std::size_t i{0}; i < 4; ++i) {
            check->gradientIndicators[i] = &engine::GuiFactory::CreateImage(qualityLayout, "Gradient");
            check->ohmsValues[i] = &engine::GuiFactory::CreateText(qualityLayout, "Ohms", "", 24);
        }
        check->doneButton = &MakeButton(quality, "doneButton", false);
        check->backButton_graph = &MakeButton(quality, "backButton_graph", true);

        engine::GameObject& advice{Hidden(root, "signalQualityCheckPopup")};
        check->signalQualityCheckPopup = &advice;
        check->signalQualityCheckDesc = &engine::GuiFactory::CreateText(advice, "signalQualityCheckDesc", "", 24);
        check->okButton = &MakeButton(advice, "okButton", false);
        check->retryButton = &MakeButton(advice, "retryButton", false);
        check->proceedButton = &MakeButton(advice, "proceedButton", false);
        check->contactCheckPopup = &Hidden(root, "contactCheckPopup");
        check->contactUsPopup = &Hidden(root, "contactUsPopup");
        check->pleaseWaitPopup = &Hidden(root, "pleaseWaitPopup");
        // Three different colours and three different pictures let a test tell good, bad and idle
        // apart. The gradient colours are left as the check has them, and tests compare against
        // its own fields.
        check->greenColor = engine::Color::green;
        check->redColor = engine::Color::red;
        check->darkGreyColor = engine::Color::black;
        check->goodSignalSprite = "pictures/fitcheck/mark_good.svg";
        check->badSignalSprite = "pictures/fitcheck/mark_bad.svg";
        check->idleSignalSprite = "pictures/fitcheck/mark_idle.svg";
        check->onDoneButtonClicked.AddPersistentListener([this] { ++doneEvents; });
        check->onProceedButtonClicked.AddPersistentListener([this] { ++proceedEvents; });
        check->onNextButtonClicked.AddPersistentListener([this] { ++nextEvents; });
        check->onBackButton_MainClicked.AddPersistentListener([this] { ++backEvents; });
        // Runs last so it can override the values above and reach the wired panels, as the fade
        // test does when it adds a UIObject to both.
        configure(*check);
    }
    void Build() {
        Build([](SignalQualityCheck&) {});
    }

    // The check built, the band's "START" heard, the contact stage opened and its lead-off command answered: the
    // first second is counted.
    template <class Configure>
    void OpenContactStage(Configure configure) {
        StartApp();
        Build(configure);
        RunFrame();
        Acknowledge("START");
        // Forgets the calls made while connecting, so the count of one below covers the opening
        // alone.
        plugin->ClearCalls();
        check->ToggleSensorContactCheckPanel(true);
        RunFrame();
        ASSERT_EQ(plugin->CountOf(kDC), 1);
        ASSERT_EQ(check->ShownPopup(), SignalQualityCheck::Popup::PleaseWait);
        Acknowledge("COMMAND_DC_LEADOFF_ACK");
        // The please-wait pop-up closes and the stage changes a little after the acknowledgement,
        // not in the same frame.
        AdvanceSeconds(0.6);
        ASSERT_EQ(check->ShownPopup(), SignalQualityCheck::Popup::None);
        ASSERT_EQ(check->ActiveStage(), SignalQualityCheck::Stage::Contact);
    }
    void OpenContactStage() {
        OpenContactStage([](SignalQualityCheck&) {});
    }

    // From the contact stage, the next button and the AC command answered.
    void OpenImpedanceStage() {
        ReportImpedances({6000, 5000, 5500, 7000});
        plugin->ClearCalls();
        // Invokes the handler directly, so the button need not have earned its five good seconds.
        check->nextButton->onClick.Invoke();
        RunFrame();
        ASSERT_EQ(plugin->CountOf(kAC), 1);
        // EEG reception is switched on with the AC command, before the band has answered.
        ASSERT_TRUE(manager->GetReceiveEEGState());
        Acknowledge("COMMAND_AC_LEADOFF_ACK");
        AdvanceSeconds(0.6);
        ASSERT_EQ(check->ActiveStage(), SignalQualityCheck::Stage::Impedance);
    }

    // One frame of the app (a world with a headband of its own also lets it catch up).
    virtual void Frame() { RunFrame(); }

    // Runs frames until the check counts its next second; false when none is counted within `seconds`.
    bool NextTick(double seconds = 2.0) {
        // Both counters are watched because either can stand still. A bad second may leave the
        // good count at 0 while the ticks move, and once done is offered only the good count
        // moves. A reset to 0 is a change too, so the second that opens a pop-up is reported as
        // counted.
        const int ticks{check->TickCount()};
        const int good{check->GoodTickCount()};
        const double end{clock().Now() + seconds};
        while (clock().Now() < end) {
            Frame();
            if (check->TickCount() != ticks || check->GoodTickCount() != good) {
                return true;
            }
        }
        return false;
    }
    // Runs counted seconds until the tick count reads `ticks` (or a pop-up stops the counting).
    void TicksUntil(int ticks) {
        // Compares for equality, so a target of -1 is never met and the loop runs until NextTick
        // gives up after two simulated seconds. It asserts nothing; callers check the count or the
        // pop-up afterwards.
        while (check->TickCount() != ticks && NextTick()) {
        }
    }

    static bool Shown(const engine::WeakRef<engine::GameObject>& object) {
        // An object that is active under a hidden parent does not count as shown, nor does an
        // empty reference.
        return object && object->activeInHierarchy();
    }
    template <class T>
    static bool Shown(const engine::WeakRef<T>& part) {
        return part && part->gameObject().activeInHierarchy();
    }
    bool DialogShows(std::string_view key) const {
        // The dialog must be open as well as hold the text, so words left from an earlier message
        // do not match.
        PopUpPanel* popUp{PopUpPanel::instance()};
        return popUp != nullptr && popUp->GetPopupStatus() && popUp->popUpText &&
               popUp->popUpText->text() == TextHandler::instance()->GetLocalizedText(std::string{key});
    }

    SignalQualityCheck* check{nullptr};
    // GoogleTest makes a new fixture for each test, so these start at 0; a test that loops over
    // cases resets those it reads.
    int doneEvents{0};
    int proceedEvents{0};
    int nextEvents{0};
    int backEvents{0};
};

}  // namespace signaltest
