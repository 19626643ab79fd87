#include "ui/Rebuilder.h"

namespace {
void Flip(const std::vector<engine::WeakRef<engine::HorizontalOrVerticalLayoutGroup>>& groups) {
    for (const auto& group : groups) {
        if (engine::HorizontalOrVerticalLayoutGroup* g = group.get()) {
            g->childControlWidth = !g->childControlWidth;
        }
    }
}
}  // namespace

void Rebuilder::Rebuild() {
    // A pending rebuild already flipped the groups: put them back before starting over.
    if (pending_.IsRunning()) {
        pending_.Stop();
        Flip(layout);
    }
    if (layout.empty() || !isActiveAndEnabled()) {
        return;
    }
    pending_.Start(*this, RebuildTask());
}

engine::Task Rebuilder::RebuildTask() {
    Flip(layout);
    co_await engine::NextFrame();
    Flip(layout);
}
