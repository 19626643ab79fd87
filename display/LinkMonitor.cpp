/*
 * Keeps the headband list, the connection and battery display and the EEG traces in step with the
 * manager. A polling task runs RefreshDeviceList, while Update checks permission, state and
 * battery every frame and changes the widgets only when a value differs. A button's Connect
 * returns nothing; its outcome shows up later in the polled state. Sample blocks arrive by event
 * in OnFilteredEeg, subscribed from OnEnable to OnDisable, with Update following a manager that
 * appears late.
 */
#include "display/LinkMonitor.h"

#include <algorithm>
#include <span>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/CommandStep.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "manager/HBX_Manager.h"
#include "platform/common/PlatformServices.h"
#include "recording/MathHelper.h"
#include "runtime/NumberParse.h"
#include "runtime/Strings.h"
#include "ui/UIReference.h"

namespace {

constexpr const char* kConnectedKey{"UI_Connected"};
constexpr const char* kConnectingKey{"UI_Connecting"};
constexpr const char* kNotConnectedKey{"UI_NotConnected"};
constexpr const char* kBatteryKey{"UI_Battery"};

// Green for state 4, yellow-orange for other positive states, light gray for the rest. Without a
// UIReference instance the same colour value indexes the default palette.
engine::Color StateColor(int state) {
    const auto color = state == 4 ? UIReference::Colors::Green
                                  : (state > 0 ? UIReference::Colors::YellowOrange : UIReference::Colors::LightGray);
    if (const UIReference* palette = UIReference::instance()) {
        return palette->GetColor(color);
    }
    return UIReference::DefaultPalette()[static_cast<std::size_t>(color)];
}

// A missing child, or one without a Text component, is passed over silently.
void SetChildText(engine::GameObject& object, const char* child, const std::string& text) {
    if (engine::GameObject* holder = object.FindChild(child)) {
        if (auto* element = holder->GetComponent<engine::Text>()) {
            element->SetText(text);
        }
    }
}

bool LocationPermitted() {
    return platform::PlatformServices::Permissions().HasUserAuthorizedPermission(HBX_Manager::kLocationPermission);
}

}  // namespace

// Turns the manager's channel number into the index of a page or trace on screen: channel 0 goes
// to 3 on the first generation and to 1 on the second. A number outside 0 to 3 makes at() throw
// std::out_of_range; a negative one becomes a huge index through the cast.
int LinkMonitor::ScreenPosition(int managerChannel, bool secondGeneration) {
    static constexpr std::array<int, Channels> firstGeneration{3, 2, 1, 0};
    static constexpr std::array<int, Channels> secondGenerationOrder{1, 2, 3, 0};
    const auto index = static_cast<std::size_t>(managerChannel);
    return secondGeneration ? secondGenerationOrder.at(index) : firstGeneration.at(index);
}

// Tests only the part between the first two underscores, or everything after the first when there
// is no second. "AB_TALVIK_01" yields "TALVIK" and passes; "TALVIK_01" yields "01" and fails, as
// does an address without an underscore.
bool LinkMonitor::IsHeadband(const std::string& address) {
    const std::size_t first{address.find('_')};
    if (first == std::string::npos) {
        return false;
    }
    const std::size_t end{address.find('_', first + 1)};
    const std::string tag{address.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1)};
    return runtime::Contains(tag, "TALVIK");
}

// States 1 to 3 share the connecting text; numbers outside 1 to 4 read as not connected.
const char* LinkMonitor::StateKey(int connectionState) {
    if (connectionState == 4) {
        return kConnectedKey;
    }
    if (connectionState >= 1 && connectionState <= 3) {
        return kConnectingKey;
    }
    return kNotConnectedKey;
}

engine::Button* LinkMonitor::ButtonAt(int index) const {
    if (index < 0 || index >= static_cast<int>(listed_.size())) {
        return nullptr;
    }
    return buttons_[static_cast<std::size_t>(index)].get();
}

void LinkMonitor::Awake() {
    engine::AutomationDriver* driver{engine::AutomationDriver::Current()};
    if (driver == nullptr) {
        return;
    }
    // Registered again by every monitor (the same handler); it reads whichever monitor is loaded when asked.
    driver->RegisterCommand(AutomationCommand, [](const nlohmann::json&) {
        const LinkMonitor* monitor{engine::FindObjectOfType<LinkMonitor>()};
        if (monitor == nullptr) {
            return engine::CommandStep::Error("no link monitor is loaded");
        }
        // One entry per trace in screen order. Null fills the place of a trace that is missing or
        // still empty, so the positions in the answer stay fixed.
        nlohmann::json newest = nlohmann::json::array();
        for (const auto& trace : monitor->traces) {
            const PartitionedMovingLineGraph* graph{trace.get()};
            const MovingLineGraph* part{
                graph != nullptr && !graph->movingLineGraphs.empty() ? graph->movingLineGraphs[0].get() : nullptr};
            if (part != nullptr && !part->values().empty()) {
                newest.push_back(part->values().back());
            } else {
                newest.push_back(nullptr);
            }
        }
        return engine::CommandStep::Answer(nlohmann::json{{"blocks", monitor->blocksDrawn()}, {"newest", newest}});
    });
}

void LinkMonitor::OnEnable() {
    // Read before ShowHints, which chooses the visible line from permissionGranted_.
    permissionGranted_ = LocationPermitted();
    ShowHints();
    Subscribe();
    poll_.Start(*this, PollScanList());
}

void LinkMonitor::OnDisable() { Unsubscribe(); }

void LinkMonitor::Subscribe() {
    HBX_Manager* manager{HBX_Manager::instance()};
    // Already subscribed to this manager means nothing to do, so the call from every Update adds
    // no second handler. A different manager gets its own subscription.
    if (manager == nullptr || subscribed_.get() == manager) {
        return;
    }
    // Removed in OnDisable (or when the manager is gone), so the manager never calls a destroyed monitor.
    manager->filteredEegGrabbed += engine::Bind(this, &LinkMonitor::OnFilteredEeg);
    subscribed_ = manager;
}

void LinkMonitor::Unsubscribe() {
    if (HBX_Manager* manager = subscribed_.get()) {
        manager->filteredEegGrabbed -= engine::Bind(this, &LinkMonitor::OnFilteredEeg);
    }
    // Cleared so that the next OnEnable subscribes again; otherwise Subscribe would take the same
    // manager as already done.
    subscribed_.reset();
}

// Refreshes before the first wait, so the list does not start with an idle poll interval.
engine::Task LinkMonitor::PollScanList() {
    while (true) {
        RefreshDeviceList();
        co_await engine::Seconds(ScanPollSeconds);
    }
}

// Merges the scan results into seen_, drops entries not seen for a while, and works on the buttons
// only if the outcome differs from listed_. Without a manager nothing is added and the old entries
// age out.
void LinkMonitor::RefreshDeviceList() {
    const HBX_Manager* manager{HBX_Manager::instance()};
    const double now{engine::Time::unscaledTimeAsDouble()};
    if (manager != nullptr) {
        for (const StringPair& headband : manager->ScannedKelvaraList()) {
            if (!IsHeadband(headband.address)) {
                continue;
            }
            const auto known =
                std::find_if(seen_.begin(), seen_.end(), [&headband](const Seen& s) { return s.headband == headband; });
            if (known != seen_.end()) {
                known->lastSeenSeconds = now;
            } else {
                seen_.push_back(Seen{headband, now});
            }
        }
    }
    // An entry outlives one whole scan refresh plus two polls, so a headband briefly absent from
    // the scan list keeps its button. A refresh time of 10 seconds and a poll of 0.5, for example,
    // would keep it for 11 seconds.
    const double keepSeconds{(manager != nullptr ? manager->GetRefreshTime() : 0.0F) + 2.0 * ScanPollSeconds};
    std::erase_if(seen_, [now, keepSeconds](const Seen& s) { return now - s.lastSeenSeconds > keepSeconds; });
    // Polled every few frames and almost always unchanged: compared in place, copied only when it changed.
    const bool same{std::equal(seen_.begin(), seen_.end(), listed_.begin(), listed_.end(),
                               [](const Seen& s, const StringPair& listed) { return s.headband == listed; })};
    if (same) {
        return;
    }
    listed_.resize(seen_.size());
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        listed_[i] = seen_[i].headband;
    }
    engine::GameObject* list{deviceList.get()};
    if (list == nullptr) {
        return;
    }
    // Buttons are kept and relabelled, so a list that comes and goes with every scan refresh does not rebuild
    // the tree; the ones past the list are hidden.
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        // Covers both a slot that never had a button and one whose button has been destroyed.
        if (i >= buttons_.size() || !buttons_[i]) {
            if (!makeHeadbandButton) {
                break;
            }
            engine::BuildScope build;
            engine::Button& button{makeHeadbandButton(*list, static_cast<int>(i))};
            // The listener holds the slot, not an address, so a relabelled button connects to
            // whatever headband listed_ has in that slot when it is clicked.
            const int index{static_cast<int>(i)};
            // The button belongs to this monitor's scene and dies with it; the monitor outlives its listeners.
            button.onClick.AddListener([this, index] { Connect(index); });
            if (i < buttons_.size()) {
                buttons_[i] = &button;
            } else {
                buttons_.emplace_back(&button);
            }
        }
        engine::GameObject& button{buttons_[i]->gameObject()};
        button.SetActive(true);
        SetChildText(button, "Label", listed_[i].version);
        SetChildText(button, "Address", listed_[i].address);
    }
    for (std::size_t i = listed_.size(); i < buttons_.size(); ++i) {
        if (engine::Button* button = buttons_[i].get()) {
            button->gameObject().SetActive(false);
        }
    }
    ShowHints();
    MarkConnected();
}

// Reads shownState_, so ShowState has to store the new state before it calls this. In any state
// but 4 no address counts as connected and the listed buttons get the plain colour.
void LinkMonitor::MarkConnected() {
    const HBX_Manager* manager{HBX_Manager::instance()};
    static const std::string none;
    const std::string& connected{manager != nullptr && shownState_ == 4 ? manager->GetConnectedKVAddress() : none};
    // Stops at the shorter of the two, since buttons_ keeps hidden extras after the list has
    // shrunk.
    for (std::size_t i = 0; i < listed_.size() && i < buttons_.size(); ++i) {
        if (engine::Button* button = buttons_[i].get()) {
            if (auto* background = button->gameObject().GetComponent<engine::Image>()) {
                const bool on{!connected.empty() && listed_[i].address == connected};
                background->color = on ? connectedButtonColor : buttonColor;
            }
        }
    }
}

// The index is checked against the present list, which may have shrunk since the button was made.
void LinkMonitor::Connect(int index) {
    if (index < 0 || index >= static_cast<int>(listed_.size())) {
        return;
    }
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        manager->ConnectKV(listed_[static_cast<std::size_t>(index)].address);
    }
}

// The two hints exclude each other: without permission only the permission line can show, and the
// searching hint also needs an empty list.
void LinkMonitor::ShowHints() {
    if (engine::GameObject* line = permissionMissing.get()) {
        line->SetActive(!permissionGranted_);
    }
    if (engine::GameObject* hint = searching.get()) {
        hint->SetActive(permissionGranted_ && listed_.empty());
    }
}

void LinkMonitor::Update() {
    // Repeated every frame because the manager may appear after OnEnable or be replaced.
    Subscribe();
    // The permission can be given later (a settings page); the hint follows it.
    if (const bool granted{LocationPermitted()}; granted != permissionGranted_) {
        permissionGranted_ = granted;
        ShowHints();
    }
    HBX_Manager* manager{HBX_Manager::instance()};
    if (manager == nullptr) {
        ShowState(0);
        return;
    }
    const int state{manager->GetConnectionState()};
    ShowState(state);
    // Switches reception on once connected, and again whenever it is found off, so other code
    // cannot keep it off while this monitor is updating.
    if (state == 4 && !manager->GetReceiveEEGState()) {
        manager->SetReceiveEEG(true);
    }
    // Any state but 4 gives an empty text, so a lost connection counts as a change and the old
    // reading is cleared.
    std::string battery{state == 4 ? manager->GetConnectedKVBattery() : std::string{}};
    if (battery != shownBattery_) {
        shownBattery_ = std::move(battery);
        if (engine::Text* text = batteryText.get()) {
            text->SetText(shownBattery_.empty() ? std::string{}
                                                : LocalizeText::Lookup(kBatteryKey) + ": " + shownBattery_ + "%");
            text->SetFont(LocalizeText::CurrentFont());
        }
        float percent{0.0F};
        const bool known{!shownBattery_.empty() && runtime::TryParseFloat(shownBattery_, percent)};
        if (engine::GameObject* icon = batteryIcon.get()) {
            icon->SetActive(known);
        }
        if (engine::Image* fill = batteryFill.get()) {
            // A reading of 85 fills 0.85 of the bar; anything above 100 is held at full.
            fill->fillAmount = std::clamp(percent / 100.0F, 0.0F, 1.0F);
        }
    }
}

// Acts only on a change of state. State 4 shows the connected address, 0 shows none, and other
// states show the address being connected to.
void LinkMonitor::ShowState(int state) {
    if (state == shownState_) {
        return;
    }
    shownState_ = state;
    if (LocalizeText* label = connectionText.get()) {
        label->SetKey(StateKey(state));
        if (auto* text = label->gameObject().GetComponent<engine::Text>()) {
            text->color = StateColor(state);
        }
    }
    if (engine::Text* text = addressText.get()) {
        const HBX_Manager* manager{HBX_Manager::instance()};
        std::string address;
        if (manager != nullptr) {
            address = state == 4 ? manager->GetConnectedKVAddress() : manager->GetConnectingKVAddress();
        }
        text->SetText(state == 0 ? std::string{} : address);
    }
    MarkConnected();
}

void LinkMonitor::OnFilteredEeg() {
    const HBX_Manager* manager{HBX_Manager::instance()};
    if (manager == nullptr) {
        return;
    }
    const std::vector<float>& block{manager->GetFilteredEEG()};
    // A block of another size is dropped whole and not counted, because the loops below index it
    // by channel and sample.
    if (block.size() != static_cast<std::size_t>(Channels * SamplesPerChannel)) {
        return;
    }
    const bool secondGeneration{runtime::Contains(manager->GetConnectedKVVersion(), '2')};
    for (int channel = 0; channel < Channels; ++channel) {
        PartitionedMovingLineGraph* trace{
            traces[static_cast<std::size_t>(ScreenPosition(channel, secondGeneration))].get()};
        if (trace == nullptr) {
            continue;
        }
        // The channels lie one after another in the block, so channel 2 starts at 2 *
        // SamplesPerChannel.
        const std::size_t offset{static_cast<std::size_t>(channel * SamplesPerChannel)};
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            samples_[i] = MathHelper::GetPercentageOfValueInRange(block[offset + i], -traceRange, traceRange);
        }
        // samples_ is refilled for the next channel, so the trace can rely on this span's contents
        // only during the call.
        trace->InsertToQueue(std::span<const float>{samples_});
    }
    // Counts the block even if some traces are missing; the automation command reports this number
    // as "blocks".
    ++blocksDrawn_;
}
