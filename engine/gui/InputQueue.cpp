#include "engine/gui/InputQueue.h"

#include <utility>

namespace engine {

void InputQueue::Push(InputEvent event) {
    const std::lock_guard lock{mutex_};
    pending_.push_back(std::move(event));
}

void InputQueue::TakeAll(std::vector<InputEvent>& out) {
    out.clear();
    const std::lock_guard lock{mutex_};
    // Swapping keeps both buffers' capacity, so a steady stream allocates nothing.
    std::swap(out, pending_);
}

bool InputQueue::empty() const {
    const std::lock_guard lock{mutex_};
    return pending_.empty();
}

}  // namespace engine
