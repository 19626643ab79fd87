#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "localization/Language.h"

// The language panel: one button per language under buttonsParent; the current language's button cannot be
// pressed, and pressing another applies that language at once. The panel is opened from the devices page and
// goes back to it; how the two pages appear and disappear is the scene's (the hooks below), since their animated
// panels live above this layer. Main thread only.
class LanguageSettings final : public engine::Behaviour {
public:
    static constexpr const char* kAppliedLog{"Language set to: "};

    // Scene data.
    engine::WeakRef<engine::GameObject> buttonsParent;
    // Shows (true) or hides (false) the devices page with its transition.
    std::function<void(bool)> setDevicesPageActive;
    // Shows this panel after the given delay, with its transition.
    std::function<void(float)> delayEnablePanel;

    std::vector<engine::WeakRef<engine::Button>> buttons;
    Language currentSelectedLanguage{Language::EN};

    void ApplyLanguage();
    void UpdateLanguageButtons();
    void GoToLanguagePanel();
    void BackToKelvaraMenu();

protected:
    void Start() override;
    void OnEnable() override;

private:
    void OnLanguageButton(engine::Button& button);
};
