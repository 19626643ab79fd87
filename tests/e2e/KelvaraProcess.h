#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The kelvara program (or a wrapper such as xvfb-run) run as a child process
// with its standard input and output as pipes, for driving it through the
// automation driver the way a script would. Standard error goes to a file
// the test can read. Killed on destruction if still running.
class KelvaraProcess {
public:
    // The kelvara binary from KELVARA_BINARY_DIR.
    static std::filesystem::path Binary();

    KelvaraProcess(const std::vector<std::string>& command, const std::filesystem::path& stderrFile);
    ~KelvaraProcess();
    KelvaraProcess(const KelvaraProcess&) = delete;
    KelvaraProcess& operator=(const KelvaraProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Sends one line; false once the child has closed its input.
    bool Send(const std::string& line);
    // The next line of output, or nothing after `timeout` or at its end.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Sends a command and parses the next answer (null JSON on timeout).
    nlohmann::json Call(const nlohmann::json& command,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds{20000});
    // Closes the child's input and waits for it to end; its exit code, or
    // nothing when it had to be killed.
    std::optional<int> Finish(std::chrono::milliseconds timeout);

private:
    pid_t pid_{-1};
    int in_{-1};
    int out_{-1};
    std::string buffer_;
};

}  // namespace e2e
