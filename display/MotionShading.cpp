/*
 * Keeps one mark per curve point and turns the runs of marked blocks into rectangles in a mesh.
 * AddBlock and Reset only change the marks and set dirty_; LateUpdate then rebuilds the mesh at
 * most once a frame, however many blocks came in.
 */
#include "display/MotionShading.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gui/RectTransform.h"

void MotionShading::Awake() {
    if (graphic.get() == nullptr) {
        graphic = GetComponent<engine::MeshGraphic>();
    }
    EnsureSized();
}

// Keeps at least one mark, which AddBlock's back() relies on. A changed number of points drops the
// old marks, since they no longer line up with the curve.
void MotionShading::EnsureSized() {
    const auto size{static_cast<std::size_t>(std::max(points, 1))};
    if (marks_.size() != size) {
        marks_.assign(size, 0);
        dirty_ = true;
    }
}

void MotionShading::AddBlock(bool moving) {
    EnsureSized();
    // The rotation brings the oldest mark to the end, where the new one overwrites it: 1, 0, 0
    // becomes 0, 0, 1, and a still block then makes it 0, 0, 0.
    std::rotate(marks_.begin(), marks_.begin() + 1, marks_.end());
    marks_.back() = moving ? 1 : 0;
    dirty_ = true;
}

void MotionShading::Reset() {
    EnsureSized();
    std::fill(marks_.begin(), marks_.end(), std::uint8_t{0});
    dirty_ = true;
}

int MotionShading::markedBlocks() const { return static_cast<int>(std::count(marks_.begin(), marks_.end(), 1)); }

int MotionShading::runs() const {
    int count{0};
    for (std::size_t i{0}; i < marks_.size(); ++i) {
        // Counts a run at its first mark, so 1, 1, 0, 1 gives 2.
        if (marks_[i] != 0 && (i == 0 || marks_[i - 1] == 0)) {
            ++count;
        }
    }
    return count;
}

void MotionShading::LateUpdate() {
    const auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const engine::Rect area{rect->rect()};
    // The corners are computed from the rectangle, so a moved or resized area needs new ones even
    // when no mark changed.
    if (dirty_ || area.x != builtFor_.x || area.y != builtFor_.y || area.width != builtFor_.width ||
        area.height != builtFor_.height) {
        Rebuild(area);
    }
}

// The mesh keeps its buffers' capacity, so a rebuild with the same number of runs does not allocate.
void MotionShading::Rebuild(const engine::Rect& rect) {
    engine::MeshGraphic* mesh{graphic.get()};
    if (mesh == nullptr) {
        return;
    }
    // Cleared only once a mesh was found; until then the rebuild is tried again each frame.
    dirty_ = false;
    builtFor_ = rect;
    auto& vertices{mesh->mesh().mutableVertices()};
    auto& triangles{mesh->mesh().mutableTriangles()};
    vertices.clear();
    triangles.clear();
    mesh->mesh().mutableColors().clear();
    // At least 1, so that a single point does not divide by zero.
    const float last{static_cast<float>(std::max(static_cast<int>(marks_.size()) - 1, 1))};
    const auto x = [&](float point) { return rect.x + rect.width * std::clamp(point / last, 0.0F, 1.0F); };
    std::size_t i{0};
    while (i < marks_.size()) {
        if (marks_[i] == 0) {
            ++i;
            continue;
        }
        const std::size_t first{i};
        while (i < marks_.size() && marks_[i] != 0) {
            ++i;
        }
        // With 100 points over a width of 990, marks 3 to 5 span 2.5 to 5.5 points, which is 25 to
        // 55 from the left edge. At either end x() clamps the half point to the area.
        const float left{x(static_cast<float>(first) - 0.5F)};
        const float right{x(static_cast<float>(i - 1) + 0.5F)};
        // Taken before the corners are added: the second band's triangles refer to vertices 4 to
        // 7.
        const int base{static_cast<int>(vertices.size())};
        vertices.push_back(engine::Vector3{left, rect.y, 0.0F});
        vertices.push_back(engine::Vector3{right, rect.y, 0.0F});
        vertices.push_back(engine::Vector3{right, rect.y + rect.height, 0.0F});
        vertices.push_back(engine::Vector3{left, rect.y + rect.height, 0.0F});
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            triangles.push_back(base + corner);
        }
    }
    mesh->mesh().RecalculateBounds();
}
