/*
 * Sends each log line to standard error and to the registered sinks, under one mutex that also
 * guards the sink list and the standard error settings. The static functions of Log fetch that
 * shared state through State() and then lock it. A CaptureLogSink stores what it receives under a
 * second mutex of its own, so its queries never take the log's lock. ScopedLogCapture joins the
 * two: it registers such a sink when built and removes it when destroyed.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool stderrEnabled{true};
    LogLevel stderrMinimum{LogLevel::Debug};
};

// Built on the first call, so a line logged while other globals are still being constructed
// already finds its state.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view line) {
    LogState& state = State();
    std::lock_guard lock{state.mutex};
    if (state.stderrEnabled && level >= state.stderrMinimum) {
        // A string_view need not end in a NUL, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
    }
    // The standard error settings do not filter sinks: with the minimum at Warning, an Info line
    // still arrives here.
    for (const auto& sink : state.sinks) {
        sink->Write(level, line);
    }
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    LogState& state = State();
    std::lock_guard lock{state.mutex};
    state.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    LogState& state = State();
    std::lock_guard lock{state.mutex};
    // Removes every copy of the pointer, so a sink added twice is gone after one call; an unknown
    // sink changes nothing.
    std::erase(state.sinks, sink);
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock{state.mutex};
    state.stderrEnabled = enabled;
}

void Log::SetStderrMinimumLevel(LogLevel level) {
    LogState& state = State();
    std::lock_guard lock{state.mutex};
    state.stderrMinimum = level;
}

void CaptureLogSink::Write(LogLevel level, std::string_view line) {
    std::lock_guard lock{mutex_};
    entries_.push_back(Entry{level, std::string{line}});
}

std::vector<CaptureLogSink::Entry> CaptureLogSink::Entries() const {
    std::lock_guard lock{mutex_};
    return entries_;
}

std::vector<std::string> CaptureLogSink::Lines() const {
    std::lock_guard lock{mutex_};
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    for (const auto& e : entries_) {
        lines.push_back(e.line);
    }
    return lines;
}

// Takes no lock here because Count locks mutex_, which is not recursive.
bool CaptureLogSink::Has(std::string_view line) const { return Count(line) > 0; }

bool CaptureLogSink::Has(LogLevel level, std::string_view line) const {
    std::lock_guard lock{mutex_};
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.level == level && e.line == line; });
}

bool CaptureLogSink::HasFragment(std::string_view fragment) const {
    std::lock_guard lock{mutex_};
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.line.find(fragment) != std::string::npos; });
}

int CaptureLogSink::Count(std::string_view line) const {
    std::lock_guard lock{mutex_};
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.line == line; }));
}

void CaptureLogSink::Clear() {
    std::lock_guard lock{mutex_};
    entries_.clear();
}

ScopedLogCapture::ScopedLogCapture() : sink_{std::make_shared<CaptureLogSink>()} { Log::AddSink(sink_); }

ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace engine
