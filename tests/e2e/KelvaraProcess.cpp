/*
 * Runs a program as a child process and talks to it line by line over two pipes. The constructor
 * sets up the pipes and forks, Call pairs one Send with one ReadLine, and Finish closes the input
 * and collects the exit code. Answers are not checked against their command, so a caller has to
 * read each answer before sending the next command. A pid_ or descriptor of -1 means there is
 * nothing to reap or close, which is how the destructor skips what Finish has already done.
 */
#include "tests/e2e/KelvaraProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/SourceTree.h"

namespace e2e {

std::filesystem::path KelvaraProcess::Binary() { return testsupport::BinaryDir() / "kelvara"; }

KelvaraProcess::KelvaraProcess(const std::vector<std::string>& command, const std::filesystem::path& stderrFile) {
    int toChild[2];
    int fromChild[2];
    if (command.empty() || pipe(toChild) != 0) {
        return;
    }
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        const int err{open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
        if (err >= 0) {
            dup2(err, STDERR_FILENO);
        }
        // Held open here, the write end would keep the child from ever seeing the end of its own
        // input.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> argv;
        for (const auto& arg : command) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; _exit leaves without running the exit handlers or
        // flushing the buffers copied from the test process.
        _exit(127);
    }
    // With the test's copy of the write end closed, read can report the end of output once the
    // child is gone.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    // A child that dies must not take the test down with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

KelvaraProcess::~KelvaraProcess() {
    if (in_ >= 0) {
        close(in_);
    }
    if (out_ >= 0) {
        close(out_);
    }
    if (pid_ > 0) {
        int status{0};
        // Zero means the child is still running; the second waitpid after the kill keeps it from
        // staying a zombie.
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
}

bool KelvaraProcess::Send(const std::string& line) {
    if (in_ < 0) {
        return false;
    }
    const std::string data{line + "\n"};
    std::size_t written{0};
    while (written < data.size()) {
        const ssize_t n{write(in_, data.data() + written, data.size() - written)};
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> KelvaraProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // One read can bring several lines or part of one, so the rest waits in buffer_ for the
        // next call.
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line{buffer_.substr(0, end)};
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (out_ < 0 || left.count() <= 0) {
            return std::nullopt;
        }
        pollfd p{out_, POLLIN, 0};
        const int ready{poll(&p, 1, static_cast<int>(left.count()))};
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        const ssize_t n{read(out_, chunk, sizeof chunk)};
        if (n <= 0) {
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

nlohmann::json KelvaraProcess::Call(const nlohmann::json& command, std::chrono::milliseconds timeout) {
    if (!Send(command.dump())) {
        return nullptr;
    }
    const auto line = ReadLine(timeout);
    if (!line) {
        return nullptr;
    }
    // With exceptions off, a line that isn't JSON gives a discarded value instead of throwing.
    return nlohmann::json::parse(*line, nullptr, false);
}

std::optional<int> KelvaraProcess::Finish(std::chrono::milliseconds timeout) {
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
        int status{0};
        const pid_t done{waitpid(pid_, &status, WNOHANG)};
        if (done == pid_) {
            pid_ = -1;
            // A child ended by a signal has no exit code and gives nothing.
            return WIFEXITED(status) ? std::optional<int>{WEXITSTATUS(status)} : std::nullopt;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return std::nullopt;
        }
        usleep(10000);
    }
    return std::nullopt;
}

}  // namespace e2e
