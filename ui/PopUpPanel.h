#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/Image.h"
#include "engine/gui/Sprite.h"
#include "engine/gui/Text.h"
#include "ui/PopUpKeys.h"

// The app's one pop-up dialog, through which every screen shows messages, confirmations and questions. A request
// passes a text key (or a ready text: a text that is no key is shown as it is), optional callbacks and flags; the
// dialog localizes the text, arranges its parts (title, picture, message, close button, one- or two-button row,
// link button) and shows its panel with the panel's transitions. There is no queue: a new request replaces what
// is shown. Handlers a request adds to the answer buttons stay until the next HidePopUp. A plain singleton of the
// scene that carries it. Main thread only.
class PopUpPanel final : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    static constexpr std::string_view kDefaultMessageKey{PopUpKeys::PleaseWait};

    static PopUpPanel* instance();

    // Scene data.
    engine::WeakRef<engine::GameObject> panel;
    engine::WeakRef<engine::Image> popUpImage;
    engine::WeakRef<engine::Text> popUpTitleText;
    engine::WeakRef<engine::Text> popUpText;
    engine::WeakRef<engine::Button> closeButton;
    engine::WeakRef<engine::GameObject> oneButtonOptions;
    engine::WeakRef<engine::GameObject> twoButtonOptions;
    engine::WeakRef<engine::Button> okButton;
    engine::WeakRef<engine::Button> yesButton;
    engine::WeakRef<engine::Button> noButton;
    engine::WeakRef<engine::Button> urlButton;
    engine::WeakRef<engine::Text> urlText;
    engine::WeakRef<engine::GameObject> buttonSpace;

    // The message box was made taller for the pop-up on screen; its height before.
    bool textHeightChanged{false};
    int previousHeight{0};

    // A message with an optional close button.
    void ShowPopUp(std::string message, bool showCloseButton, bool allCaps);
    // Two messages on two lines, each upper-cased by its own flag.
    void ShowPopUp(std::string message1, std::string message2, bool showCloseButton, bool allCaps1, bool allCaps2);
    // A message that hides itself after `delayTime` seconds.
    void ShowPopUp(std::string message, float delayTime, bool allCaps);
    // A message with a link button that opens `urlPath` in the browser.
    void ShowPopUp(std::string message, std::string urlPath, bool showCloseButton, bool allCaps);
    // One button with its own caption; the message box `messageAdjustedHeight` units taller.
    void ShowPopUp(engine::Sprite sprite, std::string message, Callback okCallback, int messageAdjustedHeight,
                   bool hideAfter, bool allCaps, std::string buttonText = "UI_OK");
    // Two buttons; the message box `messageAdjustedHeight` units taller.
    void ShowPopUp(engine::Sprite sprite, std::string message, Callback okCallback, Callback cancelCallback,
                   int messageAdjustedHeight, bool hideAfter, bool allCaps);
    void ShowPopUp_OneButton(engine::Sprite sprite, std::string message, Callback okCallback = {},
                             bool hideAfter = true, bool allCaps = false);
    void ShowPopUp_TwoButtons(engine::Sprite sprite, std::string message, Callback okCallback = {},
                              Callback cancelCallback = {}, bool hideAfter = true, bool allCaps = false);
    void ShowPopUp_TwoButtons(engine::Sprite sprite, std::string title, std::string message, Callback okCallback,
                              Callback cancelCallback, bool hideAfter = true, bool allCaps = false);

    // Hides the dialog (with its disappear transition), removes the handlers of the answer and link buttons and
    // gives the message box back its height.
    void HidePopUp();
    // True while a pop-up is shown or still disappearing.
    bool GetPopupStatus() const;

    void ResetExtraComponents();
    void DisablePopupTitle();
    void DisableImageBasedPopup();
    void DisableLinkBasedPopup();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static std::string Localize(std::string_view message, bool useDefault);
    void SetMessage(const std::string& text);
    void SetCloseButton(bool shown);
    void SetPicture(const engine::Sprite& sprite);
    void Grow(int messageAdjustedHeight);
    // The common part of the forms with answer buttons: message (grown by the height when above 0), picture, no
    // close button, and the one- or two-button row in place of the empty row.
    void ShowAnswerForm(const engine::Sprite& sprite, std::string_view message, int messageAdjustedHeight, bool allCaps,
                        bool twoButtons);
    void AddOkHandlers(engine::Button* button, Callback okCallback, bool hideAfter);
    void AddNoHandlers(Callback cancelCallback);
    void Refresh();
    engine::Task RefreshTask();
    engine::Task HideAfterTask(float delayTime);
    engine::Text* OneButtonCaption() const;

    engine::TaskSlot refresh_;
    engine::TaskSlot timedHide_;
    // The one-button row's own caption, put back by the next request after one with a caption of its own.
    std::string savedCaption_;
    bool captionReplaced_{false};
};
