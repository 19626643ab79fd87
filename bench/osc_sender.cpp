// The OSC stream's cost per second of data at the full EEG rate: 250 EEG messages and the eleven messages of one
// block. The sending path (queue, liblo's encoding, one UDP packet per message to a receiver on the loopback
// address) runs on the sender's thread; its time per second of data, as a share of one core, is the figure that
// matters (goal: at most 5 %). The main thread's part is queuing alone, without allocation (counted on its own thread).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <vector>

#include "bench/ThreadAllocationCounter.h"
#include "streaming/OscEncoder.h"
#include "streaming/OscMessageQueue.h"
#include "streaming/OscSender.h"
#include "streaming/OscSocket.h"
#include "tests/streaming/OscReceiver.h"

namespace {

using streaming::OscKind;
using streaming::OscMessage;

// One second of the stream, in the order the streamer queues it.
std::vector<OscMessage> OneSecond() {
    std::vector<OscMessage> second;
    for (int i{0}; i < 250; ++i) {
        const float t{static_cast<float>(i)};
        second.push_back(OscMessage{OscKind::Eeg, {-12.5F + t, 3.25F - t, 0.5F * t, 80.0F - 0.25F * t}});
    }
    for (OscKind kind :
         {OscKind::BandDelta, OscKind::BandTheta, OscKind::BandAlpha, OscKind::BandBeta, OscKind::BandGamma}) {
        second.push_back(OscMessage{kind, {0.21F, 0.18F, 0.33F, 0.12F}});
    }
    second.push_back(OscMessage{OscKind::Attention, {0.62F, 0, 0, 0}});
    second.push_back(OscMessage{OscKind::Relaxation, {0.41F, 0, 0, 0}});
    second.push_back(OscMessage{OscKind::Workload, {0.35F, 0, 0, 0}});
    second.push_back(OscMessage{OscKind::Contact, {1, 1, 1, 1}});
    second.push_back(OscMessage{OscKind::Battery, {85, 0, 0, 0}});
    second.push_back(OscMessage{OscKind::Motion, {0, 0.02F, 0, 0}});
    return second;
}

// The sender thread's work for one second of data, run on the benchmark's thread: take the messages from the
// queue, encode each through liblo and send it as one packet.
void BM_SendingPathPerSecondOfData(benchmark::State& state) {
    const osctest::OscReceiver receiver{0, false};
    streaming::OscSocket::Opened opened{streaming::OscSocket::Open("127.0.0.1", receiver.port())};
    if (opened.failure != streaming::OscSocket::Failure::None) {
        state.SkipWithError(("no socket: " + opened.error).c_str());
        return;
    }
    const std::vector<OscMessage> second{OneSecond()};
    streaming::OscMessageQueue queue{4096};
    streaming::OscEncoder encoder;
    std::array<OscMessage, 256> batch{};
    std::size_t sent{0};
    for (auto _ : state) {
        for (const OscMessage& message : second) {
            queue.Push(message);
        }
        while (const std::size_t taken = queue.TakeBatch(batch)) {
            for (std::size_t i{0}; i < taken; ++i) {
                if (opened.socket.Send(encoder.Encode(batch[i])) == streaming::OscSocket::SendOutcome::Sent) {
                    ++sent;
                }
            }
        }
    }
    state.counters["messages_sent"] = benchmark::Counter(static_cast<double>(sent));
    state.counters["messages_per_second_of_data"] = benchmark::Counter(static_cast<double>(second.size()));
    state.SetLabel("one iteration = one second of data; its time over 1 s is the share of one core");
}
BENCHMARK(BM_SendingPathPerSecondOfData)->Unit(benchmark::kMicrosecond);

// What the main thread does for one second of data: queue it for the sender's thread, which sends it meanwhile.
void BM_MainThreadQueuingPerSecondOfData(benchmark::State& state) {
    const osctest::OscReceiver receiver{0, false};
    streaming::OscSender sender;
    sender.Start("127.0.0.1", receiver.port());
    const std::vector<OscMessage> second{OneSecond()};
    for (const OscMessage& message : second) {
        sender.Send(message);  // warm
    }
    sender.WaitUntilIdle(std::chrono::milliseconds{2000});
    const long long before{bench::ThreadAllocationCount()};
    for (auto _ : state) {
        for (const OscMessage& message : second) {
            sender.Send(message);
        }
        state.PauseTiming();
        sender.WaitUntilIdle(std::chrono::milliseconds{2000});
        state.ResumeTiming();
    }
    state.counters["allocations_per_second_of_data"] = benchmark::Counter(
        static_cast<double>(bench::ThreadAllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["dropped"] = benchmark::Counter(static_cast<double>(sender.dropped()));
}
BENCHMARK(BM_MainThreadQueuingPerSecondOfData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
