#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/TaskHandle.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"
#include "localization/MessageText.h"
#include "localization/TextHandler.h"

// Shows the text of a key in the current language, in that language's font and at its initial size, on the text
// element of its own object (or on `target`), and refreshes whenever the text handler raises onLanguageSet. It
// listens from its first frame until it is destroyed; a refresh while it is inactive does nothing, and enabling
// it refreshes at once and again at the end of that frame, so a text hidden during a language change shows the
// new language when it next appears. Thai is shown first one point smaller in the current face and 0.1 s later in
// the Thai face at the initial size, so the line is laid out before the taller face arrives. A key missing from
// the tables shows the key itself, and so does any key before a text handler exists.
//
// A text with a target sits on an object that stays active and writes the target's text at its start and at each
// language change: the pop-up dialog's captions are set so, since the dialog replaces a caption for a request and
// puts it back afterwards. Main thread only.
class LocalizeText : public engine::Behaviour {
public:
    // Scene data.
    std::string messageKey;
    MessageText messageType{MessageText::All};
    bool allCaps{false};
    // When both are set, every replaceText in the looked-up text becomes replacedText.
    std::string replaceText;
    std::string replacedText;
    // Also write the text into the input field of the same object.
    bool b_input{false};
    bool overwriteFont{true};
    // Put before and after the looked-up text (not translated: units, separators).
    std::string prefix;
    std::string suffix;
    // The text element to write; empty: the text element of this object.
    engine::WeakRef<engine::Text> target;

    // Raised after every font update.
    engine::Event<> e_OnModFont;

    int InitialFontsize() const { return initialFontsize_; }
    // For a builder that changes the element's size after the component woke.
    void SetInitialFontsize(int size) { initialFontsize_ = size; }

    void UpdateText();
    void UpdateKey(std::string key);
    void ClearKey();
    void modFont();
    // The current language's face (other than Thai) at the initial size.
    void CheckLanguage();

    // The names the shell's screens have used so far.
    void SetKey(std::string key) { UpdateKey(std::move(key)); }
    void Refresh() { UpdateText(); }

    // The text of a key in the current language, or the key without a text handler.
    static std::string Lookup(const std::string& key);
    // The font key of the current language.
    static std::string CurrentFont();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Text* Element() const;
    engine::Task RefreshAtEndOfFrame();
    engine::Task SwitchToThaiFont();
    void SetFont(engine::Text& text, const std::string& fontKey) const;
    void Subscribe();

    int initialFontsize_{0};
    engine::WeakRef<TextHandler> handler_;
    bool subscribed_{false};
    bool startedOnce_{false};
    engine::TaskHandle thaiTask_;
};
