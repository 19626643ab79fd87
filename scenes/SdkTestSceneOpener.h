#pragma once

#include "engine/core/Behaviour.h"
#include "engine/gui/EventHandlers.h"
#include "engine/render/Vector2.h"

// Opens the SDK test scene after a long press on its object (the help panel's last page): a press held for
// kHoldSeconds that stays within kSlopPixels of where it began. A shorter press or one that moves (the carousel's
// drag, which the opener leaves to the scroll view) does nothing. Main thread only.
class SdkTestSceneOpener final : public engine::Behaviour,
                                 public engine::IPointerDownHandler,
                                 public engine::IPointerUpHandler {
public:
    static constexpr float kHoldSeconds{2.0F};
    static constexpr float kSlopPixels{24.0F};

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

protected:
    void Update() override;
    void OnDisable() override { held_ = false; }

private:
    bool held_{false};
    float heldSeconds_{0.0F};
    engine::Vector2 pressedAt_{};
};
