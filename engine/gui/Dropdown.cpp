/*
 * Keeps a chosen index, a caption showing its text and a list of item buttons built on demand. A
 * click on the control toggles the list; opening it builds the items, lays them out and scrolls to
 * the chosen one. A click on an item goes through Choose to Set, which SetValue and
 * SetValueWithoutNotify share and which clamps the index, updates the caption and raises the
 * event. Whether the list is open is not stored here: the active flag of the list's object tells
 * it.
 */
#include "engine/gui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/gui/Button.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/LayoutRebuilder.h"
#include "engine/gui/RectTransform.h"

namespace engine {

void Dropdown::Start() {
    RefreshShownValue();
    Hide();
}

void Dropdown::OnDisable() {
    // The list is an object of its own, so it is closed explicitly here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        options.push_back(OptionData{text});
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Reset directly, not through Set, so clearing raises no onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.get()) {
        caption->SetText(value_ >= 0 && value_ < static_cast<int>(options.size())
                             ? options[static_cast<std::size_t>(value_)].text
                             : std::string{});
    }
}

void Dropdown::Set(int index, bool notify) {
    // The empty case is split off because std::clamp must not get an upper bound of -1 below its
    // lower bound of 0.
    const int clamped{options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1)};
    const bool changed{clamped != value_};
    value_ = clamped;
    RefreshShownValue();
    if (changed && notify) {
        // Raised last, so listeners already see the new value and caption.
        onValueChanged.Invoke(value_);
    }
}

bool Dropdown::IsExpanded() const {
    const ScrollRect* view{list.get()};
    return view != nullptr && view->gameObject().activeSelf();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    (void)eventData;
    if (!IsInteractable()) {
        return;
    }
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    ScrollRect* view{list.get()};
    if (view == nullptr || options.empty()) {
        return;
    }
    view->gameObject().SetActive(true);
    BuildItems();
    // The new items are laid out now, so the list can be moved to the chosen one at once.
    if (RectTransform* content = view->content.get()) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    }
    // Opened at the chosen item: the list's position runs from 1 (top) to 0 (bottom).
    const float last{static_cast<float>(std::max<std::size_t>(1, options.size() - 1))};
    // With 5 options, item 0 gives 1, item 2 gives 0.5 and item 4 gives 0. The divisor is at least
    // 1, so a single option does not divide by zero.
    view->SetVerticalNormalizedPosition(1.0F - static_cast<float>(value_) / last);
}

void Dropdown::Hide() {
    if (ScrollRect* view = list.get()) {
        view->gameObject().SetActive(false);
    }
}

void Dropdown::BuildItems() {
    ScrollRect* view{list.get()};
    RectTransform* content{view != nullptr ? view->content.get() : nullptr};
    if (content == nullptr) {
        return;
    }
    std::vector<std::string> texts;
    texts.reserve(options.size());
    for (const OptionData& option : options) {
        texts.push_back(option.text);
    }
    GameObject& parent{content->gameObject()};
    // Items are remade only when the texts differ from the last build; itemHeight, itemTextColor
    // and the caption's font are read only then.
    if (texts != builtFor_) {
        for (GameObject* child : parent.children()) {
            // Removes every child of the content, so nothing but items should be placed there.
            Object::Destroy(*child);
        }
        const Text* caption{captionText.get()};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Button& item{GuiFactory::CreateButton(parent, "Item " + std::to_string(i) + ": " + texts[i], texts[i])};
            item.gameObject().AddComponent<LayoutElement>()->preferredHeight = itemHeight;
            if (GameObject* label = item.gameObject().FindChild("Label")) {
                if (auto* text = label->GetComponent<Text>()) {
                    text->color = itemTextColor;
                    if (caption != nullptr) {
                        text->SetFont(caption->font());
                        text->SetFontSize(caption->fontSize());
                    }
                }
            }
            // The listener belongs to the item, so it holds the drop-down weakly and does nothing
            // once that is gone.
            const WeakRef<Dropdown> self{this};
            const int index{static_cast<int>(i)};
            item.onClick.AddPersistentListener([self, index] {
                if (Dropdown* d = self.get()) {
                    d->Choose(index);
                }
            });
        }
        builtFor_ = std::move(texts);
    }
    // The chosen item stands out.
    int index{0};
    for (GameObject* child : parent.children()) {
        // Items destroyed above can still be among the children; counting them would shift the
        // index and colour the wrong item.
        if (child->IsPendingDestroy()) {
            continue;
        }
        if (auto* image = child->GetComponent<Image>()) {
            image->color = index == value_ ? chosenItemColor : itemColor;
        }
        ++index;
    }
}

void Dropdown::Choose(int index) {
    // Closed first, so onValueChanged listeners find the list already hidden and may open it
    // again.
    Hide();
    SetValue(index);
}

}  // namespace engine
