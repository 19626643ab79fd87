#pragma once

// A liblo OSC server on a port of its own, receiving on a thread of its own what the app sends to the loopback
// address, for the streaming tests and the benchmark. Every message is kept with its address and its arguments.

#include <lo/lo.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace osctest {

struct Received {
    std::string path;
    std::string types;
    std::vector<float> floats;
    std::vector<int> ints;
};

class OscReceiver {
public:
    // `port` 0 takes a free port. `keep` false only counts the messages.
    explicit OscReceiver(int port = 0, bool keep = true) : keep_{keep} {
        const std::string service{port == 0 ? std::string{} : std::to_string(port)};
        server_ = lo_server_thread_new_with_proto(port == 0 ? nullptr : service.c_str(), LO_UDP, nullptr);
        if (server_ == nullptr) {
            return;
        }
        // A block's burst of samples must not overflow the socket's buffer while the thread is not scheduled.
        const int fd{lo_server_get_socket_fd(lo_server_thread_get_server(server_))};
        const int bytes{8 * 1024 * 1024};
        setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
        lo_server_thread_add_method(server_, nullptr, nullptr, &OscReceiver::Handle, this);
        lo_server_thread_start(server_);
    }
    ~OscReceiver() {
        if (server_ != nullptr) {
            lo_server_thread_free(server_);
        }
    }
    OscReceiver(const OscReceiver&) = delete;
    OscReceiver& operator=(const OscReceiver&) = delete;

    bool ok() const { return server_ != nullptr; }
    int port() const { return lo_server_thread_get_port(server_); }

    std::vector<Received> messages() const {
        const std::lock_guard lock{mutex_};
        return messages_;
    }
    std::size_t count() const {
        const std::lock_guard lock{mutex_};
        return total_;
    }
    std::map<std::string, std::size_t> countsByPath() const {
        const std::lock_guard lock{mutex_};
        return counts_;
    }
    // Waits in real time until at least `n` messages have come, or `timeout` passed.
    bool WaitFor(std::size_t n, std::chrono::milliseconds timeout = std::chrono::milliseconds{5000}) const {
        const auto deadline{std::chrono::steady_clock::now() + timeout};
        while (count() < n) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds{2});
        }
        return true;
    }

private:
    static int Handle(const char* path, const char* types, lo_arg** argv, int argc, lo_message, void* self) {
        auto* receiver{static_cast<OscReceiver*>(self)};
        Received message{path, types, {}, {}};
        for (int i{0}; i < argc; ++i) {
            // liblo hands out arguments at 4-byte offsets of the packet, which the union's 8-byte alignment does
            // not promise: copy the bytes rather than reading a member.
            if (types[i] == 'f') {
                float value{0.0F};
                std::memcpy(&value, argv[i], sizeof value);
                message.floats.push_back(value);
            } else if (types[i] == 'i') {
                std::int32_t value{0};
                std::memcpy(&value, argv[i], sizeof value);
                message.ints.push_back(value);
            }
        }
        const std::lock_guard lock{receiver->mutex_};
        ++receiver->total_;
        ++receiver->counts_[message.path];
        if (receiver->keep_) {
            receiver->messages_.push_back(std::move(message));
        }
        return 0;
    }

    bool keep_;
    lo_server_thread server_{nullptr};
    mutable std::mutex mutex_;
    std::vector<Received> messages_;
    std::map<std::string, std::size_t> counts_;
    std::size_t total_{0};
};

// A port on which nothing listens: bound for a moment by a server that is gone again.
inline int FreePort() {
    const OscReceiver probe{0, false};
    return probe.port();
}

}  // namespace osctest
