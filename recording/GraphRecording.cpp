/*
 * Keeps one text file open and appends lines to it, holding the mutex for a whole line so that
 * lines from two threads do not mix.
 */
#include "recording/GraphRecording.h"

#include "engine/core/Log.h"

GraphRecording::~GraphRecording() { closeFile(); }

void GraphRecording::initFile(const std::string& path, const std::string& name) {
    const std::lock_guard lock{mutex_};
    // The mutex is already held and is not recursive, so calling closeFile() here would deadlock.
    CloseLocked();
    const std::string target{path + name};
    file_.reset(std::fopen(target.c_str(), "wb"));
    if (!file_) {
        engine::Log::Error("Could not open the graph recording " + target);
    }
}

void GraphRecording::writeToFile(std::string_view text) {
    const std::lock_guard lock{mutex_};
    if (!file_) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file_.get());
    std::fputc('\n', file_.get());
    std::fflush(file_.get());
}

void GraphRecording::writeConsecutiveToFile(std::span<const std::string> texts) {
    const std::lock_guard lock{mutex_};
    if (!file_) {
        return;
    }
    for (const std::string& text : texts) {
        std::fwrite(text.data(), 1, text.size(), file_.get());
        std::fputc(',', file_.get());
    }
    std::fputc('\n', file_.get());
    std::fflush(file_.get());
}

void GraphRecording::closeFile() {
    const std::lock_guard lock{mutex_};
    CloseLocked();
}

bool GraphRecording::isOpen() const {
    const std::lock_guard lock{mutex_};
    return file_ != nullptr;
}

// The caller must hold mutex_. Resetting an empty pointer runs no deleter, so fclose is not called
// with null.
void GraphRecording::CloseLocked() { file_.reset(); }
