/*
 * Fills the two menus, hands the chosen sample to the shared harness and follows the run by
 * polling the harness once per frame. Nothing calls back when a run ends: Update compares the
 * harness's line number with the state it remembered from the frame before, and saves the results
 * when a run has just finished. Choices are stored as list positions, so the menus must keep the
 * order of the lists they were filled from.
 */
#include "app/MobileSDKTesting.h"

#include <filesystem>
#include <numeric>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "localization/LocalizeText.h"
#include "manager/HBX_EEG.h"
#include "manager/HandleEEGTest.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/NumberFormat.h"
#include "runtime/NumberParse.h"

MobileSDKTesting* MobileSDKTesting::instance{nullptr};

std::vector<double> MobileSDKTesting::ReadNumbers(std::string_view text) {
    std::vector<double> numbers;
    std::size_t start{0};
    // The "<=" also visits the empty field after a trailing comma. For "1,x,3" the fields start at
    // 0, 2 and 4, "x" is dropped, and start = 6 ends the loop with {1, 3}. A dropped field leaves
    // no gap, so later numbers move up.
    while (start <= text.size()) {
        std::size_t end{text.find(',', start)};
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (const auto value = runtime::ParseDouble(text.substr(start, end - start))) {
            numbers.push_back(*value);
        }
        start = end + 1;
    }
    return numbers;
}

void MobileSDKTesting::Start() {
    // The first screen keeps the pointer, and OnDestroy clears it only for that screen.
    if (instance == nullptr) {
        instance = this;
    }
    if (!hbxm) {
        hbxm = HBX_Manager::instance();
    }
    if (engine::Dropdown* models = AttentionModelMenu.get()) {
        models->ClearOptions();
        std::vector<std::string> names;
        for (const AttentionModel& model : attentionModels) {
            names.push_back(model.name);
        }
        models->AddOptions(names);
    }
    if (engine::Dropdown* samples = EEGSampleMenu.get()) {
        samples->ClearOptions();
        std::vector<std::string> names;
        for (const SampleText& sample : EEG) {
            names.push_back(sample.name);
        }
        samples->AddOptions(names);
        samples->onValueChanged.RemoveAllListeners();
        // The listener holds a weak reference, so a call after this screen is gone does nothing.
        const engine::WeakRef<MobileSDKTesting> self{this};
        samples->onValueChanged.AddListener([self](int option) {
            if (MobileSDKTesting* screen = self.get()) {
                screen->HandleEEGDropdown(option);
            }
        });
    }
    if (SendEEGButton) {
        if (engine::GameObject* label = SendEEGButton->gameObject().FindChild("Label")) {
            if (const auto* text = label->GetComponent<engine::Text>()) {
                eeg_button_text = text->text();
            }
        }
    }
    // The harness is shared, so this wait replaces whatever value it held before.
    HandleEEGTest::instance().attentionWaitSeconds = attentionWaitSeconds;
}

void MobileSDKTesting::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void MobileSDKTesting::HandleAttentionDropdown(int option) {
    // A choice outside the list keeps the earlier model and its option.
    if (option < 0 || option >= static_cast<int>(attentionModels.size())) {
        return;
    }
    attention_option = option;
    const AttentionModel& model{attentionModels[static_cast<std::size_t>(option)]};
    const std::vector<double> sv{ReadNumbers(model.SV)};
    const std::vector<double> alpha{ReadNumbers(model.Alpha)};
    const std::vector<double> bias{ReadNumbers(model.Bias)};
    // The 0.0 makes the sum a double; starting from an int 0 would cut off the fraction at each
    // addition.
    engine::Log::Info(kModelLine + runtime::ToString(std::accumulate(sv.begin(), sv.end(), 0.0)));
    HBX_EEG::ChangeAttentionModel(sv, alpha, bias);
}

// Stored unchecked; SendEEGSampleData tests the range before it uses the position.
void MobileSDKTesting::HandleEEGDropdown(int option) { selected_eeg = option; }

void MobileSDKTesting::SendEEGSampleData() {
    if (selected_eeg < 0 || selected_eeg >= static_cast<int>(EEG.size())) {
        return;
    }
    // The persistent manager may have woken after this screen's first frame.
    if (!hbxm) {
        hbxm = HBX_Manager::instance();
    }
    HandleEEGTest::instance().SendEEGSampleData(EEG[static_cast<std::size_t>(selected_eeg)].text, hbxm.get());
}

void MobileSDKTesting::SetButtonText(const std::string& text) {
    // Update calls this every frame, so an unchanged text returns before the label is searched
    // for.
    if (text == shownButtonText_ || !SendEEGButton) {
        return;
    }
    shownButtonText_ = text;
    if (engine::GameObject* label = SendEEGButton->gameObject().FindChild("Label")) {
        if (auto* caption = label->GetComponent<engine::Text>()) {
            caption->SetText(text);
        }
    }
}

void MobileSDKTesting::Update() {
    HandleEEGTest& harness{HandleEEGTest::instance()};
    const int line{harness.line_number.load()};
    if (line <= 0) {
        SetButtonText(LocalizeText::Lookup("UI_SdkSendEEG"));
        if (SendEEGButton) {
            SendEEGButton->interactable = true;
        }
        // `sending` still holds the state of the previous frame, so this branch runs once per
        // observed run, on the first idle frame after it.
        if (sending) {
            sending = false;
            SaveRun();
        }
    } else {
        SetButtonText(LocalizeText::Lookup("UI_SdkSending") + " " + std::to_string(line) + " / " +
                      std::to_string(harness.line_count.load()));
        if (SendEEGButton) {
            SendEEGButton->interactable = false;
        }
        sending = true;
    }
    // This comes after SaveRun, so if both happen in one frame the appended path replaces the save
    // message.
    if (const std::string appended = harness.TakeAppendedPath(); !appended.empty() && DOut) {
        DOut->SetText(LocalizeText::Lookup("UI_SdkEEGAppended") + " " + appended);
    }
}

void MobileSDKTesting::SaveRun() {
    // The option is never negative, because the menu handler rejects such values, so only the
    // upper end is tested. With no models the name is empty and the file name holds two
    // underscores in a row.
    const std::string model{attention_option < static_cast<int>(attentionModels.size())
                                ? attentionModels[static_cast<std::size_t>(attention_option)].name
                                : std::string{}};
    const auto now{runtime::DateTime::FromTimePoint(engine::Time::UtcNow(), engine::Time::UtcOffsetMinutes())};
    const std::string path{engine::Application::persistentDataPath() + kOutputFolder +
                           runtime::Format(kOutputFileFormat, model, now.Ticks())};
    std::error_code error;
    // The error code keeps a file-system error from being thrown; it is not examined, and the
    // write below reports the failure.
    std::filesystem::create_directories(std::filesystem::path{path}.parent_path(), error);
    if (const auto written = engine::AtomicFile::Write(path, HandleEEGTest::instance().GetCSV()); !written) {
        engine::Log::Error("MobileSDKTesting: cannot write " + path + ": " + written.error());
        if (DOut) {
            DOut->SetText(LocalizeText::Lookup("UI_SdkSaveFailed") + " " + path);
        }
        return;
    }
    // Set only after a successful write, so after a failure it still names the file written
    // before.
    lastOutputFile_ = path;
    if (DOut) {
        DOut->SetText(LocalizeText::Lookup("UI_SdkSaved") + " " + path);
    }
}
