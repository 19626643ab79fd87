#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"

// Shows the text of a key in the current language, in that language's font, on the text element of its own
// object (or on `target`), and follows every language change. A label with a target sits on an object that
// stays active, so that it sets the target's text once at start and at each language change only: the pop-up
// dialog's captions are set so, since the dialog replaces a caption for a request and puts it back afterwards. The
// shell's screens use it until the localized widgets of the screens take over. Without a text handler the key itself is
// shown. Main thread only.
class LocalizedLabel final : public engine::Behaviour {
public:
    // Scene data.
    std::string messageKey;
    // Put before and after the looked-up text (not translated: units, separators).
    std::string prefix;
    std::string suffix;
    // The text to write; empty: the text element of this object.
    engine::WeakRef<engine::Text> target;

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
