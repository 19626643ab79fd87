#pragma once

#include <bit>
#include <cstdint>

#include "engine/render/Vector2.h"
#include "engine/render/Vector3.h"

namespace engine {

// A digest of everything a layout pass over one tree reads: the rect transforms' fields, the objects' activity,
// the layout sources' and fitters' settings and the children in order. Two equal keys mean the pass would see
// the same tree. A source that cannot say what it reads marks the key unknown, and an unknown key never equals
// another, so such a tree is laid out every frame. Built on the main thread during the layout phase.
class LayoutKey {
public:
    void Add(std::uint64_t value) {
        // One multiply-rotate step per word: every bit of a word reaches the whole state.
        state_ = std::rotl((state_ ^ value) * 0x9E3779B97F4A7C15ULL, 29);
    }
    void Add(bool value) { Add(std::uint64_t{value ? 1U : 2U}); }
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void Add(float value) { Add(std::uint64_t{std::bit_cast<std::uint32_t>(value)}); }
    void Add(const Vector2& value) {
        Add(value.x);
        Add(value.y);
    }
    void Add(const Vector3& value) {
        Add(value.x);
        Add(value.y);
        Add(value.z);
    }
    void MarkUnknown() { unknown_ = true; }

    bool unknown() const { return unknown_; }
    std::uint64_t value() const { return state_; }
    bool SameAs(const LayoutKey& other) const { return !unknown_ && !other.unknown_ && state_ == other.state_; }

private:
    std::uint64_t state_{0x243F6A8885A308D3ULL};
    bool unknown_{false};
};

}  // namespace engine
