#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/common/StdinLineReader.h"

namespace platform {
namespace {

// Feeds a pipe in pieces that split lines, then closes it; the reader's
// thread must hand over whole lines in order and the unterminated last one.
TEST(StdinLineReaderTest, HandsOverWholeLinesInOrderAndTheLastPieceAtTheEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    StdinLineReader reader{fds[0]};
    std::mutex mutex;
    std::condition_variable woken;
    int wakeUps{0};
    reader.SetWakeUp([&] {
        std::lock_guard lock{mutex};
        ++wakeUps;
        woken.notify_all();
    });
    reader.Start();

    const auto waitFor = [&](auto predicate) {
        std::unique_lock lock{mutex};
        return woken.wait_for(lock, std::chrono::seconds{10}, predicate);
    };
    const std::string first{"{\"cmd\":\"tap\",\"pa"};
    ASSERT_EQ(write(fds[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    ASSERT_TRUE(waitFor([&] { return wakeUps >= 1; }));
    EXPECT_FALSE(reader.TakeLine().has_value()) << "half a line is kept back";

    const std::string rest{"th\":\"A\"}\n{\"cmd\":\"tree\"}\n{\"cmd\":\"qu"};
    ASSERT_EQ(write(fds[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    close(fds[1]);
    ASSERT_TRUE(waitFor([&] { return reader.AtEnd() || wakeUps >= 3; }));
    std::vector<std::string> lines;
    // The end of input may still be on its way; wait until it is seen.
    ASSERT_TRUE(waitFor([&] {
        while (auto line = reader.TakeLine()) {
            lines.push_back(*line);
        }
        return reader.AtEnd();
    }));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"{\"cmd\":\"tap\",\"path\":\"A\"}", "{\"cmd\":\"tree\"}", "{\"cmd\":\"qu"}));
    close(fds[0]);
}

}  // namespace
}  // namespace platform
