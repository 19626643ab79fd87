/*
 * Plays a phone's Bluetooth stack and the bands around it: requests arrive as method calls, and
 * most replies leave through callbacks_ after a delay posted on thread_. A connection runs from
 * Connect through FinishConnect into a chain of ticks and ends in Break. Tasks tied to a
 * connection carry the scenario's generation and the band's epoch, and do nothing to the band if
 * either has moved on. Code that changes what other threads may read must call Publish, which
 * refreshes the locked snapshot.
 */
#include "sim/VirtualWorld.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "sim/AttentionModelFiles.h"
#include "sim/Payloads.h"

namespace sim {

namespace {

// Which tick chain a posted tick belongs to (see ScheduleTick).
struct TickTicket {
    // The fields take 4 + 2 + 2 = 8 bytes, so with the captured this pointer the tick task fills
    // exactly two words on a 64-bit build. Widening a field breaks that.
    std::uint32_t generation;
    std::uint16_t index;
    std::uint16_t epoch;
};

constexpr double kInitialisationSeconds{0.3};
// Shorter than kInitialisationSeconds, so the app learns the Bluetooth state before it hears that
// initialisation has finished.
constexpr double kBluetoothStatusSeconds{0.2};
constexpr double kFirstAdvertisementSeconds{0.2};
constexpr double kNotFoundSeconds{2.0};
constexpr double kBluetoothOffFailSeconds{0.1};
constexpr double kGreetingSeconds{0.3};
constexpr double kDisconnectSeconds{0.05};
constexpr double kAcknowledgementSeconds{0.15};
constexpr double kUpdateStepSeconds{0.3};
constexpr double kCrcSeconds{0.5};
// Progress moves 10 percent per step of 0.3 s, so a failing update stops after four steps, about
// 1.2 s in, while a good one needs ten steps, about 3 s.
constexpr int kUpdateFailPercent{40};

void Info(const std::string& text) { engine::Log::Info("Virtual headband: " + text); }

void Warn(const std::string& text) { engine::Log::Warning("Virtual headband: " + text); }

bool IsWebAddress(std::string_view url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

}  // namespace

VirtualWorld::VirtualWorld(PluginThread& thread, std::shared_ptr<platform::BluetoothAdapter> adapter,
                           const std::filesystem::path& modelsFolder)
    : thread_{thread}, adapter_{std::move(adapter)} {
    // A missing adapter counts as Bluetooth being off. The adapter is asked just this once here;
    // later switches come in through BluetoothChanged.
    bluetoothOn_ = adapter_ != nullptr && adapter_->isEnabled();
    auto model{LoadAttentionModel(modelsFolder)};
    if (model) {
        model_.emplace(*model);
        recordedSamples_.SetModel(*model);
    } else {
        engine::Log::Error("Virtual headband: attention model: " + model.error() + "; attention reads 0");
    }
}

// Returns a copy made under the lock, so the caller can read it at leisure while the plugin thread
// publishes again.
VirtualWorld::Snapshot VirtualWorld::snapshot() const {
    const std::lock_guard lock{snapshotMutex_};
    return snapshot_;
}

void VirtualWorld::Publish() {
    // Every tick publishes, so the next snapshot is built in storage kept from
    // the last one (strings and lists are assigned in place, the device-ID map
    // is rebuilt only when the connected headbands change), and a tick that
    // changes nothing allocates nothing.
    Snapshot& next{nextSnapshot_};
    // The next snapshot is put together without the lock; readers wait only for the assignments at
    // the end.
    next.phoneBluetoothVersion = scenario_.phoneBluetoothVersion;
    next.bluetoothPermission = scenario_.bluetoothPermission;
    next.knownAddresses.resize(bands_.size());
    next.environment.clear();
    connectedScratch_.clear();
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const VirtualBand& band{*bands_[i]};
        next.knownAddresses[i] = band.settings().address;
        if (band.state == LinkState::Connected && band.isHeadband()) {
            connectedScratch_.push_back(i);
            // The line is taken from the first connected headband, in bands_ order, that writes
            // any text; with none connected it stays empty.
            if (next.environment.empty()) {
                band.AppendEnvironmentText(next.environment, thresholds_);
            }
        }
    }
    // Equal index lists are not enough to keep the map: after a scenario change, index 0 can be a
    // different band, hence the generation. The loop below also catches an address or device ID
    // that changed within one generation.
    bool mapped{mappedGeneration_ == generation_ && mappedHeadbands_ == connectedScratch_};
    for (std::size_t i = 0; mapped && i < connectedScratch_.size(); ++i) {
        const auto& settings{bands_[connectedScratch_[i]]->settings()};
        const auto found{next.connectedMcuids.find(settings.address)};
        mapped = found != next.connectedMcuids.end() && found->second == settings.mcuid;
    }
    if (!mapped) {
        next.connectedMcuids.clear();
        for (const std::size_t i : connectedScratch_) {
            const auto& settings{bands_[i]->settings()};
            // Two keys lead to the same device ID, because the app may name a headband by its
            // address or by its identifier.
            next.connectedMcuids[settings.address] = settings.mcuid;
            next.connectedMcuids[settings.Identifier()] = settings.mcuid;
        }
        mappedHeadbands_ = connectedScratch_;
        mappedGeneration_ = generation_;
    }
    // Field by field, into the published snapshot's own storage: the environment line changes every second,
    // and a whole copy would rebuild the device-ID map's nodes with it.
    const std::lock_guard lock{snapshotMutex_};
    snapshot_.phoneBluetoothVersion = next.phoneBluetoothVersion;
    snapshot_.bluetoothPermission = next.bluetoothPermission;
    if (snapshot_.connectedMcuids != next.connectedMcuids) {
        snapshot_.connectedMcuids = next.connectedMcuids;
    }
    snapshot_.environment = next.environment;
    snapshot_.knownAddresses = next.knownAddresses;
}

// The first match in bands_ order wins, and null means no match. The band stays owned by bands_,
// so a task that keeps the pointer has to compare the generation before it touches the band.
VirtualBand* VirtualWorld::Find(std::string_view address) {
    for (const auto& band : bands_) {
        if (band->settings().Matches(address)) {
            return band.get();
        }
    }
    return nullptr;
}

std::vector<VirtualBand*> VirtualWorld::ConnectedHeadbands() {
    std::vector<VirtualBand*> connected;
    for (const auto& band : bands_) {
        if (band->state == LinkState::Connected && band->isHeadband()) {
            connected.push_back(band.get());
        }
    }
    return connected;
}

void VirtualWorld::ReportError(const std::string& text) {
    Warn(text);
    if (callbacks_.functions) {
        callbacks_.functions->errorLog(Text(text));
    }
}

void VirtualWorld::Initialize(CallbackSet callbacks) {
    if (callbacks_.functions) {
        Warn("initialised again; the new callbacks replace the old ones");
    }
    // The tasks below look up callbacks_ when they run. If the app initialises again before they
    // fire, the reports still pending from the first call also go to the new callbacks.
    callbacks_ = std::move(callbacks);
    thread_.PostAfter(kBluetoothStatusSeconds, [this] {
        if (callbacks_.functions) {
            callbacks_.functions->bluetoothStatusCallBack(bluetoothOn_);
        }
    });
    thread_.PostAfter(kInitialisationSeconds, [this] {
        Info("initialisation finished");
        if (callbacks_.functions) {
            callbacks_.functions->initializedFinished();
        }
    });
}

// Only a start can be refused; a stop goes through whatever the permission or the Bluetooth state.
// A repeated request is dropped, which keeps a second start from adding another chain of ScanTick
// calls.
void VirtualWorld::StartStopScanning(bool start) {
    if (start && !scenario_.bluetoothPermission) {
        if (callbacks_.scan) {
            callbacks_.scan->errorLog(Text("cannot scan: the Bluetooth permission is not granted"));
        }
        return;
    }
    if (start && !bluetoothOn_) {
        if (callbacks_.scan) {
            callbacks_.scan->errorLog(Text("cannot scan: Bluetooth is off"));
        }
        return;
    }
    if (start == scanning_) {
        return;
    }
    scanning_ = start;
    // Stopping does not remove the ScanTick already posted, so the epoch makes it stale. Start,
    // stop and start again give epochs 1, 2 and 3: the tick that carries 1 ends itself although
    // scanning_ is true again.
    ++scanEpoch_;
    Info(start ? "scanning" : "scanning stopped");
    if (start) {
        const std::uint64_t epoch{scanEpoch_};
        thread_.PostAfter(kFirstAdvertisementSeconds, [this, epoch] { ScanTick(epoch); });
    }
}

void VirtualWorld::ScanTick(std::uint64_t scanEpoch) {
    if (scanEpoch != scanEpoch_ || !scanning_) {
        return;
    }
    if (bluetoothOn_ && callbacks_.scan) {
        // Every device in range that is not connected advertises.
        for (const auto& band : bands_) {
            // A band that is still connecting keeps advertising. The same device is reported again
            // at each interval, so the receiver has to expect duplicates.
            if (band->settings().inRange && band->state != LinkState::Connected) {
                // Every interval for as long as the scan lasts: written into kept strings.
                band->settings().WriteIdentifier(scanIdentifier_ ? *scanIdentifier_ : scanIdentifier_.emplace());
                (scanName_ ? *scanName_ : scanName_.emplace()).assign(band->settings().name);
                callbacks_.scan->deviceFoundCB(scanIdentifier_, scanName_);
            }
        }
    }
    // Posted even when no scan callback is set, so callbacks that arrive during a scan still get
    // the devices.
    thread_.PostAfter(scenario_.advertiseIntervalSeconds, [this, scanEpoch] { ScanTick(scanEpoch); });
}

// No list is kept here: the app is told to empty its own, and a running scan fills it again at its
// next tick.
void VirtualWorld::ClearDeviceList() {
    if (callbacks_.scan) {
        callbacks_.scan->scanReset();
    }
}

void VirtualWorld::StartStopEEG(bool start) {
    const std::vector<VirtualBand*> connected{ConnectedHeadbands()};
    if (connected.empty()) {
        Warn(std::string{"EEG "} + (start ? "start" : "stop") + " asked with no headband connected");
    }
    for (VirtualBand* band : connected) {
        // Applies only to headbands connected now. Break clears the flag, so a start asked before
        // a connection was lost does not outlive it.
        band->streaming = start;
    }
}

void VirtualWorld::Connect(const std::string& address, int type) {
    VirtualBand* band{Find(address)};
    // Tested before the unknown address, so with Bluetooth off any address fails after 0.1 s with
    // that reason, not after 2 s as not found.
    if (!bluetoothOn_ || !scenario_.bluetoothPermission) {
        const std::string reason{bluetoothOn_ ? "Bluetooth permission not granted" : "Bluetooth is off"};
        thread_.PostAfter(kBluetoothOffFailSeconds, [this, address, reason] {
            if (callbacks_.connection) {
                callbacks_.connection->connectionFail(Text(address), Text(reason));
            }
        });
        return;
    }
    if (band == nullptr) {
        Info("connecting to " + address + ", which is not in the scenario");
        thread_.PostAfter(kNotFoundSeconds, [this, address] {
            if (callbacks_.connection) {
                callbacks_.connection->connectionFail(Text(address), Text("Device not found"));
            }
        });
        return;
    }
    // A second request is answered through errorLog and not connectionFail, because the attempt or
    // connection in progress carries on.
    if (band->state != LinkState::Idle) {
        if (callbacks_.connection) {
            callbacks_.connection->errorLog(Text("already connecting or connected to " + address));
        }
        return;
    }
    band->state = LinkState::Connecting;
    band->connectionType = type;
    // Keeps the name the app used, address or identifier, so that later connection reports carry
    // the same text the app asked with.
    band->connectedAs = address;
    // The new epoch makes tasks left from an earlier connection of this band stale, and it is the
    // value this attempt is known by.
    const std::uint64_t epoch{++band->epoch};
    const std::uint64_t generation{generation_};
    const std::size_t index{static_cast<std::size_t>(
        std::find_if(bands_.begin(), bands_.end(), [band](const auto& b) { return b.get() == band; }) -
        bands_.begin())};
    Info("connecting to " + address);
    // The task carries the band's index and not a pointer; FinishConnect uses it only after the
    // generation has matched.
    thread_.PostAfter(band->settings().connectLatencySeconds,
                      [this, generation, index, epoch] { FinishConnect(generation, index, epoch); });
}

// Decides how an attempt ends. Range and failure settings are read now, after the latency, so a
// change made while connecting still counts. An attempt that was cancelled or broken meanwhile has
// a newer epoch and returns without a report.
void VirtualWorld::FinishConnect(std::uint64_t generation, std::size_t index, std::uint64_t epoch) {
    if (generation != generation_ || index >= bands_.size()) {
        return;
    }
    VirtualBand& band{*bands_[index]};
    if (band.epoch != epoch || band.state != LinkState::Connecting) {
        return;
    }
    const std::string address{band.connectedAs};
    if (!band.settings().inRange || !bluetoothOn_) {
        FailConnection(band, address, "Device not found");
        return;
    }
    if (band.settings().connectFailure) {
        FailConnection(band, address, *band.settings().connectFailure);
        return;
    }
    band.state = LinkState::Connected;
    const double now{thread_.Now()};
    band.BeginConnection(now);
    // Comes before connectionSucceed so that a callback which asks for the device ID at once
    // already finds this headband in the snapshot.
    Publish();
    Info("connected to " + address);
    if (callbacks_.connection) {
        callbacks_.connection->connectionSucceed(Text(address), band.connectionType);
    }
    thread_.PostAfter(kGreetingSeconds, [this, generation, index, epoch] {
        if (generation == generation_ && bands_[index]->epoch == epoch) {
            bands_[index]->SendGreeting(callbacks_);
        }
    });
    // Counted from the time taken before the callback ran, so a slow callback does not shift the
    // tick grid.
    ScheduleTick(generation, index, epoch, now + VirtualBand::kTickSeconds);
    // The time to loss runs from the moment of connecting. After a disconnect and a new connection
    // the old timer finds another epoch and leaves the new link alone.
    if (band.settings().lossAfterSeconds) {
        thread_.PostAfter(*band.settings().lossAfterSeconds, [this, generation, index, epoch] {
            if (generation == generation_ && bands_[index]->epoch == epoch) {
                Break(*bands_[index], "the connection was lost");
            }
        });
    }
}

void VirtualWorld::FailConnection(VirtualBand& band, const std::string& address, const std::string& reason) {
    band.state = LinkState::Idle;
    // When Break ends an attempt early, FinishConnect is still posted; the raised epoch makes it
    // return. No Publish is needed, since the snapshot's headband data covers connected bands
    // only.
    ++band.epoch;
    Info("connection to " + address + " failed: " + reason);
    if (callbacks_.connection) {
        callbacks_.connection->connectionFail(Text(address), Text(reason));
    }
}

// Ends whatever link the band has: an attempt is reported as failed, a connection as broken, and
// an idle band is left alone, so callers may pass any band. State and snapshot change before the
// callback, which therefore sees the link as gone.
void VirtualWorld::Break(VirtualBand& band, const std::string& why) {
    if (band.state == LinkState::Connecting) {
        FailConnection(band, band.connectedAs, why);
        return;
    }
    if (band.state != LinkState::Connected) {
        return;
    }
    band.state = LinkState::Idle;
    band.streaming = false;
    ++band.epoch;
    Publish();
    Info("connection to " + band.connectedAs + " broken: " + why);
    if (callbacks_.connection) {
        callbacks_.connection->connectionBroken(Text(band.connectedAs), band.connectionType);
    }
}

void VirtualWorld::ScheduleTick(std::uint64_t generation, std::size_t index, std::uint64_t epoch, double due) {
    // A tick is posted five times a second for as long as a band stays
    // connected, so its task must fit the task's own storage (two words): it
    // carries the band's place and the low bits of the scenario's generation and
    // of the band's epoch, and the band keeps the time the tick is due. A stale
    // tick (a newer scenario, or the connection ended or started again) is
    // found out within one tick period, long before those bits could wrap.
    bands_[index]->nextTickDue = due;
    const TickTicket ticket{static_cast<std::uint32_t>(generation), static_cast<std::uint16_t>(index),
                            static_cast<std::uint16_t>(epoch)};
    thread_.PostAt(due, [this, ticket] {
        // Both sides are narrowed before comparing. With an epoch of 65537 the ticket holds 1,
        // which would never equal the full value, and the ticks would stop.
        if (ticket.generation != static_cast<std::uint32_t>(generation_) || ticket.index >= bands_.size()) {
            return;
        }
        VirtualBand& band{*bands_[ticket.index]};
        if (ticket.epoch != static_cast<std::uint16_t>(band.epoch)) {
            return;
        }
        // The band is given the planned time, not the time the task really ran.
        band.Tick(band.nextTickDue, callbacks_, thresholds_);
        Publish();
        // The next tick is counted from the planned time, so delays do not add up: with 0.2 s
        // ticks, one due at 10.0 that runs at 10.03 is followed by one due at 10.2, not 10.23.
        ScheduleTick(generation_, ticket.index, band.epoch, band.nextTickDue + VirtualBand::kTickSeconds);
        AfterBandTick(generation_, ticket.index);
    });
}

void VirtualWorld::Disconnect(const std::string& address) {
    VirtualBand* band{Find(address)};
    if (band == nullptr || band->state == LinkState::Idle) {
        if (callbacks_.connection) {
            callbacks_.connection->errorLog(Text("not connected to " + address));
        }
        return;
    }
    if (band->state == LinkState::Connecting) {
        // The app has already given the attempt up; it ends without a report.
        band->state = LinkState::Idle;
        // Makes the FinishConnect that is still posted return without connecting.
        ++band->epoch;
        Info("connection attempt to " + address + " cancelled");
        return;
    }
    const std::uint64_t epoch{band->epoch};
    // Two quick disconnects post two tasks with the same epoch. The first calls Break, which
    // raises the epoch, so the second does nothing and the app gets one report.
    thread_.PostAfter(kDisconnectSeconds, [this, band, epoch, generation = generation_] {
        if (generation == generation_ && band->epoch == epoch) {
            Break(*band, "disconnected by the app");
        }
    });
}

void VirtualWorld::Command(const std::string& command) {
    const std::vector<VirtualBand*> connected{ConnectedHeadbands()};
    if (connected.empty()) {
        ReportError("command " + command + " with no headband connected");
        return;
    }
    // The command goes to each connected headband in turn, and each acknowledges separately. The
    // first one that does not know it ends the loop, so later headbands never receive it.
    for (VirtualBand* band : connected) {
        const std::optional<std::string> ack{band->Command(command, thread_.Now())};
        if (!ack) {
            ReportError("unknown command: " + command);
            return;
        }
        const std::uint64_t epoch{band->epoch};
        thread_.PostAfter(kAcknowledgementSeconds, [this, band, epoch, ack = *ack, generation = generation_] {
            // The generation is tested first because the band pointer may be used only while the
            // scenario is unchanged. An acknowledgement whose connection has ended is dropped.
            if (generation == generation_ && band->epoch == epoch && callbacks_.eeg) {
                callbacks_.eeg->commandACK(Text(ack));
            }
        });
    }
}

// Scores samples supplied by the app, with no headband needed: recordedSamples_ is separate from
// the bands. Values beyond the first kBlockValues are ignored, while a shorter list is refused,
// since the copy below reads a full block.
void VirtualWorld::SetEEGData(const std::vector<int>& data) {
    if (data.size() < kBlockValues) {
        ReportError("SetEEGData needs " + std::to_string(kBlockValues) + " samples, got " +
                    std::to_string(data.size()));
        return;
    }
    std::array<float, kBlockValues> block{};
    std::transform(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(kBlockValues), block.begin(),
                   [](int v) { return static_cast<float>(v); });
    const float attention{recordedSamples_.AttentionOf(block)};
    if (callbacks_.eeg) {
        callbacks_.eeg->EEG_GetAttention(attention);
    }
}

void VirtualWorld::ChangeAttentionModel(const std::vector<double>& sv, const std::vector<double>& alpha,
                                        const std::vector<double>& bias) {
    // The model is built and checked before anything is replaced, so a rejected one leaves the old
    // model in use everywhere.
    auto model{AttentionModel::Create(sv, alpha, bias)};
    if (!model) {
        ReportError("attention model rejected: " + model.error());
        return;
    }
    model_.emplace(*model);
    recordedSamples_.SetModel(*model);
    // Bands that are already connected get the new model too, without having to reconnect.
    for (const auto& band : bands_) {
        band->SetModel(*model);
    }
    Info("attention model replaced (" + std::to_string(model->SupportVectorCount()) + " support vectors)");
}

void VirtualWorld::FirmwareUpdate(const std::string& url, bool checkAfterwards) {
    const auto result{[this](const std::string& text) {
        if (callbacks_.eeg) {
            callbacks_.eeg->OTA_GetResult(Text(text));
        }
    }};
    // Nothing is fetched: the address is only checked for its form.
    if (!IsWebAddress(url)) {
        result("FAIL: not a firmware address");
        return;
    }
    const std::vector<VirtualBand*> connected{ConnectedHeadbands()};
    if (connected.empty()) {
        result("FAIL: no headband connected");
        return;
    }
    // One flag serves all bands, so only one update runs at a time, and it goes to the first
    // connected headband.
    if (updating_) {
        result("FAIL: an update is already running");
        return;
    }
    updating_ = true;
    VirtualBand* band{connected.front()};
    const std::size_t index{static_cast<std::size_t>(
        std::find_if(bands_.begin(), bands_.end(), [band](const auto& b) { return b.get() == band; }) -
        bands_.begin())};
    Info("firmware update from " + url);
    // Called directly and not posted, so the app gets progress 0 before this method returns.
    UpdateStep(generation_, index, band->epoch, 0, checkAfterwards);
}

void VirtualWorld::UpdateStep(std::uint64_t generation, std::size_t index, std::uint64_t epoch, int percent,
                              bool check) {
    // The generation is compared first: after a scenario change the index may lie outside bands_,
    // and the short circuit then skips the lookup. Each path that ends the update clears
    // updating_, as otherwise every later update would be refused.
    if (generation != generation_ || bands_[index]->epoch != epoch) {
        updating_ = false;
        if (callbacks_.eeg) {
            callbacks_.eeg->OTA_GetResult(Text("FAIL: connection lost"));
        }
        return;
    }
    VirtualBand& band{*bands_[index]};
    if (callbacks_.eeg) {
        callbacks_.eeg->OTA_GetUploadingProgress(percent);
    }
    // Tested after the progress report, so a failing update shows 0, 10, 20, 30 and 40 before its
    // FAIL result.
    if (band.settings().updateFails && percent >= kUpdateFailPercent) {
        updating_ = false;
        if (callbacks_.eeg) {
            callbacks_.eeg->OTA_GetResult(Text("FAIL: transfer interrupted"));
        }
        return;
    }
    if (percent >= 100) {
        updating_ = false;
        // Must come before the version report below, which reads the firmware setting again.
        band.ApplyFirmwareUpdate();
        if (callbacks_.eeg) {
            callbacks_.eeg->OTA_GetResult(Text("SUCCESS"));
            callbacks_.eeg->EEG_GetFirmWareVersion(Text(band.settings().firmware));
        }
        if (check) {
            // The check sends its own OTA_GetResult half a second later, so the app receives a
            // second result after SUCCESS.
            CheckCrc();
        }
        return;
    }
    thread_.PostAfter(kUpdateStepSeconds, [this, generation, index, epoch, percent, check] {
        UpdateStep(generation, index, epoch, percent + 10, check);
    });
}

// The verdict is fixed now and only its delivery waits, so it arrives unchanged even if the
// headband disconnects in the meantime.
void VirtualWorld::CheckCrc() {
    const std::vector<VirtualBand*> connected{ConnectedHeadbands()};
    const bool bad{!connected.empty() && connected.front()->settings().updateFails};
    const std::string text{connected.empty() ? "FAIL: no headband connected" : bad ? "CRC ERROR" : "CRC OK"};
    thread_.PostAfter(kCrcSeconds, [this, text] {
        if (callbacks_.eeg) {
            callbacks_.eeg->OTA_GetResult(Text(text));
        }
    });
}

// Expects two numbers split at the first comma. Both are parsed into locals first, so a bad second
// number cannot leave the thresholds half changed.
void VirtualWorld::SetEnvironmentThreshold(const std::string& text) {
    const std::size_t comma{text.find(',')};
    float gamma{0.0F};
    float mains{0.0F};
    const auto parse{[](std::string_view field, float& value) {
        const auto [ptr, ec]{std::from_chars(field.data(), field.data() + field.size(), value)};
        // The number has to fill the whole field. "0.5,0.2" is accepted; "0.5, 0.2" is refused
        // because from_chars does not skip the space, and "1,2,3" because ",3" is left over.
        return ec == std::errc{} && ptr == field.data() + field.size();
    }};
    if (comma == std::string::npos || !parse(std::string_view{text}.substr(0, comma), gamma) ||
        !parse(std::string_view{text}.substr(comma + 1), mains)) {
        ReportError("SetEnvironmentThreshold cannot read \"" + text + "\"; the thresholds stay");
        return;
    }
    thresholds_ = EnvironmentThresholds{gamma, mains};
    Publish();
}

// A repeated state is ignored. The status report goes out before the links are broken, so the app
// knows the cause when those reports arrive. Switching on again restores neither the scan nor the
// connections; the app has to ask for them.
void VirtualWorld::BluetoothChanged(bool on) {
    if (on == bluetoothOn_) {
        return;
    }
    bluetoothOn_ = on;
    Info(std::string{"Bluetooth switched "} + (on ? "on" : "off"));
    if (callbacks_.functions) {
        callbacks_.functions->bluetoothStatusCallBack(on);
    }
    if (!on) {
        scanning_ = false;
        // Makes the pending ScanTick stale, so that a scan started after Bluetooth returns runs a
        // single chain.
        ++scanEpoch_;
        for (const auto& band : bands_) {
            Break(*band, "Bluetooth is off");
        }
    }
}

}  // namespace sim
