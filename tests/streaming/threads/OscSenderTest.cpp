/*
 * Tests the bounded message queue by itself, then the sender with real sockets on the loopback
 * address. Start() and Stop() take effect on the sender's thread, so the tests wait for the status
 * they need before they rely on it. A receiver that records what arrives supplies the other half
 * of the checks.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "streaming/OscMessageQueue.h"
#include "streaming/OscSender.h"
#include "tests/streaming/OscReceiver.h"

namespace {

using namespace std::chrono_literals;
using streaming::OscKind;
using streaming::OscMessage;
using streaming::OscSender;
using streaming::OscStatus;

// Waits in real time for the sender's thread to reach `status`.
bool WaitForStatus(const OscSender& sender, OscStatus status, std::chrono::milliseconds timeout = 5000ms) {
    const auto deadline{std::chrono::steady_clock::now() + timeout};
    // The status is polled every 5 ms, so this suits states that last; one that comes and goes
    // between two looks is missed.
    while (sender.status() != status) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// With room for three, pushing 0 to 4 drops 0 and 1 and leaves 2, 3 and 4. The pushed count
// includes the dropped messages: 3 + 2 = 5.
TEST(OscMessageQueueTest, AFullQueueDropsItsOldestMessagesAndCountsThem) {
    streaming::OscMessageQueue queue{3};
    for (int i{0}; i < 5; ++i) {
        queue.Push(OscMessage{OscKind::Attention, {static_cast<float>(i), 0, 0, 0}});
    }
    EXPECT_EQ(queue.dropped(), 2U);
    EXPECT_EQ(queue.pushed(), 5U);
    // Larger than the queue, so the 3 returned below is what the queue held and not the size of
    // the buffer.
    std::array<OscMessage, 8> out{};
    ASSERT_EQ(queue.TakeBatch(out), 3U);
    EXPECT_EQ(out[0].values[0], 2.0F);
    EXPECT_EQ(out[2].values[0], 4.0F);
    // Taking a batch removes it, and an empty queue answers 0 at once.
    EXPECT_EQ(queue.TakeBatch(out), 0U);
}

TEST(OscSenderTest, EachKindArrivesAtItsAddressWithItsArguments) {
    osctest::OscReceiver receiver;
    ASSERT_TRUE(receiver.ok());
    OscSender sender;
    sender.Start("127.0.0.1", receiver.port());
    ASSERT_TRUE(WaitForStatus(sender, OscStatus::Sending));
    sender.Send(OscMessage{OscKind::Eeg, {-12.5F, 3.25F, 0.0F, 80.0F}});
    sender.Send(OscMessage{OscKind::BandGamma, {0.1F, 0.2F, 0.3F, 0.4F}});
    // A message has room for four floats whatever its kind; the kind decides how many go out and
    // as which type. Battery sends its first value as the integer 85, Motion an integer and a
    // float, and the unused zeros stay behind.
    sender.Send(OscMessage{OscKind::Contact, {1, 0, 1, 1}});
    sender.Send(OscMessage{OscKind::Battery, {85, 0, 0, 0}});
    sender.Send(OscMessage{OscKind::Motion, {1, 1.96F, 0, 0}});
    ASSERT_TRUE(receiver.WaitFor(5));
    const std::vector<osctest::Received> got{receiver.messages()};
    ASSERT_EQ(got.size(), 5U);
    EXPECT_EQ(got[0].path, "/kelvara/eeg");
    EXPECT_EQ(got[0].types, "ffff");
    // OSC carries 32-bit floats, so the values must come back exactly and no tolerance is needed.
    EXPECT_EQ(got[0].floats, (std::vector<float>{-12.5F, 3.25F, 0.0F, 80.0F}));
    EXPECT_EQ(got[1].path, "/kelvara/band/gamma");
    EXPECT_EQ(got[2].path, "/kelvara/contact");
    EXPECT_EQ(got[2].ints, (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(got[3].path, "/kelvara/battery");
    EXPECT_EQ(got[3].ints, (std::vector<int>{85}));
    EXPECT_EQ(got[4].types, "if");
    EXPECT_EQ(got[4].ints, (std::vector<int>{1}));
    EXPECT_EQ(got[4].floats, (std::vector<float>{1.96F}));
    EXPECT_EQ(sender.sent(), 5U);
    EXPECT_EQ(sender.dropped(), 0U);
}

TEST(OscSenderTest, AHostThatDoesNotResolveIsReportedAndSendingNeverWaitsForIt) {
    OscSender::Options options;
    options.queueCapacity = 100;
    OscSender sender{options};
    sender.Start("osc-receiver.invalid", 9000);
    ASSERT_TRUE(WaitForStatus(sender, OscStatus::HostNotFound));
    EXPECT_FALSE(sender.statusDetail().empty());
    // Nothing takes the messages, so the queue keeps the newest hundred and counts the others.
    const auto start{std::chrono::steady_clock::now()};
    for (int i{0}; i < 10000; ++i) {
        sender.Send(OscMessage{OscKind::Eeg, {}});
    }
    // The limit allows 50 microseconds a call on average, which a send that waited for the name
    // lookup would soon exceed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    // 10000 messages for 100 places leave 9900 dropped.
    EXPECT_EQ(sender.dropped(), 9900U);
    EXPECT_EQ(sender.queued(), 100U);
    EXPECT_EQ(sender.sent(), 0U);

    // Turned off, the queue is forgotten; on again to a good host, it sends.
    sender.Stop();
    // The queue is checked only once the sender reports Off, since Stop() may return before its
    // thread has finished.
    ASSERT_TRUE(WaitForStatus(sender, OscStatus::Off));
    EXPECT_EQ(sender.queued(), 0U);
    osctest::OscReceiver receiver;
    sender.Start("localhost", receiver.port());
    ASSERT_TRUE(WaitForStatus(sender, OscStatus::Sending));
    sender.Send(OscMessage{OscKind::Attention, {0.5F, 0, 0, 0}});
    EXPECT_TRUE(receiver.WaitFor(1));
}

TEST(OscSenderTest, AReceiverThatVanishesIsReportedUntilItIsBack) {
    OscSender::Options options;
    // A tenth of the 3000 ms that the waits below allow, so a change of status fits well inside
    // them.
    options.refusalHold = 300ms;
    OscSender sender{options};
    auto receiver = std::make_unique<osctest::OscReceiver>();
    // Kept because the receiver object goes away, and its successor must listen on the same port
    // for the sender to find it.
    const int port{receiver->port()};
    sender.Start("127.0.0.1", port);
    ASSERT_TRUE(WaitForStatus(sender, OscStatus::Sending));
    // Keeps sending while it polls: UDP has no connection, so a sender learns that nobody listens
    // only from what happens to its messages. The status is read once more at the end, so a change
    // right at the deadline still counts.
    const auto sendFor = [&sender](std::chrono::milliseconds duration, OscStatus until) {
        const auto deadline{std::chrono::steady_clock::now() + duration};
        while (sender.status() != until && std::chrono::steady_clock::now() < deadline) {
            sender.Send(OscMessage{OscKind::Eeg, {}});
            std::this_thread::sleep_for(4ms);
        }
        return sender.status() == until;
    };

    receiver.reset();
    EXPECT_TRUE(sendFor(3000ms, OscStatus::NoReceiver));
    EXPECT_GT(sender.refused(), 0U);

    receiver = std::make_unique<osctest::OscReceiver>(port);
    ASSERT_TRUE(receiver->ok());
    EXPECT_TRUE(sendFor(3000ms, OscStatus::Sending));
    // Messages from the wait above have already been counted, so the next one is awaited relative
    // to that number.
    const std::size_t before{receiver->count()};
    sender.Send(OscMessage{OscKind::Eeg, {}});
    EXPECT_TRUE(receiver->WaitFor(before + 1));
}

// The texts are written out here because the language tables hold the same keys; renaming one in
// the code alone would leave the panel without its text.
TEST(OscSenderTest, StatusKeysAreTheSettingsPanelsTexts) {
    EXPECT_EQ(streaming::OscStatusKey(OscStatus::HostNotFound), "UI_OscStatusHostNotFound");
    EXPECT_EQ(streaming::OscStatusName(OscStatus::NoReceiver), "noReceiver");
}

}  // namespace
