#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Severity of a log line. The platform log shows all of them; tests can filter.
enum class LogLevel { Debug, Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// Receives every line written to the log. Sinks are called under the log's
// lock, from whichever thread wrote the line, so a sink must not log itself.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

// The one log of the process, "the platform log": standard error on the
// desktop, plus any sinks added (the capture sink of the tests, the on-screen
// debug text). Safe to call from any thread.
class Log {
public:
    static void Write(LogLevel level, std::string_view line);
    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);

    // Standard error is on by default; tests and the automation driver (whose
    // standard output is the protocol) may turn it off or keep it.
    static void SetStderrEnabled(bool enabled);
    static void SetStderrMinimumLevel(LogLevel level);
};

// Keeps every line written while it is installed. Tests compare the exact lines.
class CaptureLogSink final : public LogSink {
public:
    struct Entry {
        LogLevel level{LogLevel::Info};
        std::string line;
    };

    void Write(LogLevel level, std::string_view line) override;

    std::vector<Entry> Entries() const;
    std::vector<std::string> Lines() const;
    // True when some line equals `line` exactly (at `level`, in the second form).
    bool Has(std::string_view line) const;
    bool Has(LogLevel level, std::string_view line) const;
    // True when some line contains `fragment`.
    bool HasFragment(std::string_view fragment) const;
    // How many lines equal `line` exactly.
    int Count(std::string_view line) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Installs a capture sink for its lifetime.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    CaptureLogSink& sink() { return *sink_; }
    bool Has(std::string_view line) const { return sink_->Has(line); }
    bool Has(LogLevel level, std::string_view line) const { return sink_->Has(level, line); }
    bool HasFragment(std::string_view fragment) const { return sink_->HasFragment(fragment); }
    int Count(std::string_view line) const { return sink_->Count(line); }
    std::vector<std::string> Lines() const { return sink_->Lines(); }

private:
    std::shared_ptr<CaptureLogSink> sink_;
};

}  // namespace engine
