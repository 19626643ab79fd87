#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/render/DrawList.h"

namespace engine {

// A picture reference: the path of an SVG or PNG below the assets folder
// ("pictures/dot.svg"). Empty means no picture. Value type; the id is the
// draw list's cache key for the path.
class Sprite {
public:
    Sprite() = default;
    Sprite(std::string assetPath)  // NOLINT(google-explicit-constructor): scene data assigns paths
        : path_{std::move(assetPath)}, id_{DrawList::PictureIdOf(path_)} {}
    Sprite(const char* assetPath) : Sprite{std::string{assetPath}} {}  // NOLINT(google-explicit-constructor)

    const std::string& path() const { return path_; }
    std::uint32_t id() const { return id_; }
    bool empty() const { return path_.empty(); }
    explicit operator bool() const { return !path_.empty(); }

    friend bool operator==(const Sprite& a, const Sprite& b) { return a.path_ == b.path_; }

private:
    std::string path_;
    std::uint32_t id_{0};
};

}  // namespace engine
