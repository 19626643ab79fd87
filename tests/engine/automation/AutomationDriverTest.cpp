/*
 * Feeds JSON command lines to an AutomationDriver and checks the JSON answers it writes. The
 * fixture registers small commands for an immediate answer, a wait in frames, a wait in seconds
 * and a throwing handler, and it owns the answer list and the clock. Submit hands over a line,
 * Frame moves the clock and lets the driver look at its waiting step, and Answer parses one
 * collected line. Tests that need a condition or a replacement register further commands
 * themselves.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/automation/AutomationDriver.h"

namespace engine {
namespace {

using nlohmann::json;

// A driver whose answers are collected and whose clock the test moves.
class AutomationDriverTest : public ::testing::Test {
protected:
    AutomationDriverTest() {
        driver.RegisterCommand("echo", [](const json& c) {
            return CommandStep::Answer(json{{"said", c.value("say", "")}});
        });
        // The inner callback builds the answer once the frames have passed, so the handler itself
        // returns at once. Without "frames" the wait is one frame.
        driver.RegisterCommand("wait", [](const json& c) {
            return CommandStep::AfterFrames(c.value("frames", 1), [] {
                return CommandStep::Answer(json{{"waited", true}});
            });
        });
        driver.RegisterCommand("sleep", [](const json& c) {
            return CommandStep::AfterSeconds(c.value("seconds", 0.0), [] { return CommandStep::Answer(); });
        });
        // The return type is spelled out because a lambda that only throws would be deduced as
        // returning void.
        driver.RegisterCommand("boom", [](const json&) -> CommandStep { throw std::runtime_error("it broke"); });
    }

    // The clock moves before the driver hears that the frame ended, so a step that falls due
    // within this frame can finish in it.
    void Frame(double seconds = 0.1) {
        now += seconds;
        driver.OnFrameEnd();
    }
    json Answer(std::size_t i) const { return json::parse(answers.at(i)); }

    std::vector<std::string> answers;
    double now{0.0};
    // Declared last, so it is built after the list and the clock its callbacks use, and destroyed
    // before them.
    AutomationDriver driver{[this](const std::string& line) { answers.push_back(line); }, [this] { return now; }};
};

TEST_F(AutomationDriverTest, MalformedInputIsAnsweredWithAnErrorNeverACrash) {
    static const struct {
        const char* name;
        const char* line;
        const char* error;
    } cases[] = {
        {"not JSON", "{cmd:", "bad JSON: {cmd:"},
        {"not an object", "[1,2]", "a command must be a JSON object"},
        {"no cmd", R"({"path":"x"})", "missing \"cmd\""},
        {"cmd not a text", R"({"cmd":3})", "missing \"cmd\""},
        {"unknown command", R"({"cmd":"fly"})", "unknown command: fly"},
        {"handler throws", R"({"cmd":"boom"})", "boom failed: it broke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so the one answer has to come from this Submit, with no frame run.
        answers.clear();
        driver.Submit(c.line);
        ASSERT_EQ(answers.size(), 1U);
        EXPECT_EQ(Answer(0), (json{{"ok", false}, {"error", c.error}}));
    }
}

// The id returns with its JSON type kept, number or text, and in failures too.
TEST_F(AutomationDriverTest, AnswersCarryTheFieldsAndTheIdAndBlankLinesAreIgnored) {
    driver.Submit("   ");
    driver.Submit(R"({"cmd":"echo","say":"hi","id":7})");
    driver.Submit(R"({"cmd":"fly","id":"a"})");
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(Answer(0), (json{{"ok", true}, {"id", 7}, {"said", "hi"}}));
    EXPECT_EQ(Answer(1), (json{{"ok", false}, {"id", "a"}, {"error", "unknown command: fly"}}));
}

TEST_F(AutomationDriverTest, LinesWaitForTheCommandBeforeThemAndAnswerInOrder) {
    driver.Submit(R"({"cmd":"wait","frames":2})");
    driver.Submit(R"({"cmd":"echo","say":"after"})");
    driver.Submit(R"({"cmd":"sleep","seconds":0.25})");
    driver.Submit(R"({"cmd":"echo","say":"last"})");
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(driver.Busy());
    Frame();
    EXPECT_TRUE(answers.empty());
    Frame();
    ASSERT_EQ(answers.size(), 2U) << "the wait ends and the echo behind it runs at once";
    EXPECT_EQ(Answer(0)["waited"], true);
    EXPECT_EQ(Answer(1)["said"], "after");
    // The sleep began at 0.2 s, right after the echo before it, so it is due at 0.45 s: the frames
    // end at 0.3, 0.4 and then 0.5.
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(answers.size(), 2U) << "0.2 of 0.25 seconds";
    Frame(0.1);
    ASSERT_EQ(answers.size(), 4U);
    EXPECT_EQ(Answer(3)["said"], "last");
    EXPECT_FALSE(driver.Busy());
}

TEST_F(AutomationDriverTest, ConditionsContinueWhenTheyHoldOrFailAtTheirTimeout) {
    bool ready{false};
    driver.RegisterCommand("until", [&ready](const json&) {
        return CommandStep::When([&ready] { return ready; }, 1.0, "not ready in time",
                                 [] {
                                     return CommandStep::Answer(json{{"ready", true}});
                                 });
    });
    driver.Submit(R"({"cmd":"until"})");
    Frame();
    ready = true;
    Frame();
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(Answer(0)["ready"], true);

    ready = false;
    driver.Submit(R"({"cmd":"until"})");
    // Eleven frames of 0.1 s make 1.1 s, far enough past the 1.0 s limit that rounding in the
    // summed clock cannot decide the result.
    for (int i = 0; i < 11; ++i) {
        Frame();
    }
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(Answer(1), (json{{"ok", false}, {"error", "not ready in time"}}));
}

TEST_F(AutomationDriverTest, LaterLayersAddAndReplaceCommands) {
    EXPECT_FALSE(driver.HasCommand("sim.battery"));
    driver.RegisterCommand("sim.battery", [](const json& c) {
        return CommandStep::Answer(json{{"level", c["level"]}});
    });
    driver.RegisterCommand("echo", [](const json&) { return CommandStep::Answer(json{{"replaced", true}}); });
    driver.Submit(R"({"cmd":"sim.battery","level":40})");
    driver.Submit(R"({"cmd":"echo"})");
    EXPECT_EQ(Answer(0)["level"], 40);
    EXPECT_EQ(Answer(1)["replaced"], true);
    EXPECT_TRUE(driver.HasCommand("sim.battery"));

    // Layers that cannot see the host reach its driver through Current().
    EXPECT_EQ(AutomationDriver::Current(), &driver);
    {
        // The newest driver becomes the current one, and its end hands the role back. It is sent
        // no line here, so null callbacks will do.
        AutomationDriver inner{nullptr, nullptr};
        EXPECT_EQ(AutomationDriver::Current(), &inner);
    }
    EXPECT_EQ(AutomationDriver::Current(), &driver);
}

}  // namespace
}  // namespace engine
