#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/TaskHandle.h"
#include "link/Float2DArray.h"
#include "manager/CallbackReceiver.h"
#include "manager/HandlerGate.h"
#include "manager/LockedValue.h"
#include "manager/MageneData.h"
#include "manager/StringPair.h"

// The acknowledgement of a headband command, with its text.
class CommandAcknowledgedEvent : public engine::Event<const std::string&> {};

// The application's one view of the headband: a persistent singleton on the
// first scene. On its first frame it starts the link through the facades and
// registers a handler for every data kind; from then on it runs scanning, the
// connection state machine and the connection events, and keeps the latest
// value of every data kind for the screens to poll.
//
// Threads: the plugin calls the handlers on its own threads. Handlers that
// touch a list, raise an event or start a task carry themselves onto the main
// thread through the queue (CallbackReceiver), so every event is raised on the
// main thread. Handlers that only store a value store it on the plugin's
// thread, race-free: numbers in atomics, texts and records under their own
// locks; a reader may see an array that mixes two consecutive updates, never a
// torn element. Everything else is main thread only.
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
    bool IsAddressDetected(const std::string& address) const;
    bool IsKelvara2Detected() const;
    bool ConnectKV(const std::string& address);
    void DisconnectKV();
    int GetConnectionState();
    std::string GetConnectedKVAddress() const;
    std::string GetConnectingKVAddress() const { return addressConnectingKV.Load(); }
    std::string GetConnectedKVMCUID() const { return mcuid.Load(); }
    std::string GetConnectedKVVersion() const { return version.Load(); }
    // The last link status heard ("" after a reset).
    std::string GetConnectionStatusText() const { return connectionStatus.Load(); }
    std::string GetPreviouslyConnectedKVAddress() const { return previouslyConnectedKVAddress; }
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
    float GetAttention() const { return mentalStateData[1].load(); }
    float GetRelaxation() const { return mentalStateData[0].load(); }
    float GetMentalWL() const;
    float GetAccel(int dimension) const;
    float GetGammaReading(int channel) const { return ReadChannel(gammaReading, channel); }
    float GetMeanReading(int channel) const { return ReadChannel(meanReading, channel); }
    float GetFiftySixtyReading(int channel) const { return ReadChannel(fiftysixtyReading, channel); }
    bool GetChannelStatus(int channel) const;
    bool GetAllChannelStatus() const;
    bool GetGoodBTConnection() const { return goodBTConnection.load(); }
    bool GetSignalReady() const { return signalReady.load(); }
    bool GetPPGStatus() const { return ppgStatus.load(); }
    bool IsChannelValid(bool checkConnectionState);
    bool IsPPGValid(bool checkConnectionState);
    // Snapshots of the cached matrices (the plugin thread refills them).
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBand() const;
    float GetFrequencyBand(int channel, int band) const;
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBandRaw() const;
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBandNorm() const;
    // The latest blocks; main thread only (their handlers run there).
    const std::vector<float>& GetRawEEG() const { return rawEEGData; }
    const std::vector<float>& GetFilteredEEG() const { return filteredEEGData; }
    std::vector<float> GetEEGImpedance() const;
    std::vector<float> GetCalibrationParameters() const;
    int GetSPO2() const { return SPO2.load(); }
    int GetHeartRate() const { return heartRate.load(); }
    int GetOTAUploadingProgress() const { return OTAUploadingProgress.load(); }
    std::string GetConnectedKVBattery() const { return batteryLevel.Load(); }
    std::string GetDirection() const { return directionData.Load(); }
    std::string GetOTAResult() const { return OTAResult.Load(); }
    std::string GetFWVER() const { return FWVER.Load(); }
    std::string GetLastAcknowledgedCommand() const { return lastAcknowledgedCommand; }
    MageneData GetMageneData() const { return mageneData.Load(); }
    std::vector<std::vector<int>> GetRawPPG();
    std::array<int, 2> GetLatestPPG() const { return {0, 0}; }
    float GetRefreshTime() const { return static_cast<float>(kPeriodSeconds); }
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

    // Data handlers, registered with the EEG facade by Init.
    void grabAttention(float a);
    void grabRelaxation(float r);
    void grabMentalWorkload(float w);
    void grabAccelerometer(std::vector<float> acc);
    void grabChannelStatus(std::vector<bool> ch);
    void grabEnvironmentData(const std::string& text);
    void grabGoodConnection(bool b);
    void grabSignalReady(bool b);
    void grabMCUID(const std::string& text);
    void grabKelvaraVersion(const std::string& text);
    void grabFrequencyBand(const HBX_SDK_ANDROID::Float2DArray& m);
    void grabFrequencyBandRaw(const HBX_SDK_ANDROID::Float2DArray& m);
    void grabFrequencyBandNorm(const HBX_SDK_ANDROID::Float2DArray& m);
    void grabEEGImpedance(std::vector<float> v);
    void grabCalibrationParameters(std::vector<float> v);
    void grabSPO2AndHeartRate(std::vector<int> v);
    void grabDirection(const std::string& text);
    void grabFWVER(const std::string& text);
    void grabOTAResult(const std::string& text);
    void grabOTAUploadingProgress(int p);
    void grabMageneData(std::vector<float> v);
    void GetBattery(const std::string& text);
    void grabEEGEvoke(int ms);
    void grabCommandACK(const std::string& ack);
    void grabRawEEG(std::vector<float> block);
    void grabFilteredEEG(std::vector<float> block);
    void grabRawPPG(std::vector<int> block);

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

    template <std::size_t N>
    static float ReadChannel(const std::array<std::atomic<float>, N>& values, int channel) {
        return channel >= 0 && channel < kChannels ? values[static_cast<std::size_t>(channel)].load() : 0.0F;
    }
    void Init();
    void ParseEnvironmentData(const std::string& text);
    void SendThresholds();
    void CopyMatrix(const HBX_SDK_ANDROID::Float2DArray& m, std::atomic<float>* target, std::size_t count);
    HBX_SDK_ANDROID::Float2DArray Snapshot(const std::atomic<float>* source, int rows, int columns) const;
    void AppendRawBlockToFile(const std::vector<float>& block);
    void RemoveConnectedAddress(const std::string& address);
    void ConnectionLost(const std::string& address, bool broken);
    engine::Task PullMCUID();
    double Now() const;

    // Connection state.
    std::vector<StringPair> listAvailableDevices;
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

    // Data cache.
    std::array<std::atomic<float>, 4> mentalStateData{};
    std::array<std::atomic<float>, 9> accelerometerData{};
    std::array<std::atomic<bool>, 4> channelStatus{};
    std::atomic<bool> goodBTConnection{false};
    std::atomic<bool> signalReady{false};
    std::array<std::atomic<float>, 4 * 5> frequencyBandData{};
    std::array<std::atomic<float>, 4 * 9> frequencyBandDataRaw{};
    std::array<std::atomic<float>, 4 * 9> frequencyBandDataNorm{};
    std::vector<float> rawEEGData = std::vector<float>(kBlockLength, 0.0F);
    std::vector<float> filteredEEGData = std::vector<float>(kBlockLength, 0.0F);
    std::array<std::atomic<float>, 4> eegImpedanceValues{};
    std::vector<std::vector<int>> rawPPGData;
    std::array<std::atomic<float>, 4> gammaReading{};
    std::array<std::atomic<float>, 4> meanReading{};
    std::array<std::atomic<float>, 4> fiftysixtyReading{};
    std::array<std::atomic<float>, 3> calibrationParametersData{};
    std::atomic<int> SPO2{0};
    std::atomic<int> heartRate{0};
    std::atomic<bool> ppgStatus{false};
    LockedValue<std::string> batteryLevel;
    LockedValue<std::string> FWVER;
    LockedValue<std::string> directionData;
    LockedValue<std::string> OTAResult;
    std::string lastAcknowledgedCommand;
    std::atomic<int> OTAUploadingProgress{0};
    LockedValue<MageneData> mageneData;
    float GT{0.1F};
    float FST{0.08F};
    bool eegFileFailing{false};

    HandlerGate gate;
    bool ownsInstance{false};
};
