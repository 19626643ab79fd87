/*
 * Turns the manager's link reading into up to four lines of text and writes them to the screen on
 * a timer. The builder creates the objects, hands the component its lines and the drop callback,
 * and then fills them once. After that Update watches the clock and calls Refresh, which prepares
 * all four strings before it touches a text object. An empty string means a hidden line, so the
 * strings alone decide what is visible.
 */
#include "display/LinkQualityReadout.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/gui/RectTransform.h"
#include "localization/LocalizeText.h"
#include "manager/HBX_Manager.h"
#include "runtime/Format.h"

namespace {

// Whole numbers for the rate's percent and the delays, one decimal for the rate.
std::string Whole(double value) { return runtime::Format("{0:0}", std::round(value)); }

}  // namespace

// Refreshes on enabling, whatever time is left to the next refresh, so that old numbers don't stay
// up.
void LinkQualityReadout::OnEnable() { Refresh(); }

void LinkQualityReadout::Update() {
    if (engine::Time::realtimeSinceStartupAsDouble() >= nextRefresh_) {
        Refresh();
    }
}

void LinkQualityReadout::Refresh() {
    // Counted from now rather than from the previous due time, so a long frame is followed by one
    // refresh and not by several to catch up.
    nextRefresh_ = engine::Time::realtimeSinceStartupAsDouble() + kRefreshSeconds;
    const HBX_Manager* manager{HBX_Manager::instance()};
    reading_ = manager != nullptr ? manager->GetLinkQuality().Read() : LinkQuality::Reading{};
    const std::optional<std::uint64_t> drops{oscDrops ? oscDrops() : std::nullopt};
    if (!reading_.receiving) {
        // While nothing is received the first line says so, and the other three are emptied, which
        // hides them below.
        texts_ = {LocalizeText::Lookup(kWaitingKey), std::string{}, std::string{}, std::string{}};
    } else {
        texts_[0] =
            runtime::Format(LocalizeText::Lookup(kBlocksKey), runtime::Format("{0:0.0}", reading_.blocksPerSecond),
                            runtime::Format("{0:0}", reading_.expectedPerSecond), Whole(reading_.receivedPercent));
        texts_[1] =
            runtime::Format(LocalizeText::Lookup(kMissingKey), reading_.missingLastMinute, reading_.missingTotal);
        texts_[2] =
            runtime::Format(LocalizeText::Lookup(kDelayKey), Whole(reading_.delayMedianMs), Whole(reading_.delayP99Ms));
        // Cleared because texts_ outlives the call: the count of a stream that has stopped would
        // otherwise stay up.
        texts_[3].clear();
    }
    // Placed after both branches, so the drops also show while the first line is still waiting for
    // blocks.
    if (drops) {
        texts_[3] = runtime::Format(LocalizeText::Lookup(kOscKey), *drops);
    }
    const std::string font{LocalizeText::CurrentFont()};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (engine::Text* text = lines[i].get()) {
            text->gameObject().SetActive(!texts_[i].empty());
            if (text->text() != texts_[i]) {
                text->SetText(texts_[i]);
            }
            // Set outside the text comparison, since the language's font can change while a line's
            // text stays the same.
            text->SetFont(font);
        }
    }
}

LinkQualityReadout& BuildLinkQualityReadout(engine::GameObject& parent, float lineHeight, int fontSize,
                                            const engine::Color& color,
                                            std::function<std::optional<std::uint64_t>()> oscDrops) {
    static constexpr const char* kNames[]{"LinkQualityBlocks", "LinkQualityMissing", "LinkQualityDelay",
                                          "LinkQualityOscDrops"};
    engine::GameObject* object{engine::GameObject::Create("LinkQualityReadout", &parent)};
    auto* area{object->AddComponent<engine::RectTransform>()};
    area->StretchToParent(0.0F, 0.0F, 0.0F, 0.0F);
    auto* readout{object->AddComponent<LinkQualityReadout>()};
    readout->oscDrops = std::move(oscDrops);
    for (std::size_t i = 0; i < readout->lines.size(); ++i) {
        engine::GameObject* line{engine::GameObject::Create(kNames[i], object)};
        auto* rect{line->AddComponent<engine::RectTransform>()};
        rect->anchorMin = engine::Vector2{0.0F, 1.0F};
        rect->anchorMax = engine::Vector2{1.0F, 1.0F};
        rect->pivot = engine::Vector2{0.0F, 1.0F};
        // Anchored to the parent's top edge, so offsets run downwards: with a lineHeight of 20 the
        // third line sits at -40.
        rect->anchoredPosition = engine::Vector2{0.0F, -lineHeight * static_cast<float>(i)};
        rect->sizeDelta = engine::Vector2{0.0F, lineHeight};
        auto* text{line->AddComponent<engine::Text>()};
        text->SetFontSize(fontSize);
        text->color = color;
        text->alignment = engine::TextAnchor::MiddleLeft;
        text->raycastTarget = false;
        readout->lines[i] = text;
    }
    // The lines and the callback are assigned only after AddComponent, so this is the first
    // refresh that can fill them.
    readout->Refresh();
    return *readout;
}
