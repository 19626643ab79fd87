/*
 * Polls HBX_Manager every frame and copies its state into the panel's texts, marks and visible
 * sections, while the slider and toggle listeners carry the user's input the other way.
 * UpdateOtherInfoPanel runs first: it settles the headband's generation, which decides which
 * sections show and which screen mark belongs to which channel. UpdateStrengthReadings then writes
 * through the channel lists arranged by that step. Values shown last are cached or compared, so a
 * frame without news writes little.
 */
#include "display/OtherInfoPanelScript.h"

#include <cmath>

#include "display/DisplayEvents.h"
#include "display/LinkMonitor.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/Time.h"
#include "localization/TextHandler.h"
#include "manager/HBX_Manager.h"
#include "runtime/Math.h"
#include "runtime/NumberFormat.h"

engine::WeakRef<OtherInfoPanelScript> OtherInfoPanelScript::instance_;

namespace {

// The two connection states told apart here; in any other state the marks are idle.
constexpr int kConnected{4};
constexpr int kConnecting{1};

// An empty version, as before it has arrived, counts as first generation.
bool IsSecondGeneration(const std::string& version) { return version.find('2') != std::string::npos; }

}  // namespace

// For example 0.125 gives 12.5, which rounds to the even 12 and reads "12%". A value that is not
// finite reads "0%", since casting it to int would be undefined.
std::string OtherInfoPanelScript::ThresholdText(float v) {
    std::string text;
    const double percent{runtime::Math::Round(static_cast<double>(v) * 100.0)};
    runtime::AppendNumber(text, std::isfinite(percent) ? static_cast<int>(percent) : 0);
    text += '%';
    return text;
}

// Truncates toward zero, so 0.129 becomes 12.9 and reads "12%". It appends without clearing, so a
// caller that reuses a buffer must clear it first. The bound of 1e9 keeps the scaled value well
// inside the range of the integer cast; anything beyond it reads as a dash.
void OtherInfoPanelScript::AppendReading(std::string& out, float v) {
    const double scaled{static_cast<double>(v) * 100.0};
    // A reading that is not a number (a payload that carried one) has no percentage to show.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e9) {
        out += kNoDirection;
        return;
    }
    runtime::AppendNumber(out, static_cast<long long>(std::trunc(scaled)));
    out += '%';
}

std::string OtherInfoPanelScript::ReadingText(float v) {
    std::string text;
    AppendReading(text, v);
    return text;
}

// The default palette stands in while no UIReference exists; it is indexed by the enum's value, so
// its entries must keep the order of Colors.
engine::Color OtherInfoPanelScript::Palette(UIReference::Colors color) {
    if (const UIReference* reference = UIReference::instance()) {
        return reference->GetColor(color);
    }
    return UIReference::DefaultPalette()[static_cast<std::size_t>(color)];
}

// Compares with the palette as it is now, so a mark painted in any other colour, gray included,
// reads "idle".
const char* OtherInfoPanelScript::MarkName(const engine::Image& mark) {
    if (mark.color == Palette(UIReference::Colors::Green)) {
        return "good";
    }
    if (mark.color == Palette(UIReference::Colors::Red)) {
        return "bad";
    }
    if (mark.color == Palette(UIReference::Colors::Yellow)) {
        return "connecting";
    }
    return "idle";
}

// An empty reference is skipped, and an equal text is not set again, which spares a repaint.
void OtherInfoPanelScript::SetText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
    if (engine::Text* target = text.get(); target != nullptr && target->text() != value) {
        target->SetText(value);
    }
}

void OtherInfoPanelScript::SetShown(const engine::WeakRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get(); target != nullptr && target->activeSelf() != shown) {
        target->SetActive(shown);
    }
}

void OtherInfoPanelScript::Awake() { instance_ = this; }

void OtherInfoPanelScript::OnDestroy() {
    if (engine::Toggle* toggle = deltaFrequencyToggle.get(); toggle != nullptr && deltaBound_) {
        toggle->onValueChanged.RemoveListener(engine::Bind(this, &OtherInfoPanelScript::OnDeltaToggle));
    }
    if (slidersBound_) {
        if (engine::Slider* slider = FSTSlider.get()) {
            slider->onValueChanged.RemoveListener(engine::Bind(this, &OtherInfoPanelScript::OnFSTChanged));
        }
        if (engine::Slider* slider = GTSlider.get()) {
            slider->onValueChanged.RemoveListener(engine::Bind(this, &OtherInfoPanelScript::OnGTChanged));
        }
    }
    // The singleton is cleared only while it still points here, so destroying an older panel does
    // not unregister a newer one.
    if (instance_.get() == this) {
        instance_.reset();
    }
}

void OtherInfoPanelScript::Start() {
    // Both thresholds are pushed once before the listeners exist, so the texts and the manager
    // start from the sliders' scene values without waiting for a first move.
    SetFSTThreshhold();
    SetGammaThreshhold();
    SetShown(orientationParent, false);
    // Until a headband is fully connected the marks stand in the first generation's order; they all show the
    // same state then.
    for (int c = 0; c < kChannels; ++c) {
        const auto channel{static_cast<std::size_t>(c)};
        const auto slot{static_cast<std::size_t>(LinkMonitor::ScreenPosition(c, false))};
        // Only empty entries are filled, so references set in the scene are kept at this stage.
        if (!channelStatus[channel]) {
            channelStatus[channel] = tmpChannelPositions[slot];
        }
        if (!fiftysixtyReadingText[channel]) {
            fiftysixtyReadingText[channel] = tmpFiftySixtyPositions[slot];
        }
        if (!gammaReadingText[channel]) {
            gammaReadingText[channel] = tmpGammaPositions[slot];
        }
    }
    // The listeners live as long as this panel, which is built with its sliders and toggle.
    if (engine::Slider* slider = FSTSlider.get()) {
        slider->onValueChanged.AddListener(engine::Bind(this, &OtherInfoPanelScript::OnFSTChanged));
        slidersBound_ = true;
    }
    if (engine::Slider* slider = GTSlider.get()) {
        slider->onValueChanged.AddListener(engine::Bind(this, &OtherInfoPanelScript::OnGTChanged));
        slidersBound_ = true;
    }
    if (engine::Toggle* toggle = deltaFrequencyToggle.get()) {
        toggle->onValueChanged.AddListener(engine::Bind(this, &OtherInfoPanelScript::OnDeltaToggle));
        deltaBound_ = true;
        // The listener is already bound, so the stored state is set without notifying and then
        // announced once by the direct call below.
        toggle->SetIsOnWithoutNotify(DisplayEvents::GetPref_DeltaFrequency(true, 0));
        OnDeltaToggle(toggle->isOn());
    }
}

void OtherInfoPanelScript::OnDeltaToggle(bool status) {
    if (DisplayEvents* events = DisplayEvents::instance()) {
        events->OnToggleDeltaFrequency.Invoke(status);
    }
}

void OtherInfoPanelScript::OnFSTChanged(float /*value*/) { SetFSTThreshhold(); }

void OtherInfoPanelScript::OnGTChanged(float /*value*/) { SetGammaThreshhold(); }

// The text shows the rounded percentage while the manager receives the slider's exact value.
// Without a manager the text is still updated.
void OtherInfoPanelScript::SetFSTThreshhold() {
    const engine::Slider* slider{FSTSlider.get()};
    if (slider == nullptr) {
        return;
    }
    SetFSTThreshholdText(slider->value());
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        manager->Set5060Threshold(slider->value());
    }
}

void OtherInfoPanelScript::SetGammaThreshhold() {
    const engine::Slider* slider{GTSlider.get()};
    if (slider == nullptr) {
        return;
    }
    SetGammaThreshholdText(slider->value());
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        manager->SetGammaThreshold(slider->value());
    }
}

void OtherInfoPanelScript::SetFSTThreshholdText(float v) { SetText(FSTText, ThresholdText(v)); }

void OtherInfoPanelScript::SetGammaThreshholdText(float v) { SetText(GTText, ThresholdText(v)); }

void OtherInfoPanelScript::Update() {
    UpdateOtherInfoPanel();
    UpdateStrengthReadings();
}

// `shown` is the caller's record of what this mark displays, and a mark is painted only when its
// state differs from it. A missing mark returns before the record changes, so it is still painted
// once it appears. Because records start as Unknown, the first real state is painted too. A
// palette change alone does not repaint a mark.
void OtherInfoPanelScript::ShowMark(engine::Image* mark, MarkState& shown, MarkState state) const {
    if (mark == nullptr || shown == state) {
        return;
    }
    shown = state;
    switch (state) {
        case MarkState::Good:
            mark->color = Palette(UIReference::Colors::Green);
            if (!goodMarkSprite.empty()) {
                mark->sprite = goodMarkSprite;
            }
            break;
        case MarkState::Bad:
            mark->color = Palette(UIReference::Colors::Red);
            if (!badMarkSprite.empty()) {
                mark->sprite = badMarkSprite;
            }
            break;
        case MarkState::Connecting:
            mark->color = Palette(UIReference::Colors::Yellow);
            if (!idleMarkSprite.empty()) {
                mark->sprite = idleMarkSprite;
            }
            break;
        case MarkState::Idle:
        case MarkState::Unknown:
            mark->color = Palette(UIReference::Colors::Gray);
            if (!idleMarkSprite.empty()) {
                mark->sprite = idleMarkSprite;
            }
            break;
    }
}

void OtherInfoPanelScript::UpdateOtherInfoPanel() {
    HBX_Manager* manager{HBX_Manager::instance()};
    if (manager == nullptr) {
        return;
    }
    const int state{manager->GetConnectionState()};
    // The version and the identity are texts behind the manager's lock that change only with the connection:
    // they are read when it changes, and twice a second while one of them has not come yet.
    const double now{engine::Time::unscaledTimeAsDouble()};
    // Suppose the state changes at 10.0 seconds: the texts are read at once, and if either is
    // empty they are read again from 10.5 on. Since `lastState_` starts at -1, a first state of 0
    // or more also counts as a change. `isKV2` is updated only here, so it keeps its value between
    // reads.
    if (state != lastState_ || ((version_.empty() || identity_.empty()) && now >= nextIdentityRead_)) {
        lastState_ = state;
        nextIdentityRead_ = now + kIdentityRefreshSeconds;
        version_ = manager->GetConnectedKVVersion();
        isKV2 = IsSecondGeneration(version_);
        identity_ = isKV2 ? manager->GetConnectedKVAddress() : manager->GetConnectedKVMCUID();
        SetText(mcuidText, identity_);
    }
    // The numbers are shown at a pace a person reads (and the screen repaints) rather than at every frame.
    const bool readingsDue{now >= nextReadings_};
    if (readingsDue) {
        nextReadings_ = now + readingsRefreshSeconds;
        direction_ = manager->GetDirection();
    }

    // The lists are rearranged on each connected frame, because the version may arrive after the
    // connection does. A position outside 0 to 3 leaves that channel's references alone.
    if (state == kConnected) {
        for (int c = 0; c < kChannels; ++c) {
            const int position{LinkMonitor::ScreenPosition(c, isKV2)};
            if (position >= 0 && position < kChannels) {
                const auto channel{static_cast<std::size_t>(c)};
                const auto slot{static_cast<std::size_t>(position)};
                channelStatus[channel] = tmpChannelPositions[slot];
                // The reading texts by position are optional, so an empty slot must not wipe out
                // the reference already in the channel's list.
                if (tmpFiftySixtyPositions[slot]) {
                    fiftysixtyReadingText[channel] = tmpFiftySixtyPositions[slot];
                }
                if (tmpGammaPositions[slot]) {
                    gammaReadingText[channel] = tmpGammaPositions[slot];
                }
            }
        }
        // The record of shown marks is kept by channel, not by image. Once the order changes, a
        // channel points at another image and its record no longer describes it, so all records go
        // back to Unknown and every mark is repainted below.
        if (isKV2 != channelsForKV2_) {
            channelsForKV2_ = isKV2;
            shownMarks_.fill(MarkState::Unknown);
        }
    }

    const bool valid{manager->IsChannelValid(true)};
    const TextHandler* texts{TextHandler::instance()};
    // -1 stands for no text handler. `validLanguage_` starts at -2, which differs from it, so the
    // first pass writes the text even then, using the bare key.
    const int language{texts != nullptr ? static_cast<int>(texts->GetLanguage()) : -1};
    if (engine::Text* validity = validSignalText.get();
        validity != nullptr && (validState_ != (valid ? 1 : 0) || validLanguage_ != language)) {
        validState_ = valid ? 1 : 0;
        validLanguage_ = language;
        const char* key{valid ? kValidKey : kInvalidKey};
        validity->SetText(texts != nullptr ? texts->GetLocalizedText(key) : std::string{key});
        validity->color = Palette(valid ? UIReference::Colors::Green : UIReference::Colors::Red);
    }

    for (std::size_t d = 0; readingsDue && d < accelValue.size(); ++d) {
        scratch_.clear();
        runtime::AppendNumber(scratch_, manager->GetAccel(static_cast<int>(d)), kAccelPattern);
        SetText(accelValue[d], scratch_);
    }

    // Read every frame, unlike the numbers. While this axis is negative, a connected headband's
    // marks turn bad even if the contact itself is good.
    const bool upright{manager->GetAccel(1) >= 0.0F};
    if (isKV2) {
        SetShown(orientationParent, true);
        for (std::size_t i = 0; readingsDue && i < orientationValue.size(); ++i) {
            scratch_.clear();
            // Indices 0 to 2 feed the accelerometer texts above, and 3 to 5 the orientation texts.
            runtime::AppendNumber(scratch_, manager->GetAccel(static_cast<int>(i) + 3), kAccelPattern);
            SetText(orientationValue[i], scratch_);
        }
        SetShown(directionParent, true);
        if (readingsDue) {
            SetText(directionValue, direction_.empty() ? std::string{kNoDirection} : direction_);
        }
        SetShown(ppgChannel, true);
        SetShown(thresholdParent, false);
        // Unlike the channel marks, this one has no connecting state: it stays idle until the
        // headband is fully connected.
        MarkState ppg{MarkState::Idle};
        if (state == kConnected) {
            ppg =
                manager->GetPPGStatus() && manager->GetGoodBTConnection() && upright ? MarkState::Good : MarkState::Bad;
        }
        ShowMark(ppgStatus.get(), shownPpg_, ppg);
    } else {
        SetShown(orientationParent, false);
        SetShown(directionParent, false);
        SetShown(ppgChannel, false);
        SetShown(thresholdParent, true);
    }

    // For example, state 4 with good contact and an upright value of -0.2 gives Bad, state 1 gives
    // Connecting whatever the contact, and state 0 gives Idle.
    for (int c = 0; c < kChannels; ++c) {
        MarkState mark{MarkState::Idle};
        if (state == kConnected) {
            mark = manager->GetChannelStatus(c) && upright ? MarkState::Good : MarkState::Bad;
        } else if (state == kConnecting) {
            mark = MarkState::Connecting;
        }
        const auto index{static_cast<std::size_t>(c)};
        ShowMark(channelStatus[index].get(), shownMarks_[index], mark);
    }
}

void OtherInfoPanelScript::UpdateStrengthReadings() {
    const HBX_Manager* manager{HBX_Manager::instance()};
    if (manager == nullptr) {
        return;
    }
    // At the pace of the other numbers (UpdateOtherInfoPanel runs first in the frame).
    const double now{engine::Time::unscaledTimeAsDouble()};
    if (now < nextStrengths_) {
        return;
    }
    // Counted from the present time, not from the previous due time, so after a long pause there
    // is one write and no burst to catch up.
    nextStrengths_ = now + readingsRefreshSeconds;
    for (int c = 0; c < kChannels; ++c) {
        const auto index{static_cast<std::size_t>(c)};
        // `scratch_` is shared by all the number texts, so it is cleared before each use; reusing
        // it avoids building a new string per reading.
        scratch_.clear();
        AppendReading(scratch_, manager->GetFiftySixtyReading(c));
        SetText(fiftysixtyReadingText[index], scratch_);
        scratch_.clear();
        AppendReading(scratch_, manager->GetGammaReading(c));
        SetText(gammaReadingText[index], scratch_);
    }
}
