/*
 * Lays out and draws the permission dialog, and tells which button a point hits. All sizes derive
 * from the card, which derives from the screen size, and drawing and hit testing ask the same
 * rectangle methods, so what is shown and what reacts to a press can't drift apart.
 */
#include "platform/common/PermissionDialogView.h"

#include <algorithm>
#include <string>

#include "platform/android/DesktopPermissions.h"

namespace platform {

namespace {

const engine::Color Scrim{0.0F, 0.0F, 0.0F, 0.55F};
const engine::Color CardColor{engine::Color::FromRgba8(250, 250, 252)};
const engine::Color Ink{engine::Color::FromRgba8(32, 33, 36)};
const engine::Color Muted{engine::Color::FromRgba8(95, 99, 104)};
const engine::Color Accent{engine::Color::FromRgba8(26, 115, 232)};

}  // namespace

PermissionDialogView::PermissionDialogView(int screenWidth, int screenHeight)
    : width_{static_cast<float>(screenWidth)}, height_{static_cast<float>(screenHeight)} {}

// Sized by the shorter screen side, so the card fits in portrait and landscape alike. On a
// 1920x1200 screen the unit is 1200, giving a card of 1080x504 at (420, 348).
engine::Rect PermissionDialogView::Card() const {
    const float unit{std::min(width_, height_)};
    const float w{unit * 0.9F};
    const float h{unit * 0.42F};
    return engine::Rect{(width_ - w) * 0.5F, (height_ - h) * 0.5F, w, h};
}

// Across the card, margin, button, gap, button and margin take 6, 41, 6, 41 and 6 percent, which
// add up to 100. Changing the width or margin here also changes the gap, because AllowButton
// mirrors this rectangle from the right edge.
engine::Rect PermissionDialogView::DenyButton() const {
    const engine::Rect card{Card()};
    const float h{card.height * 0.24F};
    return engine::Rect{card.x + card.width * 0.06F, card.yMax() - h - card.height * 0.08F, card.width * 0.41F, h};
}

engine::Rect PermissionDialogView::AllowButton() const {
    const engine::Rect deny{DenyButton()};
    const engine::Rect card{Card()};
    return engine::Rect{card.xMax() - card.width * 0.06F - deny.width, deny.y, deny.width, deny.height};
}

// A press on the dimmed screen or on the card beside the buttons gives nothing. Callers must test
// for a value first, because Deny is a present false and not an empty result.
std::optional<bool> PermissionDialogView::HitTest(const engine::Vector2& devicePoint) const {
    if (AllowButton().Contains(devicePoint)) {
        return true;
    }
    if (DenyButton().Contains(devicePoint)) {
        return false;
    }
    return std::nullopt;
}

void PermissionDialogView::AppendTo(engine::DrawList& list, std::string_view permission) const {
    const engine::Rect card{Card()};
    // Here the unit is the card's height, not the shorter screen side as in Card. The text rows
    // end at 0.48 of it and the buttons begin at 0.68.
    const float unit{card.height};
    list.AddFilledRect(engine::Rect{0.0F, 0.0F, width_, height_}, Scrim);
    list.AddFilledRect(card, CardColor, unit * 0.06F);

    engine::TextStyle title;
    title.pixelSize = unit * 0.09F;
    title.color = Ink;
    title.alignment = engine::TextAnchor::MiddleCenter;
    title.fontStyle = engine::FontStyle::Bold;
    const std::string question{"Allow Kelvara to use " + DesktopPermissions::ShortName(permission) + "?"};
    list.AddText(engine::Rect{card.x, card.y + unit * 0.12F, card.width, unit * 0.2F}, question, title);

    engine::TextStyle detail{title};
    detail.pixelSize = unit * 0.06F;
    detail.color = Muted;
    detail.fontStyle = engine::FontStyle::Normal;
    list.AddText(engine::Rect{card.x, card.y + unit * 0.34F, card.width, unit * 0.14F}, permission, detail);

    engine::TextStyle button{title};
    button.pixelSize = unit * 0.075F;
    const engine::Rect deny{DenyButton()};
    const engine::Rect allow{AllowButton()};
    // The outline never gets thinner than one pixel, which matters for cards less than 125 pixels
    // high.
    list.AddRectFrame(deny, Accent, std::max(1.0F, unit * 0.008F), deny.height * 0.5F);
    button.color = Accent;
    list.AddText(deny, "Deny", button);
    list.AddFilledRect(allow, Accent, allow.height * 0.5F);
    button.color = engine::Color::white;
    list.AddText(allow, "Allow", button);
}

}  // namespace platform
