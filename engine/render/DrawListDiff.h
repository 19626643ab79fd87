#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

namespace engine {

class TextInkBounds;

// Compares the draw list a target shows with the next one and tells which
// pixels can differ, so a host paints only those or nothing at all.
//
// Two painting commands are the same when their type, geometry, colours,
// payload (text, path, points, mesh) and the clip and opacity in effect are
// bit for bit equal. Live pictures (camera, video) change without their
// command changing and so never compare equal. The lists are matched from
// the front and from the back; in between, commands at the same place are
// compared one by one when both lists have as many there, and otherwise all
// of them count as changed. A changed command damages where it was and where
// it is now, each within its clip. A pixel outside the damage is painted by
// the same commands in the same order in both lists, so it cannot differ.
//
// Keeps scratch buffers between calls: once warm no heap allocation happens.
// Main thread of its owner.
class DrawListDiff {
public:
    // Resets `damage` to the size of `after` and adds what differs: all of it
    // when the size or the clear colour changed.
    void Compare(const DrawList& before, const DrawList& after, TextInkBounds* text, DamageRegion& damage);

    // Whether the two lists paint the same: same size, clear colour and
    // commands (state commands included) and no live picture.
    static bool SameDrawing(const DrawList& a, const DrawList& b);

private:
    // A painting command with the clip and opacity in effect for it.
    struct Painted {
        std::uint32_t index{0};
        bool hasClip{false};
        Rect clip{};
        float opacity{1.0F};
    };

    static void Collect(const DrawList& list, std::vector<Painted>& out);
    static bool SamePaint(const DrawList& a, const Painted& pa, const DrawList& b, const Painted& pb);
    static void AddDamage(const DrawList& list, const Painted& p, TextInkBounds* text, DamageRegion& damage);

    std::vector<Painted> before_;
    std::vector<Painted> after_;
};

}  // namespace engine
