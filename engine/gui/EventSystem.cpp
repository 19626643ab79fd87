/*
 * Turns input events into pointer callbacks on GUI objects. Process routes each event by type to
 * Press, Move, Release or Scroll, which convert the point, find the topmost object under it and
 * dispatch through ExecuteEvents. What must last between events is kept in one slot per pointer
 * id: Press resets the slot, Move may turn the press into a drag, and Release ends both. Hit
 * testing relies on the placements recorded at the last drawing, so a pointer meets what was on
 * screen and not a layout changed since.
 */
#include "engine/gui/EventSystem.h"

#include "engine/core/Time.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/EventHandlers.h"
#include "engine/gui/ExecuteEvents.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Mask.h"
#include "engine/gui/RectTransform.h"

namespace engine {

namespace {

// All four edges count as inside.
bool Inside(const Vector2& p, const Rect& r) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

// The topmost hit in the subtree, children before their parent and later
// siblings before earlier ones: the reverse of drawing order.
GameObject* Hit(RectTransform& rect, const Vector2& canvasPoint, bool blocked, const GuiSystem& gui) {
    GameObject& object{rect.gameObject()};
    if (!object.activeInHierarchy()) {
        return nullptr;
    }
    const RectTransform::DrawnPlacement& drawn{rect.drawn()};
    // The stamp tells whether the placement comes from the latest drawing. The determinant has to
    // be tested before Inverse is used below, since a matrix with determinant zero has none.
    if (drawn.stamp != gui.drawStamp() || drawn.localToCanvas.Determinant() == 0.0F) {
        // Not on screen in the last frame, or scaled to nothing.
        return nullptr;
    }
    const RectTransform::Companions& companions{rect.companions()};
    if (companions.canvasGroup != nullptr && companions.canvasGroup->isActiveAndEnabled()) {
        const CanvasGroup& group{*companions.canvasGroup};
        // Carries the state of the groups above downwards. A group that ignores its parents drops
        // it first, so its subtree can take hits again inside a group that lets the pointer
        // through.
        blocked = (group.ignoreParentGroups ? false : blocked) || !group.blocksRaycasts;
    }
    const Vector2 local{drawn.localToCanvas.Inverse().Apply(canvasPoint)};
    // An active mask cuts off its whole subtree outside its rectangle. Without one, children that
    // stick out of their parent can still be hit.
    if (companions.mask != nullptr && companions.mask->isActiveAndEnabled() && !Inside(local, drawn.rect)) {
        return nullptr;
    }
    const auto& children{companions.children};
    for (auto it{children.rbegin()}; it != children.rend(); ++it) {
        if (GameObject * hit{Hit(**it, canvasPoint, blocked, gui)}) {
            return hit;
        }
    }
    const Graphic* graphic{companions.graphic};
    // The block is applied only to this object's own graphic and after the children were asked,
    // because a group further down may lift it.
    if (!blocked && graphic != nullptr && graphic->isActiveAndEnabled() && graphic->raycastTarget &&
        gui.renderLayersConst().IsVisible(object.layer()) && graphic->HitTest(local, drawn.rect)) {
        return &object;
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    GuiSystem* gui{GuiSystem::TryCurrent()};
    return gui == nullptr ? nullptr : &gui->eventSystem();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId < 0 || pointerId >= kMaxPointers) {
        return false;
    }
    return pointers_[static_cast<std::size_t>(pointerId)].overTarget;
}

Vector2 EventSystem::ToScreen(Vector2 devicePoint) const {
    // Flips y, as device points count from the top and event data from the bottom: y = 100 on a
    // screen 1080 high becomes 980.
    return Vector2{devicePoint.x, static_cast<float>(gui_.screenHeight()) - devicePoint.y};
}

GameObject* EventSystem::RaycastTopmost(Vector2 devicePoint) const {
    const auto& canvases{gui_.SortedRootCanvases()};
    const float height{static_cast<float>(gui_.screenHeight())};
    // Goes from the last canvas to the first, so the one drawn on top is asked first.
    for (auto it{canvases.rbegin()}; it != canvases.rend(); ++it) {
        Canvas& canvas{**it};
        const float scale{canvas.scaleFactor()};
        // Flipped as in ToScreen, then put in canvas units: with scale 2 and height 1080, the
        // device point (400, 280) becomes (200, 400).
        const Vector2 canvasPoint{devicePoint.x / scale, (height - devicePoint.y) / scale};
        if (GameObject * hit{Hit(canvas.rectTransform(), canvasPoint, false, gui_)}) {
            return hit;
        }
    }
    return nullptr;
}

void EventSystem::Process(const InputEvent& event) {
    // Handled before the pointer id is checked, since scrolling uses no pointer slot.
    if (event.type == InputEventType::Scroll) {
        Scroll(event.position, event.scrollDelta);
        return;
    }
    if (event.type == InputEventType::KeyDown || event.type == InputEventType::KeyUp ||
        event.type == InputEventType::Text) {
        return;
    }
    // The id indexes pointers_, so one outside the array is dropped.
    if (event.pointerId < 0 || event.pointerId >= kMaxPointers) {
        return;
    }
    Pointer& pointer{pointers_[static_cast<std::size_t>(event.pointerId)]};
    pointer.data.pointerId = event.pointerId;
    switch (event.type) {
        case InputEventType::PointerDown:
            if (pointer.pressed) {
                // A second press without a release: the first one ends unclicked.
                Release(pointer, event.position, true);
            }
            Press(pointer, event.position);
            break;
        case InputEventType::PointerMove:
            Move(pointer, event.position);
            break;
        case InputEventType::PointerUp:
            // A release without a press is ignored, for example when CancelAll has already ended
            // that press.
            if (pointer.pressed) {
                Release(pointer, event.position, false);
            }
            break;
        case InputEventType::PointerCancel:
            if (pointer.pressed) {
                Release(pointer, event.position, true);
            }
            break;
        default:
            break;
    }
}

void EventSystem::CancelAll() {
    for (Pointer& pointer : pointers_) {
        if (pointer.pressed) {
            // A cancelled release does not read the point, so an empty one will do.
            Release(pointer, Vector2{}, true);
        }
    }
}

void EventSystem::Press(Pointer& pointer, Vector2 devicePoint) {
    PointerEventData& data{pointer.data};
    const int id{data.pointerId};
    // Wipes what the previous press left behind; only the id is carried over.
    data = PointerEventData{};
    data.pointerId = id;
    data.position = ToScreen(devicePoint);
    data.pressPosition = data.position;
    data.eligibleForClick = true;

    GameObject* hit{RaycastTopmost(devicePoint)};
    pointer.overTarget = hit != nullptr;
    pointer.pressed = true;
    data.pointerCurrentRaycast = hit;
    data.rawPointerPress = hit;

    GameObject* pressed{ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, data, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); })};
    // When nothing on the way up handles the press itself, the nearest click handler becomes the
    // pressed object, so an object that handles only clicks can still be clicked.
    if (pressed == nullptr) {
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    }
    data.pointerPress = pressed;
    selected_ = pressed;

    // Looked up separately from the press, so a button and the scroll view around it can each hold
    // their part of the same touch until a drag decides.
    GameObject* drag{ExecuteEvents::GetEventHandler<IDragHandler>(hit)};
    data.pointerDrag = drag;
    if (drag != nullptr) {
        // Runs before any movement and gets the data by reference, so the drag target can still
        // change useDragThreshold for this press.
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, data,
            [](IInitializePotentialDragHandler& h, PointerEventData& d) { h.OnInitializePotentialDrag(d); });
    }
}

void EventSystem::Move(Pointer& pointer, Vector2 devicePoint) {
    PointerEventData& data{pointer.data};
    const Vector2 screen{ToScreen(devicePoint)};
    // Must come before the position is overwritten, as it is the step from the previous event.
    data.delta = screen - data.position;
    data.position = screen;
    GameObject* hit{RaycastTopmost(devicePoint)};
    // Kept up to date without a press too, since IsPointerOverGameObject reads it.
    pointer.overTarget = hit != nullptr;
    data.pointerCurrentRaycast = hit;
    if (!pointer.pressed) {
        return;
    }
    GameObject* drag{data.pointerDrag.get()};
    if (drag == nullptr) {
        return;
    }
    if (!data.dragging) {
        const float threshold{pixelDragThreshold};
        // Compares squares to spare the root: with a threshold of 10, a move of (6, 7) gives 85 <
        // 100 and stays a press, while (6, 8) gives 100 and starts the drag.
        if (data.useDragThreshold && (screen - data.pressPosition).sqrMagnitude() < threshold * threshold) {
            return;
        }
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data,
                                                  [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
        // Set after OnBeginDrag, so that handler still sees false. From then on the threshold is
        // no longer tested, and moving back to the start does not undo the drag.
        data.dragging = true;
    }
    // Read from the data only now, because OnBeginDrag may have changed it.
    GameObject* press{data.pointerPress.get()};
    if (press != nullptr && press != data.pointerDrag.get()) {
        // The drag belongs to another object (a button inside a scroll view):
        // the press ends here, without a click.
        ExecuteEvents::Execute<IPointerUpHandler>(press, data,
                                                  [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    if (GameObject * target{data.pointerDrag.get()}) {
        ExecuteEvents::Execute<IDragHandler>(target, data, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
    }
}

void EventSystem::Release(Pointer& pointer, Vector2 devicePoint, bool cancelled) {
    PointerEventData& data{pointer.data};
    GameObject* hit{nullptr};
    // A cancelled release keeps the last position and leaves hit null, so the pointer no longer
    // counts as over a target.
    if (!cancelled) {
        const Vector2 screen{ToScreen(devicePoint)};
        data.delta = screen - data.position;
        data.position = screen;
        hit = RaycastTopmost(devicePoint);
        data.pointerCurrentRaycast = hit;
    }
    pointer.overTarget = hit != nullptr;
    // Cleared before the callbacks, so a handler that calls CancelAll does not release this
    // pointer a second time.
    pointer.pressed = false;

    GameObject* press{data.pointerPress.get()};
    ExecuteEvents::Execute<IPointerUpHandler>(press, data,
                                              [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
    // A click needs the object found from the release point to be the one pressed. pointerPress is
    // compared again because OnPointerUp may have replaced or cleared it.
    if (!cancelled && press != nullptr && data.eligibleForClick && data.pointerPress.get() == press &&
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) == press) {
        ++data.clickCount;
        data.clickTime = Time::unscaledTime();
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, data, [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
    }
    // Sent after a cancel as well, so a drag that began also gets its end; pointerDrag must
    // therefore be cleared only afterwards.
    if (data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data,
                                                [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
    }
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.eligibleForClick = false;
}

void EventSystem::Scroll(Vector2 devicePoint, Vector2 delta) {
    // Uses data of its own, so scrolling during a press or drag leaves that pointer's slot
    // untouched.
    PointerEventData data{};
    data.position = ToScreen(devicePoint);
    data.scrollDelta = delta;
    GameObject* hit{RaycastTopmost(devicePoint)};
    data.pointerCurrentRaycast = hit;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, data,
                                                    [](IScrollHandler& h, PointerEventData& d) { h.OnScroll(d); });
}

}  // namespace engine
