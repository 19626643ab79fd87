#pragma once

// The small steps the fitting check's two files share: showing and hiding its scene objects (an animated panel
// plays its transitions), texts in the current language, and the simulation's readings. Main thread only.

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Text.h"
#include "localization/LocalizeText.h"
#include "localization/TextHandler.h"
#include "signal/SignalQualityCheck.h"
#include "ui/UIObject.h"

namespace signalcheck {

// A panel that carries an animated panel plays its transitions; any other object is switched at once.
inline void Show(engine::GameObject* object, bool shown) {
    if (object == nullptr) {
        return;
    }
    if (auto* panel = object->GetComponent<UIObject>()) {
        if (shown != object->activeSelf() || panel->isTransitioning) {
            panel->SetActive(shown);
        }
        return;
    }
    object->SetActive(shown);
}

inline bool Showing(const engine::WeakRef<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

template <class T>
inline bool Showing(const engine::WeakRef<T>& part) {
    return part && part->gameObject().activeInHierarchy();
}

template <class T>
inline void ShowPart(const engine::WeakRef<T>& part, bool shown) {
    if (T* p = part.get()) {
        p->gameObject().SetActive(shown);
    }
}

inline void SetAlpha(const engine::WeakRef<engine::CanvasGroup>& group, float alpha) {
    if (engine::CanvasGroup* g = group.get()) {
        g->alpha = alpha;
    }
}

inline void SetText(const engine::WeakRef<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) {
        t->SetText(std::move(value));
    }
}

inline std::string Localized(std::string_view key) {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetLocalizedText(std::string{key});
    }
    return std::string{key};
}

// A text that carries a localized label takes the key, so that it keeps following the language and its font.
inline void SetLocalized(const engine::WeakRef<engine::Text>& text, std::string_view key) {
    engine::Text* t{text.get()};
    if (t == nullptr) {
        return;
    }
    if (auto* label = t->gameObject().GetComponent<LocalizeText>()) {
        label->SetKey(std::string{key});
        return;
    }
    t->SetText(Localized(key));
}

inline int WholeNumber(float value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -1.0e9F, 1.0e9F));
}

// The simulation's readings: the first electrode wanders over a wide range, the others stay put.
inline std::array<float, SignalQualityCheck::kChannels> SimulatedImpedances() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> first{50000, 999999};
    return {static_cast<float>(first(random)), 220000.0F, 330000.0F, 4000.0F};
}
}  // namespace signalcheck
