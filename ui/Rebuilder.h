#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"

// Forces its layout groups to lay their children out again, for content that changed size after the layout ran:
// each group's control of its children's widths is flipped for one frame and put back.
class Rebuilder final : public engine::Behaviour {
public:
    std::vector<engine::WeakRef<engine::HorizontalOrVerticalLayoutGroup>> layout;

    void Rebuild();

private:
    engine::Task RebuildTask();

    engine::TaskSlot pending_;
};
