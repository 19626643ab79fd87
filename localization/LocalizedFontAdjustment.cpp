/*
 * Resizes a long text after its language or font changes. Awake caches the components and hooks
 * UpdateSize to the LocalizeText's font event, while Start and later enablings queue an
 * end-of-frame pass that ends in the same UpdateSize. That method chooses a sizing entry by
 * language, measures the text on screen and sets the font size from values noted in Awake.
 */
#include "localization/LocalizedFontAdjustment.h"

#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskWaits.h"
#include "localization/LocalizeText.h"
#include "localization/TextHandler.h"
#include "runtime/Strings.h"

void LocalizedFontAdjustment::Awake() {
    text_ = gameObject().GetComponent<engine::Text>();
    LocalizeText* localize{gameObject().GetComponent<LocalizeText>()};
    localizeText_ = localize;
    if (localize != nullptr) {
        defaultsize = static_cast<float>(localize->InitialFontsize());
        // Removed in OnDestroy, so the bound member never outlives this component.
        localize->e_OnModFont += engine::Bind(this, &LocalizedFontAdjustment::UpdateSize);
    }
    if (const engine::Text* text = text_.get()) {
        initialSize = static_cast<float>(text->fontSize());
    }
    targetsize = 0.0F;
}

void LocalizedFontAdjustment::Start() {
    started_ = true;
    ScheduleAdjustment();
}

void LocalizedFontAdjustment::OnEnable() {
    // The first enabling comes before the first frame, whose own pass follows.
    if (started_) {
        ScheduleAdjustment();
    }
}

void LocalizedFontAdjustment::OnDestroy() {
    if (LocalizeText* localize = localizeText_.get()) {
        localize->e_OnModFont -= engine::Bind(this, &LocalizedFontAdjustment::UpdateSize);
    }
}

void LocalizedFontAdjustment::ScheduleAdjustment() {
    if (initializeOnEnable) {
        return;
    }
    // Dropping the pass that still waits keeps two enablings in one frame from resizing twice.
    StopTask(pending_);
    pending_ = StartTask(AdjustAtEndOfFrame());
}

engine::Task LocalizedFontAdjustment::AdjustAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    UpdateSize();
}

void LocalizedFontAdjustment::UpdateSize() {
    engine::Text* text{text_.get()};
    if (text == nullptr) {
        return;
    }
    const TextHandler* handler{TextHandler::instance()};
    const Language current{handler != nullptr ? handler->GetLanguage() : Language::NONE};
    const CustomFontSize* chosen{&fallbackSizing};
    // The first entry for the language wins, so a later duplicate has no effect. Without a match
    // fallbackSizing applies, whose default threshold of 0 leaves the text alone.
    for (const CustomFontSize& entry : sizes) {
        if (entry.language == current) {
            chosen = &entry;
            break;
        }
    }
    const auto length{static_cast<long long>(runtime::Utf16Length(text->text()))};
    if (chosen->CharacterCountThreshold <= 0 || length < chosen->CharacterCountThreshold) {
        return;
    }
    // The modifier scales the size noted in Awake, not the current one, so repeated runs do not
    // compound: 0.5 with a defaultsize of 25 gives 12.5, and the cast below sets 12 each time.
    targetsize = chosen->overwriteFontSize ? chosen->fontSize : chosen->modifier * defaultsize;
    text->SetFontSize(static_cast<int>(targetsize));
}
