/*
 * Checks the harness that feeds recorded EEG lines to the plugin and gathers one attention value
 * for each. Text goes in through SendEEGSampleData, a feeder thread passes full lines to the
 * plugin, and the fixture's responder sees them in the call log and answers through
 * WriteAttentionValueToFile; GetCSV then shows what was collected. The harness is a single shared
 * instance, so each test must let its run end and restore the wait setting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "manager/HandleEEGTest.h"
#include "runtime/NumberFormat.h"
#include "tests/manager/ManagerFixture.h"

namespace managertest {
namespace {

// One line of `count` integers.
std::string Line(int count, int first = 100) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        // The values repeat after fifty: Line(1000) runs from 100 to 149 again and again, and
        // Line(1000, 7) from 7 to 56. No comma follows the last value.
        line += (i > 0 ? "," : "") + std::to_string(first + i % 50);
    }
    return line;
}

// The feeder against the fake plugin, with a responder that answers each sample the plugin receives by handing a
// value to the harness from a thread of its own, as the manager's attention handler does on the plugin's thread.
class HandleEEGTestTest : public ManagerFixture {
protected:
    HandleEEGTestTest() {
        // The harness outlives each test, so a run still under way must end before its setting is
        // changed.
        harness.Wait();
        harness.attentionWaitSeconds = 5.0;
        CreateSystems();
        RunFrame();
    }
    ~HandleEEGTestTest() override {
        // The order matters: the responder keeps answering while the run finishes, as otherwise
        // each remaining sample would sit out its full wait. It is joined afterwards because it
        // reads this fixture's members.
        harness.Wait();
        stop_ = true;
        if (responder_.joinable()) {
            responder_.join();
        }
        harness.attentionWaitSeconds = HandleEEGTest::kDefaultAttentionWaitSeconds;
    }

    int Samples() const {
        int n{0};
        for (const std::string& call : plugin->Calls()) {
            n += call.starts_with("SetEEGData(") ? 1 : 0;
        }
        return n;
    }
    // Answers sample i with 0.125 * (i + 1), except the samples in `dropped`.
    void Respond(std::vector<int> dropped = {}) {
        // The list is copied because the thread outlives this call. Call this once per test, since
        // assigning over a thread that is still joinable terminates the program.
        responder_ = std::thread{[this, dropped] {
            int answered{0};
            while (!stop_) {
                if (Samples() > answered) {
                    const bool drop{std::find(dropped.begin(), dropped.end(), answered) != dropped.end()};
                    // Dropped samples are counted too, so later answers keep their own number:
                    // with sample 1 dropped, samples 0 and 2 get 0.125 and 0.375.
                    ++answered;
                    if (!drop) {
                        HandleEEGTest::WriteAttentionValueToFile(0.125F * static_cast<float>(answered));
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds{200});
            }
        }};
    }
    bool Logged(const std::string& line) const { return log_.Has(line); }

    HandleEEGTest& harness{HandleEEGTest::instance()};
    std::atomic<bool> stop_{false};
    std::thread responder_;
};

TEST_F(HandleEEGTestTest, OnlyLinesOfAThousandIntegersAreSentAndEachAnswerIsCollected) {
    Respond();
    const std::string text{Line(1000) + "\n" + Line(999) + "\n" + Line(1000, 7)};
    harness.SendEEGSampleData(text, manager);
    harness.Wait();
    EXPECT_EQ(Samples(), 2);
    EXPECT_EQ(plugin->Calls().back(), "SetEEGData(1000)");
    // Each value is followed by a comma, the last one too. Multiples of 0.125 are exact in binary,
    // so the text can be compared literally.
    EXPECT_EQ(harness.GetCSV(), "0.125,0.25,");
    EXPECT_TRUE(Logged("2 attention values from EEG samples received"));
    EXPECT_EQ(
        log_.Count("SendEEGSampleData_thread(): Sending eeg sample System.Collections.Generic.List`1[System.Int32]"),
        2);
    EXPECT_EQ(log_.Count("SendEEGSampleData_thread(): Received attention output"), 2);
    EXPECT_TRUE(Logged("WriteAttentionValueToFile(): Received attention callback value: 0.25"));
    // The line number is back at 0 after the run, while the line count keeps the total of 3,
    // including the line of 999 that was not sent.
    EXPECT_EQ(harness.line_number.load(), 0);
    EXPECT_EQ(harness.line_count.load(), 3);
    // The feeder's Java attachment ended with it.
    EXPECT_EQ(bridge->attachedThreads(), 0);
}

TEST_F(HandleEEGTestTest, ValuesWhileNothingWaitsAreIgnored) {
    HandleEEGTest::WriteAttentionValueToFile(0.5F);
    EXPECT_EQ(harness.GetCSV(), "");
    EXPECT_FALSE(log_.HasFragment("Received attention callback value"));
    // A run with nothing to send takes no value either.
    harness.SendEEGSampleData("1,2,3\nnot,numbers\n", manager);
    harness.Wait();
    HandleEEGTest::WriteAttentionValueToFile(0.5F);
    EXPECT_EQ(harness.GetCSV(), "");
    EXPECT_TRUE(Logged("0 attention values from EEG samples received"));
}

TEST_F(HandleEEGTestTest, SendingWhileARunIsUnderWayDoesNothing) {
    // No answers: the first sample waits, and the run stays under way.
    harness.SendEEGSampleData(Line(1000) + "\n" + Line(1000), manager);
    // Waiting for the first sample makes sure the feeder is inside its wait for an answer, which
    // the fixture sets to five seconds, when the second call comes.
    while (Samples() < 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    EXPECT_TRUE(harness.IsRunning());
    // The Java side knows the feeder while it runs.
    EXPECT_EQ(bridge->attachedThreads(), 1);
    harness.SendEEGSampleData(Line(1000) + "\n" + Line(1000) + "\n" + Line(1000), manager);
    // Still 2 and not 3, so the second text was not taken up.
    EXPECT_EQ(harness.line_count.load(), 2);
    // Started late, the responder finds one sample already unanswered and deals with it first,
    // which lets the waiting run continue.
    Respond();
    harness.Wait();
    EXPECT_EQ(Samples(), 2);
    EXPECT_EQ(harness.GetCSV(), "0.125,0.25,");
}

TEST_F(HandleEEGTestTest, ADroppedAnswerEndsItsWaitAfterTheSettingAndTheRunGoesOn) {
    harness.attentionWaitSeconds = 0.2;
    Respond({1});
    const auto start{std::chrono::steady_clock::now()};
    harness.SendEEGSampleData(Line(1000) + "\n" + Line(1000) + "\n" + Line(1000), manager);
    harness.Wait();
    const double seconds{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    EXPECT_GE(seconds, 0.2);
    // The upper bound lies below the fixture's five seconds, so it also shows that the shorter
    // setting was the one used.
    EXPECT_LT(seconds, 3.0);
    EXPECT_EQ(Samples(), 3);
    EXPECT_TRUE(Logged("SendEEGSampleData_thread(): No attention output within 0.2 s"));
    EXPECT_TRUE(Logged("2 attention values from EEG samples received"));
    EXPECT_EQ(harness.GetCSV(), "0.125,0.375,");
}

TEST_F(HandleEEGTestTest, BadSampleTextsEndTheirRunsCleanly) {
    Respond();
    // Over ten million digits without a comma form a single field that fits no int, so the line is
    // skipped and the next one must still be sent.
    const std::string huge(10u << 20, '7');
    // What counts is how many fields parse: 999 good ones with three out of range are not sent,
    // while 1000 good ones with one out of range are.
    static const struct {
        const char* name;
        std::string text;
        int samples;
    } cases[] = {
        {"empty", "", 0},
        {"no valid line", "a,b,c\n\n,,,\n" + Line(999), 0},
        {"a 10 MB line", huge + "\n" + Line(1000), 1},
        {"numbers out of range", Line(999) + ",2147483648,-2147483649,99999999999", 0},
        {"out of range beside a full line", Line(1000) + ",2147483648", 1},
        {"carriage returns and spaces", Line(1000) + "\r\n 1, 2 ,3", 1},
    };
    int before{0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness.SendEEGSampleData(c.text, manager);
        harness.Wait();
        // The call log grows over all cases, so each is judged by the difference from the count
        // before it.
        EXPECT_EQ(Samples() - before, c.samples);
        before = Samples();
        EXPECT_FALSE(harness.IsRunning());
    }
}

TEST(HandleEEGTestReader, FieldsThatAreNotIntegersAreDropped) {
    // Spaces and a carriage return around a number are accepted, as is a plus sign. The smallest
    // int is written as a subtraction because 2147483648 does not fit an int literal.
    static const struct {
        const char* line;
        std::vector<int> values;
    } cases[] = {
        {"1,2,3", {1, 2, 3}},
        {" -4 ,+5,x,6.5,,7\r", {-4, 5, 7}},
        {"2147483647,2147483648,-2147483648,-2147483649", {2147483647, -2147483647 - 1}},
        {"", {}},
        {",,,", {}},
    };
    // One vector serves all the cases on purpose: the reader must replace old contents, or the
    // rows that expect nothing would still hold earlier values.
    std::vector<int> values;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        HandleEEGTest::ReadSampleLine(c.line, values);
        EXPECT_EQ(values, c.values);
    }
}

}  // namespace
}  // namespace managertest
