#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "display/SessionRecorder.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskHandle.h"
#include "engine/core/WeakRef.h"
#include "manager/HBX_Manager.h"
#include "recording/session/SessionFormat.h"
#include "recording/session/SessionRecording.h"
#include "recording/session/SessionSave.h"
#include "recording/session/SessionSummary.h"
#include "runtime/DateTime.h"

// The session recorder: writes each dashboard session to CSV files in the data folder's "Sessions/" (a session
// file with a row of mental-state and band values per EEG block and, when enabled, raw EEG files with the block's
// 1000 values), puts a summary block in front of the rows when the session ends, keeps the newest 20 sessions,
// drives the dashboard's elapsed-time label and ends the session at the time limit. The dashboard starts and ends
// recordings with its live feed.
//
// Crash safety: every row reaches the file as it is appended; the summary is written beside the session file and
// renamed over it; each save is bound to its own file and to the values taken when its recording ended, so a new
// recording started meanwhile changes nothing in it; a full disk or a failed write ends the recording with a
// pop-up and keeps every row already written readable; and at its first frame the recorder finishes any session a
// crash left without its summary. No failure escapes the event that delivered a block.
//
// One per main scene, beside the dashboard; main thread only.
class EEGRecorder final : public SessionRecorder {
public:
    static constexpr int NUM_OF_SESSIONS_TO_KEEP{SessionFormat::NUM_OF_SESSIONS_TO_KEEP};
    static constexpr int DATACOUNT_BEFORE_RAWEEGFILE_SPLIT{SessionFormat::DATACOUNT_BEFORE_RAWEEGFILE_SPLIT};
    static constexpr std::string_view kSessionsFolder{"Sessions/"};
    static constexpr std::string_view kTimeLimitPopupKey{"Popup_TimeLimitReached"};
    static constexpr std::string_view kNotSavedPopupKey{"Popup_SessionNotSavedCompletely"};
    static constexpr std::string_view kFolderPopupKey{"Popup_SessionsFolderUnavailable"};
    // A save over frames lasts at least this long, so the saving indicator is seen.
    static constexpr double kMinimumSaveSeconds{1.0};

    // The driver's state fields of the recorder.
    static constexpr const char* kStateRecording{"Recording"};
    static constexpr const char* kStateFile{"currentFileHandled"};
    static constexpr const char* kStateSaving{"saving"};

    // Scene data: the saving indicator, shown while a save runs over frames.
    engine::WeakRef<engine::GameObject> savingOngoingUI;
    // The application's session time limit (handed in by the scene): whether it applies, and its seconds. Unset,
    // sessions have no limit.
    std::function<bool()> enableSessionTimeLimit;
    std::function<float()> sessionTimeLimit;

    // SessionRecorder.
    bool GetRecording() const override { return Recording; }
    void StartRecording(bool includeRawEEG) override;
    void EndRecording(bool oneFrame) override;
    bool IsSaving() const override { return save_ != nullptr; }

    void SetRecording(bool recording) { Recording = recording; }
    // Each raw EEG block of the manager: a row in the session file and, when enabled, in the raw EEG file.
    void RecordData();

    const std::string& path() const { return path_; }
    const std::string& currentFileHandled() const { return recording_.currentFileHandled(); }
    float startTime() const { return static_cast<float>(startTime_); }
    float duration() const { return duration_; }
    const runtime::DateTime& datetimeOfFirstData() const { return datetimeOfFirstData_; }
    const runtime::DateTime& datetimeOfLastData() const { return datetimeOfLastData_; }
    bool firstData() const { return firstData_; }
    int raweegRecordedDataCount() const { return recording_.raw().raweegRecordedDataCount(); }
    int raweegSplitCount() const { return recording_.raw().raweegSplitCount(); }
    bool isRecordingRawEEG() const { return recording_.isRecordingRawEEG(); }
    // The session file of the running save; empty when none runs.
    std::string SavingFile() const { return save_ ? save_->sessionPath() : std::string{}; }
    // How far the running save is, 0 to 1 (its steps, then its minimum time); 1 when none runs.
    float SaveProgress() const;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The first frame's work, also done by a StartRecording that comes first.
    void EnsureStarted();
    SessionSummary TakeSummary(bool oneFrame) const;
    // Stops writing after a failed write: the pop-up, and the session ends (with the live feed when it is on).
    void RecordingFailed(const std::string& reason);
    void SaveFailed(const std::string& reason);
    void ShowPopUp(std::string_view key, std::string text = {});
    // Runs the rest of the running save at once (a new save starts, or the recorder goes away).
    void FinishSaveNow();
    void SaveFinished();
    void Prune();
    engine::Task SaveOverFrames();
    double Now() const;
    static runtime::DateTime LocalNow();

    bool Recording{false};
    // StartRecording opened this recording's files (Recording alone can also be set from outside).
    bool filesBegun_{false};
    std::string path_;
    double startTime_{0.0};
    float duration_{0.0F};
    runtime::DateTime datetimeOfFirstData_{};
    runtime::DateTime datetimeOfLastData_{};
    bool firstData_{true};
    SessionRecording recording_;
    std::array<float, SessionFormat::kRowValues> values_{};

    std::unique_ptr<SessionSave> save_;
    engine::TaskHandle savingTask_;
    double saveStartTime_{0.0};

    engine::WeakRef<HBX_Manager> manager_;
    engine::EventToken blockToken_;
    bool started_{false};
    bool failureShown_{false};
};
