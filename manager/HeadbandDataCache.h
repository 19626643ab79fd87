#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/Float2DArray.h"
#include "manager/LockedValue.h"
#include "manager/MageneData.h"

// The latest value of every data kind the headband sends, as the manager's
// getters answer it: the values its handlers store on the plugin's threads and
// the screens read on the main thread. Owned by HBX_Manager.
//
// Safe from any thread without a data race: numbers and flags are atomics,
// texts and records sit behind their own locks. An array is stored element by
// element, so a reader may see values of two consecutive updates, never a torn
// element. The store operations check the payload's shape and answer false
// (storing nothing) when it does not fit; the caller decides what to log.
class HeadbandDataCache {
public:
    static constexpr int kChannels{4};
    static constexpr int kBands{5};
    static constexpr int kBandValues{9};
    static constexpr std::size_t kAccelerometerValues{9};
    static constexpr std::size_t kCalibrationValues{3};

    // --- Stores -------------------------------------------------------------
    void StoreAttention(float value) { mentalStateData[1].store(value); }
    void StoreRelaxation(float value) { mentalStateData[0].store(value); }
    void StoreMentalWorkload(float value) { mentalStateData[2].store(value); }
    // Nine values: acceleration X, Y, Z, orientation, three unused.
    bool StoreAccelerometer(std::span<const float> values);
    // One contact flag per channel.
    bool StoreChannelStatus(const std::vector<bool>& contacts);
    // Every channel reads "no contact", as after a disconnect.
    void ClearChannelStatus();
    // The plugin's environment line; false, with the readings kept, when it
    // cannot be read.
    bool StoreEnvironment(std::string_view text);
    void StoreGoodConnection(bool good) { goodBTConnection.store(good); }
    void StoreSignalReady(bool ready) { signalReady.store(ready); }
    bool StoreFrequencyBand(const HBX_SDK_ANDROID::Float2DArray& matrix);
    bool StoreFrequencyBandRaw(const HBX_SDK_ANDROID::Float2DArray& matrix);
    bool StoreFrequencyBandNorm(const HBX_SDK_ANDROID::Float2DArray& matrix);
    // Value i goes to channel i, for each channel the payload has.
    void StoreImpedance(std::span<const float> values);
    bool StoreCalibration(std::span<const float> values);
    // At least 3 values: 2 is the PPG status; with 5 values, 3 is SpO2 and 4 the
    // heart rate, otherwise 0 and 1.
    bool StoreSPO2AndHeartRate(std::span<const int> values);
    // Speed, distance, total distance and cadence.
    bool StoreMagene(std::span<const float> values);
    void StoreBattery(std::string text) { batteryLevel.Store(std::move(text)); }
    void StoreDirection(std::string text) { directionData.Store(std::move(text)); }
    void StoreFWVER(std::string text) { FWVER.Store(std::move(text)); }
    void StoreOTAResult(std::string text) { OTAResult.Store(std::move(text)); }
    void StoreOTAUploadingProgress(int percent) { OTAUploadingProgress.store(percent); }
    // What a finished initialisation starts from: impedance, mental state and
    // the band matrix read zero.
    void ZeroForInit();

    // --- Reads --------------------------------------------------------------
    float GetAttention() const { return mentalStateData[1].load(); }
    float GetRelaxation() const { return mentalStateData[0].load(); }
    // Clamped to 0..1.
    float GetMentalWL() const;
    // 999 for a dimension outside 0..8.
    float GetAccel(int dimension) const;
    // 0 for a channel outside 0..3.
    float GetGammaReading(int channel) const { return ReadChannel(gammaReading, channel); }
    float GetMeanReading(int channel) const { return ReadChannel(meanReading, channel); }
    float GetFiftySixtyReading(int channel) const { return ReadChannel(fiftysixtyReading, channel); }
    // false for a channel outside 0..3.
    bool GetChannelStatus(int channel) const;
    bool GetAllChannelStatus() const;
    int ChannelsWithContact() const;
    bool GetGoodBTConnection() const { return goodBTConnection.load(); }
    bool GetSignalReady() const { return signalReady.load(); }
    bool GetPPGStatus() const { return ppgStatus.load(); }
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBand() const;
    // 0 for a channel outside 0..3 or a band outside 0..4.
    float GetFrequencyBand(int channel, int band) const;
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBandRaw() const;
    HBX_SDK_ANDROID::Float2DArray GetFrequencyBandNorm() const;
    std::vector<float> GetEEGImpedance() const;
    std::vector<float> GetCalibrationParameters() const;
    int GetSPO2() const { return SPO2.load(); }
    int GetHeartRate() const { return heartRate.load(); }
    int GetOTAUploadingProgress() const { return OTAUploadingProgress.load(); }
    std::string GetConnectedKVBattery() const { return batteryLevel.Load(); }
    std::string GetDirection() const { return directionData.Load(); }
    std::string GetOTAResult() const { return OTAResult.Load(); }
    std::string GetFWVER() const { return FWVER.Load(); }
    MageneData GetMageneData() const { return mageneData.Load(); }

private:
    template <std::size_t N>
    static float ReadChannel(const std::array<std::atomic<float>, N>& values, int channel) {
        return channel >= 0 && channel < kChannels ? values[static_cast<std::size_t>(channel)].load() : 0.0F;
    }

    // Index 0 relaxation, 1 attention, 2 mental workload, 3 not used.
    std::array<std::atomic<float>, 4> mentalStateData{};
    std::array<std::atomic<float>, kAccelerometerValues> accelerometerData{};
    std::array<std::atomic<bool>, kChannels> channelStatus{};
    std::atomic<bool> goodBTConnection{false};
    std::atomic<bool> signalReady{false};
    std::array<std::atomic<float>, kChannels * kBands> frequencyBandData{};
    std::array<std::atomic<float>, kChannels * kBandValues> frequencyBandDataRaw{};
    std::array<std::atomic<float>, kChannels * kBandValues> frequencyBandDataNorm{};
    std::array<std::atomic<float>, kChannels> eegImpedanceValues{};
    std::array<std::atomic<float>, kChannels> gammaReading{};
    std::array<std::atomic<float>, kChannels> meanReading{};
    std::array<std::atomic<float>, kChannels> fiftysixtyReading{};
    std::array<std::atomic<float>, kCalibrationValues> calibrationParametersData{};
    std::atomic<int> SPO2{0};
    std::atomic<int> heartRate{0};
    std::atomic<bool> ppgStatus{false};
    LockedValue<std::string> batteryLevel;
    LockedValue<std::string> FWVER;
    LockedValue<std::string> directionData;
    LockedValue<std::string> OTAResult;
    std::atomic<int> OTAUploadingProgress{0};
    LockedValue<MageneData> mageneData;
};
