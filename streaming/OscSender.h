#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "streaming/OscMessage.h"

namespace streaming {

// Where the stream stands, as the settings panel says it.
enum class OscStatus : std::uint8_t {
    Off,
    // Looking the host up.
    Resolving,
    Sending,
    HostNotFound,
    // The receiver's machine answers that nothing listens on the port (a receiver that is not running or went away).
    NoReceiver,
    // No route to the host.
    Unreachable,
    // No socket could be opened or sent on.
    SocketFailed,
};

// The status's text key for the settings panel, and its name for the driver ("sending").
std::string_view OscStatusKey(OscStatus status);
std::string_view OscStatusName(OscStatus status);

// Sends OSC messages over UDP from a thread of its own, so that neither a slow network nor a name lookup ever
// holds up the main thread: Send only copies the message into a bounded queue (OscMessageQueue), dropping the
// oldest when it is full. The thread looks the host up, opens a connected socket and sends each message as one
// packet; a host that cannot be found is tried again every few seconds, and a receiver that goes away is noticed
// from the refusals of its machine and reported until none has come for a while. Destroying the sender never waits
// for its thread either: the thread ends by itself at its next wake-up. Made and destroyed on the main thread;
// Send, Start and Stop are main thread only, the counters and the status may be read from any thread.
class OscSender {
public:
    struct Options {
        // About fifteen seconds of the full stream.
        std::size_t queueCapacity{4096};
        // How long a refusal keeps the status at NoReceiver (or Unreachable) after the last one.
        std::chrono::milliseconds refusalHold{3000};
        // How often a host that could not be found is looked up again.
        std::chrono::milliseconds retryInterval{5000};
    };

    OscSender();
    explicit OscSender(Options options);
    ~OscSender();
    OscSender(const OscSender&) = delete;
    OscSender& operator=(const OscSender&) = delete;

    // Sends to host:port from now on (the settings were checked by the caller).
    void Start(const std::string& host, int port);
    // Stops sending; what is queued is forgotten.
    void Stop();
    // Queues a message; never waits for the network.
    void Send(const OscMessage& message);

    OscStatus status() const;
    // The resolver's or the system's reason behind a failing status; empty otherwise.
    std::string statusDetail() const;
    std::uint64_t sent() const;
    // Messages lost before they left: pushed out of the full queue, or refused by a full send buffer.
    std::uint64_t dropped() const;
    // Messages sent while the receiver's machine refused them.
    std::uint64_t refused() const;
    std::size_t queued() const;

    // For tests: waits (in real time, up to `timeout`) until the queue is empty and nothing is being sent.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

private:
    // Everything the sender's thread uses. The thread shares it, so that a sender destroyed while its thread waits
    // on the name service leaves at once and the thread ends on its own once the lookup returns.
    class Core;

    std::shared_ptr<Core> core_;
};

}  // namespace streaming
