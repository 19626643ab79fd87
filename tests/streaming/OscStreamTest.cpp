/*
 * Follows the simulated band's data from the manager's events through the streamer and its sender
 * to a UDP socket on the loopback address, then measures what streaming costs the main thread and
 * drives the stream by automation commands. Frames advance a virtual clock as fast as they can
 * run, while the sender and the sockets work in real time. The tests therefore wait, with a limit,
 * before they count messages or read a status that depends on the network.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/BoundMethod.h"
#include "tests/streaming/OscReceiver.h"
#include "tests/streaming/StreamFixture.h"

namespace {

using namespace std::chrono_literals;

class OscStreamTest : public osctest::StreamFixture {
protected:
    // Streams the band at `address` for 30 virtual seconds to a receiver on the loopback address and checks what
    // it got against what the manager had.
    void StreamToAReceiverFor30Seconds(const std::string& address, const std::array<std::size_t, 4>& channelOfPosition);
};

// The two bands differ in the channels behind Center-Left and Right: Center-Left is channel 0 on
// the first and channel 2 on the second. One fixed order for both would fail a row.
TEST_F(OscStreamTest, AReceiverGetsEveryMessageTypeAtItsRateWithTheManagersFilteredValuesInScreenOrder) {
    static const struct {
        const char* address;
        // The manager channels of Left, Center-Left, Center-Right and Right.
        std::array<std::size_t, 4> channelOfPosition;
    } cases[]{{osctest::kSecondGeneration, {3, 0, 1, 2}}, {"C4:64:E3:4B:01:01_TALVIK", {3, 2, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The headband was installed on the engine, so it goes first, in the same order as in the
        // fixture's TearDown(). Stream() then builds the systems anew and replaces the manager and
        // streamer pointers, which belong to the old engine.
        headband_.reset();
        RestartEngine();
        testsupport::ResetLink();
        StreamToAReceiverFor30Seconds(c.address, c.channelOfPosition);
        // A failed ASSERT in the helper returns from the helper alone, so without this check the
        // loop would carry on with the next band.
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Compares two separate records of the same period: what the handlers copy from the manager at its
// events, and what arrives at the socket. The receiver comes first because its port is needed for
// the settings.
void OscStreamTest::StreamToAReceiverFor30Seconds(const std::string& address,
                                                  const std::array<std::size_t, 4>& channelOfPosition) {
    osctest::OscReceiver receiver;
    ASSERT_TRUE(receiver.ok());
    Stream(address);
    ASSERT_TRUE(streamer_->Apply(SendingTo(receiver.port())).has_value());

    std::vector<std::vector<float>> filteredBlocks;
    int rawBlocks{0};
    std::vector<float> lastAttention;
    const auto filteredToken =
        manager_->filteredEegGrabbed.Add([&] { filteredBlocks.push_back(manager_->GetFilteredEEG()); });
    const auto rawToken = manager_->rawEegGrabbed.Add([&] {
        ++rawBlocks;
        // Overwritten at each raw block, so after the run it holds the last block's values, in the
        // order in which their messages are expected.
        lastAttention = {manager_->GetAttention(), manager_->GetRelaxation(), manager_->GetMentalWL()};
    });
    // Thirty seconds, each given the real time its data needs to leave (the virtual clock runs far ahead of it).
    for (int second{0}; second < 30; ++second) {
        AdvanceSeconds(1.0);
        // Waiting each second keeps the backlog near one block. Thirty blocks queued together
        // would be 7830 messages, and a full queue drops its oldest.
        ASSERT_TRUE(streamer_->sender()->WaitUntilIdle(5000ms));
    }
    // Both handlers write to locals of this function, so they are taken off before those locals
    // end.
    manager_->filteredEegGrabbed.Remove(filteredToken);
    manager_->rawEegGrabbed.Remove(rawToken);

    // One block a second.
    ASSERT_GE(rawBlocks, 29);
    // The period need not start on a block boundary, so one block more or less than 30 is
    // accepted. The checks below use the number counted here.
    ASSERT_LE(rawBlocks, 31);
    ASSERT_EQ(filteredBlocks.size(), static_cast<std::size_t>(rawBlocks));
    const auto blocks{static_cast<std::size_t>(rawBlocks)};
    // A block gives 250 EEG messages and one on each of the 11 paths listed below, so 30 blocks
    // make 30 * 261 = 7830 messages.
    const std::size_t expected{blocks * (250 + 11)};
    ASSERT_TRUE(streamer_->sender()->WaitUntilIdle(5000ms));
    ASSERT_TRUE(receiver.WaitFor(expected)) << receiver.count() << " of " << expected;
    EXPECT_EQ(streamer_->sender()->dropped(), 0U);

    std::map<std::string, std::size_t> perBlock;
    for (const char* path : {"/kelvara/band/delta", "/kelvara/band/theta", "/kelvara/band/alpha", "/kelvara/band/beta",
                             "/kelvara/band/gamma", "/kelvara/attention", "/kelvara/relaxation", "/kelvara/workload",
                             "/kelvara/contact", "/kelvara/battery", "/kelvara/motion"}) {
        perBlock[path] = blocks;
    }
    perBlock["/kelvara/eeg"] = 250 * blocks;
    // Comparing whole maps also catches a message on a path that is not expected.
    EXPECT_EQ(receiver.countsByPath(), perBlock);

    std::size_t sample{0};
    std::vector<float> attention;
    for (const osctest::Received& message : receiver.messages()) {
        if (message.path == "/kelvara/attention" || message.path == "/kelvara/relaxation" ||
            message.path == "/kelvara/workload") {
            attention.push_back(message.floats.at(0));
        }
        if (message.path != "/kelvara/eeg") {
            continue;
        }
        // The sample counter runs on across blocks and moves only on EEG messages, so a lost or
        // reordered one would shift the comparison. Sample 510 is entry 10 of block 2.
        const std::vector<float>& block{filteredBlocks.at(sample / 250)};
        ASSERT_EQ(message.floats.size(), 4U);
        for (std::size_t p{0}; p < 4; ++p) {
            // A filtered block stores its channels one after another, 250 values each. With Left
            // on channel 3, entry 10 is at 3 * 250 + 10 = 760. The comparison is exact, so the
            // streamer must reach the same float result.
            ASSERT_EQ(message.floats[p], block[channelOfPosition[p] * 250 + sample % 250] * 0.61F)
                << "sample " << sample << " position " << p;
        }
        ++sample;
    }
    ASSERT_GE(attention.size(), 3U);
    EXPECT_EQ(std::vector<float>(attention.end() - 3, attention.end()), lastAttention);
    // One local copy keeps both reverse iterators on the same container; searching from the back
    // finds the newest battery message.
    const std::vector<osctest::Received> all{receiver.messages()};
    const auto battery{
        std::find_if(all.rbegin(), all.rend(), [](const auto& m) { return m.path == "/kelvara/battery"; })};
    ASSERT_NE(battery, all.rend());
    EXPECT_EQ(battery->ints, (std::vector<int>{std::stoi(manager_->GetConnectedKVBattery())}));
}

TEST_F(OscStreamTest, TheMainThreadsFrameTimeIsTheSameWithASlowAnAbsentOrNoReceiver) {
    Stream(osctest::kSecondGeneration);
    // The main thread's own processor time over twenty streamed seconds.
    const auto mainThreadSeconds = [this] {
        timespec start{};
        timespec end{};
        // This clock counts the calling thread alone, so work done on the sender's thread is not
        // in the figure.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        AdvanceSeconds(20.0);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        // The nanosecond difference may be negative and still add up: from 1.9 s to 3.1 s gives 2
        // - 0.8 = 1.2 s.
        return static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec);
    };
    // Some seconds run before the baseline, with the stream still off, so that first-time work
    // does not raise the figure the others are held against.
    AdvanceSeconds(5.0);
    const double off{mainThreadSeconds()};

    osctest::OscReceiver reading;
    ASSERT_TRUE(streamer_->Apply(SendingTo(reading.port())).has_value());
    const double withReceiver{mainThreadSeconds()};
    EXPECT_GT(reading.count(), 0U);

    // A receiver that never reads: its socket fills and the rest is lost on the way, never on the main thread.
    const int slowFd{socket(AF_INET, SOCK_DGRAM, 0)};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length{sizeof address};
    ASSERT_EQ(bind(slowFd, reinterpret_cast<sockaddr*>(&address), length), 0);
    // Port 0 in the bind lets the system choose a free port, and this call reads back which one,
    // in network byte order.
    ASSERT_EQ(getsockname(slowFd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_TRUE(streamer_->Apply(SendingTo(ntohs(address.sin_port))).has_value());
    const double slow{mainThreadSeconds()};
    // Closed only after the measurement; without the socket this would be the absent receiver, not
    // the slow one.
    close(slowFd);

    ASSERT_TRUE(streamer_->Apply(SendingTo(osctest::FreePort())).has_value());
    const double absent{mainThreadSeconds()};
    EXPECT_EQ(streamer_->status(), streaming::OscStatus::NoReceiver);

    std::printf("main thread, 20 s streamed: off %.1f ms, receiver %.1f ms, slow %.1f ms, absent %.1f ms\n", 1e3 * off,
                1e3 * withReceiver, 1e3 * slow, 1e3 * absent);
    // Queuing a second's 262 messages costs microseconds; the bound leaves room for a busy test machine.
    for (const double seconds : {withReceiver, slow, absent}) {
        // With a baseline of 40 ms the limit is 65 ms. The fixed 5 ms keep it from becoming too
        // tight when the baseline is close to zero.
        EXPECT_LT(seconds, 1.5 * off + 0.005);
    }
}

TEST_F(OscStreamTest, TheDriverSetsTheStreamAndNamesWhatIsWrongWithBadSettings) {
    std::vector<nlohmann::json> answers;
    engine::AutomationDriver driver{[&](const std::string& line) { answers.push_back(nlohmann::json::parse(line)); },
                                    [] { return engine::Time::timeAsDouble(); }};
    Stream(osctest::kSecondGeneration);
    const auto send = [&](const std::string& command) {
        // Relies on the driver answering before Submit() returns; otherwise the last entry would
        // be the answer to an earlier command.
        driver.Submit(command);
        return answers.back();
    };

    static const struct {
        const char* name;
        const char* command;
        const char* error;
    } refused[]{
        {"port out of range", R"({"cmd":"osc.set","enabled":true,"port":70000})", "UI_OscPortOutOfRange"},
        {"port 0", R"({"cmd":"osc.set","target":"127.0.0.1:0"})", "UI_OscPortOutOfRange"},
        {"no host", R"({"cmd":"osc.set","host":""})", "UI_OscHostEmpty"},
        {"not a host", R"({"cmd":"osc.set","host":"my receiver"})", "UI_OscHostInvalid"},
        {"not HOST:PORT", R"({"cmd":"osc.set","target":"localhost"})", "UI_OscAddressForm"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const nlohmann::json answer = send(c.command);
        EXPECT_FALSE(answer["ok"].get<bool>());
        EXPECT_EQ(answer["error"], c.error);
    }
    // The first refused command also asked for enabled, so a stream that is still off shows that
    // no part of a refused command is applied.
    EXPECT_EQ(send(R"({"cmd":"osc.state"})")["enabled"], false) << "a refused setting changes nothing";

    // A host that does not resolve: the answer comes at once and the status says so; frames go on.
    nlohmann::json answer = send(R"({"cmd":"osc.set","target":"osc-receiver.invalid:9000"})");
    EXPECT_TRUE(answer["ok"].get<bool>());
    // Names under .invalid are reserved and do not resolve. The lookup takes real time, so frames
    // alternate with sleeps, for at least 200 * 5 ms = 1 s before giving up.
    for (int i{0}; i < 200 && streamer_->status() != streaming::OscStatus::HostNotFound; ++i) {
        RunFrame();
        std::this_thread::sleep_for(5ms);
    }
    answer = send(R"({"cmd":"osc.state"})");
    EXPECT_EQ(answer["status"], "hostNotFound");
    EXPECT_EQ(answer["statusKey"], "UI_OscStatusHostNotFound");

    osctest::OscReceiver receiver;
    // This command has no enabled field: the stream is still on from the target command and only
    // changes its destination.
    answer = send(R"({"cmd":"osc.set","host":"127.0.0.1","port":)" + std::to_string(receiver.port()) + "}");
    EXPECT_TRUE(answer["ok"].get<bool>());
    AdvanceSeconds(2.0);
    // Asks for less than one block's 261 messages, so it does not matter where in a block the new
    // settings took effect.
    EXPECT_TRUE(receiver.WaitFor(250));
    EXPECT_EQ(send(R"({"cmd":"osc.state"})")["status"], "sending");
    EXPECT_EQ(streaming::OscSettings::Load().port, receiver.port()) << "stored like the other preferences";

    answer = send(R"({"cmd":"osc.set","enabled":false})");
    EXPECT_EQ(answer["status"], "off");
}

}  // namespace
