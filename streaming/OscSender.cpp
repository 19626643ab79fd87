/*
 * Runs the network side of the OSC stream on a detached thread that shares a Core object with the
 * OscSender. Start and Stop store a target, raise a generation counter and wake the thread; Send
 * only fills the queue. The thread's loop picks up a changed target, opens a socket when one is
 * due, then takes messages in batches, encodes them and sends them. Results travel back through
 * atomic counters and a status, which a refusal holds for a while before it returns to Sending.
 */
#include "streaming/OscSender.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "streaming/OscEncoder.h"
#include "streaming/OscMessageQueue.h"
#include "streaming/OscSocket.h"

namespace streaming {

namespace {

// The sender's thread keeps the steady clock for its own waits and the refusal hold: it runs beside the engine,
// measures network behaviour in real time and never touches the engine's clocks.
using SteadyClock = std::chrono::steady_clock;

// Limits how many messages go out before the loop looks again for a stop or a new target.
constexpr std::size_t kBatch{256};
// The longest single wait on the queue, and so about how late an expired refusal hold or a due
// retry may be noticed.
constexpr std::chrono::milliseconds kIdleWait{200};

}  // namespace

std::string_view OscStatusKey(OscStatus status) {
    switch (status) {
        case OscStatus::Off:
            return "UI_OscStatusOff";
        case OscStatus::Resolving:
            return "UI_OscStatusResolving";
        case OscStatus::Sending:
            return "UI_OscStatusSending";
        case OscStatus::HostNotFound:
            return "UI_OscStatusHostNotFound";
        case OscStatus::NoReceiver:
            return "UI_OscStatusNoReceiver";
        case OscStatus::Unreachable:
            return "UI_OscStatusUnreachable";
        case OscStatus::SocketFailed:
            return "UI_OscStatusSocketFailed";
    }
    // Reached only by a value outside the enum.
    return "UI_OscStatusOff";
}

std::string_view OscStatusName(OscStatus status) {
    switch (status) {
        case OscStatus::Off:
            return "off";
        case OscStatus::Resolving:
            return "resolving";
        case OscStatus::Sending:
            return "sending";
        case OscStatus::HostNotFound:
            return "hostNotFound";
        case OscStatus::NoReceiver:
            return "noReceiver";
        case OscStatus::Unreachable:
            return "unreachable";
        case OscStatus::SocketFailed:
            return "socketFailed";
    }
    return "off";
}

// The state shared by the owner's calls and the thread. mutex_ guards target_ and detail_, the
// queue has its own lock, the flags, counters and status are atomic, and options_ does not change
// after construction.
class OscSender::Core {
public:
    explicit Core(Options options) : options_{options}, queue_{options.queueCapacity} {}

    void Run();
    void SetStatus(OscStatus status, std::string detail = {});

    struct Target {
        bool on{false};
        std::string host;
        int port{0};
    };

    Options options_;
    OscMessageQueue queue_;
    mutable std::mutex mutex_;
    Target target_;
    std::string detail_;
    std::atomic<std::uint64_t> targetGeneration_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> busy_{false};
    std::atomic<OscStatus> status_{OscStatus::Off};
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<std::uint64_t> sendDropped_{0};
    std::atomic<std::uint64_t> refused_{0};
};

OscSender::OscSender() : OscSender(Options{}) {}

OscSender::OscSender(Options options) : core_{std::make_shared<Core>(options)} {
    // The thread holds its own shared_ptr, so the Core lives until Run returns, even when the
    // OscSender is destroyed first.
    std::thread{[core = core_] { core->Run(); }}.detach();
}

OscSender::~OscSender() {
    // The flag must be set before the wake, so that the woken thread finds it at the top of its
    // loop.
    core_->stopping_.store(true);
    core_->queue_.Wake();
}

void OscSender::Start(const std::string& host, int port) {
    {
        const std::lock_guard lock{core_->mutex_};
        core_->target_ = Core::Target{true, host, port};
    }
    // Raised only after the target is stored: a thread that sees the new number then reads this
    // target or a later one, never the one before.
    ++core_->targetGeneration_;
    core_->queue_.Wake();
}

void OscSender::Stop() {
    {
        const std::lock_guard lock{core_->mutex_};
        core_->target_ = Core::Target{};
    }
    ++core_->targetGeneration_;
    core_->queue_.Clear();
    core_->queue_.Wake();
}

void OscSender::Send(const OscMessage& message) { core_->queue_.Push(message); }

OscStatus OscSender::status() const { return core_->status_.load(); }

std::string OscSender::statusDetail() const {
    const std::lock_guard lock{core_->mutex_};
    return core_->detail_;
}

std::uint64_t OscSender::sent() const { return core_->sent_.load(); }

std::uint64_t OscSender::dropped() const { return core_->queue_.dropped() + core_->sendDropped_.load(); }

std::uint64_t OscSender::refused() const { return core_->refused_.load(); }

std::size_t OscSender::queued() const { return core_->queue_.size(); }

void OscSender::Core::SetStatus(OscStatus status, std::string detail) {
    // A sender that is gone says nothing more: the program may be ending, and its log with it.
    if (stopping_.load()) {
        return;
    }
    // The exchange also gives the previous status, so that a repeat with the same detail writes no
    // log line, however many batches report it.
    const OscStatus before{status_.exchange(status)};
    std::string line;
    {
        const std::lock_guard lock{mutex_};
        if (before == status && detail_ == detail) {
            return;
        }
        detail_ = std::move(detail);
        line = "OSC: " + std::string{OscStatusName(status)} + (detail_.empty() ? "" : " (" + detail_ + ")");
    }
    // Logged after the lock is released, so that statusDetail does not wait for the log.
    engine::Log::Info(line);
}

bool OscSender::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    const auto deadline{SteadyClock::now() + timeout};
    // Run sets busy_ before it takes a batch, and the size is read first here, so a batch in
    // between the queue and the socket still counts as work.
    while (core_->queue_.size() > 0 || core_->busy_.load()) {
        if (SteadyClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{2});
    }
    return true;
}

void OscSender::Core::Run() {
    OscEncoder encoder;
    OscSocket socket;
    std::array<OscMessage, kBatch> batch{};
    // The counter starts at 0, so this value makes the first pass load the target.
    std::uint64_t generation{~std::uint64_t{0}};
    Target target;
    // Empty when no attempt is due: the stream is off or the socket is open.
    std::optional<SteadyClock::time_point> nextAttempt;
    // The last refusal, when one came since the status was last Sending.
    bool refusedLately{false};
    SteadyClock::time_point lastRefusal{};
    OscStatus refusalStatus{OscStatus::NoReceiver};

    while (!stopping_.load()) {
        if (const std::uint64_t now = targetGeneration_.load(); now != generation) {
            generation = now;
            {
                const std::lock_guard lock{mutex_};
                // Working on a copy lets the host lookup below run without the lock, so Start and
                // Stop need not wait for it.
                target = target_;
            }
            // Drops the old connection, so that later batches do not go to the previous host.
            socket = OscSocket{};
            refusedLately = false;
            nextAttempt = target.on ? std::optional{SteadyClock::now()} : std::nullopt;
            if (!target.on) {
                SetStatus(OscStatus::Off);
            }
        }
        if (!socket.isOpen()) {
            if (nextAttempt && SteadyClock::now() >= *nextAttempt) {
                SetStatus(OscStatus::Resolving);
                OscSocket::Opened opened{OscSocket::Open(target.host, target.port)};
                if (opened.failure == OscSocket::Failure::None) {
                    socket = std::move(opened.socket);
                    nextAttempt.reset();
                    SetStatus(OscStatus::Sending);
                } else {
                    // Counted from the end of the failed attempt, so a slow lookup does not
                    // shorten the pause.
                    nextAttempt = SteadyClock::now() + options_.retryInterval;
                    SetStatus(opened.failure == OscSocket::Failure::HostNotFound ? OscStatus::HostNotFound
                                                                                 : OscStatus::SocketFailed,
                              opened.error);
                }
            }
            // Covers a stream that is off, a retry not yet due and an attempt that just failed.
            // The wait has to ignore queued messages: WaitForMessages would return at once and the
            // loop would spin.
            if (!socket.isOpen()) {
                // Until the host is found the queue fills and drops its oldest messages, as a stalled network would.
                queue_.WaitForWake(kIdleWait);
                continue;
            }
        }

        if (!queue_.WaitForMessages(kIdleWait)) {
            // Without traffic the check after a batch does not run, so the hold has to expire
            // here.
            if (refusedLately && SteadyClock::now() - lastRefusal >= options_.refusalHold) {
                refusedLately = false;
                SetStatus(OscStatus::Sending);
            }
            continue;
        }
        busy_.store(true);
        const std::size_t taken{queue_.TakeBatch(batch)};
        for (std::size_t i{0}; i < taken; ++i) {
            const std::span<const char> packet{encoder.Encode(batch[i])};
            if (packet.empty()) {
                sendDropped_.fetch_add(1);
                continue;
            }
            // A packet that is sent does not clear refusedLately, since UDP does not confirm its
            // arrival; only time without refusals does. WouldBlock loses the message but leaves
            // the status alone, and the last refusal in a batch decides which status is shown.
            switch (socket.Send(packet)) {
                case OscSocket::SendOutcome::Sent:
                    sent_.fetch_add(1);
                    break;
                case OscSocket::SendOutcome::Refused:
                    refused_.fetch_add(1);
                    lastRefusal = SteadyClock::now();
                    refusedLately = true;
                    refusalStatus = OscStatus::NoReceiver;
                    break;
                case OscSocket::SendOutcome::Unreachable:
                    refused_.fetch_add(1);
                    lastRefusal = SteadyClock::now();
                    refusedLately = true;
                    refusalStatus = OscStatus::Unreachable;
                    break;
                case OscSocket::SendOutcome::WouldBlock:
                    sendDropped_.fetch_add(1);
                    break;
                case OscSocket::SendOutcome::Failed:
                    sendDropped_.fetch_add(1);
                    lastRefusal = SteadyClock::now();
                    refusedLately = true;
                    refusalStatus = OscStatus::SocketFailed;
                    break;
            }
        }
        busy_.store(false);
        if (refusedLately) {
            // With the default hold of 3000 ms, a refusal 1 second ago keeps the failing status,
            // and one 3 seconds ago lets it return to Sending.
            if (SteadyClock::now() - lastRefusal < options_.refusalHold) {
                SetStatus(refusalStatus, socket.lastError());
            } else {
                refusedLately = false;
                SetStatus(OscStatus::Sending);
            }
        }
    }
}

}  // namespace streaming
