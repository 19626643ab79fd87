/*
 * Hands the automation driver a state extension that reads the session recorder's values off an
 * object, and makes the recorder type findable as a component.
 */
#include "recording/session/RecorderAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/StandardCommands.h"
#include "engine/core/GameObject.h"
#include "recording/session/EEGRecorder.h"

namespace {

void DescribeRecorder(engine::GameObject& object, nlohmann::json& state) {
    const auto* recorder = object.GetComponent<EEGRecorder>();
    // An object without a recorder gets no added fields.
    if (recorder == nullptr) {
        return;
    }
    state[EEGRecorder::kStateRecording] = recorder->GetRecording();
    state[EEGRecorder::kStateFile] = recorder->currentFileHandled();
    state[EEGRecorder::kStateSaving] = recorder->IsSaving();
    // Can differ from the current file above, since a new recording may start while the save of
    // the last one still runs.
    state["savingFile"] = recorder->SavingFile();
    state["saveProgress"] = recorder->SaveProgress();
    state["isRecordingRawEEG"] = recorder->isRecordingRawEEG();
    state["raweegSplitCount"] = recorder->raweegSplitCount();
    state["raweegRecordedDataCount"] = recorder->raweegRecordedDataCount();
    state["sessionsFolder"] = recorder->path();
}

}  // namespace

void RecorderAutomation::Install() {
    // The initializer runs on the first call only, so later recorders add no second extension. The
    // driver lookup below is repeated on each call.
    static const bool described{[] {
        engine::StandardCommands::AddStateExtension(&DescribeRecorder);
        engine::ComponentFind::RegisterType<EEGRecorder>("EEGRecorder");
        return true;
    }()};
    (void)described;
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        engine::ComponentFind::Register(*driver);
    }
}
