#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "recording/EdfExport.h"
#include "runtime/Result.h"

// One EDF+ export at a time on a thread of its own, so the frame that asks for it does not wait (an hour of
// EEG takes a few tenths of a second). The owner starts it and polls for the outcome, typically once a frame;
// destroying the job waits for a running export to end, so no thread outlives it. Start and Take belong to one
// thread (the owner's); the export thread touches only its own copies and the outcome, handed over by an atomic
// flag.
class EdfExportJob {
public:
    EdfExportJob() = default;
    ~EdfExportJob();
    EdfExportJob(const EdfExportJob&) = delete;
    EdfExportJob& operator=(const EdfExportJob&) = delete;

    // Starts exporting `rawFile`'s recording to `target`; false (and nothing started) while one still runs or
    // its outcome has not been taken. `options.sink` must outlive the export.
    bool Start(const std::filesystem::path& rawFile, const std::filesystem::path& target,
               const EdfExportOptions& options = {});
    // True from Start until the outcome is taken.
    bool busy() const { return thread_.joinable(); }
    // The outcome, once the export has ended; nothing while it runs or when none was started.
    std::optional<runtime::Result<EdfExportResult>> Take();

private:
    std::thread thread_{};
    std::atomic<bool> done_{false};
    std::optional<runtime::Result<EdfExportResult>> result_{};
};
