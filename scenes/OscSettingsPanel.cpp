/*
 * Builds the settings form and the status card, then moves settings between them and the OSC
 * streamer. Build creates the widgets, leaves weak references to them in the panel and hides the
 * page; Open and Close swap it with the devices page. Enabling the panel loads the streamer's
 * settings into the fields, ApplyFields takes them back through ReadFields, and Update refreshes
 * the status about once a second. Messages are kept as text keys beside the shown text, so the
 * automation can read them in any language.
 */
#include "scenes/OscSettingsPanel.h"

#include <charconv>
#include <string_view>

#include "engine/automation/StandardCommands.h"
#include "engine/core/Time.h"
#include "engine/gui/Button.h"
#include "engine/gui/Input.h"
#include "engine/gui/KeyCode.h"
#include "engine/gui/RectTransform.h"
#include "localization/LocalizeText.h"
#include "scenes/DevicesScreen.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/ShellWidgets.h"
#include "streaming/OscStreamer.h"
#include "ui/AnimationCurve.h"
#include "ui/PopUpPanel.h"
#include "ui/UIObject.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using streaming::OscSettings;
using streaming::OscStatus;
using W = ShellWidgets;

// Layout sizes before scaling. Row height, gap and inset pass through look.S where they are used,
// while kMargin is used as it stands.
constexpr float kMargin{48.0F};
constexpr float kRowHeight{88.0F};
constexpr float kRowGap{20.0F};
constexpr float kInset{32.0F};
// The panel fades in once the devices page has faded out.
constexpr float kEnableDelaySeconds{0.3F};

// A row of the form: the caption at its left, the control's room at its right (returned).
GameObject& Row(GameObject& form, const std::string& name, const char* key, int index, const DevicesLook& look) {
    GameObject& row{W::Child(form, name)};
    // Rows are stacked with a pitch of 88 + 20 = 108 before scaling: index 0 starts at 32, index 3
    // at 32 + 3 * 108 = 356 and ends at 444.
    W::PlaceTopStretch(row, look.S(kInset), look.S(kInset),
                       look.S(kInset) + static_cast<float>(index) * look.S(kRowHeight + kRowGap), look.S(kRowHeight));
    GameObject& caption{W::Child(row, "Caption")};
    // The caption ends at 0.42 of the row's width and the control starts at 0.44, which leaves a
    // gap of 2 percent between them at any width.
    DevicesLook::Anchor(caption, 0.0F, 0.0F, 0.42F, 1.0F);
    look.Label(caption, key, 26, W::Ink);
    GameObject& control{W::Child(row, "Control")};
    DevicesLook::Anchor(control, 0.44F, 0.0F, 1.0F, 1.0F);
    return control;
}

// Makes a text input that fills the control's room. The limit only caps how many characters can be
// typed; what they mean is checked when the fields are applied.
engine::InputField& Field(GameObject& room, const std::string& name, engine::InputField::ContentType type, int limit,
                          const DevicesLook& look) {
    GameObject& field{W::Child(room, name)};
    field.GetComponent<RectTransform>()->StretchToParent(0.0F, 0.0F, look.S(6.0F), look.S(6.0F));
    engine::Image& background{W::AddImage(field, W::PanelLight, look.S(16.0F))};
    GameObject& typed{W::Child(field, "Text")};
    typed.GetComponent<RectTransform>()->StretchToParent(look.S(20.0F), look.S(20.0F), 0.0F, 0.0F);
    engine::Text& text{W::AddText(typed, "", look.Type(26), W::Ink)};
    auto* input = field.AddComponent<engine::InputField>();
    // The input component sits on the background's object while the text it edits is on a child,
    // so both have to be handed to it.
    input->targetGraphic = &background;
    input->textComponent = &text;
    input->contentType = type;
    input->characterLimit = limit;
    return *input;
}

// A square box with the check mark while on.
engine::Toggle& Switch(GameObject& room, const std::string& name, const DevicesLook& look) {
    GameObject& box{W::Child(room, name)};
    DevicesLook::Pin(box, 0.0F, 0.5F, look.S(64.0F), look.S(64.0F), look.S(32.0F), 0.0F);
    engine::Image& background{W::AddImage(box, W::PanelLight, look.S(16.0F))};
    GameObject& mark{W::Child(box, "Mark")};
    mark.GetComponent<RectTransform>()->StretchToParent(look.S(10.0F), look.S(10.0F), look.S(10.0F), look.S(10.0F));
    engine::Image& markImage{DevicesLook::Picture(mark, DevicesScreen::kGoodMarkPicture, W::Accent)};
    auto* toggle = box.AddComponent<engine::Toggle>();
    toggle->targetGraphic = &background;
    toggle->graphic = &markImage;
    return *toggle;
}

// Reads the whole text as a decimal int, or gives nothing. from_chars stops at the first character
// it can't use, so the end must also be reached: "9000" gives 9000, while "90a", "+5", " 5", an
// empty text and a number too large for int give nullopt. "-5" gives -5, so the range is still to
// be checked by whoever uses the number.
std::optional<int> Number(std::string_view text) {
    int value{0};
    const char* end{text.data() + text.size()};
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The states shown in the warning colour. A status not listed here, a newly added one included, is
// drawn in the ordinary ink.
bool Failing(OscStatus status) {
    return status == OscStatus::HostNotFound || status == OscStatus::NoReceiver || status == OscStatus::Unreachable ||
           status == OscStatus::SocketFailed;
}

void Form(GameObject& pageObject, OscSettingsPanel& panel, const DevicesLook& look) {
    GameObject& form{W::Child(pageObject, "Form")};
    DevicesLook::Anchor(form, 0.0F, 0.0F, 0.58F, 1.0F, kMargin, look.S(16.0F), look.S(212.0F), kMargin);
    W::AddImage(form, W::Panel, look.S(36.0F)).raycastTarget = false;

    // The index alone decides where a row lies. Inserting a row means renumbering those after it
    // and the factor 4.0F that places the message line.
    panel.enabledToggle = &Switch(Row(form, "EnabledRow", "UI_OscSend", 0, look), "oscEnabledToggle", look);
    panel.hostField = &Field(Row(form, "HostRow", "UI_OscHost", 1, look), "oscHostField",
                             engine::InputField::ContentType::Standard, 253, look);
    panel.portField = &Field(Row(form, "PortRow", "UI_OscPort", 2, look), "oscPortField",
                             engine::InputField::ContentType::IntegerNumber, 6, look);
    panel.thresholdField = &Field(Row(form, "ThresholdRow", "UI_OscMotionThreshold", 3, look), "oscThresholdField",
                                  engine::InputField::ContentType::IntegerNumber, 5, look);

    GameObject& message{W::Child(form, "oscMessage")};
    // The message takes the place of a fifth row: 32 + 4 * 108 = 464 from the form's top before
    // scaling.
    W::PlaceTopStretch(message, look.S(kInset), look.S(kInset), look.S(kInset) + 4.0F * look.S(kRowHeight + kRowGap),
                       look.S(84.0F));
    panel.messageText = &look.Plain(message, 24, W::Muted);

    engine::Button& apply{look.TextButton(form, "oscApplyButton", "UI_OscApply", true)};
    DevicesLook::Anchor(apply.gameObject(), 0.0F, 0.0F, 1.0F, 0.0F);
    auto& applyRect{*apply.gameObject().GetComponent<RectTransform>()};
    applyRect.pivot = engine::Vector2{0.5F, 0.0F};
    // The button is stretched across the form's bottom edge. On the stretched axis sizeDelta is
    // added to the anchors' width, so -2 * 32 leaves 32 free at either side, while the height is
    // the plain 96. With the pivot on the lower edge, the anchored position lifts the button 32
    // above the form's bottom.
    applyRect.sizeDelta = engine::Vector2{-2.0F * look.S(kInset), look.S(96.0F)};
    applyRect.anchoredPosition = engine::Vector2{0.0F, look.S(kInset)};
    // The listener holds the panel weakly, so a click that comes after the panel is destroyed does
    // nothing.
    const engine::WeakRef<OscSettingsPanel> self{&panel};
    apply.onClick.AddPersistentListener([self] {
        if (OscSettingsPanel* p = self.get()) {
            p->ApplyFields();
        }
    });
}

// Fills the part of the page to the right of the form, which ends at 0.58 of the width. Measured
// from the inset, before scaling, the title runs from 0 to 56, the status from 72 to 192, the
// dropped count from 208 to 256 and the hint from 280 down, so making one taller means moving
// those below it.
void StatusCard(GameObject& pageObject, OscSettingsPanel& panel, const DevicesLook& look) {
    GameObject& card{W::Child(pageObject, "StatusCard")};
    DevicesLook::Anchor(card, 0.6F, 0.0F, 1.0F, 1.0F, look.S(16.0F), kMargin, look.S(212.0F), kMargin);
    W::AddImage(card, W::Panel, look.S(36.0F)).raycastTarget = false;
    GameObject& title{W::Child(card, "Title")};
    W::PlaceTopStretch(title, look.S(kInset), look.S(kInset), look.S(kInset), look.S(56.0F));
    look.Label(title, "UI_OscStatus", 28, W::Ink, engine::TextAnchor::MiddleLeft, true);
    GameObject& status{W::Child(card, "oscStatus")};
    W::PlaceTopStretch(status, look.S(kInset), look.S(kInset), look.S(kInset + 72.0F), look.S(120.0F));
    panel.statusText = &look.Plain(status, 26, W::Ink, engine::TextAnchor::UpperLeft);
    GameObject& dropped{W::Child(card, "oscDropped")};
    W::PlaceTopStretch(dropped, look.S(kInset), look.S(kInset), look.S(kInset + 208.0F), look.S(48.0F));
    panel.droppedText = &look.Plain(dropped, 24, W::Muted);
    GameObject& hint{W::Child(card, "Hint")};
    DevicesLook::Anchor(hint, 0.0F, 0.0F, 1.0F, 1.0F, look.S(kInset), look.S(kInset), look.S(kInset + 280.0F),
                        look.S(kInset));
    look.Label(hint, "UI_OscHint", 22, W::Muted, engine::TextAnchor::UpperLeft);
}

// The driver's state of the panel: what it shows under the fields and in its status line, by text key.
void Describe(GameObject& object, nlohmann::json& state) {
    // An object without the panel leaves the state untouched.
    if (const auto* panel = object.GetComponent<OscSettingsPanel>()) {
        state["messageKey"] = panel->messageKey();
        state["statusKey"] = panel->statusKey();
    }
}

}  // namespace

OscSettingsPanel& OscSettingsPanel::Build(GameObject& canvas, const Options& options) {
    // The initializer of a static local runs once, so the state extension is registered a single
    // time however many scenes build a panel.
    static const bool described{[] {
        engine::StandardCommands::AddStateExtension(&Describe);
        return true;
    }()};
    (void)described;
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    GameObject& pageObject{W::Child(canvas, "oscSettingsPanel")};
    pageObject.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(pageObject, W::Background);
    auto* fade = pageObject.AddComponent<UIObject>();
    fade->onEnableTransition = {UIObject::Transition::FADE};
    fade->onEnableTransitionDuration = 0.3F;
    fade->onDisableTransition = {UIObject::Transition::FADE};
    fade->onDisableTransitionDuration = 0.25F;
    fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    auto* panel = pageObject.AddComponent<OscSettingsPanel>();
    panel->panel = fade;

    GameObject& bar{W::Child(pageObject, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    engine::Button& back{look.IconButton(bar, "oscBackButton", DevicesScreen::kBackPicture)};
    DevicesLook::Pin(back.gameObject(), 0.0F, 0.5F, look.S(88.0F), look.S(88.0F));
    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), 0.0F);
    look.Label(title, "UI_OscTitle", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);

    // These two calls set the panel's widget references. Until both have run, ApplyFields returns
    // false and the show methods skip what is not there.
    Form(pageObject, *panel, look);
    StatusCard(pageObject, *panel, look);

    const engine::WeakRef<OscSettingsPanel> self{panel};
    back.onClick.AddPersistentListener([self] {
        if (OscSettingsPanel* p = self.get()) {
            p->Close();
        }
    });
    // The devices page is found by its object name, so it has to be on the canvas already. Without
    // it the panel is still built, but no button opens it, and Open and Close then switch only the
    // panel itself.
    if (GameObject* devices = canvas.FindChild("devicesPage")) {
        panel->devicesPage = devices->GetComponent<UIObject>();
    }
    if (GameObject* open = canvas.FindChild("devicesPage/TitleBar/openSettingsButton")) {
        if (auto* button = open->GetComponent<engine::Button>()) {
            button->onClick.AddPersistentListener([self] {
                if (OscSettingsPanel* p = self.get()) {
                    p->Open();
                }
            });
        }
    }
    // Hidden once everything is wired, so that each later opening runs OnEnable with the widgets
    // in place.
    pageObject.SetActive(false);
    return *panel;
}

void OscSettingsPanel::Open() {
    if (UIObject* page = devicesPage.get()) {
        page->SetActive(false);
    }
    if (UIObject* p = panel.get()) {
        p->DelayEnable(kEnableDelaySeconds);
    } else {
        // Without the fade component there is nothing to carry the delay, so the panel is shown at
        // once.
        gameObject().SetActive(true);
    }
}

// Edits that were not applied are not kept: the next opening fills the fields from the streamer
// again.
void OscSettingsPanel::Close() {
    if (UIObject* page = devicesPage.get()) {
        page->SetActive(true);
    }
    gameObject().SetActive(false);
}

// Checks only that the numbers can be read, port before threshold, so with both wrong just the
// port is reported. The out-of-range keys serve for unreadable text too: an empty port gives
// kPortOutOfRangeKey. The host and the ranges are passed on unchecked, and the streamer's Apply
// has the last word on them.
runtime::Result<OscSettings> OscSettingsPanel::ReadFields(bool enabled, const std::string& host,
                                                          const std::string& port, const std::string& threshold) {
    OscSettings settings;
    settings.enabled = enabled;
    settings.host = host;
    const std::optional<int> portNumber{Number(port)};
    if (!portNumber) {
        return runtime::Error{OscSettings::kPortOutOfRangeKey};
    }
    settings.port = *portNumber;
    const std::optional<int> thresholdNumber{Number(threshold)};
    if (!thresholdNumber) {
        return runtime::Error{OscSettings::kThresholdOutOfRangeKey};
    }
    settings.motionThresholdMilliG = *thresholdNumber;
    return settings;
}

bool OscSettingsPanel::ApplyFields() {
    streaming::OscStreamer* streamer{Streamer()};
    engine::Toggle* toggle{enabledToggle.get()};
    engine::InputField* host{hostField.get()};
    engine::InputField* port{portField.get()};
    engine::InputField* threshold{thresholdField.get()};
    // A missing streamer or widget ends the attempt with false and no message, leaving the earlier
    // one in place.
    if (streamer == nullptr || toggle == nullptr || host == nullptr || port == nullptr || threshold == nullptr) {
        return false;
    }
    auto settings = ReadFields(toggle->isOn(), host->text(), port->text(), threshold->text());
    if (!settings) {
        ShowMessage(settings.error(), true);
        return false;
    }
    // The streamer may still refuse settings that could be read. Its error is a text key like that
    // of ReadFields, and the fields keep what was typed so it can be corrected.
    if (auto applied = streamer->Apply(*settings); !applied) {
        ShowMessage(applied.error(), true);
        return false;
    }
    ShowMessage(kAppliedKey, false);
    // Shows the effect of the new settings now instead of at the end of the current period.
    RefreshStatus();
    return true;
}

void OscSettingsPanel::OnEnable() {
    if (streaming::OscStreamer* streamer = Streamer()) {
        ShowSettings(streamer->settings());
    }
    // The key and the text are cleared together, since the automation reads the key and the user
    // sees the text.
    messageKey_.clear();
    if (engine::Text* message = messageText.get()) {
        message->SetText("");
    }
    RefreshStatus();
}

void OscSettingsPanel::Update() {
    // Unscaled time keeps the status following the stream even while the game's time scale is
    // zero. RefreshStatus sets the sum back to zero, so a refresh made by ApplyFields also starts
    // a new full period.
    sinceStatusSeconds_ += engine::Time::unscaledDeltaTime();
    if (sinceStatusSeconds_ >= kStatusPeriodSeconds) {
        RefreshStatus();
    }
    // The back key leaves the panel, unless a pop-up over it or a field being edited takes the key.
    const PopUpPanel* popUp{PopUpPanel::instance()};
    // One focused field is enough to keep the panel open on the back key; fields that are gone
    // count as not focused.
    bool editing{false};
    for (const auto* field : {hostField.get(), portField.get(), thresholdField.get()}) {
        editing = editing || (field != nullptr && field->isFocused());
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !editing &&
        (popUp == nullptr || !popUp->GetPopupStatus())) {
        Close();
    }
}

streaming::OscStreamer* OscSettingsPanel::Streamer() {
    // The search runs only while the cached reference is empty: at first use, after the streamer
    // was destroyed, or again on each call as long as none is found. Callers must therefore expect
    // null.
    if (streamer_.get() == nullptr) {
        streamer_ = engine::FindObjectOfType<streaming::OscStreamer>(true);
    }
    return streamer_.get();
}

void OscSettingsPanel::ShowSettings(const OscSettings& settings) {
    if (engine::Toggle* toggle = enabledToggle.get()) {
        // The setters without notification keep the loading of settings from being taken for an
        // edit by the user.
        toggle->SetIsOnWithoutNotify(settings.enabled);
    }
    if (engine::InputField* host = hostField.get()) {
        host->SetTextWithoutNotify(settings.host);
    }
    if (engine::InputField* port = portField.get()) {
        port->SetTextWithoutNotify(std::to_string(settings.port));
    }
    if (engine::InputField* threshold = thresholdField.get()) {
        threshold->SetTextWithoutNotify(std::to_string(settings.motionThresholdMilliG));
    }
}

void OscSettingsPanel::ShowMessage(const std::string& key, bool problem) {
    // The key is stored even when the text widget is gone, so messageKey still tells how the last
    // attempt ended.
    messageKey_ = key;
    if (engine::Text* message = messageText.get()) {
        message->SetText(LocalizeText::Lookup(key));
        // The font is set with the text because both depend on the current language.
        message->SetFont(LocalizeText::CurrentFont());
        message->color =
            problem ? W::PaletteColor(UIReference::Colors::Orange) : W::PaletteColor(UIReference::Colors::Green);
    }
}

void OscSettingsPanel::RefreshStatus() {
    // Reset before the streamer is looked for, so that without one Update tries again after a full
    // period and not in every frame. The last status key and texts stay as they were in that case.
    sinceStatusSeconds_ = 0.0F;
    const streaming::OscStreamer* streamer{Streamer()};
    if (streamer == nullptr) {
        return;
    }
    statusKey_ = streamer->StatusKey();
    if (engine::Text* status = statusText.get()) {
        // Looked up anew at each refresh, so a change of language reaches the status line within
        // one period.
        status->SetText(LocalizeText::Lookup(statusKey_));
        status->SetFont(LocalizeText::CurrentFont());
        status->color = Failing(streamer->status()) ? W::PaletteColor(UIReference::Colors::Orange) : W::Ink;
    }
    if (engine::Text* dropped = droppedText.get()) {
        const streaming::OscSender* sender{streamer->sender()};
        std::string line;
        // Without a sender there is no count, and the line is emptied so that no old number stays
        // on the screen.
        if (sender != nullptr) {
            line = LocalizeText::Lookup(kDroppedKey);
            // The translation decides where the number goes: "Lost: {0}" with 12 dropped messages
            // becomes "Lost: 12". The 3 is the length of the marker; only the first marker is
            // replaced, and a text without one is shown unchanged.
            if (const std::size_t at{line.find("{0}")}; at != std::string::npos) {
                line.replace(at, 3, std::to_string(sender->dropped()));
            }
        }
        dropped->SetText(std::move(line));
        dropped->SetFont(LocalizeText::CurrentFont());
    }
}
