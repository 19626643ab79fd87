#pragma once

#include <span>
#include <string>

namespace streaming {

// A UDP socket connected to the OSC receiver's host and port. Connecting a datagram socket sends nothing; it lets
// the system tell this socket when the receiver's machine answers that nothing listens on the port, which is the
// only sign of a missing receiver that UDP gives. Sends never wait: a full send buffer loses the packet. Opening
// resolves the host name and may wait on the name service, so it belongs on the sender's thread. Move-only.
class OscSocket {
public:
    enum class Failure { None, HostNotFound, SocketFailed };
    enum class SendOutcome { Sent, Refused, Unreachable, WouldBlock, Failed };

    struct Opened;
    static Opened Open(const std::string& host, int port);

    OscSocket() = default;
    ~OscSocket();
    OscSocket(OscSocket&& other) noexcept;
    OscSocket& operator=(OscSocket&& other) noexcept;
    OscSocket(const OscSocket&) = delete;
    OscSocket& operator=(const OscSocket&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    SendOutcome Send(std::span<const char> packet);
    // The system's text of the last failed send.
    const std::string& lastError() const { return lastError_; }

private:
    explicit OscSocket(int fd) : fd_{fd} {}
    void Close();

    int fd_{-1};
    std::string lastError_;
};

struct OscSocket::Opened {
    OscSocket socket;
    Failure failure{Failure::None};
    // The resolver's or the system's reason when it failed.
    std::string error;
};

}  // namespace streaming
