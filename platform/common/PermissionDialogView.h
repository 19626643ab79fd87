#pragma once

#include <optional>
#include <string_view>

#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"

namespace platform {

// The permission dialog the desktop host draws over the application while a
// request waits for its answer, laid out like a phone's: the screen dimmed, a
// card in the middle with the question and two buttons, Deny and Allow.
// Everything is in device pixels of a screen of the given size. Stateless.
class PermissionDialogView {
public:
    PermissionDialogView(int screenWidth, int screenHeight);

    // Appends the dialog for `permission` to a frame's list.
    void AppendTo(engine::DrawList& list, std::string_view permission) const;
    engine::Rect Card() const;
    engine::Rect AllowButton() const;
    engine::Rect DenyButton() const;
    // True for Allow, false for Deny, nothing elsewhere.
    std::optional<bool> HitTest(const engine::Vector2& devicePoint) const;

private:
    float width_;
    float height_;
};

}  // namespace platform
