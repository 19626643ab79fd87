// Lifecycle, scanning and the connection state machine of HBX_Manager; the
// data cache is in HBX_Manager_Data.cpp.
#include "manager/HBX_Manager.h"

#include <cstring>
#include <span>
#include <utility>

#include "engine/core/BoundMethod.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "platform/android/BluetoothAdapter.h"
#include "platform/common/PlatformServices.h"
#include "runtime/Format.h"
#include "runtime/NumberFormat.h"
#include "runtime/Strings.h"

namespace {

constexpr const char* kConnected{"Connected"};
constexpr const char* kConnecting{"Connecting"};

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string AddressPart(const std::string& identifier) {
    return runtime::Trim(std::string_view{identifier}.substr(0, identifier.find('_')));
}

// Empties the scan list; its entries go to the spares with their storage.
void EmptyDeviceList(std::vector<StringPair>& list, std::vector<StringPair>& spares) {
    for (StringPair& entry : list) {
        spares.push_back(std::move(entry));
    }
    list.clear();
}

}  // namespace

void HBX_Manager::Awake() {
    ownsInstance = engine::PersistentSingleton<HBX_Manager>::Claim(this);
    if (!ownsInstance) {
        return;  // a second manager: its object is gone already
    }
    lastClear = Now();
    linkClock.Share(engine::Engine::Current().wallClock());
    linkQuality.SetClock(engine::Engine::Current().sharedClock());
}

void HBX_Manager::OnDestroy() {
    // The link's slots and the facade's lists outlive the manager in tests
    // (and in a process that tears the scene down); the gate makes the
    // handlers they hold harmless.
    gate.Close();
    if (ownsInstance) {
        if (auto* ble = HBX_BLE::instance()) {
            ble->populateInitFinishCallBack(gate.Wrap(engine::Bind(this, &HBX_Manager::InitComplete)), true);
            ble->populateBLE_DeviceStatusUpdateCallBack(gate.Wrap(engine::Bind(this, &HBX_Manager::GetDeviceStatus)),
                                                        true);
            ble->populateBLE_BluetoothStatusUpdateCallBack(gate.Wrap(engine::Bind(this, &HBX_Manager::GetBTStatus)),
                                                           true);
        }
        Shutdown();
        linkClock.Withdraw();
        engine::PersistentSingleton<HBX_Manager>::Release(this);
    }
}

double HBX_Manager::Now() const { return engine::Time::realtimeSinceStartupAsDouble(); }

void HBX_Manager::Start() {
    CallbackReceiver::Start();
    bIsInitCompleted = false;
    platform::PlatformServices::Sleep().Set(platform::SleepTimeout::NeverSleep);
    Init();
}

bool HBX_Manager::Init() {
    if (linkStarted) {
        return true;
    }
    const char* skipped{nullptr};
    HBX_BLE* ble{HBX_BLE::instance()};
    HBX_EEG* eeg{HBX_EEG::instance()};
    if (!platform::PlatformServices::Permissions().HasUserAuthorizedPermission(kLocationPermission)) {
        skipped = "HBX Init skipped: the location permission is not granted";
    } else if (ble == nullptr || eeg == nullptr) {
        skipped = "HBX Init skipped: the BLE and EEG facades are missing";
    }
    if (skipped != nullptr) {
        // Init is tried again every frame, so that the link starts once the
        // permission is given; the reason is logged once.
        if (!initSkipLogged) {
            engine::Log::Warning(skipped);
            initSkipLogged = true;
        }
        return false;
    }
    linkStarted = true;
    using M = HBX_Manager;
    const auto bind = [this](auto method) { return gate.Wrap(engine::Bind(this, method)); };

    ble->assignErrorLogDelegate(bind(&M::Log));
    ble->initializeBT(bind(&M::InitComplete), bind(&M::GetDeviceStatus), bind(&M::GetBTStatus));
    ble->assignScanCallBack(bind(&M::FoundAvailableDevice));
    // Every data kind of the EEG facade: the same registrations give them back after another listener held them.
    RegisterEEGDataHandlers();

    // The plugin reports the Bluetooth state only once it has started, after
    // this first scan request; the phone's adapter knows it now. With
    // Bluetooth off, scanning starts when the plugin reports it switched on.
    if (!btStatusFetched) {
        const auto adapter = platform::BluetoothAdapter::Current();
        bluetoothStatus = adapter != nullptr && adapter->isEnabled();
    }
    if (bluetoothStatus) {
        SetScanning(true);
    } else {
        engine::Log::Info("HBX Bluetooth is off: scanning waits until it is switched on");
    }
    return true;
}

void HBX_Manager::Update() {
    CallbackReceiver::Update();
    if (!linkStarted) {
        Init();
    }
    if (bIsScanning && Now() - lastClear > kPeriodSeconds) {
        // Devices that keep advertising reappear; the list never holds a
        // device unseen for long.
        lastClear = Now();
        ClearList();
    }
    if (connectionState != prevConnectionState) {
        engine::Log::Info(runtime::Format("HBX Connection state, {0} -> {1}", prevConnectionState, connectionState));
        prevConnectionState = connectionState;
        if (connectionState == 4) {
            connectionSuccessfulCallback.Invoke();
        }
    }
}

void HBX_Manager::InitComplete() {
    if (DeferToMainThread<&HBX_Manager::InitComplete>()) {
        return;
    }
    bIsScanning = true;
    addressConnectingKV.Store("");
    connectedKVAddresses.clear();
    mcuid.Store("");
    bEegStarted = false;
    bPpgStarted = false;
    connectionState = 0;
    connectionStatus.Store("");
    data.ZeroForInit();
    ClearList();
    bIsInitCompleted = true;
    if (auto* ble = HBX_BLE::instance()) {
        ble->getBluetoothVersion();
    }
}

void HBX_Manager::SetScanning(bool state) {
    if (state == bIsScanning) {
        engine::Log::Error("Already is this current state");
        return;
    }
    if (state && !bluetoothStatus) {
        engine::Log::Error(
            runtime::Format("Cannot set scanning to {0}. Bluetooth is {1}", state, bluetoothStatus.load()));
        return;
    }
    if (bIsScanning) {
        ClearList();
    }
    bIsScanning = state;
    engine::Log::Info("HBX SetScanning " + runtime::ToString(state));
    if (auto* ble = HBX_BLE::instance()) {
        ble->startStopScanning(state);
    }
}

void HBX_Manager::ClearList() {
    if (connectionState == 1) {
        return;
    }
    EmptyDeviceList(listAvailableDevices, spareDevices);
    if (auto* ble = HBX_BLE::instance()) {
        ble->clearList();
    }
}

std::vector<StringPair> HBX_Manager::GetScannedKelvaraList() const {
    std::vector<StringPair> distinct;
    for (const auto& entry : listAvailableDevices) {
        if (std::find(distinct.begin(), distinct.end(), entry) == distinct.end()) {
            distinct.push_back(entry);
        }
    }
    return distinct;
}

bool HBX_Manager::IsAddressDetected(const std::string& address) const {
    const std::string wanted{runtime::Trim(address)};
    return std::any_of(listAvailableDevices.begin(), listAvailableDevices.end(),
                       [&wanted](const StringPair& e) { return Contains(e.address, wanted); });
}

bool HBX_Manager::IsKelvara2Detected() const {
    return std::any_of(listAvailableDevices.begin(), listAvailableDevices.end(),
                       [](const StringPair& e) { return Contains(e.version, "2"); });
}

void HBX_Manager::FoundAvailableDevice(const std::string& address, const std::string& name) {
    if (SeparateThread()) {
        // Heard at every advertisement for as long as the scan lasts: the texts travel in the mailbox's kept
        // buffers, behind a record that holds only the manager, so a steady scan allocates nothing.
        thread_local std::vector<char> staged;
        const std::size_t length{address.size()};
        staged.resize(sizeof length);
        std::memcpy(staged.data(), &length, sizeof length);
        staged.insert(staged.end(), address.begin(), address.end());
        staged.insert(staged.end(), name.begin(), name.end());
        foundDevices.Post(staged);
        QueueInvoke(CallbackEvent::Of([this] { TakeFoundDevice(); }));
        return;
    }
    if (Contains(name, "2")) {
        // A second-generation headband needs Bluetooth 5 on the phone.
        HBX_BLE* ble{HBX_BLE::instance()};
        if (ble == nullptr || !Contains(ble->getBluetoothVersion(), "5")) {
            return;
        }
    }
    const bool known = std::any_of(listAvailableDevices.begin(), listAvailableDevices.end(),
                                   [&address](const StringPair& e) { return e.address == address; });
    if (known) {
        engine::Log::Info("HBX repeated device ID.  Not adding to list");
        return;
    }
    // The list is emptied every few seconds while scanning and fills again: its entries are reused.
    if (spareDevices.empty()) {
        listAvailableDevices.push_back(StringPair{address, name});
        return;
    }
    StringPair entry{std::move(spareDevices.back())};
    spareDevices.pop_back();
    entry.address.assign(address);
    entry.version.assign(name);
    listAvailableDevices.push_back(std::move(entry));
}

void HBX_Manager::TakeFoundDevice() {
    auto posted = foundDevices.TakeOldest();
    if (!posted) {
        return;
    }
    std::size_t length{0};
    std::memcpy(&length, posted->data(), sizeof length);
    const auto texts = std::span<const char>{*posted}.subspan(sizeof length);
    foundAddress.assign(texts.data(), length);
    foundName.assign(texts.data() + length, texts.size() - length);
    foundDevices.Recycle(std::move(*posted));
    FoundAvailableDevice(foundAddress, foundName);
}

void HBX_Manager::GetBTStatus(bool status) {
    if (DeferToMainThread<&HBX_Manager::GetBTStatus>(status)) {
        return;
    }
    btStatusFetched = true;
    engine::Log::Info("HBX BT setting changed: " + runtime::ToString(status));
    bluetoothStatus = status;
    if (status) {
        ClearList();
    } else {
        // Without Bluetooth nothing is in range, not even a band that was
        // being connected, so the list empties whatever the connection state.
        EmptyDeviceList(listAvailableDevices, spareDevices);
        if (auto* ble = HBX_BLE::instance()) {
            ble->clearList();
        }
        bluetoothTurnedOffCallback.Invoke();
    }
    // Scanning follows the switch; when it already does (the first scan was
    // asked for knowing the adapter's state), there is nothing to change.
    if (status != bIsScanning) {
        SetScanning(status);
    }
}

bool HBX_Manager::ConnectKV(const std::string& address) {
    connectionSucceedCalledAlready = false;
    connectionBrokenAlready = false;
    connectionFailedAlready = false;
    engine::Log::Info("HBX ConnectKV " + address);
    if (!linkStarted) {
        // Without a started link nobody would ever answer the attempt, and the
        // link status would read "Connecting" for the rest of the run.
        engine::Log::Warning("HBX Can't start connect: the link is not started (location permission not granted)");
        return false;
    }
    HBX_BLE* ble{HBX_BLE::instance()};
    using M = HBX_Manager;
    const bool accepted =
        ble != nullptr && ble->connectBT(address, gate.Wrap(engine::Bind(this, &M::ConnectionSucceed)),
                                         gate.Wrap(engine::Bind(this, &M::ConnectionBroken)),
                                         gate.Wrap(engine::Bind(this, &M::ConnectionFailed)));
    if (!accepted) {
        engine::Log::Info("HBX Can't start connect");
        return false;
    }
    addressConnectingKV.Store(address);
    ClearList();
    return true;
}

void HBX_Manager::GetDeviceStatus(const std::string& status) {
    const std::string connecting{addressConnectingKV.Load()};
    engine::Log::Info("HBX KV connection status changed: " + status + " for address: " + connecting);
    connectionStatus.Store(status);
    if (status == kConnected) {
        ConnectionSucceed(connecting);
    }
}

void HBX_Manager::ConnectionSucceed(const std::string& address) {
    if (DeferToMainThread<&HBX_Manager::ConnectionSucceed>(address)) {
        return;
    }
    if (connectionSucceedCalledAlready) {
        return;
    }
    connectionSucceedCalledAlready = true;
    linkQuality.Reset();
    engine::Log::Info("HBX connection succeed : " + address);
    connectedKVAddresses.push_back(address);
    previouslyConnectedKVAddress = address;
    if (mcuidTask) {
        StopTask(mcuidTask);
    }
    mcuidTask = StartTask(PullMCUID());
    connectionSuccessfulCallback.Invoke();
}

engine::Task HBX_Manager::PullMCUID() {
    co_await engine::Seconds(1.0);
    if (!ConnectionStatusIs(kConnected)) {
        co_return;
    }
    const auto waiting = [this] {
        return !addressConnectingKV.Read([](const std::string& a) { return a.empty(); }) &&
               mcuid.Read([](const std::string& id) { return id.empty(); });
    };
    while (waiting()) {
        co_await engine::NextFrame();
        const std::string connecting{addressConnectingKV.Load()};
        std::string id;
        if (version.Read([](const std::string& v) { return Contains(v, "1"); })) {
            // A first-generation headband: the plugin reads the device ID.
            HBX_BLE* ble{HBX_BLE::instance()};
            id = ble != nullptr ? ble->getMCUID(connecting).value_or("") : "";
        } else {
            id = connecting;
        }
        if (id.size() < 8) {
            id.clear();
        } else {
            connectionState = 4;
        }
        engine::Log::Info("HBX Pull mcuid: " + id);
        mcuid.Store(std::move(id));
        if (!ConnectionStatusIs(kConnected)) {
            co_return;
        }
    }
}

void HBX_Manager::ConnectionBroken(const std::string& address) {
    if (DeferToMainThread<&HBX_Manager::ConnectionBroken>(address)) {
        return;
    }
    ConnectionLost(address, true);
}

void HBX_Manager::ConnectionFailed(const std::string& address) {
    if (DeferToMainThread<&HBX_Manager::ConnectionFailed>(address)) {
        return;
    }
    ConnectionLost(address, false);
}

void HBX_Manager::ConnectionLost(const std::string& address, bool broken) {
    bool& guard{broken ? connectionBrokenAlready : connectionFailedAlready};
    if (guard) {
        return;
    }
    guard = true;
    engine::Log::Info((broken ? "HBX connection broken : " : "HBX connection failed : ") + address);
    if (bluetoothStatus) {
        RemoveConnectedAddress(address);
    } else {
        connectedKVAddresses.clear();
    }
    bEegStarted = false;
    bPpgStarted = false;
    // The other cached values stay until new ones arrive, but a band that is
    // gone touches no skin: a contact check must not show the last contacts.
    data.ClearChannelStatus();
    ClearList();
    connectionStatus.Store("");
    (broken ? connectionBrokenCallback : connectionFailedCallback).Invoke();
    Reset();
}

void HBX_Manager::RemoveConnectedAddress(const std::string& address) {
    const std::string lost{AddressPart(address)};
    for (auto i = connectedKVAddresses.size(); i-- > 0;) {
        if (AddressPart(connectedKVAddresses[i]) == lost) {
            connectedKVAddresses.erase(connectedKVAddresses.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void HBX_Manager::DisconnectKV() {
    engine::Log::Info("HBX DisconnectKV");
    HBX_BLE* ble{HBX_BLE::instance()};
    if (!connectedKVAddresses.empty()) {
        const std::string first{connectedKVAddresses.front()};
        if (ble != nullptr) {
            ble->disconnectBT(first);
        }
        connectedKVAddresses.erase(connectedKVAddresses.begin());
        data.ClearChannelStatus();
        return;
    }
    const std::string connecting{addressConnectingKV.Load()};
    if (!connecting.empty()) {
        if (ble != nullptr) {
            ble->disconnectBT(connecting);
        }
        data.ClearChannelStatus();
        connectionFailedCallback.Invoke();
    }
}

bool HBX_Manager::ConnectionStatusIs(std::string_view status) const {
    return connectionStatus.Read([status](const std::string& current) { return current == status; });
}

int HBX_Manager::GetConnectionState() {
    // One look at the status under its lock, without a copy: screens ask every frame.
    const int linkState = connectionStatus.Read([](const std::string& status) {
        return status == kConnecting ? 1 : status == kConnected ? 2 : 0;
    });
    int state{linkState};
    if (linkState == 2 && !connectedKVAddresses.empty()) {
        state = mcuid.Read([](const std::string& id) { return id.empty(); }) ? 3 : 4;
    }
    connectionState = state;
    return state;
}

const std::string& HBX_Manager::GetConnectedKVAddress() const {
    static const std::string none;
    return connectedKVAddresses.empty() ? none : connectedKVAddresses.front();
}

void HBX_Manager::Reset() {
    connectedKVAddresses.clear();
    addressConnectingKV.Store("");
    mcuid.Store("");
}

void HBX_Manager::sendCommand(const std::string& command) {
    if (auto* ble = HBX_BLE::instance()) {
        ble->sendCommand(command);
    }
}

void HBX_Manager::OTAUpload(const std::string& url) {
    if (auto* eeg = HBX_EEG::instance()) {
        eeg->OTAUpload(url);
    }
}

void HBX_Manager::FirmwareAutoUpdate(const std::string& url) {
    if (auto* eeg = HBX_EEG::instance()) {
        eeg->FirmwareAutoUpdate(url);
    }
}

void HBX_Manager::OTACheckCRC() {
    if (auto* eeg = HBX_EEG::instance()) {
        eeg->OTACheckCRC();
    }
}

void HBX_Manager::Log(const std::string& text) { engine::Log::Info("HBX SDK LOG: " + text); }
