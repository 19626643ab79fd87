#pragma once

#include <string>

#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Selectable.h"
#include "engine/gui/Text.h"

namespace engine {

class Text;

// An editable single- or multi-line text. A tap focuses it (while
// interactable); typed text is appended, Backspace removes the last
// character, Return ends a single-line edit, Escape or a tap elsewhere ends
// any edit. onValueChanged is raised on every change of the text,
// onEndEdit when editing ends. The text shows in textComponent (as asterisks
// for passwords and pins); the placeholder shows while the text is empty.
class InputField final : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Pin, Password };
    enum class LineType { SingleLine, MultiLineNewline };

    WeakRef<Text> textComponent;
    WeakRef<Graphic> placeholder;
    ContentType contentType{ContentType::Standard};
    LineType lineType{LineType::SingleLine};
    // Most characters (code points) the text may hold; 0: no limit.
    int characterLimit{0};
    char asteriskChar{'*'};
    SceneEvent<std::string> onValueChanged;
    SceneEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Keeps what the content type accepts and cuts at the limit.
    std::string Validate(const std::string& current, const std::string& typed) const;
    void Apply(std::string value, bool notify);
    void ShowText();

    std::string text_;
    bool focused_{false};
    bool focusedThisFrame_{false};
};

}  // namespace engine
