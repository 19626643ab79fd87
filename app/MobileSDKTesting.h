#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/Dropdown.h"
#include "engine/gui/Text.h"
#include "manager/HBX_Manager.h"

// The SDK test screen: a model list whose choice replaces the plugin's attention model, a list of recorded EEG
// sample texts, a send button that feeds the chosen text to the plugin line by line through the harness
// (HandleEEGTest) and shows its progress, and the output line that names the file of each run's attention values
// ("App/attention_out_<model>_<ticks>.csv" in the data folder) or the raw EEG dump's file. Main thread only.
class MobileSDKTesting final : public engine::Behaviour {
public:
    // One selectable attention model: its name and the texts of its three assets (numbers separated by ",").
    struct AttentionModel {
        std::string name;
        std::string SV;
        std::string Alpha;
        std::string Bias;
    };
    // A recorded sample text: its asset's name and its text.
    struct SampleText {
        std::string name;
        std::string text;
    };

    static constexpr const char* kOutputFolder{"/App/"};
    static constexpr const char* kOutputFileFormat{"attention_out_{0}_{1}.csv"};
    static constexpr const char* kModelLine{"Vessa HandleAttentionDropdown(): "};

    static MobileSDKTesting* instance;

    // Scene data.
    engine::WeakRef<HBX_Manager> hbxm;
    engine::WeakRef<engine::Button> SendEEGButton;
    engine::WeakRef<engine::Button> SendCMDButton;
    engine::WeakRef<engine::Text> debugOut;
    engine::WeakRef<engine::Text> DOut;
    std::vector<SampleText> EEG;
    std::vector<AttentionModel> attentionModels;
    engine::WeakRef<engine::Dropdown> AttentionModelMenu;
    engine::WeakRef<engine::Dropdown> EEGSampleMenu;
    // The harness's wait for each attention value, in seconds.
    double attentionWaitSeconds{5.0};

    void HandleAttentionDropdown(int option);
    void HandleEEGDropdown(int option);
    void SendEEGSampleData();

    // The numbers of a model text: its fields split at "," that read as numbers; the others are dropped.
    static std::vector<double> ReadNumbers(std::string_view text);
    // The file of the last run, or "".
    const std::string& lastOutputFile() const { return lastOutputFile_; }
    int selectedEEG() const { return selected_eeg; }
    int attentionOption() const { return attention_option; }
    bool isSending() const { return sending; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SaveRun();
    void SetButtonText(const std::string& text);

    std::string eeg_button_text;
    bool sending{false};
    int attention_option{0};
    int selected_eeg{0};
    std::string lastOutputFile_;
    std::string shownButtonText_;
};
