#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/MeshGraphic.h"
#include "engine/render/Rect.h"

// Shades the stretches of a scrolling curve whose blocks were recorded while the head moved: one mark per block,
// kept for as many blocks as the curve has points and aligned with them (the newest at the right end), each run
// of marked blocks one band from half a point before its first block to half a point after its last, over the
// whole height. It sits behind the curves on an object stretched over their area, with a mesh graphic it fills.
// The panel that adds the curves' points adds the marks; main thread only.
class MotionShading final : public engine::Behaviour {
public:
    // Scene data: the curve's number of points, and the mesh graphic on the same object (found when left empty).
    int points{100};
    engine::WeakRef<engine::MeshGraphic> graphic;

    // The next block's mark; the oldest beyond `points` scrolls out.
    void AddBlock(bool moving);
    // No marks (the curves were reset).
    void Reset();
    // The marked blocks among those kept, and the runs of them (one band each).
    int markedBlocks() const;
    int runs() const;
    // The newest block is marked.
    bool newestMarked() const { return !marks_.empty() && marks_.back() != 0; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void EnsureSized();
    void Rebuild(const engine::Rect& rect);

    // One per point, oldest first; 1 for a moving block.
    std::vector<std::uint8_t> marks_;
    bool dirty_{true};
    engine::Rect builtFor_{};
};
