#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "localization/TextBank.h"

// Shows the text of a key from a TextBank on the text element of its own object, at the end of the frame in which
// it is enabled. Unlike LocalizeText it keeps the language's size offset and leaves the face alone, and 0.7 s
// later it sets the spacing of a vertical layout around it to 15 so a list of such texts settles once they are
// laid out. It does not follow language changes by itself: it refreshes on each enabling. Main thread only.
class TextBankFetcher final : public engine::Behaviour {
public:
    // Scene data.
    engine::WeakRef<TextBank> textBank;
    std::string messageKey;
    bool overwriteFont{true};
    bool allCaps{false};
    std::string replaceText;
    std::string replacedText;

    int initialFontsize{0};

    void UpdateText();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Task FetchAtEndOfFrame();
};
