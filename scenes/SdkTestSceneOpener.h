#pragma once

#include "engine/core/Behaviour.h"
#include "engine/gui/EventHandlers.h"

// Opens the SDK test scene after a long press on its object (the help panel's last page): a press held for
// kHoldSeconds without a drag. A shorter press, a drag or a release outside does nothing. Main thread only.
class SdkTestSceneOpener final : public engine::Behaviour,
                                 public engine::IPointerDownHandler,
                                 public engine::IPointerUpHandler,
                                 public engine::IBeginDragHandler {
public:
    static constexpr float kHoldSeconds{2.0F};

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;

protected:
    void Update() override;
    void OnDisable() override { held_ = false; }

private:
    bool held_{false};
    float heldSeconds_{0.0F};
};
