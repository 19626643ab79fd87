#include "recording/session/EEGRecorder.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "display/DashboardPanel.h"
#include "engine/core/Application.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "localization/TextHandler.h"
#include "manager/HBX_Manager.h"
#include "manager/ReplayedBands.h"
#include "recording/session/RecorderAutomation.h"
#include "recording/session/SessionFolder.h"
#include "runtime/NumberFormat.h"
#include "runtime/Strings.h"
#include "signal/SignalQualityCheck.h"
#include "ui/PopUpPanel.h"

double EEGRecorder::Now() const { return engine::Time::timeAsDouble(); }

runtime::DateTime EEGRecorder::LocalNow() {
    return runtime::DateTime::FromTimePoint(engine::Time::UtcNow(), engine::Time::UtcOffsetMinutes());
}

// The driver finds the recorder as soon as its scene exists.
void EEGRecorder::Awake() { RecorderAutomation::Install(); }

void EEGRecorder::Start() { EnsureStarted(); }

void EEGRecorder::EnsureStarted() {
    if (started_) {
        return;
    }
    started_ = true;
    RecorderAutomation::Install();
    path_ = engine::Application::persistentDataPath() + "/" + std::string{kSessionsFolder};
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        manager_ = engine::WeakRef<HBX_Manager>{manager};
        manager->rawEegGrabbed += engine::Bind(this, &EEGRecorder::RecordData);
    } else {
        engine::Log::Warning("The session recorder found no headband manager: nothing is recorded");
    }
    // A session that a crash left without its summary is finished before anything new is recorded; like a save,
    // that may take the folder past the sessions it keeps.
    std::error_code error;
    if (std::filesystem::is_directory(path_, error) && SessionFolder::RecoverUnfinishedSessions(path_) > 0) {
        Prune();
    }
}

void EEGRecorder::OnDisable() {
    // The recorder's tasks end with it, but a recording and its save must be finished: the rest is written now.
    if (Recording) {
        EndRecording(true);
    }
    FinishSaveNow();
}

void EEGRecorder::OnDestroy() {
    if (HBX_Manager* manager = manager_.get()) {
        manager->rawEegGrabbed -= engine::Bind(this, &EEGRecorder::RecordData);
    }
}

void EEGRecorder::StartRecording(bool includeRawEEG) {
    EnsureStarted();
    if (Recording) {
        return;
    }
    // A replayed session is on disk already: playing it again writes no second copy.
    if (ReplayedBands::IsConnectedReplay()) {
        engine::Log::Info("EEGRecorder: the connected band replays a recorded session; nothing is recorded");
        return;
    }
    startTime_ = Now();
    duration_ = 0.0F;
    firstData_ = true;
    // A session without blocks shows no first or last data of the one before.
    datetimeOfFirstData_ = {};
    datetimeOfLastData_ = {};
    failureShown_ = false;
    // A session never replaces one that ended in the same second (its save may still be running).
    runtime::DateTime start{LocalNow()};
    std::error_code error;
    for (int tries = 0; tries < 5 && std::filesystem::exists(SessionFormat::SessionFilePath(path_, start), error);
         ++tries) {
        start = start.AddSeconds(1.0);
    }
    if (auto begun = recording_.Begin(path_, start, includeRawEEG); !begun) {
        engine::Log::Error("The session cannot be recorded: " + begun.error());
        ShowPopUp(kFolderPopupKey);
        return;
    }
    Recording = true;
    filesBegun_ = true;
}

void EEGRecorder::RecordData() {
    if (!Recording || !recording_.IsOpen()) {
        return;
    }
    if (const SignalQualityCheck* check = SignalQualityCheck::instance();
        check != nullptr && check->IsSignalQualityCheckActive()) {
        return;
    }
    try {
        const runtime::DateTime now{LocalNow()};
        if (firstData_) {
            datetimeOfFirstData_ = now;
            firstData_ = false;
        }
        datetimeOfLastData_ = now;
        duration_ = static_cast<float>(Now() - startTime_);
        const HBX_Manager* manager{manager_.get()};
        if (manager == nullptr) {
            return;
        }
        values_[0] = manager->GetAttention();
        values_[1] = manager->GetRelaxation();
        values_[2] = manager->GetMentalWL();
        for (int channel = 0; channel < HBX_Manager::kChannels; ++channel) {
            for (int band = 0; band < HBX_Manager::kBands; ++band) {
                values_[static_cast<std::size_t>(3 + channel * HBX_Manager::kBands + band)] =
                    manager->GetFrequencyBand(channel, band);
            }
        }
        if (auto written = recording_.WriteBlock(duration_, values_, manager->GetRawEEG()); !written) {
            RecordingFailed(written.error());
        }
    } catch (const std::exception& e) {
        RecordingFailed(e.what());
    }
}

void EEGRecorder::RecordingFailed(const std::string& reason) {
    engine::Log::Error("The session recording stopped: " + reason);
    if (!failureShown_) {
        failureShown_ = true;
        ShowPopUp(kNotSavedPopupKey);
    }
    // The live feed and the recording end together; without a live feed the recording ends alone.
    if (DashboardPanel* dashboard = DashboardPanel::instance(); dashboard != nullptr && dashboard->LiveFeedIsOn()) {
        dashboard->ToggleEEG(false);
    }
    if (Recording) {
        EndRecording(false);
    }
}

void EEGRecorder::SaveFailed(const std::string& reason) {
    engine::Log::Error("The session summary could not be written: " + reason);
    if (!failureShown_) {
        failureShown_ = true;
        ShowPopUp(kNotSavedPopupKey);
    }
}

void EEGRecorder::ShowPopUp(std::string_view key, std::string text) {
    if (PopUpPanel* popUp = PopUpPanel::instance()) {
        popUp->ShowPopUp_OneButton({}, text.empty() ? std::string{key} : std::move(text), {}, true, false);
    }
}

SessionSummary EEGRecorder::TakeSummary(bool oneFrame) const {
    SessionSummary summary;
    summary.saveDate = LocalNow();
    summary.firstData = datetimeOfFirstData_;
    summary.lastData = datetimeOfLastData_;
    summary.duration = duration_;
    summary.oneFrame = oneFrame;
    if (const DashboardPanel* dashboard = DashboardPanel::instance()) {
        if (const StatisticsPanel* statistics = dashboard->statisticsPanel.get()) {
            summary.timeStarted = statistics->TimeStart();
            summary.timeEnded = statistics->TimeChecked();
        }
        if (const MentalStatePanel* mental = dashboard->mentalStatePanel.get()) {
            summary.averages[0] = mental->GetOverallAverageAttention();
            summary.averages[1] = mental->GetOverallAverageRelaxations();
            summary.averages[2] = mental->GetOverallAverageMentalWorkload();
        }
        if (const FrequencyBandPanel* bands = dashboard->frequencyBandPanel.get()) {
            summary.averages[3] = bands->GetOverallAverageDelta();
            summary.averages[4] = bands->GetOverallAverageTheta();
            summary.averages[5] = bands->GetOverallAverageAlpha();
            summary.averages[6] = bands->GetOverallAverageBeta();
            summary.averages[7] = bands->GetOverallAverageGamma();
        }
    }
    return summary;
}

void EEGRecorder::EndRecording(bool oneFrame) {
    if (!Recording) {
        return;
    }
    Recording = false;
    if (!filesBegun_) {
        // Recording was set without a session being started: there is no file of this recording to save.
        OnRecordSaveFinished.Invoke();
        return;
    }
    filesBegun_ = false;
    // The values of the session it ends, before the dashboard resets its panels for the next one.
    SessionSummary summary{TakeSummary(oneFrame)};
    const std::string file{recording_.currentFileHandled()};
    if (auto ended = recording_.End(); !ended) {
        SaveFailed(ended.error());
    }
    // One save at a time: a save still running is finished at once, so its file is whole before the next starts.
    FinishSaveNow();
    save_ = std::make_unique<SessionSave>(file, summary);
    if (!oneFrame) {
        saveStartTime_ = Now();
        if (engine::GameObject* indicator = savingOngoingUI.get()) {
            indicator->SetActive(true);
        }
        savingTask_ = StartTask(SaveOverFrames());
        if (savingTask_.IsRunning() || save_ == nullptr) {
            return;
        }
        // The recorder is going away (no task can start): the save is done within the call.
    }
    if (auto saved = save_->Finish(); !saved) {
        SaveFailed(saved.error());
    }
    Prune();
    SaveFinished();
}

engine::Task EEGRecorder::SaveOverFrames() {
    while (save_ != nullptr && !save_->Done()) {
        auto more = save_->Step();
        if (!more) {
            SaveFailed(more.error());
            break;
        }
        if (!*more) {
            break;
        }
        co_await engine::NextFrame();
    }
    Prune();
    const double remaining{kMinimumSaveSeconds - (Now() - saveStartTime_)};
    if (remaining > 0.0) {
        co_await engine::Seconds(static_cast<float>(remaining));
    }
    SaveFinished();
}

void EEGRecorder::FinishSaveNow() {
    if (savingTask_.IsRunning()) {
        StopTask(savingTask_);
    }
    savingTask_ = {};
    if (save_ == nullptr) {
        return;
    }
    if (!save_->Done()) {
        if (auto saved = save_->Finish(); !saved) {
            SaveFailed(saved.error());
        }
        Prune();
    }
    SaveFinished();
}

void EEGRecorder::SaveFinished() {
    save_.reset();
    savingTask_ = {};
    // Recording stays as it is: a new recording may have started while this one was saved.
    if (engine::GameObject* indicator = savingOngoingUI.get()) {
        indicator->SetActive(false);
    }
    OnRecordSaveFinished.Invoke();
}

void EEGRecorder::Prune() {
    if (auto pruned = SessionFolder::PruneOldSessions(path_, NUM_OF_SESSIONS_TO_KEEP); !pruned) {
        engine::Log::Error("Old sessions could not be deleted: " + pruned.error());
    }
}

float EEGRecorder::SaveProgress() const {
    if (save_ == nullptr) {
        return 1.0F;
    }
    // The steps fill the first half of the ring, the rest of the minimum time the second.
    const float steps{static_cast<float>(save_->NextStep() - 1) / static_cast<float>(SessionSave::kSteps)};
    const float elapsed{static_cast<float>((Now() - saveStartTime_) / kMinimumSaveSeconds)};
    return std::fmin(1.0F, 0.5F * std::fmin(1.0F, steps) + 0.5F * std::fmin(1.0F, elapsed));
}

void EEGRecorder::FixedUpdate() {
    DashboardPanel* dashboard{DashboardPanel::instance()};
    if (dashboard == nullptr || !dashboard->LiveFeedIsOn()) {
        return;
    }
    const double elapsed{Now() - startTime_};
    dashboard->UpdateElapsedTimeUI(static_cast<std::int64_t>(elapsed));
    if (!enableSessionTimeLimit || !enableSessionTimeLimit() || !sessionTimeLimit) {
        return;
    }
    const float limit{sessionTimeLimit()};
    if (elapsed < static_cast<double>(limit)) {
        return;
    }
    dashboard->ToggleEEG(false);
    std::string text{std::string{kTimeLimitPopupKey}};
    if (const TextHandler* texts = TextHandler::instance()) {
        text = texts->GetLocalizedText(kTimeLimitPopupKey);
    }
    ShowPopUp(kTimeLimitPopupKey, runtime::Replace(text, "_", runtime::ToString(limit / 60.0F)));
}
