/*
 * Turns each request into one arrangement of a single shared dialog. A ShowPopUp variant first
 * resets the optional parts, then localizes and places the text, picks the button row, adds the
 * click handlers and ends with Refresh, which makes the panel visible. Because all variants reuse
 * the same scene objects, whatever a request changes has to be undone: ResetExtraComponents does
 * this for the parts and the caption at the start of the next request, HidePopUp for the handlers
 * and the message height. Scene parts are weak references, and a part that is gone is skipped.
 */
#include "ui/PopUpPanel.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/gui/RectTransform.h"
#include "localization/TextHandler.h"
#include "platform/common/PlatformServices.h"
#include "runtime/Strings.h"
#include "ui/UIObject.h"

namespace {

using Instance = engine::Singleton<PopUpPanel>;

// Switches a part on or off by its whole game object. A component such as a Text or Button has no
// SetActive call of its own here, so the object that carries it is switched, and its children with
// it.
template <class T>
void Show(const engine::WeakRef<T>& part, bool shown) {
    if (T* p = part.get()) {
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            p->SetActive(shown);
        } else {
            p->gameObject().SetActive(shown);
        }
    }
}

void RemoveHandlers(const engine::WeakRef<engine::Button>& button) {
    if (engine::Button* b = button.get()) {
        b->onClick.RemoveAllListeners();
    }
}

}  // namespace

PopUpPanel* PopUpPanel::instance() { return Instance::instance(); }

void PopUpPanel::Awake() {
    Instance::Set(this);
    // The dialog starts hidden even if the scene has its panel active.
    HidePopUp();
}

void PopUpPanel::OnDestroy() { Instance::Release(this); }

// Turns a key into the text to show. With useDefault an empty message becomes the "please wait"
// key; titles, captions, two-line and link messages pass false, so that an empty one does not turn
// into that text. Without a TextHandler the key itself is shown.
std::string PopUpPanel::Localize(std::string_view message, bool useDefault) {
    if (useDefault && message.empty()) {
        message = kDefaultMessageKey;
    }
    if (const TextHandler* texts = TextHandler::instance()) {
        return texts->GetLocalizedText(message, MessageText::All);
    }
    return std::string{message};
}

void PopUpPanel::SetMessage(const std::string& text) {
    if (engine::Text* t = popUpText.get()) {
        t->SetText(text);
    }
}

void PopUpPanel::SetCloseButton(bool shown) { Show(closeButton, shown); }

void PopUpPanel::SetPicture(const engine::Sprite& sprite) {
    if (engine::Image* image = popUpImage.get()) {
        // An empty sprite hides the image, so a picture from an earlier request cannot stay on
        // screen.
        if (sprite) {
            image->sprite = sprite;
            image->gameObject().SetActive(true);
        } else {
            image->gameObject().SetActive(false);
        }
    }
}

void PopUpPanel::Grow(int messageAdjustedHeight) {
    engine::Text* text{popUpText.get()};
    if (messageAdjustedHeight <= 0 || text == nullptr) {
        return;
    }
    engine::RectTransform& box{text->rectTransform()};
    // Grown from the height it had before any pop-up grew it: two grown pop-ups in a row without a hide in
    // between must not stack their extra heights, nor lose the height to restore.
    if (!textHeightChanged) {
        previousHeight = static_cast<int>(box.sizeDelta.y);
        textHeightChanged = true;
    }
    // Example: a box 200 high grown by 40 becomes 240; a second request for 60 without a hide
    // gives 200 + 60 = 260, not 300. Heights are kept as whole units, so a fraction is dropped.
    box.sizeDelta.y = static_cast<float>(previousHeight + messageAdjustedHeight);
}

// The lookup has to work while the row is inactive too: ResetExtraComponents calls this just after
// hiding the row.
engine::Text* PopUpPanel::OneButtonCaption() const {
    engine::GameObject* row{oneButtonOptions.get()};
    return row != nullptr ? row->GetComponentInChildren<engine::Text>(true) : nullptr;
}

void PopUpPanel::AddOkHandlers(engine::Button* button, Callback okCallback, bool hideAfter) {
    if (button == nullptr) {
        return;
    }
    // The handler holds the panel weakly, so a click that comes after the panel is destroyed skips
    // the hide but still runs the callback.
    engine::WeakRef<PopUpPanel> self{this};
    button->onClick.AddListener([self, hideAfter, okCallback = std::move(okCallback)] {
        // Hiding comes before the callback. In the other order, a callback that opens a new pop-up
        // would have it hidden again at once and its handlers removed. Without hideAfter the
        // dialog stays up and its handlers stay attached.
        if (hideAfter && self) {
            self->HidePopUp();
        }
        if (okCallback) {
            okCallback();
        }
    });
}

void PopUpPanel::AddNoHandlers(Callback cancelCallback) {
    engine::Button* button{noButton.get()};
    if (button == nullptr) {
        return;
    }
    engine::WeakRef<PopUpPanel> self{this};
    button->onClick.AddListener([self, cancelCallback = std::move(cancelCallback)] {
        // Unlike the OK handler this one has no hideAfter choice: declining hides the dialog,
        // again before the callback so that the callback can open another.
        if (self) {
            self->HidePopUp();
        }
        if (cancelCallback) {
            cancelCallback();
        }
    });
}

void PopUpPanel::Refresh() {
    engine::GameObject* object{panel.get()};
    if (object == nullptr) {
        return;
    }
    // The off-and-on cycle needs a component that can run tasks. When this one is inactive or
    // disabled, the panel is just switched on.
    if (!isActiveAndEnabled()) {
        object->SetActive(true);
        return;
    }
    refresh_.Start(*this, RefreshTask());
}

engine::Task PopUpPanel::RefreshTask() {
    // Switching the panel off and on again makes the layout take the new content into account; each enabling
    // plays the panel's appear transition anew.
    Show(panel, true);
    co_await engine::NextFrame();
    // For the one frame that the panel is off here, GetPopupStatus returns false although a pop-up
    // is on its way.
    Show(panel, false);
    co_await engine::NextFrame();
    Show(panel, true);
}

engine::Task PopUpPanel::HideAfterTask(float delayTime) {
    co_await engine::Seconds(delayTime);
    HidePopUp();
}

void PopUpPanel::ShowPopUp(std::string message, bool showCloseButton, bool allCaps) {
    ResetExtraComponents();
    std::string text{Localize(message, true)};
    // Upper-casing has to follow the lookup: "POPUP_QUIT" is not the key "Popup_Quit".
    if (allCaps) {
        text = runtime::ToUpperInvariant(text);
    }
    SetMessage(text);
    SetCloseButton(showCloseButton);
    Show(buttonSpace, true);
    Refresh();
}

void PopUpPanel::ShowPopUp(std::string message1, std::string message2, bool showCloseButton, bool allCaps1,
                           bool allCaps2) {
    // Neither message falls back to the default text, so an empty one leaves its line blank.
    ResetExtraComponents();
    std::string first{Localize(message1, false)};
    std::string second{Localize(message2, false)};
    if (allCaps1) {
        first = runtime::ToUpperInvariant(first);
    }
    if (allCaps2) {
        second = runtime::ToUpperInvariant(second);
    }
    SetMessage(first + "\n" + second);
    SetCloseButton(showCloseButton);
    Show(buttonSpace, true);
    Refresh();
}

void PopUpPanel::ShowPopUp(std::string message, float delayTime, bool allCaps) {
    ResetExtraComponents();
    std::string text{Localize(message, true)};
    if (allCaps) {
        text = runtime::ToUpperInvariant(text);
    }
    SetMessage(text);
    SetCloseButton(false);
    Show(buttonSpace, true);
    Refresh();
    // The timer is a task of this component, so it is started only when the component can run one.
    if (isActiveAndEnabled()) {
        timedHide_.Start(*this, HideAfterTask(delayTime));
    }
}

void PopUpPanel::ShowPopUp(std::string message, std::string urlPath, bool showCloseButton, bool allCaps) {
    ResetExtraComponents();
    std::string text{Localize(message, false)};
    if (allCaps) {
        text = runtime::ToUpperInvariant(text);
    }
    SetMessage(text);
    if (showCloseButton) {
        SetCloseButton(true);
    }
    Show(urlButton, true);
    if (engine::Button* button = urlButton.get()) {
        // The address goes through the platform's opener, which opens web addresses only.
        button->onClick.AddListener([urlPath] { platform::PlatformServices::Urls().OpenUrl(urlPath); });
    }
    if (engine::Text* caption = urlText.get()) {
        caption->SetText(urlPath);
    }
    Show(buttonSpace, true);
    Refresh();
}

// Expects ResetExtraComponents to have run. It only arranges the parts; the caller adds the
// handlers and calls Refresh afterwards, so that the layout pass sees the finished content.
void PopUpPanel::ShowAnswerForm(const engine::Sprite& sprite, std::string_view message, int messageAdjustedHeight,
                                bool allCaps, bool twoButtons) {
    std::string text{Localize(message, true)};
    Grow(messageAdjustedHeight);
    SetPicture(sprite);
    if (allCaps) {
        text = runtime::ToUpperInvariant(text);
    }
    SetMessage(text);
    SetCloseButton(false);
    Show(oneButtonOptions, !twoButtons);
    Show(twoButtonOptions, twoButtons);
    Show(buttonSpace, false);
}

void PopUpPanel::ShowPopUp(engine::Sprite sprite, std::string message, Callback okCallback, int messageAdjustedHeight,
                           bool hideAfter, bool allCaps, std::string buttonText) {
    ResetExtraComponents();
    ShowAnswerForm(sprite, message, messageAdjustedHeight, allCaps, false);
    if (engine::Text* caption = OneButtonCaption()) {
        // The reset above has already put back any earlier custom caption, so the text saved here
        // is the row's own and not one left by another request.
        if (!captionReplaced_) {
            savedCaption_ = caption->text();
            captionReplaced_ = true;
        }
        // The caption is upper-cased whatever allCaps says; that flag covers the message only.
        caption->SetText(runtime::ToUpperInvariant(Localize(buttonText, false)));
    }
    AddOkHandlers(okButton.get(), std::move(okCallback), hideAfter);
    Refresh();
}

void PopUpPanel::ShowPopUp(engine::Sprite sprite, std::string message, Callback okCallback, Callback cancelCallback,
                           int messageAdjustedHeight, bool hideAfter, bool allCaps) {
    ResetExtraComponents();
    ShowAnswerForm(sprite, message, messageAdjustedHeight, allCaps, true);
    AddOkHandlers(yesButton.get(), std::move(okCallback), hideAfter);
    AddNoHandlers(std::move(cancelCallback));
    Refresh();
}

void PopUpPanel::ShowPopUp_OneButton(engine::Sprite sprite, std::string message, Callback okCallback, bool hideAfter,
                                     bool allCaps) {
    ResetExtraComponents();
    // A height of 0 makes Grow return at once. The button keeps the row's own caption, which the
    // reset has restored if it had been replaced.
    ShowAnswerForm(sprite, message, 0, allCaps, false);
    AddOkHandlers(okButton.get(), std::move(okCallback), hideAfter);
    Refresh();
}

void PopUpPanel::ShowPopUp_TwoButtons(engine::Sprite sprite, std::string message, Callback okCallback,
                                      Callback cancelCallback, bool hideAfter, bool allCaps) {
    ResetExtraComponents();
    ShowAnswerForm(sprite, message, 0, allCaps, true);
    AddOkHandlers(yesButton.get(), std::move(okCallback), hideAfter);
    AddNoHandlers(std::move(cancelCallback));
    Refresh();
}

void PopUpPanel::ShowPopUp_TwoButtons(engine::Sprite sprite, std::string title, std::string message,
                                      Callback okCallback, Callback cancelCallback, bool hideAfter, bool allCaps) {
    ResetExtraComponents();
    // An empty title needs no step of its own, because the reset has already hidden the title.
    if (!title.empty()) {
        // The title is never upper-cased, whatever allCaps says.
        if (engine::Text* t = popUpTitleText.get()) {
            t->SetText(Localize(title, false));
        }
        Show(popUpTitleText, true);
    }
    ShowAnswerForm(sprite, message, 0, allCaps, true);
    AddOkHandlers(yesButton.get(), std::move(okCallback), hideAfter);
    AddNoHandlers(std::move(cancelCallback));
    Refresh();
}

void PopUpPanel::HidePopUp() {
    // A layout refresh still under way would show the panel again after this hide.
    refresh_.Stop();
    if (engine::GameObject* object = panel.get(); object != nullptr && object->activeInHierarchy()) {
        // A panel with a UIObject is switched off through it, so that its disappear transition can
        // play; a plain panel goes at once.
        if (UIObject* animated = object->GetComponent<UIObject>()) {
            animated->SetActive(false);
        } else {
            object->SetActive(false);
        }
    }
    // Handlers are added to the buttons, not swapped, so any left here would run again on the next
    // pop-up's click. This cleanup and the height restore below run even when the panel was
    // already hidden.
    RemoveHandlers(yesButton);
    RemoveHandlers(noButton);
    RemoveHandlers(okButton);
    RemoveHandlers(urlButton);
    if (textHeightChanged) {
        if (engine::Text* text = popUpText.get()) {
            text->rectTransform().sizeDelta.y = static_cast<float>(previousHeight);
        }
        textHeightChanged = false;
    }
}

bool PopUpPanel::GetPopupStatus() const {
    const engine::GameObject* object{panel.get()};
    return object != nullptr && object->activeInHierarchy();
}

// Takes the dialog back to a bare message: no title, picture, link or answer row, the empty row
// shown, and the one-button caption restored. Button handlers and message height are left to
// HidePopUp.
void PopUpPanel::ResetExtraComponents() {
    DisablePopupTitle();
    DisableImageBasedPopup();
    DisableLinkBasedPopup();
    if (captionReplaced_) {
        if (engine::Text* caption = OneButtonCaption()) {
            caption->SetText(savedCaption_);
        }
        captionReplaced_ = false;
    }
}

void PopUpPanel::DisablePopupTitle() { Show(popUpTitleText, false); }

void PopUpPanel::DisableImageBasedPopup() {
    Show(popUpImage, false);
    Show(oneButtonOptions, false);
    Show(twoButtonOptions, false);
    Show(buttonSpace, true);
}

void PopUpPanel::DisableLinkBasedPopup() { Show(urlButton, false); }
