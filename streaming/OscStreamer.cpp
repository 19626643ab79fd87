#include "streaming/OscStreamer.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/CommandStep.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "manager/HBX_Manager.h"
#include "runtime/Strings.h"

namespace streaming {

namespace {

std::string& LaunchTarget() {
    static std::string target;
    return target;
}

constexpr std::array<OscKind, 5> kBandKinds{OscKind::BandDelta, OscKind::BandTheta, OscKind::BandAlpha,
                                            OscKind::BandBeta, OscKind::BandGamma};

nlohmann::json State(const OscStreamer& streamer) {
    const OscSettings& settings{streamer.settings()};
    const OscSender* sender{streamer.sender()};
    return nlohmann::json{
        {"enabled", settings.enabled},
        {"host", settings.host},
        {"port", settings.port},
        {"status", std::string{OscStatusName(streamer.status())}},
        {"statusKey", std::string{streamer.StatusKey()}},
        {"statusDetail", sender != nullptr ? sender->statusDetail() : std::string{}},
        {"sent", sender != nullptr ? sender->sent() : 0},
        {"dropped", sender != nullptr ? sender->dropped() : 0},
        {"refused", sender != nullptr ? sender->refused() : 0},
        {"queued", sender != nullptr ? sender->queued() : 0},
        {"motionThresholdMilliG", settings.motionThresholdMilliG},
        {"blocks", streamer.motion().blocks()},
        {"movingBlocks", streamer.motion().movingBlocks()},
        {"moving", streamer.lastMotion().moving},
        {"changeG", streamer.lastMotion().changeG},
    };
}

// The settings a command asks for: the current ones with the fields it gives. The error is what is malformed.
runtime::Result<OscSettings> RequestedSettings(const nlohmann::json& command, OscSettings settings) {
    if (const auto it = command.find("target"); it != command.end()) {
        if (!it->is_string()) {
            return runtime::Error{"target must be \"HOST:PORT\""};
        }
        auto parsed = OscSettings::ParseTarget(it->get<std::string>(), settings);
        if (!parsed) {
            return parsed;
        }
        settings = *parsed;
    }
    if (const auto it = command.find("host"); it != command.end()) {
        if (!it->is_string()) {
            return runtime::Error{"host must be a text"};
        }
        settings.host = it->get<std::string>();
    }
    if (const auto it = command.find("port"); it != command.end()) {
        if (!it->is_number_integer()) {
            return runtime::Error{"port must be an integer"};
        }
        const auto port = it->get<long long>();
        settings.port = port < 0 || port > 1'000'000 ? -1 : static_cast<int>(port);
    }
    if (const auto it = command.find("enabled"); it != command.end()) {
        if (!it->is_boolean()) {
            return runtime::Error{"enabled must be true or false"};
        }
        settings.enabled = it->get<bool>();
    }
    if (const auto it = command.find("motionThresholdMilliG"); it != command.end()) {
        if (!it->is_number_integer()) {
            return runtime::Error{"motionThresholdMilliG must be an integer"};
        }
        const auto threshold = it->get<long long>();
        settings.motionThresholdMilliG = threshold < 0 || threshold > 1'000'000 ? -1 : static_cast<int>(threshold);
    }
    return settings;
}

}  // namespace

void OscStreamer::SetLaunchTarget(std::string target) { LaunchTarget() = std::move(target); }

int OscStreamer::ScreenPosition(int managerChannel, bool secondGeneration) {
    static constexpr std::array<int, kChannels> firstGeneration{3, 2, 1, 0};
    static constexpr std::array<int, kChannels> secondGenerationOrder{1, 2, 3, 0};
    const auto index{static_cast<std::size_t>(managerChannel)};
    return secondGeneration ? secondGenerationOrder.at(index) : firstGeneration.at(index);
}

void OscStreamer::Awake() {
    settings_ = OscSettings::Load();
    if (!LaunchTarget().empty()) {
        auto target = OscSettings::ParseTarget(LaunchTarget(), settings_);
        if (target) {
            settings_ = *target;
        } else {
            engine::Log::Warning("OSC: the target \"" + LaunchTarget() + "\" is refused (" + target.error() +
                                 "); the stored settings stay");
        }
    }
    Switch(settings_);
    RegisterCommands();
}

void OscStreamer::OnEnable() { Subscribe(); }

void OscStreamer::OnDisable() { Unsubscribe(); }

void OscStreamer::OnDestroy() { sender_.reset(); }

void OscStreamer::Update() {
    // The manager may take its place after this system; subscribe once it is there.
    Subscribe();
    ReadAccelerometer();
}

void OscStreamer::Subscribe() {
    HBX_Manager* manager{HBX_Manager::instance()};
    if (manager == nullptr || subscribed_.get() == manager) {
        return;
    }
    Unsubscribe();
    // Removed in OnDisable (or when the manager is gone), so the manager never calls a destroyed streamer.
    manager->filteredEegGrabbed += engine::Bind(this, &OscStreamer::OnFilteredEeg);
    manager->rawEegGrabbed += engine::Bind(this, &OscStreamer::OnRawEeg);
    manager->connectionSuccessfulCallback += engine::Bind(this, &OscStreamer::OnConnected);
    subscribed_ = manager;
}

void OscStreamer::Unsubscribe() {
    if (HBX_Manager* manager = subscribed_.get()) {
        manager->filteredEegGrabbed -= engine::Bind(this, &OscStreamer::OnFilteredEeg);
        manager->rawEegGrabbed -= engine::Bind(this, &OscStreamer::OnRawEeg);
        manager->connectionSuccessfulCallback -= engine::Bind(this, &OscStreamer::OnConnected);
    }
    subscribed_.reset();
}

bool OscStreamer::SecondGeneration() const {
    const HBX_Manager* manager{subscribed_.get()};
    return manager != nullptr && runtime::Contains(manager->GetConnectedKVVersion(), '2');
}

void OscStreamer::OnConnected() {
    // The readings of a band heard before say nothing about how this one moves, and the cache keeps the last of
    // them until this band reports: that value is taken as seen, so this band's first reading starts afresh.
    motion_.Reset();
    if (const HBX_Manager* manager = subscribed_.get()) {
        lastAcceleration_ = {manager->GetAccel(0), manager->GetAccel(1), manager->GetAccel(2)};
    }
}

void OscStreamer::ReadAccelerometer() {
    HBX_Manager* manager{subscribed_.get()};
    if (manager == nullptr || manager->GetConnectionState() != 4) {
        return;
    }
    const std::array<float, 3> reading{manager->GetAccel(0), manager->GetAccel(1), manager->GetAccel(2)};
    // The cache holds zeros until the band's first reading, and the same values until its next one.
    if (reading == lastAcceleration_ || reading == std::array<float, 3>{}) {
        return;
    }
    lastAcceleration_ = reading;
    motion_.AddReading(reading);
    // Blocks come only while the EEG streams; a turn before the stream starts is no block's.
    if (!manager->GetReceiveEEGState()) {
        motion_.ClearChange();
    }
}

void OscStreamer::OnFilteredEeg() {
    const HBX_Manager* manager{subscribed_.get()};
    if (!sender_ || manager == nullptr) {
        return;
    }
    const std::vector<float>& block{manager->GetFilteredEEG()};
    if (block.size() != static_cast<std::size_t>(kChannels) * kSamplesPerChannel) {
        return;
    }
    std::array<std::size_t, kChannels> offsetOfPosition{};
    const bool second{SecondGeneration()};
    for (int channel{0}; channel < kChannels; ++channel) {
        offsetOfPosition[static_cast<std::size_t>(ScreenPosition(channel, second))] =
            static_cast<std::size_t>(channel) * kSamplesPerChannel;
    }
    OscMessage message{OscKind::Eeg, {}};
    for (std::size_t i{0}; i < static_cast<std::size_t>(kSamplesPerChannel); ++i) {
        for (std::size_t p{0}; p < static_cast<std::size_t>(kChannels); ++p) {
            message.values[p] = block[offsetOfPosition[p] + i] * kMicrovoltsPerUnit;
        }
        sender_->Send(message);
    }
}

void OscStreamer::OnRawEeg() {
    ReadAccelerometer();
    lastMotion_ = motion_.EndBlock();
    motionMarked.Invoke(lastMotion_);

    const HBX_Manager* manager{subscribed_.get()};
    if (!sender_ || manager == nullptr) {
        return;
    }
    const bool second{SecondGeneration()};
    std::array<int, kChannels> channelOfPosition{};
    for (int channel{0}; channel < kChannels; ++channel) {
        channelOfPosition[static_cast<std::size_t>(ScreenPosition(channel, second))] = channel;
    }
    for (std::size_t band{0}; band < kBandKinds.size(); ++band) {
        OscMessage message{kBandKinds[band], {}};
        for (std::size_t p{0}; p < static_cast<std::size_t>(kChannels); ++p) {
            message.values[p] = manager->GetFrequencyBand(channelOfPosition[p], static_cast<int>(band));
        }
        sender_->Send(message);
    }
    sender_->Send(OscMessage{OscKind::Attention, {manager->GetAttention(), 0, 0, 0}});
    sender_->Send(OscMessage{OscKind::Relaxation, {manager->GetRelaxation(), 0, 0, 0}});
    sender_->Send(OscMessage{OscKind::Workload, {manager->GetMentalWL(), 0, 0, 0}});
    OscMessage contact{OscKind::Contact, {}};
    for (std::size_t p{0}; p < static_cast<std::size_t>(kChannels); ++p) {
        contact.values[p] = manager->GetChannelStatus(channelOfPosition[p]) ? 1.0F : 0.0F;
    }
    sender_->Send(contact);
    // The band reports its battery as a percent text; a text that is not a number is left out.
    const std::string battery{manager->GetConnectedKVBattery()};
    int percent{0};
    const auto [end, error] = std::from_chars(battery.data(), battery.data() + battery.size(), percent);
    if (!battery.empty() && error == std::errc{} && end == battery.data() + battery.size()) {
        sender_->Send(OscMessage{OscKind::Battery, {static_cast<float>(percent), 0, 0, 0}});
    }
    sender_->Send(OscMessage{OscKind::Motion, {lastMotion_.moving ? 1.0F : 0.0F, lastMotion_.changeG, 0, 0}});
}

runtime::Result<void> OscStreamer::Apply(const OscSettings& settings) {
    if (auto saved = settings.Save(); !saved) {
        return saved;
    }
    Switch(settings);
    return {};
}

runtime::Result<void> OscStreamer::ApplyForThisRun(const OscSettings& settings) {
    if (const auto problem = settings.Problem()) {
        return runtime::Error{std::string{*problem}};
    }
    Switch(settings);
    return {};
}

void OscStreamer::Switch(const OscSettings& settings) {
    const bool targetChanged{settings.host != settings_.host || settings.port != settings_.port};
    settings_ = settings;
    motion_.SetThreshold(static_cast<float>(settings.motionThresholdMilliG) / 1000.0F);
    if (!settings.enabled) {
        sender_.reset();
        return;
    }
    if (!sender_) {
        sender_ = std::make_unique<OscSender>();
        sender_->Start(settings.host, settings.port);
    } else if (targetChanged) {
        sender_->Start(settings.host, settings.port);
    }
}

void OscStreamer::RegisterCommands() {
    engine::AutomationDriver* driver{engine::AutomationDriver::Current()};
    if (driver == nullptr) {
        return;
    }
    // Registered again by every streamer (the same handlers); they reach whichever streamer lives when asked.
    driver->RegisterCommand(kSetCommand, [](const nlohmann::json& command) {
        OscStreamer* streamer{engine::FindObjectOfType<OscStreamer>(true)};
        if (streamer == nullptr) {
            return engine::CommandStep::Error("no OSC streamer is running");
        }
        auto requested = RequestedSettings(command, streamer->settings());
        if (!requested) {
            return engine::CommandStep::Error(requested.error());
        }
        if (auto applied = streamer->Apply(*requested); !applied) {
            return engine::CommandStep::Error(applied.error());
        }
        return engine::CommandStep::Answer(State(*streamer));
    });
    driver->RegisterCommand(kStateCommand, [](const nlohmann::json&) {
        const OscStreamer* streamer{engine::FindObjectOfType<OscStreamer>(true)};
        if (streamer == nullptr) {
            return engine::CommandStep::Error("no OSC streamer is running");
        }
        return engine::CommandStep::Answer(State(*streamer));
    });
}

}  // namespace streaming
