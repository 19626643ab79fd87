/*
 * Runs an export on a worker thread and hands back its outcome; a finished thread stays joinable,
 * so joinability marks the job as busy until Take joins it.
 */
#include "recording/EdfExportJob.h"

EdfExportJob::~EdfExportJob() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool EdfExportJob::Start(const std::filesystem::path& rawFile, const std::filesystem::path& target,
                         const EdfExportOptions& options) {
    if (thread_.joinable()) {
        return false;
    }
    done_.store(false, std::memory_order_relaxed);
    result_.reset();
    thread_ = std::thread{[this, rawFile, target, options] {
        result_.emplace(EdfExport::Export(rawFile, target, options));
        // Set after the outcome is in place; the release pairs with the acquire in Take.
        done_.store(true, std::memory_order_release);
    }};
    return true;
}

std::optional<runtime::Result<EdfExportResult>> EdfExportJob::Take() {
    if (!thread_.joinable() || !done_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    thread_.join();
    std::optional<runtime::Result<EdfExportResult>> outcome = std::move(result_);
    // A moved-from optional still holds a value, so it is cleared explicitly.
    result_.reset();
    return outcome;
}
