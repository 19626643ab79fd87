/*
 * Checks how a finished recording gets its summary put in front of it. One test fixes the summary
 * text itself. The fixture tests then save a small recorded file in a temporary directory: step by
 * step, in one go under a file size limit, and with the file gone. The new text is built in a
 * separate saving file that takes the session file's place in the last step, so a failure before
 * that leaves the recording as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "recording/session/SessionFormat.h"
#include "recording/session/SessionSave.h"
#include "tests/recording/session/FileSizeLimit.h"
#include "tests/recording/session/SessionTestFiles.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace {

using runtime::DateTime;
using testsupport::ReadFile;

// The values are picked to tell cutting from rounding: 987 ms would round up to the next second,
// and 0.125 lies halfway between two decimals. Only the date part of saveDate reaches the text.
SessionSummary ASummary(bool oneFrame) {
    SessionSummary s;
    s.saveDate = DateTime{2025, 3, 14, 10, 0, 1};
    s.timeStarted = DateTime{2025, 3, 14, 9, 26, 53, 120};
    s.timeEnded = DateTime{2025, 3, 14, 9, 27, 59, 987};
    s.firstData = DateTime{2025, 3, 14, 9, 26, 54, 50};
    s.lastData = DateTime{2025, 3, 14, 9, 27, 59, 5};
    s.duration = 65.25F;
    s.averages = {0.125F, 0.5F, 1.0F, 0.25F, 0.2F, 0.1F, 1234.5F, 0.0F};
    s.oneFrame = oneFrame;
    return s;
}

TEST(SessionSummaryTest, SeventeenLinesInTheShortFormAfterASaveOverFramesAndTheLongOneAfterAForcedEnd) {
    // The short form cuts times to one digit, so 59.987 s gives 59.9 and 65.25 s gives 00:01:05.2.
    // The averages are rounded in both forms: 0.125 prints as 0.13.
    static const struct {
        const char* name;
        bool oneFrame;
        const char* times[5];
    } cases[] = {
        {"multi-frame", false, {"09:26:53.1", "09:27:59.9", "09:26:54.0", "09:27:59.0", "00:01:05.2"}},
        {"one frame", true, {"09:26:53.120", "09:27:59.987", "09:26:54.050", "09:27:59.005", "00:01:05.250"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected{std::string{"Date: 2025-03-14\n"} + "Time Started: " + c.times[0] + "\n" +
                                   "Time Ended: " + c.times[1] + "\n" + "Time of first data: " + c.times[2] + "\n" +
                                   "Time of last data: " + c.times[3] + "\n" + "Duration: " + c.times[4] + "\n" +
                                   "\n"
                                   "Average Attention: 0.13\n"
                                   "Average Relaxation: 0.50\n"
                                   "Average Mental Workload: 1.00\n"
                                   "Average Delta: 0.25\n"
                                   "Average Theta: 0.20\n"
                                   "Average Alpha: 0.10\n"
                                   "Average Beta: 1,234.50\n"
                                   "Average Gamma: 0.00\n"
                                   "\n"
                                   "EEG Values:\n"};
        EXPECT_EQ(ASummary(c.oneFrame).Text(), expected);
        // Six lines from date to duration, a blank, eight averages, a blank and the EEG heading
        // make 17.
        EXPECT_EQ(sessiontest::CountLines(expected), SessionFormat::kSummaryLines);
    }
}

class SessionSaveTest : public ::testing::Test {
protected:
    // The constructor body runs after the members below are initialised, so both strings are ready
    // here.
    SessionSaveTest() { sessiontest::WriteText(session, recorded); }

    // Must stay ahead of session, which is built from its path.
    testsupport::TempDir dir;
    const std::string session{(dir.path() / "20250314T092653_Session.csv").string()};
    const std::string recorded{std::string{SessionFormat::kSessionHeader} + "\n00:00:01.0,0.50\n00:00:02.0,0.60\n"};
};

TEST_F(SessionSaveTest, UntilTheRenameTheSessionFileIsTheWholeRecordingWithoutItsSummary) {
    SessionSave save{session, ASummary(false)};
    const std::string saving{SessionSave::SavingPath(session)};
    int steps{0};
    while (true) {
        auto more = save.Step();
        ASSERT_TRUE(more) << more.error();
        ++steps;
        // A false value marks the last step. By then the session file has been replaced, so the
        // loop leaves before the check that it is unchanged.
        if (!*more) {
            break;
        }
        EXPECT_EQ(ReadFile(session), recorded) << "after step " << steps;
        // A new recording starting meanwhile writes its own file; the save stays with its own.
        if (steps == 1) {
            sessiontest::WriteText(dir.path() / "20250314T092800_Session.csv", "next recording\n");
        }
    }
    EXPECT_EQ(steps, SessionSave::kSteps);
    EXPECT_TRUE(save.Completed());
    EXPECT_EQ(ReadFile(session), ASummary(false).Text() + recorded);
    EXPECT_FALSE(std::filesystem::exists(saving));
    EXPECT_EQ(ReadFile(dir.path() / "20250314T092800_Session.csv"), "next recording\n");
}

TEST_F(SessionSaveTest, AFailedSaveLeavesTheSessionFileAsItWasAndNothingBesideIt) {
    SessionSave save{session, ASummary(true)};
    {
        // The summary fits, the recorded lines after it do not.
        testsupport::ScopedFileSizeLimit limit{ASummary(true).Text().size() + 10};
        auto saved = save.Finish();
        ASSERT_FALSE(saved);
        EXPECT_NE(saved.error().find(SessionSave::SavingPath(session)), std::string::npos) << saved.error();
    }
    EXPECT_FALSE(save.Completed());
    EXPECT_EQ(ReadFile(session), recorded);
    EXPECT_FALSE(std::filesystem::exists(SessionSave::SavingPath(session)));
}

TEST_F(SessionSaveTest, ASessionFileThatVanishedFailsTheFirstStep) {
    std::filesystem::remove(session);
    SessionSave save{session, ASummary(false)};
    // This tests the result itself, not the bool inside it: the step has to fail, not merely
    // report that it was the last.
    EXPECT_FALSE(save.Step());
    // Done also holds after a failure; Completed, checked in the tests above, tells whether the
    // save succeeded.
    EXPECT_TRUE(save.Done());
    EXPECT_FALSE(std::filesystem::exists(session));
}

}  // namespace
