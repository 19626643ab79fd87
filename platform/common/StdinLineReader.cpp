/*
 * Turns a blocking file descriptor into a queue of lines that another thread can poll. ReadLoop
 * splits the bytes it reads and queues the lines in the shared state, and TakeLine removes them in
 * order. One mutex guards the queue, the wake-up function and the end flag.
 */
#include "platform/common/StdinLineReader.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

namespace platform {

StdinLineReader::StdinLineReader(int fd) : fd_{fd} {}

StdinLineReader::~StdinLineReader() {
    std::lock_guard lock{state_->mutex};
    // The detached thread may outlive this object, so later passes of its loop must find no
    // function to call.
    state_->wakeUp = nullptr;
}

void StdinLineReader::SetWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock{state_->mutex};
    state_->wakeUp = std::move(wakeUp);
}

void StdinLineReader::Start() {
    if (started_) {
        return;
    }
    started_ = true;
    std::thread{ReadLoop, fd_, state_}.detach();
}

void StdinLineReader::ReadLoop(int fd, std::shared_ptr<State> state) {
    std::string pending;
    char buffer[4096];
    while (true) {
        const ssize_t n{::read(fd, buffer, sizeof buffer)};
        if (n < 0 && errno == EINTR) {
            continue;
        }
        std::function<void()> wake;
        {
            std::lock_guard lock{state->mutex};
            if (n <= 0) {
                // Input that ends without a newline still yields its last line.
                if (!pending.empty()) {
                    state->lines.push_back(std::move(pending));
                }
                state->ended = true;
            } else {
                pending.append(buffer, static_cast<std::size_t>(n));
                std::size_t start{0};
                for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
                    state->lines.push_back(pending.substr(start, end - start));
                    start = end + 1;
                }
                // An unfinished line waits for the next read: "ab\ncd" queues "ab" and keeps "cd".
                pending.erase(0, start);
            }
            // Copied under the lock but called after it is released, so the function may itself
            // call TakeLine without deadlocking. One call can stand for several lines, or none.
            wake = state->wakeUp;
        }
        if (wake) {
            wake();
        }
        if (n <= 0) {
            return;
        }
    }
}

std::optional<std::string> StdinLineReader::TakeLine() {
    std::lock_guard lock{state_->mutex};
    if (state_->lines.empty()) {
        return std::nullopt;
    }
    std::string line{std::move(state_->lines.front())};
    state_->lines.pop_front();
    return line;
}

bool StdinLineReader::AtEnd() const {
    std::lock_guard lock{state_->mutex};
    return state_->ended && state_->lines.empty();
}

}  // namespace platform
