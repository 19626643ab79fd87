#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// Shows the text of a key in the current language, in that language's font, on the text element of its own
// object, and follows every language change. The shell's screens use it until the localized widgets of the
// screens take over. Without a text handler the key itself is shown. Main thread only.
class LocalizedLabel final : public engine::Behaviour {
public:
    // Scene data.
    std::string messageKey;
    // Put before and after the looked-up text (not translated: units, separators).
    std::string prefix;
    std::string suffix;

    void SetKey(std::string key);
    void Refresh();

    // The text of a key in the current language, or the key without a text handler.
    static std::string Lookup(const std::string& key);
    // The font key of the current language.
    static std::string CurrentFont();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool subscribed_{false};
};
