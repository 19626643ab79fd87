#include "streaming/OscSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace streaming {

OscSocket::Opened OscSocket::Open(const std::string& host, int port) {
    Opened opened;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found{nullptr};
    const std::string service{std::to_string(port)};
    if (const int error = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0) {
        opened.failure = Failure::HostNotFound;
        opened.error = gai_strerror(error);
        return opened;
    }
    opened.failure = Failure::SocketFailed;
    for (const addrinfo* a{found}; a != nullptr; a = a->ai_next) {
        const int fd{socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol)};
        if (fd < 0) {
            opened.error = std::strerror(errno);
            continue;
        }
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            opened.error = std::strerror(errno);
            close(fd);
            continue;
        }
        opened.socket = OscSocket{fd};
        opened.failure = Failure::None;
        opened.error.clear();
        break;
    }
    freeaddrinfo(found);
    return opened;
}

OscSocket::~OscSocket() { Close(); }

OscSocket::OscSocket(OscSocket&& other) noexcept : fd_{std::exchange(other.fd_, -1)} {}

OscSocket& OscSocket::operator=(OscSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void OscSocket::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

OscSocket::SendOutcome OscSocket::Send(std::span<const char> packet) {
    if (fd_ < 0) {
        return SendOutcome::Failed;
    }
    if (send(fd_, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) {
        return SendOutcome::Sent;
    }
    const int error{errno};
    lastError_ = std::strerror(error);
    switch (error) {
        case ECONNREFUSED:
            return SendOutcome::Refused;
        case EHOSTUNREACH:
        case ENETUNREACH:
        case ENETDOWN:
        case EHOSTDOWN:
            return SendOutcome::Unreachable;
        case EAGAIN:
        case ENOBUFS:
            return SendOutcome::WouldBlock;
        default:
            return SendOutcome::Failed;
    }
}

}  // namespace streaming
