#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "engine/render/Color.h"
#include "localization/Language.h"

// Marks the button of the language in use on the language panel: its check shows and its background takes the
// marked colour; every other button is plain. Follows language changes while it is enabled. Main thread only.
class LanguagePanelMark final : public engine::Behaviour {
public:
    // Scene data.
    Language language{Language::EN};
    engine::WeakRef<engine::Image> background;
    engine::WeakRef<engine::GameObject> check;
    engine::Color plainColor{engine::Color::black};
    engine::Color markedColor{engine::Color::white};

    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool subscribed_{false};
};
