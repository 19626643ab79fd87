#pragma once

#include <string>
#include <vector>

#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/EventHandlers.h"
#include "engine/gui/Image.h"
#include "engine/gui/ScrollRect.h"
#include "engine/gui/Selectable.h"
#include "engine/gui/Text.h"

namespace engine {

// A drop-down list: a button that shows the chosen option in `captionText` and, when pressed, opens `list` (a
// scroll view, inactive while closed) with an item per option; pressing an item chooses it, raises onValueChanged
// with its index when the value changed, and closes the list, as does pressing the drop-down again. A long list
// scrolls, opened at the chosen item. Items are made by the drop-down in the list's content ("Item <index>: <text>",
// each a button with a "Label"), with the caption's font and the item colours below. The list draws where its
// builder placed it; as the last sibling of a screen it draws over the rest. Main thread only.
class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
    };

    // Scene data.
    std::vector<OptionData> options;
    WeakRef<Text> captionText;
    WeakRef<ScrollRect> list;
    float itemHeight{64.0F};
    Color itemColor{0.16F, 0.19F, 0.25F, 1.0F};
    Color chosenItemColor{0.18F, 0.77F, 0.71F, 1.0F};
    Color itemTextColor{Color::white};
    SceneEvent<int> onValueChanged;

    int value() const { return value_; }
    // Chooses an option (clamped to the options) and raises onValueChanged when it changed.
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Shows the chosen option's text in the caption (after the options changed).
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const;

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    void Set(int index, bool notify);
    void BuildItems();
    void Choose(int index);

    int value_{0};
    // The options the items were made for.
    std::vector<std::string> builtFor_;
};

}  // namespace engine
