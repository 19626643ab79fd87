/*
 * Edits a text from input polled once per frame. A click or a direct call gives the field the
 * focus; while that lasts, Update turns typed text, Backspace and Return into a candidate string
 * that Validate filters and Apply stores, shows and announces. Escape, Return on a single line, a
 * changed selection and disabling all end the edit through DeactivateInputField.
 */
#include "engine/gui/InputField.h"

#include <cctype>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/Input.h"
#include "engine/gui/Text.h"
#include "engine/render/Utf8.h"

namespace engine {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiAlphanumeric(char32_t c) { return IsDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Removes the last code point.
void PopCodePoint(std::string& text) {
    // UTF-8 continuation bytes look like 10xxxxxx, so bytes go until a lead byte has gone too: for
    // C3 A9, A9 is dropped and the loop goes on, then C3 ends it.
    while (!text.empty()) {
        const auto byte{static_cast<unsigned char>(text.back())};
        text.pop_back();
        if ((byte & 0xC0U) != 0x80U) {
            break;
        }
    }
}

}  // namespace

// Only the typed part is filtered; current is kept as it is and just counted. With a limit of 5,
// "abcd" plus "xyz" gives "abcdx".
std::string InputField::Validate(const std::string& current, const std::string& typed) const {
    std::string out{current};
    std::size_t count{CountCodePoints(current)};
    for (const char32_t c : DecodeUtf8(typed)) {
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) {
            break;
        }
        if (c == U'\n' || c == U'\r') {
            if (lineType == LineType::SingleLine) {
                continue;
            }
        }
        bool accepted{true};
        switch (contentType) {
            case ContentType::IntegerNumber:
                // A minus fits only while nothing precedes it: "-5" passes whole, "5-" becomes
                // "5".
                accepted = IsDigit(c) || (c == U'-' && out.empty());
                break;
            case ContentType::DecimalNumber:
                accepted =
                    IsDigit(c) || (c == U'-' && out.empty()) || (c == U'.' && out.find('.') == std::string::npos);
                break;
            case ContentType::Alphanumeric:
                accepted = IsAsciiAlphanumeric(c);
                break;
            case ContentType::Pin:
                accepted = IsDigit(c);
                break;
            case ContentType::Standard:
            case ContentType::Password:
                accepted = c >= 0x20 || c == U'\n';
                break;
        }
        if (accepted) {
            AppendUtf8(out, c);
            ++count;
        }
    }
    return out;
}

void InputField::Apply(std::string value, bool notify) {
    // Update calls this every focused frame, so an unchanged value must stop here or
    // onValueChanged would fire each time.
    if (value == text_) {
        return;
    }
    text_ = std::move(value);
    ShowText();
    if (notify) {
        onValueChanged.Invoke(text_);
    }
}

// Validating against an empty string replaces the old text, under the same filter and limit as
// typing.
void InputField::SetText(std::string value) { Apply(Validate({}, value), true); }

void InputField::SetTextWithoutNotify(std::string value) { Apply(Validate({}, value), false); }

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable() || focused_) {
        return;
    }
    focused_ = true;
    // Spares the next Update the selection check, which could otherwise end an edit that has just
    // begun.
    focusedThisFrame_ = true;
    if (EventSystem * events{EventSystem::current()}) {
        events->SetSelectedGameObject(&gameObject());
    }
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Cleared before the event, so a listener that calls back in here returns at the check above
    // and onEndEdit is not raised twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    (void)eventData;
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) {
        return;
    }
    const EventSystem* events{EventSystem::current()};
    if (events != nullptr && events->currentSelectedGameObject() != &gameObject() && !focusedThisFrame_) {
        // A press elsewhere took the focus.
        DeactivateInputField();
        return;
    }
    focusedThisFrame_ = false;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        DeactivateInputField();
        return;
    }
    std::string next{Validate(text_, Input::inputString())};
    // Runs after the typed text is added, so a character typed in the same frame is the one
    // removed.
    if (Input::GetKeyDown(KeyCode::Backspace)) {
        PopCodePoint(next);
    }
    if (lineType == LineType::MultiLineNewline && Input::GetKeyDown(KeyCode::Return)) {
        next = Validate(next, "\n");
    }
    Apply(std::move(next), true);
    // Tested after Apply, so onEndEdit carries the text typed in this same frame.
    if (lineType == LineType::SingleLine &&
        (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter))) {
        DeactivateInputField();
    }
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // Repeated each frame because the public fields, such as contentType or asteriskChar, can
    // change without passing through Apply.
    ShowText();
}

void InputField::ShowText() {
    if (Text * shown{textComponent.get()}) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            shown->SetText(std::string(CountCodePoints(text_), asteriskChar));
        } else {
            shown->SetText(text_);
        }
    }
    if (Graphic * hint{placeholder.get()}) {
        hint->SetRendererAlpha(text_.empty() ? 1.0F : 0.0F);
    }
}

}  // namespace engine
