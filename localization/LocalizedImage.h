#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "engine/gui/Sprite.h"
#include "localization/TextHandler.h"

// Swaps the picture of an image per language, for pictures that hold words. Six pictures, EN to TH; a language
// from DE on, or an empty entry, leaves the image as it is. Listens to language changes while enabled. Main
// thread only.
class LocalizedImage final : public engine::Behaviour {
public:
    // Scene data.
    engine::Sprite EN_sprite;
    engine::Sprite CN_sprite;
    engine::Sprite JP_sprite;
    engine::Sprite KR_sprite;
    engine::Sprite ZN_TW_sprite;
    engine::Sprite TH_sprite;

    void UpdateImage();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::WeakRef<TextHandler> handler_;
    engine::WeakRef<engine::Image> image_;
    std::array<engine::Sprite, 6> sprites_;
    bool subscribed_{false};
};
