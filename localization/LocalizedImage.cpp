/*
 * Shows the sprite that belongs to the text handler's current language. Awake gathers the scene's
 * sprites into an array, and OnEnable subscribes UpdateImage to language changes and runs it once,
 * which catches a change made while disabled.
 */
#include "localization/LocalizedImage.h"

#include <algorithm>

#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "localization/TextHandler.h"

void LocalizedImage::Awake() {
    handler_ = TextHandler::instance();
    image_ = gameObject().GetComponent<engine::Image>();
    // The order has to follow the Language values, because UpdateImage indexes by them. Assigning
    // another sprite to a field after Awake does not reach this array.
    sprites_ = {EN_sprite, CN_sprite, JP_sprite, KR_sprite, ZN_TW_sprite, TH_sprite};
}

void LocalizedImage::OnEnable() {
    // Tries again when no handler existed at Awake or the earlier one is gone.
    if (!handler_) {
        handler_ = TextHandler::instance();
    }
    if (TextHandler* handler = handler_.get(); handler != nullptr && !subscribed_) {
        // Removed in OnDisable, so the bound member never outlives this component.
        handler->onLanguageSet += engine::Bind(this, &LocalizedImage::UpdateImage);
        subscribed_ = true;
    }
    UpdateImage();
}

void LocalizedImage::OnDisable() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    if (TextHandler* handler = handler_.get()) {
        handler->onLanguageSet -= engine::Bind(this, &LocalizedImage::UpdateImage);
    }
}

void LocalizedImage::UpdateImage() {
    const TextHandler* handler{handler_.get()};
    engine::Image* image{image_.get()};
    if (handler == nullptr || image == nullptr) {
        return;
    }
    // EN has the value 1 and maps to position 0; NONE would give -1 and is raised to 0, so it
    // shows the EN picture.
    const int position{std::max(static_cast<int>(handler->GetLanguage()) - 1, 0)};
    if (position >= static_cast<int>(sprites_.size())) {
        return;
    }
    const engine::Sprite& sprite{sprites_[static_cast<std::size_t>(position)]};
    if (sprite) {
        image->sprite = sprite;
    }
}
