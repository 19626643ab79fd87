#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

// One open text file that a graph recording writes line by line. Every line is flushed as it is written, so a
// crash loses at most the line being written. The recording's callers may run on a plugin thread; the calls are
// serialised by a lock.
class GraphRecording {
public:
    GraphRecording() = default;
    ~GraphRecording();
    GraphRecording(const GraphRecording&) = delete;
    GraphRecording& operator=(const GraphRecording&) = delete;

    // Opens path + name (plain concatenation, no extension added) for writing, replacing any file of that name;
    // a file open before is closed first. A file that cannot be opened is logged; the writes then do nothing.
    void initFile(const std::string& path, const std::string& name);
    // The text and a line break.
    void writeToFile(std::string_view text);
    // Every text followed by ",", then a line break (the line ends with a comma).
    void writeConsecutiveToFile(std::span<const std::string> texts);
    // Closes the file if one is open; a second call does nothing.
    void closeFile();

    bool isOpen() const;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void CloseLocked();

    mutable std::mutex mutex_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};
