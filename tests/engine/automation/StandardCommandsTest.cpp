/*
 * Runs the engine's standard commands through a driver that reads the engine's unscaled time, and
 * compares their answers in full or by field. Send turns a JSON command into a line, and SendLine
 * submits it and alternates engine frames with OnFrameEnd until an answer arrives. The tests cover
 * the limits of the time commands and the rule that a stored preference must read back exactly as
 * it was sent, also after an engine restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation/StandardCommands.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

namespace engine {
namespace {

using nlohmann::json;

// The engine's standard commands on a driver whose frames the test runs.
class StandardCommandsTest : public testsupport::EngineTest {
protected:
    StandardCommandsTest() {
        // The input sink drops its events, as the tests here look only at answers, time and
        // preferences.
        StandardCommands::Register(driver, [](const InputEvent&) {});
    }

    // Sends one command and runs frames until it answers (at most `maxFrames`).
    json Send(const json& command, int maxFrames = 10) { return SendLine(command.dump(), maxFrames); }
    // Old answers are dropped first, so the result belongs to this line. With `maxFrames` 0 only
    // an answer given inside Submit counts. If none comes in time the result is a null JSON value,
    // which makes the comparisons in the tests fail instead of hanging the run.
    json SendLine(const std::string& line, int maxFrames = 10) {
        answers.clear();
        driver.Submit(line);
        for (int i = 0; i < maxFrames && answers.empty(); ++i) {
            // The engine frame comes first, so the driver sees the time and frame count that this
            // frame has reached.
            RunFrame();
            driver.OnFrameEnd();
        }
        return answers.empty() ? json{} : json::parse(answers.back());
    }

    std::vector<std::string> answers;
    AutomationDriver driver{[this](const std::string& line) { answers.push_back(line); },
                            [] { return Time::unscaledTimeAsDouble(); }};
};

TEST_F(StandardCommandsTest, AdvanceAndFramesRefuseWhatWouldHoldTheSession) {
    const std::string advanceError{"advance needs \"seconds\" (a number from 0 to 86400, one virtual day)"};
    // The frame limit is the time limit in frames: 86400 s at 45 frames a second give 3888000.
    const std::string framesError{
        "frames needs \"count\" (a whole number from 0 to 3888000, one virtual day at 45 frames a second)"};
    static const struct {
        const char* name;
        const char* line;
        bool advance;
    } cases[]{
        {"no seconds", R"({"cmd":"advance"})", true},
        {"seconds as text", R"({"cmd":"advance","seconds":"1"})", true},
        {"seconds as a flag", R"({"cmd":"advance","seconds":true})", true},
        {"negative seconds", R"({"cmd":"advance","seconds":-0.5})", true},
        {"past one day", R"({"cmd":"advance","seconds":86400.001})", true},
        {"far past one day", R"({"cmd":"advance","seconds":1e300})", true},
        {"no count", R"({"cmd":"frames"})", false},
        {"count as text", R"({"cmd":"frames","count":"3"})", false},
        {"negative count", R"({"cmd":"frames","count":-1})", false},
        {"fraction of a frame", R"({"cmd":"frames","count":2.5})", false},
        {"one frame past a day", R"({"cmd":"frames","count":3888001})", false},
        {"count past 64 bits signed", R"({"cmd":"frames","count":18446744073709551615})", false},
    };
    // No frame is run, so a refusal has to come straight from Submit, and the driver must not be
    // left busy with a step that would hold up the next line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = SendLine(c.line, 0);
        EXPECT_EQ(answer, (json{{"ok", false}, {"error", c.advance ? advanceError : framesError}}));
        EXPECT_FALSE(driver.Busy());
    }
    // A JSON text cannot carry NaN or infinity: such a line is bad JSON, answered as an error too.
    EXPECT_EQ(SendLine(R"({"cmd":"advance","seconds":NaN})", 0)["ok"], false);
}

TEST_F(StandardCommandsTest, AdvanceAndFramesRunUpToTheirBound) {
    // The count is taken before the command because the check is on the difference: three more
    // frames, whatever number the engine stood at.
    const int before{Time::frameCount()};
    const json frames = Send(json{{"cmd", "frames"}, {"count", 3}});
    EXPECT_EQ(frames["ok"], true);
    EXPECT_EQ(frames["frame"].get<int>() - before, 3);
    // Five frames of 1/45 s cover 0.1 s, so the default limit of ten frames in Send leaves room.
    const json advanced = Send(json{{"cmd", "advance"}, {"seconds", 0.1}});
    EXPECT_EQ(advanced["ok"], true);
    EXPECT_GE(advanced["time"].get<double>(), 0.1);
    // The bounds themselves are taken (and waited for).
    for (const json& command : {json{{"cmd", "advance"}, {"seconds", StandardCommands::kMaxAdvanceSeconds}},
                                json{{"cmd", "frames"}, {"count", StandardCommands::kMaxFrames}}}) {
        SCOPED_TRACE(command.dump());
        std::vector<std::string> lines;
        // Each bound gets a driver of its own. A day-long step stays unfinished, and on a shared
        // driver the second command would only queue behind the first. A refused command would
        // have answered at once, so silence together with Busy shows that the bound was accepted.
        AutomationDriver waiting{[&lines](const std::string& line) { lines.push_back(line); },
                                 [] { return Time::unscaledTimeAsDouble(); }};
        StandardCommands::Register(waiting, [](const InputEvent&) {});
        waiting.Submit(command.dump());
        RunFrame();
        waiting.OnFrameEnd();
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(waiting.Busy());
    }
}

TEST_F(StandardCommandsTest, PrefSetStoresOnlyWhatReadsBackAsSent) {
    static const struct {
        const char* name;
        json value;
    } stored[]{
        {"zero", 0},
        {"negative", -5},
        {"largest", 2147483647},
        {"smallest", -2147483648LL},
        {"text", "deltaFrequency"},
        {"empty text", ""},
        {"text that looks like a number", "12"},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.name);
        // One key per case keeps the entries side by side, so that they can all be read again
        // after the restart.
        const std::string key{std::string{"key "} + c.name};
        EXPECT_EQ(Send(json{{"cmd", "pref.set"}, {"key", key}, {"value", c.value}})["ok"], true);
        // The whole object is compared, which also checks the type: the text "12" must not come
        // back as the number 12.
        EXPECT_EQ(Send(json{{"cmd", "pref.get"}, {"key", key}}),
                  (json{{"ok", true}, {"key", key}, {"exists", true}, {"value", c.value}}));
    }

    static const struct {
        const char* name;
        json key;
        json value;
        const char* error;
    } refused[]{
        {"empty key", "", 1, "pref.set: the key is empty"},
        {"key with a tab", "a\tb", 1, "pref.set: the key holds a tab, a line break or a NUL"},
        {"key with a line break", "a\nb", 1, "pref.set: the key holds a tab, a line break or a NUL"},
        {"past 32 bits", "k", 2147483648LL, "pref.set: value out of range: 2147483648"},
        {"below 32 bits", "k", -2147483649LL, "pref.set: value out of range: -2147483649"},
        {"unsigned past 64 bits signed", "k", 18446744073709551615ULL,
         "pref.set: value out of range: 18446744073709551615"},
        {"fraction", "k", 1.5, "pref.set: value must be an integer or a text"},
        {"flag", "k", true, "pref.set: value must be an integer or a text"},
        {"null", "k", nullptr, "pref.set: value must be an integer or a text"},
        {"list", "k", json::array({1}), "pref.set: value must be an integer or a text"},
        {"text too long", "k", std::string(70000, 't'), "pref.set: the text is longer than 65536 bytes"},
    };
    // The number cases sit one step outside the signed 32-bit range: 2147483647 is stored above,
    // 2147483648 is refused here. The long text has 70000 bytes against a limit of 65536.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send(json{{"cmd", "pref.set"}, {"key", c.key}, {"value", c.value}}),
                  (json{{"ok", false}, {"error", c.error}}));
    }
    // The cases with a bad value share the key "k", so this one check shows that none of them was
    // stored.
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    // Nothing refused reached the file: the next start reads every stored entry back.
    RestartEngine();
    // The driver belongs to the fixture and keeps its commands over the restart, so Send still
    // works; only the preferences have to come back from storage.
    for (const auto& c : stored) {
        SCOPED_TRACE(c.name);
        const std::string key{std::string{"key "} + c.name};
        EXPECT_EQ(Send(json{{"cmd", "pref.get"}, {"key", key}})["value"], c.value);
    }
    EXPECT_TRUE(log().Lines().empty());
}

}  // namespace
}  // namespace engine
