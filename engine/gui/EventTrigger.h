#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/gui/EventHandlers.h"
#include "engine/gui/UIBehaviour.h"

namespace engine {

// Lets scene data react to the pointer on an object without a control: the
// press, the release and the tap raise their events with the pointer's data
// (a carousel notes where a touch began and snaps when it ends). It takes no
// part in drags, so a scroll view on or above the object still scrolls.
class EventTrigger final : public UIBehaviour,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler {
public:
    SceneEvent<const PointerEventData&> onPointerDown;
    SceneEvent<const PointerEventData&> onPointerUp;
    SceneEvent<const PointerEventData&> onPointerClick;

    void OnPointerDown(PointerEventData& eventData) override { onPointerDown.Invoke(eventData); }
    void OnPointerUp(PointerEventData& eventData) override { onPointerUp.Invoke(eventData); }
    void OnPointerClick(PointerEventData& eventData) override { onPointerClick.Invoke(eventData); }
};

}  // namespace engine
