#pragma once

#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Selectable.h"
#include "engine/gui/ToggleGroup.h"

namespace engine {

class ToggleGroup;

// An on/off control. A tap flips it (while interactable) and raises
// onValueChanged with the new value; SetIsOn does the same from code and
// SetIsOnWithoutNotify changes it silently. The check mark graphic shows
// while it is on. In a group, turning one on turns the others off, and the
// last one on cannot be turned off unless the group allows it.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    SceneEvent<bool> onValueChanged;
    // The check mark, shown while on.
    WeakRef<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn_{false};
    WeakRef<ToggleGroup> group_;
};

}  // namespace engine
