#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// Reads standard input line by line on a thread of its own, so that a window
// keeps painting while a driver client is silent. The main thread takes the
// lines with TakeLine. The thread blocks in read(2) and cannot be woken, so it
// is left to end with the process; it shares its state with the reader, so it
// never touches a reader that is gone. Main thread, except the wake-up call.
class StdinLineReader {
public:
    explicit StdinLineReader(int fd = 0);
    ~StdinLineReader();
    StdinLineReader(const StdinLineReader&) = delete;
    StdinLineReader& operator=(const StdinLineReader&) = delete;

    // Called on the reader's thread after each line and at the end of input.
    void SetWakeUp(std::function<void()> wakeUp);
    void Start();
    std::optional<std::string> TakeLine();
    // The input has ended and every line has been taken.
    bool AtEnd() const;

private:
    struct State {
        std::mutex mutex;
        std::deque<std::string> lines;
        std::function<void()> wakeUp;
        bool ended{false};
    };
    static void ReadLoop(int fd, std::shared_ptr<State> state);

    int fd_;
    std::shared_ptr<State> state_{std::make_shared<State>()};
    bool started_{false};
};

}  // namespace platform
