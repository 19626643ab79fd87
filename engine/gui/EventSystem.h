#pragma once

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/InputEvent.h"
#include "engine/gui/PointerEventData.h"

namespace engine {

class GuiSystem;
class RectTransform;

// Turns the host's pointer events into GUI events. A press goes to the topmost
// raycast target under the pointer: the first graphic, in reverse drawing
// order, that is active, a raycast target, on a drawn layer, inside every
// clipping mask above it and not under an opacity group that lets input
// through (blocksRaycasts off). From there the press, click and drag handlers
// are looked up through the parents. A release on the pressed object is a
// click, unless the pointer moved further than pixelDragThreshold first: then
// the drag handler (a scroll view, a slider) takes over and the pressed
// object gets its release without a click. Hits use where the last frame drew
// the elements. Owned by the GUI system; main thread.
class EventSystem {
public:
    explicit EventSystem(GuiSystem& gui) : gui_{gui} {}

    // The event system of the current Engine's GUI, or nullptr.
    static EventSystem* current();

    // Movement in device pixels before a press turns into a drag.
    float pixelDragThreshold{10.0F};

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object) { selected_ = object; }
    // Whether the pointer's last event was over a raycast target.
    bool IsPointerOverGameObject(int pointerId = 0) const;

    // The topmost raycast target at a point in device pixels (origin top-left).
    GameObject* RaycastTopmost(Vector2 devicePoint) const;
    void Process(const InputEvent& event);
    // Ends every press and drag without clicks (the window lost the pointer).
    void CancelAll();

    static constexpr int kMaxPointers{10};

private:
    struct Pointer {
        bool pressed{false};
        bool overTarget{false};
        PointerEventData data{};
    };

    Vector2 ToScreen(Vector2 devicePoint) const;
    void Press(Pointer& pointer, Vector2 devicePoint);
    void Move(Pointer& pointer, Vector2 devicePoint);
    void Release(Pointer& pointer, Vector2 devicePoint, bool cancelled);
    void Scroll(Vector2 devicePoint, Vector2 delta);

    GuiSystem& gui_;
    std::array<Pointer, kMaxPointers> pointers_{};
    WeakRef<GameObject> selected_;
};

}  // namespace engine
