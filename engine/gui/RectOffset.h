#pragma once

namespace engine {

// Insets on the four sides, in canvas units (a layout group's padding).
struct RectOffset {
    float left{0.0F};
    float right{0.0F};
    float top{0.0F};
    float bottom{0.0F};

    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
};

}  // namespace engine
