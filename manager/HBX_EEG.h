#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/PersistentSingleton.h"
#include "link/EEGController.h"

// The application's call surface over the link's EEG controller: a persistent
// singleton on the first scene that forwards one to one. Each data kind has one
// listener slot in the controller, and assigning replaces: whoever assigns a
// kind last receives it. Listeners run on the plugin's thread. Operations may
// be called from any thread (the session controller assigns from its own).
class HBX_EEG final : public engine::Behaviour {
public:
    using btValueCallback = std::function<void(float)>;
    using stringReturnVoid = std::function<void(const std::string&)>;

    static HBX_EEG* instance() { return engine::PersistentSingleton<HBX_EEG>::instance(); }

    HBX_EEG() = default;

    void EEG_Start();
    void EEG_Stop();
    void FirmwareAutoUpdate(const std::string& url);
    void OTAUpload(const std::string& url);
    void OTACheckCRC();
    std::string GetEnvironmentData();
    // The same answer without the facade object, for the manager's handlers on
    // the plugin's threads (the facade's instance is a main-thread reference).
    static std::string ReadEnvironmentData();
    static void SetEEGData(const std::vector<int>& data);
    static void ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                                     const std::vector<double>& biasData);

    void assignAttentionDelegate(HBX_SDK_ANDROID::btFloatCallback cb);
    void assignRelaxationDelegate(HBX_SDK_ANDROID::btFloatCallback cb);
    void assignMentalWorkloadDelegate(HBX_SDK_ANDROID::btFloatCallback cb);
    void assignABDTDelegate(HBX_SDK_ANDROID::btFloat2DArrayCallback cb);
    void assignABDTRawDelegate(HBX_SDK_ANDROID::btFloat2DArrayCallback cb);
    void assignABDTNormDelegate(HBX_SDK_ANDROID::btFloat2DArrayCallback cb);
    void assignRawDataDelegate(HBX_SDK_ANDROID::btIntArrayCallback cb);
    void assignRawDataDelegateFloat(HBX_SDK_ANDROID::btFloatArrayCallback cb);
    void assignFilteredDataDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb);
    void assignChannelDelegate(HBX_SDK_ANDROID::btBoolArrayCallback cb);
    void assignGoodConnectionCheckDelegate(HBX_SDK_ANDROID::btBoolCallback cb);
    void assignSignalReadyStatusDelegate(HBX_SDK_ANDROID::btBoolCallback cb);
    void assignAccDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb);
    void assignEEGImpedanceDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb);
    void assignCalibrationParametersDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb);
    void assignSPO2AndHeartRateDelegate(HBX_SDK_ANDROID::btIntArrayCallback cb);
    void assignPPGDataDelegate(HBX_SDK_ANDROID::btIntArrayCallback cb);
    void assignEnvironmentDataDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb);
    void assignDirectionDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb);
    void assignCommandACKDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb);
    void assignFWVERDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb);
    void assignMCUIDDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb);
    void assignKelvaraVersionDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb);
    void assignBatteryStatus(HBX_SDK_ANDROID::EEGStringCallBack cb);
    void assignOTAResultDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb);
    void assignOTAUploadingProgressDelegate(HBX_SDK_ANDROID::btIntCallback cb);
    void assignMageneDataDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb);

    // Clears the slots of the raw EEG (integer), environment data, attention,
    // relaxation, mental workload, band powers, accelerometer, channel status,
    // good connection, device ID, headband version and signal ready; the
    // filtered EEG, impedance and acknowledgement listeners stay.
    void unloadDelegates();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool ownsInstance{false};
};
