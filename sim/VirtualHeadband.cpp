/*
 * Ties the plugin thread, the virtual world and the plugin object together and turns control calls
 * into tasks for that thread. A control call on a device first checks the address against a copy
 * of the scenario guarded by a mutex, then posts a lambda that changes the world through the
 * shared access object. The caller gets its answer at once, before the change has necessarily been
 * carried out. Only loading a scenario and adding a session replay write to the copy; other live
 * changes reach the world alone.
 */
#include "sim/VirtualHeadband.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "sim/QrCodeImage.h"
#include "sim/VirtualHeadbandPlugin.h"
#include "sim/WorldAccess.h"
#include "sim/scenario/ScenarioParser.h"

namespace sim {

// The constructor is private, so the object is made with new here instead of make_shared. The
// listener and the first scenario come after construction because both post through access_, which
// must exist by then.
std::shared_ptr<VirtualHeadband> VirtualHeadband::Create(Options options) {
    std::shared_ptr<VirtualHeadband> headband{new VirtualHeadband{std::move(options)}};
    // The adapter tells the world about switches, on the plugin thread.
    std::weak_ptr<WorldAccess> access{headband->access_};
    // The listener holds only a weak pointer, so an adapter that outlives the headband does not
    // keep the access object alive.
    headband->adapterListener_ = headband->adapter_->AddStateListener([access](bool on) {
        if (auto open{access.lock()}) {
            open->Post([on](VirtualWorld& world) { world.BluetoothChanged(on); });
        }
    });
    // With the default options an empty scenarioFile gives assets/scenarios/default.json, relative
    // to the working directory. The result of loading can be dropped because SetScenarioFile logs
    // a failure and still sets a scenario.
    const std::filesystem::path start{headband->options_.scenarioFile.empty()
                                          ? headband->options_.assetsFolder / "scenarios" / kDefaultScenarioFile
                                          : headband->options_.scenarioFile};
    (void)headband->SetScenarioFile(start);
    return headband;
}

// The thread and world are made in the body because initializers run in declaration order, which
// puts world_ before thread_, while the world needs a reference to an existing thread. The adapter
// initializer reads options_, so options_ must stay declared first.
VirtualHeadband::VirtualHeadband(Options options)
    : options_{std::move(options)},
      adapter_{options_.adapter ? options_.adapter : platform::BluetoothAdapter::Current()} {
    thread_ = std::make_unique<PluginThread>(options_.mode, options_.clock);
    world_ = std::make_unique<VirtualWorld>(*thread_, adapter_, options_.assetsFolder / "models");
    access_ = std::make_shared<WorldAccess>(*thread_, *world_);
    plugin_ = std::make_shared<VirtualHeadbandPlugin>(access_);
    access_->SetPlugin(plugin_);
}

// access_ is still alive while this body runs, so a weak pointer to it can still be locked;
// closing it explicitly is what stops late posts.
VirtualHeadband::~VirtualHeadband() {
    // Holders of the way in find it closed from now on; then nothing can post.
    access_->Close();
    adapter_->RemoveStateListener(adapterListener_);
    // The thread goes first and takes every task that refers to the world with it.
    thread_.reset();
}

std::shared_ptr<platform::VessaPlugin> VirtualHeadband::plugin() { return plugin_; }

void VirtualHeadband::Pump(double nowSeconds) { thread_->Pump(nowSeconds); }

void VirtualHeadband::Post(std::function<void(VirtualWorld&)> change) { access_->Post(std::move(change)); }

runtime::Result<Scenario> VirtualHeadband::DefaultScenario() const {
    return ScenarioParser::LoadFile(options_.assetsFolder / "scenarios" / kDefaultScenarioFile);
}

// An error result describes the requested file even when a fallback was set, so it does not mean
// that no scenario is running. If the requested file is itself an unreadable default.json, it is
// tried twice, both failures are logged, and the built-in scenario is used.
runtime::Result<void> VirtualHeadband::SetScenarioFile(const std::filesystem::path& file) {
    auto scenario{ScenarioParser::LoadFile(file)};
    if (scenario) {
        SetScenario(std::move(*scenario));
        return runtime::Ok();
    }
    engine::Log::Error("Virtual headband: scenario " + scenario.error() + "; using the default scenario");
    auto fallback{DefaultScenario()};
    if (fallback) {
        SetScenario(std::move(*fallback));
    } else {
        engine::Log::Error("Virtual headband: default scenario " + fallback.error() +
                           "; using the built-in default scenario");
        SetScenario(Scenario::BuiltInDefault());
    }
    return runtime::Error{scenario.error()};
}

// The copy is updated before the task is posted, so address checks follow the new scenario at
// once, even while the world still runs the old one.
void VirtualHeadband::SetScenario(Scenario scenario) {
    {
        const std::lock_guard lock{scenarioMutex_};
        scenario_ = scenario;
    }
    // The lambda is mutable so that its captured scenario can be moved into the world instead of
    // copied again.
    Post([scenario = std::move(scenario)](VirtualWorld& world) mutable { world.LoadScenario(std::move(scenario)); });
}

// Reads the copy instead of the world, which belongs to the plugin thread. The lock ends on
// return, so callers post without holding it.
bool VirtualHeadband::Knows(const std::string& address) const {
    const std::lock_guard lock{scenarioMutex_};
    if (scenario_.Find(address) != nullptr) {
        return true;
    }
    engine::Log::Warning("Virtual headband: no device " + address + " in the scenario");
    return false;
}

bool VirtualHeadband::SetInRange(const std::string& address, bool inRange) {
    if (!Knows(address)) {
        return false;
    }
    Post([address, inRange](VirtualWorld& world) { world.SetInRange(address, inRange); });
    return true;
}

bool VirtualHeadband::SetContact(const std::string& address, const std::array<bool, kChannelCount>& contact) {
    if (!Knows(address)) {
        return false;
    }
    Post([address, contact](VirtualWorld& world) { world.SetContact(address, contact); });
    return true;
}

bool VirtualHeadband::SetImpedance(const std::string& address, const std::array<double, kChannelCount>& ohms) {
    if (!Knows(address)) {
        return false;
    }
    Post([address, ohms](VirtualWorld& world) { world.SetImpedance(address, ohms); });
    return true;
}

bool VirtualHeadband::DropConnection(const std::string& address) {
    if (!Knows(address)) {
        return false;
    }
    Post([address](VirtualWorld& world) { world.Drop(address); });
    return true;
}

bool VirtualHeadband::SetUpsideDown(const std::string& address, bool upsideDown) {
    if (!Knows(address)) {
        return false;
    }
    Post([address, upsideDown](VirtualWorld& world) { world.SetUpsideDown(address, upsideDown); });
    return true;
}

// Starts from the mind state in the scenario copy and replaces only attention and relaxation, so
// anything else in it comes from the scenario, not from the world's current state. Values are
// clamped: 1.4 becomes 1.0 and -0.2 becomes 0.0.
bool VirtualHeadband::SetMind(const std::string& address, float attention, float relaxation) {
    MindState mind{};
    {
        const std::lock_guard lock{scenarioMutex_};
        const DeviceScenario* device{scenario_.Find(address)};
        if (device == nullptr) {
            engine::Log::Warning("Virtual headband: no device " + address + " in the scenario");
            return false;
        }
        mind = device->mind;
    }
    mind.attention = std::clamp(attention, 0.0F, 1.0F);
    mind.relaxation = std::clamp(relaxation, 0.0F, 1.0F);
    Post([address, mind](VirtualWorld& world) { world.SetMind(address, mind); });
    return true;
}

bool VirtualHeadband::SetBlockLoss(const std::string& address, double fraction) {
    if (!Knows(address)) {
        return false;
    }
    Post([address, fraction](VirtualWorld& world) { world.SetBlockLoss(address, fraction); });
    return true;
}

bool VirtualHeadband::SetBlockDelay(const std::string& address, double seconds) {
    if (!Knows(address)) {
        return false;
    }
    Post([address, seconds](VirtualWorld& world) { world.SetBlockDelay(address, seconds); });
    return true;
}

// A device with the same bare address is replaced in the copy, otherwise the band is appended, so
// later control calls find it. The next SetScenario overwrites the copy, this band included.
std::string VirtualHeadband::AddSessionReplay(SessionReplayBand replay) {
    // Taken before replay is moved from below.
    const std::string identifier{replay.device.Identifier()};
    {
        const std::lock_guard lock{scenarioMutex_};
        auto& devices{scenario_.devices};
        const auto same{std::find_if(devices.begin(), devices.end(),
                                     [&](const DeviceScenario& d) { return d.address == replay.device.address; })};
        if (same != devices.end()) {
            *same = replay.device;
        } else {
            devices.push_back(replay.device);
        }
    }
    // The world takes the rows by pointer; the lambda must be copyable, so it carries them shared.
    auto shared{std::make_shared<SessionReplayBand>(std::move(replay))};
    // Moves the band out of the shared holder, so this task must run only once.
    Post([shared](VirtualWorld& world) { world.AddSessionReplay(std::move(*shared)); });
    return identifier;
}

// Posts nothing itself: the world learns of the switch through the state listener added in Create.
bool VirtualHeadband::SetBluetoothEnabled(bool enabled) {
    auto standIn{std::dynamic_pointer_cast<platform::BluetoothAdapterStandIn>(adapter_)};
    if (!standIn) {
        engine::Log::Warning("Virtual headband: the phone's adapter is not the desktop stand-in");
        return false;
    }
    standIn->SetEnabled(enabled);
    return true;
}

// Works from the scenario copy alone, without the plugin thread, and reports a refusal in the
// result without logging it.
runtime::Result<void> VirtualHeadband::PrintQrCode(const std::string& address, const std::filesystem::path& path) {
    std::string bare;
    {
        const std::lock_guard lock{scenarioMutex_};
        const DeviceScenario* device{scenario_.Find(address)};
        if (device == nullptr) {
            return runtime::Error{"no device " + address + " in the scenario"};
        }
        if (device->kind != DeviceKind::Headband || device->generation != 2) {
            return runtime::Error{"only a second-generation headband carries a QR code, not " + address};
        }
        // Taking the device's own address gives the code the same content whichever form of
        // address the caller used. Copying it lets the lock go before the file is written.
        bare = device->address;
    }
    return QrCodeImage::WritePng(QrCodeImage::Payload(bare), path);
}

}  // namespace sim
