#include "streaming/OscSender.h"

#include <array>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "streaming/OscEncoder.h"
#include "streaming/OscSocket.h"

namespace streaming {

namespace {

// The sender's thread keeps the steady clock for its own waits and the refusal hold: it runs beside the engine,
// measures network behaviour in real time and never touches the engine's clocks.
using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kBatch{256};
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

OscSender::OscSender() : OscSender(Options{}) {}

OscSender::OscSender(Options options) : options_{options}, queue_{options.queueCapacity} {
    thread_ = std::thread{[this] { Run(); }};
}

OscSender::~OscSender() {
    stopping_.store(true);
    queue_.Wake();
    thread_.join();
}

void OscSender::Start(const std::string& host, int port) {
    {
        const std::lock_guard lock{mutex_};
        target_ = Target{true, host, port};
    }
    ++targetGeneration_;
    queue_.Wake();
}

void OscSender::Stop() {
    {
        const std::lock_guard lock{mutex_};
        target_ = Target{};
    }
    ++targetGeneration_;
    queue_.Clear();
    queue_.Wake();
}

std::string OscSender::statusDetail() const {
    const std::lock_guard lock{mutex_};
    return detail_;
}

void OscSender::SetStatus(OscStatus status, std::string detail) {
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
    engine::Log::Info(line);
}

bool OscSender::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    const auto deadline{SteadyClock::now() + timeout};
    while (queue_.size() > 0 || busy_.load()) {
        if (SteadyClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{2});
    }
    return true;
}

void OscSender::Run() {
    OscEncoder encoder;
    OscSocket socket;
    std::array<OscMessage, kBatch> batch{};
    std::uint64_t generation{~std::uint64_t{0}};
    Target target;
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
                target = target_;
            }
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
                    nextAttempt = SteadyClock::now() + options_.retryInterval;
                    SetStatus(opened.failure == OscSocket::Failure::HostNotFound ? OscStatus::HostNotFound
                                                                                 : OscStatus::SocketFailed,
                              opened.error);
                }
            }
            if (!socket.isOpen()) {
                // Until the host is found the queue fills and drops its oldest messages, as a stalled network would.
                queue_.WaitForWake(kIdleWait);
                continue;
            }
        }

        if (!queue_.WaitForMessages(kIdleWait)) {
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
