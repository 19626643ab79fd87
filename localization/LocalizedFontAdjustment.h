#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TaskHandle.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"
#include "localization/Language.h"
#include "localization/LocalizeText.h"

// Shrinks or enlarges a long text per language: on a text element that also carries a LocalizeText (added
// first), it runs after each of that component's font updates, and once at the end of the frame in which it
// starts or is enabled. A font update comes before the new text is set, so on a language change it measures the
// text shown until then; the end-of-frame pass after enabling measures the new text. Main thread only.
class LocalizedFontAdjustment final : public engine::Behaviour {
public:
    struct CustomFontSize {
        Language language{Language::NONE};
        float modifier{1.0F};
        // Characters counted as UTF-16 code units; 0 or less never adjusts.
        int CharacterCountThreshold{0};
        bool overwriteFontSize{false};
        float fontSize{0.0F};
    };

    // Scene data.
    std::vector<CustomFontSize> sizes;
    CustomFontSize fallbackSizing;
    // Leaves out the end-of-frame pass at the start and on enabling.
    bool initializeOnEnable{false};

    // Noted at creation: the LocalizeText's initial size, the element's size; the last size set.
    float defaultsize{0.0F};
    float initialSize{0.0F};
    float targetsize{0.0F};

    void UpdateSize();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ScheduleAdjustment();
    engine::Task AdjustAtEndOfFrame();

    engine::WeakRef<engine::Text> text_;
    engine::WeakRef<LocalizeText> localizeText_;
    engine::TaskHandle pending_;
    bool started_{false};
};
