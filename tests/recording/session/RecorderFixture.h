#pragma once

// The session recorder's test world: the headband systems and the virtual headband on the virtual clock with a
// first-generation band connected, the pop-up dialog, and the recorder with its saving indicator. Blocks arrive
// once a second while EEG is on. A small dashboard (the controller, its statistics page and the recorder) stands
// in for the screen where the elapsed time and the time limit need one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/DashboardPanel.h"
#include "display/StatisticsPanel.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Text.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "recording/session/EEGRecorder.h"
#include "tests/display/DashboardFixture.h"
#include "tests/support/ReadFile.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"

namespace recordertest {

namespace fs = std::filesystem;

class RecorderFixture : public dashboardtest::HeadbandTest {
protected:
    RecorderFixture() {
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
    }
    ~RecorderFixture() override { SystemLanguage::SetProvider({}); }

    // The systems, the dialog and a connected band; `streaming` turns its EEG on.
    void StartWorld(bool streaming = true) {
        InstallSystems();
        engine::GameObject* texts{engine::GameObject::Create("Texts")};
        engine::Object::DontDestroyOnLoad(texts);
        AddTextHandler(*texts);
        {
            const engine::BuildScope build;
            engine::Canvas& dialogCanvas{engine::GuiFactory::CreateCanvas("DialogCanvas")};
            UIBuild::BuildPopUpPanel(dialogCanvas.gameObject());
        }
        Connect(dashboardtest::kFirstGeneration);
        manager = HBX_Manager::instance();
        if (streaming) {
            manager->SetReceiveEEG(true);
        }
    }

    EEGRecorder& AddRecorder() {
        engine::GameObject* object{engine::GameObject::Create("EEGRecorder")};
        engine::GameObject* indicator{engine::GameObject::Create("savingOngoingUI", object)};
        indicator->SetActive(false);
        auto* added = object->AddComponent<EEGRecorder>();
        added->savingOngoingUI = indicator;
        added->OnRecordSaveFinished += [this] { ++savesFinished; };
        recorder = added;
        RunFrame();
        return *added;
    }

    // The dashboard's controller with its statistics page, holding the recorder; opened with the live feed on.
    DashboardPanel& AddDashboard() {
        const engine::BuildScope build;
        engine::GameObject& canvas{engine::GuiFactory::CreateCanvas("Canvas").gameObject()};
        engine::GameObject& object{engine::GuiFactory::CreateObject("DashboardPanel", canvas).gameObject()};
        auto* added = object.AddComponent<DashboardPanel>();
        added->elapsedTimeUI = &engine::GuiFactory::CreateText(object, "elapsedTimeUI", "");
        engine::GameObject& statistics{engine::GuiFactory::CreateObject("Statistics", object).gameObject()};
        added->statisticsPanel = statistics.AddComponent<StatisticsPanel>();
        added->eegRecorder = recorder.get();
        added->canRecordRawEEG = [] { return true; };
        dashboard = added;
        return *added;
    }

    fs::path Sessions() const { return dataDir() / "Sessions"; }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator{Sessions(), error}) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const std::string& path) { return testsupport::ReadFile(path); }
    // The pop-up shows the text of `key` in English.
    static bool DialogShows(std::string_view key) {
        PopUpPanel* popUp{PopUpPanel::instance()};
        return popUp != nullptr && popUp->GetPopupStatus() && popUp->popUpText &&
               popUp->popUpText->text() == TextHandler::instance()->GetLocalizedText(key);
    }
    static std::string DialogText() {
        PopUpPanel* popUp{PopUpPanel::instance()};
        return popUp != nullptr && popUp->popUpText ? popUp->popUpText->text() : std::string{};
    }

    HBX_Manager* manager{nullptr};
    engine::WeakRef<EEGRecorder> recorder;
    engine::WeakRef<DashboardPanel> dashboard;
    int savesFinished{0};
};

}  // namespace recordertest
