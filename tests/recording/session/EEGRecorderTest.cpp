/*
 * Runs a recorder in a simulated world and reads its session and raw files back from the disk. The
 * tests set up the world, add the recorder, start a recording and advance the clock so that blocks
 * arrive, then end it. EndRecording(false) saves over the following frames, while
 * EndRecording(true) has the whole file written when it returns. Files that should already exist
 * are written before the recorder is added, since it looks through the folder at its first frame.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "recording/session/EEGRecorder.h"
#include "recording/session/SessionFolder.h"
#include "recording/session/SessionFormat.h"
#include "runtime/NumberParse.h"
#include "signal/SignalQualityCheck.h"
#include "tests/recording/session/FileSizeLimit.h"
#include "tests/recording/session/RecorderFixture.h"
#include "tests/recording/session/SessionTestFiles.h"

namespace {

namespace fs = std::filesystem;
using sessiontest::Lines;
using sessiontest::Split;

// The manager's values of one block, as the recorder should have written them.
struct Block {
    std::array<float, SessionFormat::kRowValues> values{};
    std::vector<float> raw;
};

class EEGRecorderTest : public recordertest::RecorderFixture {
protected:
    // Notes the manager's values at every block, after the recorder has written its row.
    void SpyBlocks() {
        // Blocks are noted from here on whether or not a recording runs. A test that compares
        // their number with the rows must start recording before time advances.
        manager->rawEegGrabbed += [this] {
            Block block;
            block.values[0] = manager->GetAttention();
            block.values[1] = manager->GetRelaxation();
            block.values[2] = manager->GetMentalWL();
            for (int c = 0; c < 4; ++c) {
                for (int b = 0; b < 5; ++b) {
                    // The index follows the fields of a row after its time: three mental-state
                    // values, then five bands for each channel. The last one is 3 + 3 * 5 + 4 =
                    // 22.
                    block.values[static_cast<std::size_t>(3 + c * 5 + b)] = manager->GetFrequencyBand(c, b);
                }
            }
            block.raw = manager->GetRawEEG();
            blocks.push_back(std::move(block));
        };
    }
    // Asks the recorder for its present file, so the answer changes when a new recording starts;
    // tests keep a copy of the name where they need the earlier session.
    std::string SessionFile() const { return recorder->currentFileHandled(); }
    std::string RawFile(int number) const { return SessionFormat::RawFilePath(SessionFile(), number); }

    std::vector<Block> blocks;
};

TEST_F(EEGRecorderTest, EveryBlockIsARowWithTheManagersValuesAndTheSaveOverFramesPutsTheSummaryInFront) {
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    SpyBlocks();
    r.StartRecording(true);
    EXPECT_TRUE(r.GetRecording());
    const std::string stamp{fs::path{SessionFile()}.filename().string()};
    EXPECT_EQ(fs::path{SessionFile()}.parent_path(), Sessions());
    // The stamp is the first 15 characters: eight digits of date, a T and six digits of time.
    EXPECT_TRUE(runtime::DateTime::ParseExact(stamp.substr(0, 15), "yyyyMMddTHHmmss")) << stamp;
    EXPECT_EQ(stamp.substr(15), "_Session.csv");
    AdvanceSeconds(5.5);
    ASSERT_GE(blocks.size(), 4U);

    // Written through: the rows are in the file while recording.
    const std::vector<std::string> lines{Lines(Read(SessionFile()))};
    ASSERT_EQ(lines.size(), blocks.size() + 1);
    EXPECT_EQ(lines[0], SessionFormat::kSessionHeader);
    const std::vector<std::string> rawLines{Lines(Read(RawFile(1)))};
    ASSERT_EQ(rawLines.size(), blocks.size() + 1);
    EXPECT_EQ(rawLines[0], SessionFormat::kRawHeader);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const std::vector<std::string> fields{Split(lines[b + 1])};
        ASSERT_EQ(fields.size(), SessionFormat::kRowFields);
        for (std::size_t f = 1; f < fields.size(); ++f) {
            // The session file keeps two decimals, so a value may be off by up to 0.005; the rest
            // of the tolerance is for float rounding. Field 0 is the time, hence f - 1.
            EXPECT_NEAR(*runtime::ParseFloat(fields[f]), blocks[b].values[f - 1], 0.0051) << "field " << f;
        }
        const std::vector<std::string> raw{Split(rawLines[b + 1])};
        ASSERT_EQ(raw.size(), SessionFormat::kRawValues + 1);
        // Both files carry the same time for a block, which lets their rows be matched.
        EXPECT_EQ(raw[0], fields[0]);
        for (std::size_t v = 0; v < SessionFormat::kRawValues; ++v) {
            // Raw values are compared exactly: unlike the bands, their text must read back as the
            // very same float.
            ASSERT_EQ(*runtime::ParseFloat(raw[v + 1]), blocks[b].raw[v]) << "value " << v;
        }
    }
    // One decimal in the time field can be 0.05 seconds away from the recorder's own duration.
    EXPECT_NEAR(*SessionFolder::ParseTimeField(Split(lines.back())[0]), r.duration(), 0.051);

    // Taken before the save, as the rows must later stand unchanged behind the summary.
    const std::string recorded{Read(SessionFile())};
    const std::string session{SessionFile()};
    r.EndRecording(false);
    EXPECT_FALSE(r.GetRecording());
    EXPECT_TRUE(r.IsSaving());
    EXPECT_TRUE(r.savingOngoingUI->activeSelf());
    // The raw file of a recording that never split loses its number at once.
    EXPECT_TRUE(fs::exists(SessionFormat::RawFilePath(session, 0)));
    EXPECT_FALSE(fs::exists(SessionFormat::RawFilePath(session, 1)));
    // The save reads the file in the call, then writes its summary over the next three frames.
    RunFrames(2);
    EXPECT_EQ(Read(session), recorded) << "the summary appears whole, at the rename";
    RunFrame();
    EXPECT_TRUE(Read(session).starts_with("Date: 2025-03-14\nTime Started: "));
    EXPECT_TRUE(Read(session).ends_with("\nEEG Values:\n" + recorded));
    // The save lasts a second, so the indicator is seen.
    EXPECT_TRUE(r.IsSaving());
    // The file is complete by now, but the save is not reported as finished until its second has
    // passed.
    EXPECT_EQ(savesFinished, 0);
    AdvanceSeconds(1.0);
    EXPECT_FALSE(r.IsSaving());
    EXPECT_FALSE(r.savingOngoingUI->activeSelf());
    EXPECT_EQ(savesFinished, 1);
    const std::vector<std::string> saved{Lines(Read(session))};
    ASSERT_EQ(saved.size(), SessionFormat::kSummaryLines + lines.size());
    // The duration is the time of the last recorded row, not of the call that ended the recording.
    EXPECT_EQ(saved[5], "Duration: " + Split(lines.back())[0]);
}

TEST_F(EEGRecorderTest, AForcedEndWritesTheWholeFileWithinTheCallInTheLongForms) {
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    r.StartRecording(false);
    AdvanceSeconds(3.5);
    const std::string session{SessionFile()};
    const std::string recorded{Read(session)};
    r.EndRecording(true);
    EXPECT_FALSE(r.IsSaving());
    EXPECT_FALSE(r.savingOngoingUI->activeSelf());
    EXPECT_EQ(savesFinished, 1);
    const std::vector<std::string> summary{Lines(Read(session))};
    ASSERT_GE(summary.size(), SessionFormat::kSummaryLines);
    // "HH:mm:ss.fff" and three decimals of the duration; no raw file was asked for.
    EXPECT_EQ(summary[3].size(), std::string{"Time of first data: 09:26:57.000"}.size()) << summary[3];
    // The digits depend on when the blocks came, so just the lengths are compared; the one-decimal
    // form would be two characters shorter.
    EXPECT_EQ(summary[5].size(), std::string{"Duration: 00:00:03.000"}.size()) << summary[5];
    EXPECT_TRUE(Read(session).ends_with(recorded));
    // The session file must be alone in the folder: no raw file, and nothing left over from the
    // save.
    EXPECT_EQ(Files(), std::vector<std::string>{fs::path{session}.filename().string()});

    // Recording set from outside, with no session started, has no file to save: the last one stays as it is.
    const std::string saved{Read(session)};
    r.SetRecording(true);
    r.EndRecording(true);
    EXPECT_FALSE(r.GetRecording());
    EXPECT_EQ(Read(session), saved);
    // The end is still reported, although there was nothing to save.
    EXPECT_EQ(savesFinished, 2);
}

TEST_F(EEGRecorderTest, BlocksDuringTheFitCheckAreNeitherWrittenNorCounted) {
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    engine::GameObject* checkObject{engine::GameObject::Create("SignalQualityCheck")};
    auto* check = checkObject->AddComponent<SignalQualityCheck>();
    check->ToggleSensorContactCheckPanel(true);
    RunFrame();
    // Asserted first, so that a failure below points to the recorder and not to a check that did
    // not begin.
    ASSERT_TRUE(check->IsSignalQualityCheckActive());
    r.StartRecording(true);
    AdvanceSeconds(3.0);
    // Three seconds would bring blocks, but both files must hold nothing except their header.
    EXPECT_EQ(Lines(Read(SessionFile())).size(), 1U);
    EXPECT_EQ(Lines(Read(RawFile(1))).size(), 1U);
    EXPECT_EQ(r.raweegRecordedDataCount(), 0);
    EXPECT_TRUE(r.firstData());
}

TEST_F(EEGRecorderTest, ANewRecordingStartedDuringASaveLosesNothingAndTheSummaryKeepsItsOwnSession) {
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    r.StartRecording(false);
    AdvanceSeconds(3.2);
    const std::string first{SessionFile()};
    // Kept here because the next recording counts its own duration. If the running save read the
    // recorder's present value, the first session's summary would show the wrong time.
    const float firstDuration{r.duration()};
    const std::size_t firstRows{Lines(Read(first)).size() - 1};
    r.EndRecording(false);
    RunFrame();
    // Started in the same second as the first one ended: the new session takes the next second's name.
    r.StartRecording(false);
    const std::string second{SessionFile()};
    EXPECT_NE(second, first);
    // Long enough for the first save to finish while the second recording goes on, so the count is
    // 1.
    AdvanceSeconds(4.2);
    EXPECT_EQ(savesFinished, 1);
    const std::vector<std::string> saved{Lines(Read(first))};
    // The summary, one header and the rows of the first session: nothing of the second may have
    // slipped in.
    ASSERT_EQ(saved.size(), SessionFormat::kSummaryLines + 1 + firstRows);
    std::string duration{"Duration: "};
    SessionFormat::AppendTimeElapsed(duration, firstDuration, 1);
    EXPECT_EQ(saved[5], duration);
    EXPECT_TRUE(r.GetRecording());
    EXPECT_GE(Lines(Read(second)).size(), 4U);
    EXPECT_EQ(Lines(Read(second))[0], SessionFormat::kSessionHeader);
}

TEST_F(EEGRecorderTest, EndingWhileASaveRunsFinishesThatSaveFirst) {
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    r.StartRecording(false);
    AdvanceSeconds(2.2);
    const std::string first{SessionFile()};
    r.EndRecording(false);
    r.StartRecording(false);
    AdvanceSeconds(1.1);
    const std::string second{SessionFile()};
    r.EndRecording(false);
    // The first save was still within its second: it was finished at once, whole.
    EXPECT_EQ(savesFinished, 1);
    EXPECT_TRUE(Read(first).starts_with("Date: "));
    // The second save runs over frames as well, so its summary and its count are looked at after
    // its second has passed.
    AdvanceSeconds(1.5);
    EXPECT_EQ(savesFinished, 2);
    EXPECT_TRUE(Read(second).starts_with("Date: "));
}

TEST_F(EEGRecorderTest, TheRawFileSplitsAfter3600BlocksAndKeepsItsNumbers) {
    StartWorld(false);
    EEGRecorder& r{AddRecorder()};
    r.StartRecording(true);
    // RecordData is called directly, so 3601 blocks need no simulated time.
    for (int block = 0; block < 3601; ++block) {
        r.RecordData();
    }
    EXPECT_EQ(r.raweegSplitCount(), 1);
    // Block 3601 is the first in the second file, and the count starts again with each file.
    EXPECT_EQ(r.raweegRecordedDataCount(), 1);
    const std::string session{SessionFile()};
    r.EndRecording(true);
    // 3600 rows and the header make 3601 lines; the second file has its header and one row.
    EXPECT_EQ(Lines(Read(SessionFormat::RawFilePath(session, 1))).size(), 3601U);
    EXPECT_EQ(Lines(Read(SessionFormat::RawFilePath(session, 2))).size(), 2U);
    // Having split, the recording keeps its numbers, so there must be no file under the name
    // without one.
    EXPECT_FALSE(fs::exists(SessionFormat::RawFilePath(session, 0)));
}

TEST_F(EEGRecorderTest, The21stSessionDeletesTheOldestWithItsRawFiles) {
    fs::create_directories(Sessions());
    for (int n = 0; n < 20; ++n) {
        const std::string stamp{"20250301T0900" + std::string(n < 10 ? "0" : "") + std::to_string(n)};
        // The stamps are one second apart, from 090000 to 090019, so it is clear which is the
        // oldest. The text begins like a summary, as a saved session's does.
        sessiontest::WriteText(Sessions() / (stamp + "_Session.csv"), "Date: 2025-03-01\n");
        sessiontest::WriteText(Sessions() / (stamp + "_RawEEG.csv"), "raw\n");
    }
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    r.StartRecording(true);
    AdvanceSeconds(2.2);
    r.EndRecording(true);
    EXPECT_FALSE(fs::exists(Sessions() / "20250301T090000_Session.csv"));
    EXPECT_FALSE(fs::exists(Sessions() / "20250301T090000_RawEEG.csv"));
    EXPECT_TRUE(log().Has((Sessions() / "20250301T090000_RawEEG.csv").string()));
    // Just one session goes: the second oldest is still there, and the folder is back at 20.
    EXPECT_TRUE(fs::exists(Sessions() / "20250301T090001_Session.csv"));
    EXPECT_EQ(SessionFolder::SessionFilesByCreation(Sessions().string()).size(), 20U);
}

TEST_F(EEGRecorderTest, ASessionLeftWithoutItsSummaryIsFinishedAtTheFirstFrameAndCountsAsSaved) {
    fs::create_directories(Sessions());
    for (int n = 0; n < 20; ++n) {
        const std::string stamp{"20250301T0900" + std::string(n < 10 ? "0" : "") + std::to_string(n)};
        sessiontest::WriteText(Sessions() / (stamp + "_Session.csv"), "Date: 2025-03-01\n");
    }
    // Its stamp is newer than the other twenty, so the clean-up after the recovery must pick
    // another file than the one just recovered.
    const fs::path left{Sessions() / "20250313T200000_Session.csv"};
    sessiontest::WriteText(left, std::string{SessionFormat::kSessionHeader} + "\n");
    StartWorld(false);
    AddRecorder();
    // The file holds a header and no rows; the date and the start in the new summary match the
    // stamp in its name.
    EXPECT_TRUE(Read(left.string()).starts_with("Date: 2025-03-13\nTime Started: 20:00:00.0\n"));
    EXPECT_TRUE(log().Has(SessionFolder::RecoveredLog(left.string())));
    // The recovered session makes 21: the oldest goes, as after a save.
    EXPECT_EQ(SessionFolder::SessionFilesByCreation(Sessions().string()).size(), 20U);
    EXPECT_FALSE(fs::exists(Sessions() / "20250301T090000_Session.csv"));
}

TEST_F(EEGRecorderTest, AFailedWriteEndsTheRecordingWithAPopUpAndKeepsEveryWholeRow) {
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    r.StartRecording(true);
    AdvanceSeconds(2.2);
    const std::string session{SessionFile()};
    // This counts the header too. With two rows it is 3: afterwards the session has 4 lines behind
    // its summary, as its row is written before the raw one fails, and the raw file still has 3.
    const std::size_t rowsBefore{Lines(Read(session)).size()};
    {
        // The raw file cannot grow by another row: the disk is full for it.
        testsupport::ScopedFileSizeLimit limit{fs::file_size(RawFile(1)) + 100};
        AdvanceSeconds(1.0);
    }
    EXPECT_FALSE(r.GetRecording());
    EXPECT_TRUE(DialogShows(EEGRecorder::kNotSavedPopupKey));
    EXPECT_TRUE(log().HasFragment("The session recording stopped: Could not write"));
    AdvanceSeconds(2.0);
    EXPECT_FALSE(r.IsSaving());
    // Every file reads whole: rows end with their line break, the raw file has one row fewer than the session.
    const std::string text{Read(session)};
    EXPECT_TRUE(text.starts_with("Date: ")) << text.substr(0, 80);
    const std::vector<std::string> rows{Lines(text)};
    EXPECT_EQ(rows.size(), SessionFormat::kSummaryLines + rowsBefore + 1);
    const std::string raw{Read(SessionFormat::RawFilePath(session, 0))};
    EXPECT_TRUE(raw.ends_with("\n"));
    EXPECT_EQ(Lines(raw).size(), rowsBefore);
    // The app goes on: a new recording works.
    r.StartRecording(false);
    EXPECT_TRUE(r.GetRecording());
}

TEST_F(EEGRecorderTest, ASessionsFolderThatIsAFileOrVanishesIsReportedAndTheAppGoesOn) {
    // A plain file stands where the folder should be, so the folder can neither be used nor
    // created.
    sessiontest::WriteText(Sessions(), "not a folder");
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    r.StartRecording(true);
    EXPECT_FALSE(r.GetRecording());
    EXPECT_TRUE(DialogShows(EEGRecorder::kFolderPopupKey));
    EXPECT_TRUE(log().HasFragment("The session cannot be recorded: The sessions folder"));
    PopUpPanel::instance()->HidePopUp();
    AdvanceSeconds(1.0);

    fs::remove(Sessions());
    // With the file out of the way, the recorder has to create the folder itself.
    r.StartRecording(true);
    ASSERT_TRUE(r.GetRecording());
    AdvanceSeconds(1.5);
    // On Linux an open file can still be written after it is deleted, so failed writes alone would
    // not reveal this; the recorder has to notice that its file is gone.
    fs::remove_all(Sessions());
    AdvanceSeconds(1.5);
    EXPECT_FALSE(r.GetRecording());
    EXPECT_TRUE(DialogShows(EEGRecorder::kNotSavedPopupKey));
    EXPECT_TRUE(log().HasFragment("was deleted"));
    AdvanceSeconds(2.0);
    EXPECT_FALSE(r.IsSaving());
}

TEST_F(EEGRecorderTest, TheDashboardShowsTheElapsedTimeAndTheTimeLimitEndsTheSessionWithItsMinutes) {
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    r.enableSessionTimeLimit = [] { return true; };
    r.sessionTimeLimit = [] { return 3600.0F; };
    DashboardPanel& d{AddDashboard()};
    d.Init();
    // Turning the live feed on is what starts the recording here; the test does not call
    // StartRecording itself.
    d.ToggleEEG(true);
    ASSERT_TRUE(r.GetRecording());
    const std::string session{SessionFile()};
    const double start{engine::Time::timeAsDouble()};
    AdvanceSeconds(65.3);
    // The fraction is dropped: 65.3 seconds show as one minute and five seconds.
    EXPECT_EQ(d.elapsedTimeUI->text(), "00 : 01 : 05");
    // Frames of a quarter second bring the rest of the hour down to about 14,000. The bound of
    // 20,000 frames, 5000 seconds, stops the loop if the limit does not act.
    SetFrameStep(0.25);
    double endedAt{0.0};
    for (int i = 0; i < 20000 && r.GetRecording(); ++i) {
        RunFrame();
        // Set after each frame, so it ends up as the time of the frame in which the recording
        // stopped.
        endedAt = engine::Time::timeAsDouble();
    }
    EXPECT_FALSE(r.GetRecording());
    EXPECT_FALSE(d.LiveFeedIsOn());
    // Ended at the first fixed step past the hour: within the last frame's steps.
    EXPECT_GE(endedAt - start, 3600.0);
    EXPECT_LT(endedAt - start, 3600.0 + 0.25 + 1e-6);
    // The minutes in the message come from the limit in seconds: 3600 / 60 = 60.
    EXPECT_EQ(DialogText(), "The session limit of 60 minutes has been reached. Your session has been saved.");
    // The statistics page was never shown, so its check time was never set: the summary keeps both times as
    // they are, the start from the dashboard's reset and the zero check time.
    AdvanceSeconds(1.5);
    const std::vector<std::string> summary{Lines(Read(session))};
    ASSERT_GE(summary.size(), SessionFormat::kSummaryLines);
    EXPECT_EQ(summary[1], "Time Started: " + d.statisticsPanel->TimeStart().ToString("HH:mm:ss.f"));
    EXPECT_EQ(summary[2], "Time Ended: 00:00:00.0");
}

}  // namespace
