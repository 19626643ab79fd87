#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/TaskHandle.h"
#include "link/Float2DArray.h"
#include "manager/BlockMailbox.h"
#include "manager/CallbackReceiver.h"
#include "manager/HandlerGate.h"
#include "manager/HeadbandDataCache.h"
#include "manager/LinkQuality.h"
#include "manager/LockedValue.h"
#include "manager/MageneData.h"
#include "manager/StringPair.h"
#include "manager/WallClockShare.h"

// The acknowledgement of a headband command, with its text.
class CommandAcknowledgedEvent : public engine::Event<const std::string&> {};

// The application's one view of the headband: a persistent singleton on the
// first scene. On its first frame with the location permission granted (the
// first frame, or a later one once the user gives it) it starts the link
// through the facades and registers a handler for every data kind; from then
// on it runs scanning, the connection state machine and the connection events,
// and keeps the latest value of every data kind for the screens to poll.
//
// Threads: the plugin calls the handlers on its own threads. Handlers that
// touch a list, raise an event or start a task carry themselves onto the main
// thread through the queue (CallbackReceiver), so every event is raised on the
// main thread. Handlers that only store a value store it on the plugin's
// thread in the data cache (HeadbandDataCache), race-free. An EEG block is
// copied once, on the plugin's thread, into a buffer the manager keeps
// (BlockMailbox), and becomes the latest block at the next drain; once warm the
// block path allocates nothing. Everything else is main thread only.
//
// The link reads the calendar on plugin threads; the manager hands it the
// engine's wall clock when it takes its place and takes it back when it goes.
class HBX_Manager final : public CallbackReceiver {
public:
    static constexpr const char* kLocationPermission{"android.permission.ACCESS_FINE_LOCATION"};
    static constexpr int kChannels{4};
    static constexpr int kBands{5};
    static constexpr int kBandValues{9};
    static constexpr std::size_t kBlockLength{1000};

    static HBX_Manager* instance() { return engine::PersistentSingleton<HBX_Manager>::instance(); }

    HBX_Manager() = default;

    // --- Lifecycle and connection ---------------------------------------
    bool IsInitCompleted() const { return bIsInitCompleted.load(); }
    bool IsBluetoothEnabled() const { return bluetoothStatus.load(); }
    bool IsScanning() const { return bIsScanning.load(); }
    bool BTStatusFetched() const { return btStatusFetched.load(); }
    void SetScanning(bool state);
    void ClearList();
    std::vector<StringPair> GetScannedKelvaraList() const;
    // The same list without a copy, for the main thread (which alone changes it): one entry per address.
    const std::vector<StringPair>& ScannedKelvaraList() const { return listAvailableDevices; }
    bool IsAddressDetected(const std::string& address) const;
    bool IsKelvara2Detected() const;
    // Refused, with a log line, while a connection is being made or while the
    // link has not been started (the location permission is missing).
    bool ConnectKV(const std::string& address);
    void DisconnectKV();
    // Polled every frame by the connection screens; reads the status in place.
    int GetConnectionState();
    // The main-thread texts are answered in place; the ones a plugin thread
    // writes are answered as copies.
    const std::string& GetConnectedKVAddress() const;
    std::string GetConnectingKVAddress() const { return addressConnectingKV.Load(); }
    std::string GetConnectedKVMCUID() const { return mcuid.Load(); }
    std::string GetConnectedKVVersion() const { return version.Load(); }
    // The last link status heard ("" after a reset).
    std::string GetConnectionStatusText() const { return connectionStatus.Load(); }
    const std::string& GetPreviouslyConnectedKVAddress() const { return previouslyConnectedKVAddress; }
    void ConnectionSucceed(const std::string& address);
    void ConnectionBroken(const std::string& address);
    void ConnectionFailed(const std::string& address);
    void Reset();
    void sendCommand(const std::string& command);
    void OTAUpload(const std::string& url);
    void FirmwareAutoUpdate(const std::string& url);
    void OTACheckCRC();
    void Log(const std::string& text);
    void Shutdown() {}

    // Handlers of the BLE facade's notifications.
    void InitComplete();
    void GetDeviceStatus(const std::string& status);
    void GetBTStatus(bool status);
    void FoundAvailableDevice(const std::string& address, const std::string& name);

    // --- Data cache -------------------------------------------------------
    float GetAttention() const { return data.GetAttention(); }
    float GetRelaxation() const { return data.GetRelaxation(); }
    float GetMentalWL() const { return data.GetMentalWL(); }
    float GetAccel(int dimension) const { return data.GetAccel(dimension); }
    float GetGammaReading(int channel) const { return data.GetGammaReading(channel); }
    float GetMeanReading(int channel) const { return data.GetMeanReading(channel); }
    float GetFiftySixtyReading(int channel) const { return data.GetFiftySixtyReading(channel); }
    bool GetChannelStatus(int channel) const { return data.GetChannelStatus(channel); }
    bool GetAllChannelStatus() const { return data.GetAllChannelStatus(); }
    bool GetGoodBTConnection() const { return data.GetGoodBTConnection(); }
    bool GetSignalReady() const { return data.GetSignalReady(); }
    bool GetPPGStatus() const { return data.GetPPGStatus(); }
    bool IsChannelValid(bool checkConnectionState);
    bool IsPPGValid(bool checkConnectionState);
    // Snapshots of the cached matrices (the plugin thread refills them).
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBand() const { return data.GetFrequencyBand(); }
    float GetFrequencyBand(int channel, int band) const { return data.GetFrequencyBand(channel, band); }
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBandRaw() const { return data.GetFrequencyBandRaw(); }
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBandNorm() const { return data.GetFrequencyBandNorm(); }
    // The latest blocks; main thread only (their handlers run there).
    const std::vector<float>& GetRawEEG() const { return rawEEGData; }
    const std::vector<float>& GetFilteredEEG() const { return filteredEEGData; }
    std::vector<float> GetEEGImpedance() const { return data.GetEEGImpedance(); }
    std::vector<float> GetCalibrationParameters() const { return data.GetCalibrationParameters(); }
    int GetSPO2() const { return data.GetSPO2(); }
    int GetHeartRate() const { return data.GetHeartRate(); }
    int GetOTAUploadingProgress() const { return data.GetOTAUploadingProgress(); }
    std::string GetConnectedKVBattery() const { return data.GetConnectedKVBattery(); }
    std::string GetDirection() const { return data.GetDirection(); }
    std::string GetOTAResult() const { return data.GetOTAResult(); }
    std::string GetFWVER() const { return data.GetFWVER(); }
    const std::string& GetLastAcknowledgedCommand() const { return lastAcknowledgedCommand; }
    MageneData GetMageneData() const { return data.GetMageneData(); }
    std::vector<std::vector<int>> GetRawPPG();
    std::array<int, 2> GetLatestPPG() const { return {0, 0}; }
    float GetRefreshTime() const { return static_cast<float>(kPeriodSeconds); }
    // How the EEG blocks of the connection come through (the link-quality readout).
    const LinkQuality& GetLinkQuality() const { return linkQuality; }
    bool GetReceiveEEGState() const { return bEegStarted.load(); }
    bool GetReceivePPGState() const { return bPpgStarted.load(); }
    float GetGammaThreshold() const { return GT; }
    float Get5060Threshold() const { return FST; }

    void SetReceiveEEG(bool send);
    void SetReceivePPG(bool send);
    void SetGammaThreshold(float value);
    void Set5060Threshold(float value);
    void ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                              const std::vector<double>& biasData);
    void SetEEGData(const std::vector<int>& eeg);

    // Registers the data handlers with the EEG facade again, taking back every kind another listener (the
    // graphs screen's controller) took over; nothing before the link has started.
    void RegisterEEGDataHandlers();

    // Data handlers, registered with the EEG facade by Init.
    void grabAttention(float a);
    void grabRelaxation(float r);
    void grabMentalWorkload(float w);
    void grabAccelerometer(std::span<const float> acc);
    void grabChannelStatus(const std::vector<bool>& ch);
    void grabEnvironmentData(const std::string& text);
    void grabGoodConnection(bool b);
    void grabSignalReady(bool b);
    void grabMCUID(const std::string& text);
    void grabKelvaraVersion(const std::string& text);
    void grabFrequencyBand(const HBX_SDK_ANDROID::Float2DArray& m);
    void grabFrequencyBandRaw(const HBX_SDK_ANDROID::Float2DArray& m);
    void grabFrequencyBandNorm(const HBX_SDK_ANDROID::Float2DArray& m);
    void grabEEGImpedance(std::span<const float> v);
    void grabCalibrationParameters(std::span<const float> v);
    void grabSPO2AndHeartRate(std::span<const int> v);
    void grabDirection(const std::string& text);
    void grabFWVER(const std::string& text);
    void grabOTAResult(const std::string& text);
    void grabOTAUploadingProgress(int p);
    void grabMageneData(std::span<const float> v);
    void GetBattery(const std::string& text);
    void grabEEGEvoke(int ms);
    void grabCommandACK(const std::string& ack);
    void grabRawEEG(std::span<const float> block);
    void grabFilteredEEG(std::span<const float> block);
    void grabRawPPG(std::span<const int> block);

    // --- Events (raised on the main thread) --------------------------------
    engine::Event<> connectionSuccessfulCallback;
    engine::Event<> connectionBrokenCallback;
    engine::Event<> connectionFailedCallback;
    engine::Event<> bluetoothTurnedOffCallback;
    // Never raised; kept for subscribers of the scene data.
    engine::Event<> onFoundAvailableDevice;
    engine::Event<> rawEegGrabbed;
    engine::Event<> filteredEegGrabbed;
    engine::Event<> rawPpgGrabbed;
    CommandAcknowledgedEvent onCommandAcknowledged;

    // --- Scene data ---------------------------------------------------------
    // The headband measures lead-off in DC mode (contact) rather than AC mode
    // (impedance); follows the acknowledgements.
    bool isDCLeadOff{true};
    // Append every raw EEG block to "App/eeg.csv" in the data folder.
    bool WriteEEGToFile{false};

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static constexpr double kPeriodSeconds{6.0};

    // Starts the link once the location permission is granted; answers whether
    // the link is started.
    bool Init();
    void SendThresholds();
    void RemoveConnectedAddress(const std::string& address);
    void ConnectionLost(const std::string& address, bool broken);
    engine::Task PullMCUID();
    double Now() const;
    bool ConnectionStatusIs(std::string_view status) const;

    // The EEG blocks on the main thread: the oldest block posted by a plugin
    // thread, or a block handed over on the main thread itself.
    void TakeRawBlock();
    void TakeFilteredBlock();
    void RawBlockStored(std::span<const float> block);
    void FilteredBlockStored();
    void AppendRawBlockToFile(std::span<const float> block);
    void StoreRawPPG(std::vector<int> block);
    void TakeRawPPG();
    // The oldest advertisement posted by a plugin thread, handled on the main thread.
    void TakeFoundDevice();

    // Connection state.
    std::vector<StringPair> listAvailableDevices;
    // Entries of the emptied list, whose texts keep their storage for the devices found next.
    std::vector<StringPair> spareDevices;
    std::atomic<bool> bIsInitCompleted{false};
    std::atomic<bool> bIsScanning{false};
    std::atomic<bool> bEegStarted{false};
    std::atomic<bool> bPpgStarted{false};
    int connectionState{0};
    int prevConnectionState{0};
    LockedValue<std::string> addressConnectingKV;
    std::vector<std::string> connectedKVAddresses;
    std::string previouslyConnectedKVAddress;
    LockedValue<std::string> mcuid;
    LockedValue<std::string> version;
    LockedValue<std::string> connectionStatus;
    std::atomic<bool> bluetoothStatus{false};
    std::atomic<bool> btStatusFetched{false};
    // Seconds of real time (the engine's clock) of the last clearing of the scan list.
    double lastClear{0.0};
    bool connectionSucceedCalledAlready{false};
    bool connectionBrokenAlready{false};
    bool connectionFailedAlready{false};
    engine::TaskHandle mcuidTask;
    // The link's facades and handlers are in place; until then Update retries Init.
    bool linkStarted{false};
    bool initSkipLogged{false};

    // Data cache.
    HeadbandDataCache data;
    LinkQuality linkQuality;
    std::vector<float> rawEEGData = std::vector<float>(kBlockLength, 0.0F);
    std::vector<float> filteredEEGData = std::vector<float>(kBlockLength, 0.0F);
    BlockMailbox<float> rawBlocks;
    BlockMailbox<float> filteredBlocks;
    std::vector<std::vector<int>> rawPPGData;
    BlockMailbox<int> ppgBlocks;
    // Advertisements on their way to the main thread: the address's length, the address and the name.
    BlockMailbox<char> foundDevices;
    std::string foundAddress;
    std::string foundName;
    std::string lastAcknowledgedCommand;
    float GT{0.1F};
    float FST{0.08F};
    bool eegFileFailing{false};

    WallClockShare linkClock;
    HandlerGate gate;
    bool ownsInstance{false};
};
