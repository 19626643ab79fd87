#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "link/Float2DArray.h"
#include "link/ListenerSlot.h"

namespace HBX_SDK_ANDROID {

// Callback types of the link. Each data kind has one listener slot of one of these
// types; a listener runs on the plugin thread that delivered the data. Arrays are
// handed over as views of the plugin's payload, valid for the call: the EEG blocks
// reach their listener without a copy or an allocation, and a listener that keeps
// values copies them (the manager copies each block into a buffer of its own). The
// band matrices belong to the EEG controller and are refilled on every update, so
// they too are copied by a listener that keeps them.
using EEGStringCallBack = std::function<void(const std::string&)>;
using EEGDoubleStringCallBack = std::function<void(const std::string&, const std::string&)>;
using btBoolCallback = std::function<void(bool)>;
using btFloatCallback = std::function<void(float)>;
using btIntCallback = std::function<void(int)>;
using btFloatArrayCallback = std::function<void(std::span<const float>)>;
using btIntArrayCallback = std::function<void(std::span<const int>)>;
// A Java boolean array arrives as a vector of bool, which has no contiguous view.
using btBoolArrayCallback = std::function<void(const std::vector<bool>&)>;
using btFloat2DArrayCallback = std::function<void(const Float2DArray&)>;

// The data half of the headband link: sends the data commands to the plugin and
// receives every data kind the plugin produces, shapes it (band matrices, clamps)
// and calls the one listener registered for that kind, on the plugin's thread.
// One shared instance (getInstance), created on first use and kept for the
// process. Listener assignment may happen on any thread, concurrently with the
// plugin's calls.
class EEGController {
public:
    static constexpr int kChannels{4};
    static constexpr int kBands{5};
    static constexpr int kBandValues{9};

    // The shared controller; created when missing. Creating it also fixes EEGConstants::PATH.
    static std::shared_ptr<EEGController> getInstance();
    // Drops the shared controller, as a new process starts without one; the next
    // getInstance creates a fresh controller with empty slots.
    static void resetInstance();

    EEGController(const EEGController&) = delete;
    EEGController& operator=(const EEGController&) = delete;

    // Listener slots. Assigning replaces the slot's listener; an empty callable clears it.
    void assignAttentionDelegate(btFloatCallback callback);
    void assignRelaxationDelegate(btFloatCallback callback);
    void assignMentalWorkloadDelegate(btFloatCallback callback);
    void assignABDTDelegate(btFloat2DArrayCallback callback);
    void assignABDTRawDelegate(btFloat2DArrayCallback callback);
    void assignABDTNormDelegate(btFloat2DArrayCallback callback);
    void assignRawDataDelegate(btIntArrayCallback callback);
    void assignRawDataDelegateFloat(btFloatArrayCallback callback);
    void assignRawDataDelegate200ms(btFloatArrayCallback callback);
    void assignFilteredDataDelegate(btFloatArrayCallback callback);
    void assignChannelStatusDelegate(btBoolArrayCallback callback);
    void assignGoodConnectionCheckDelegate(btBoolCallback callback);
    void assignSignalReadyStatusDelegate(btBoolCallback callback);
    void assignACCDelegate(btFloatArrayCallback callback);
    void assignEEGImpedanceDelegate(btFloatArrayCallback callback);
    void assignCalibrationParametersDelegate(btFloatArrayCallback callback);
    void assignSPO2AndHeartRateDelegate(btIntArrayCallback callback);
    void assignPPGDataDelegate(btIntArrayCallback callback);
    // No plugin callback feeds this slot; it completes the surface.
    void assignEEGEvokeDelegate(btIntCallback callback);
    void assignEnvironmentDataDelegate(EEGStringCallBack callback);
    void assignDirectionDelegate(EEGStringCallBack callback);
    void assignCommandACKDelegate(EEGStringCallBack callback);
    void assignFWVERDelegate(EEGStringCallBack callback);
    void assignMCUIDCallBack(EEGStringCallBack callback);
    void assignKelvaraVersionCallBack(EEGStringCallBack callback);
    void assignBatteryUpdateCallBack(EEGStringCallBack callback);
    void assignOTAResultDelegate(EEGStringCallBack callback);
    void assignOTAUploadingProgressDelegate(btIntCallback callback);
    void assignMageneDataDelegate(btFloatArrayCallback callback);

    // Commands to the plugin; each is skipped when there is no plugin object.
    void EEG_StartReceiving();
    void EEG_StopReceiving();
    void SetEEGData(const std::vector<int>& data);
    void ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                              const std::vector<double>& biasData);
    // The environment line of the plugin class; "" without the plugin.
    std::string GetEnvironmentData(int bandID);
    // The same line written into `text`, whose storage the caller keeps (the manager reads it every second).
    void ReadEnvironmentData(int bandID, std::string& text);
    // The gamma and mains thresholds as text, joined by ",".
    void SetEnvironmentThreshold(const std::string& thresholds);
    void OTAUpload(const std::string& url);
    void OTACheckCRC();
    void FirmwareAutoUpdate(const std::string& url);

    // Plugin data as the EEG proxies hand it over, already out of its Java form.
    // Called on plugin threads; each runs the listener of its kind on that thread.
    void EEG_GetAttention(float value);
    void EEG_GetRelaxation(float value);
    void EEG_GetMentalWorkload(float value);
    void EEG_GetABDT(std::span<const float> data);
    void EEG_GetABDTRaw(std::span<const float> data);
    void EEG_GetABDTNorm(std::span<const float> data);
    void EEG_GetRawData(std::span<const int> data);
    void EEG_GetRawDataFloat(std::span<const float> data);
    void EEG_GetRawData200ms(std::span<const float> data);
    void EEG_GetFilteredData(std::span<const float> data);
    void EEG_ChannelStatus(const std::vector<bool>& data);
    void EEG_GetImpedance(std::span<const float> data);
    void EEG_GetCalibrationParameters(std::span<const float> data);
    void GetSPO2AndHeartRate(std::span<const int> data);
    void PPG_GetRawData(std::span<const int> data);
    void EEG_GetAccXYZ(std::span<const float> data);
    void EEG_GetEnvironmentData(const std::string& text);
    void EEG_GetDirection(const std::string& text);
    void commandACK(const std::string& text);
    void OTA_GetResult(const std::string& text);
    void OTA_GetUploadingProgress(int percent);
    void EEG_GetConnectionStatus(bool good);
    void EEG_GetSignalReadyStatus(bool ready);
    void EEG_GetFirmWareVersion(const std::string& text);
    void EEG_GetMCUID(const std::string& text);
    void EEG_GetBattery(const std::string& text);
    void GetKelvaraVersion(const std::string& text);
    void MAG_Data(const std::string& text);

private:
    // A matrix the controller owns and refills; the lock covers the refill and the
    // listener's read, so two plugin threads never write it at once.
    struct ParseMatrix {
        ParseMatrix(int rows, int columns) : values{rows, columns} {}
        std::mutex lock;
        Float2DArray values;
    };

    EEGController();

    void DeliverMatrix(std::string_view callbackName, ParseMatrix& matrix, std::span<const float> data,
                       const ListenerSlot<btFloat2DArrayCallback>& slot);

    ParseMatrix parseABDT{kChannels, kBands};
    ParseMatrix parseABDTRaw{kChannels, kBandValues};
    ParseMatrix parseABDTNorm{kChannels, kBandValues};
    // Ticks of the previous 200 ms block; the controller's creation time at first.
    std::atomic<std::int64_t> lastCalled200msTicks{0};

    ListenerSlot<btFloatCallback> btAttentionValueDelegate;
    ListenerSlot<btFloatCallback> btRelaxationValueDelegate;
    ListenerSlot<btFloatCallback> btMentalWLValueDelegate;
    ListenerSlot<btFloat2DArrayCallback> btABDTValueDelegate;
    ListenerSlot<btFloat2DArrayCallback> btABDTRawValueDelegate;
    ListenerSlot<btFloat2DArrayCallback> btABDTNormValueDelegate;
    ListenerSlot<btIntArrayCallback> btRawValueDelegate;
    ListenerSlot<btFloatArrayCallback> btRawValueFloatDelegate;
    ListenerSlot<btFloatArrayCallback> btRawValue200msDelegate;
    ListenerSlot<btFloatArrayCallback> btFilteredValueFloatDelegate;
    ListenerSlot<btBoolArrayCallback> btChannelOkDelegate;
    ListenerSlot<btBoolCallback> btConnectionStatusDelegate;
    ListenerSlot<btBoolCallback> btSignalReadyStatusDelegate;
    ListenerSlot<btFloatArrayCallback> btAccValueDelegate;
    ListenerSlot<btFloatArrayCallback> btEEGImpedanceDelegate;
    ListenerSlot<btFloatArrayCallback> btCalibrationParametersDelegate;
    ListenerSlot<btIntArrayCallback> btSPO2AndHeartRateDelegate;
    ListenerSlot<btIntArrayCallback> btPPGValueDelegate;
    ListenerSlot<btIntCallback> btEEGEvokeDelegate;
    ListenerSlot<EEGStringCallBack> btEnvironmentDataDelegate;
    ListenerSlot<EEGStringCallBack> btDirectionDelegate;
    ListenerSlot<EEGStringCallBack> btCommandACKDelegate;
    ListenerSlot<EEGStringCallBack> btFWVERDelegate;
    ListenerSlot<EEGStringCallBack> btMCIDCallback;
    ListenerSlot<EEGStringCallBack> btKelvaraVersionCallback;
    ListenerSlot<EEGStringCallBack> batteryCallBack;
    ListenerSlot<EEGStringCallBack> btOTAResultDelegate;
    ListenerSlot<btIntCallback> btOTAUploadingProgressDelegate;
    ListenerSlot<btFloatArrayCallback> btMageneDataDelegate;
};

}  // namespace HBX_SDK_ANDROID
