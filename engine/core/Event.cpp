/*
 * Supplies listener token ids from an atomic counter and turns exceptions thrown by event
 * listeners into log lines.
 */
#include "engine/core/Event.h"

#include <atomic>

namespace engine::detail {

std::uint64_t NextEventTokenId() {
    // Starts at 1 because a token with id 0 tests false.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

void LogListenerException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("Unknown exception in an event listener");
    }
}

}  // namespace engine::detail
