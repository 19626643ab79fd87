#pragma once

#include <string>
#include <vector>

#include "platform/android/EEGDelegateInterface.h"
#include "platform/android/MageneDelegateInterface.h"

namespace HBX_SDK_ANDROID {

// The EEG controller's plugin calls (static), made through the plugin object that
// Android_BLE holds; each does nothing without it. Its two nested classes are the
// plugin's data callback interfaces as the link implements them: they take each
// payload out of its Java form (a null text becomes "", an array is read in place
// from the payload's "data" field) and hand it to the shared EEG controller, on
// the plugin's thread, without copying it.
class Android_EEG {
public:
    class EEGDelegateInterface final : public platform::EEGDelegateInterface {
    public:
        void EEG_GetAttention(float value) override;
        void EEG_GetRelaxation(float value) override;
        void EEG_GetMentalWorkload(float value) override;
        void OTA_GetUploadingProgress(int percent) override;
        void EEG_GetConnectionStatus(bool good) override;
        void EEG_GetSignalReadyStatus(bool ready) override;
        void EEG_GetDirection(const platform::JavaString& direction) override;
        void commandACK(const platform::JavaString& ack) override;
        void OTA_GetResult(const platform::JavaString& result) override;
        void EEG_GetEnvironmentData(const platform::JavaString& data) override;
        void EEG_GetFirmWareVersion(const platform::JavaString& version) override;
        void EEG_GetMCUID(const platform::JavaString& mcuid) override;
        void GetKelvaraVersion(const platform::JavaString& version) override;
        void EEG_GetBattery(const platform::JavaString& battery) override;
        void EEG_GetABDT(FloatArray payload) override;
        void EEG_GetABDTRaw(FloatArray payload) override;
        void EEG_GetABDTNorm(FloatArray payload) override;
        void EEG_GetRawDataFloat(FloatArray payload) override;
        void EEG_GetRawData200ms(FloatArray payload) override;
        void EEG_GetFilteredData(FloatArray payload) override;
        void EEG_GetCalibrationParameters(FloatArray payload) override;
        void EEG_GetImpedance(FloatArray payload) override;
        void EEG_GetAccXYZ(FloatArray payload) override;
        void EEG_GetRawData(IntArray payload) override;
        void PPG_GetRawData(IntArray payload) override;
        void GetSPO2AndHeartRate(IntArray payload) override;
        void EEG_ChannelStatus(BoolArray payload) override;
    };

    class MageneDelegateInterface final : public platform::MageneDelegateInterface {
    public:
        void MAG_Data(const platform::JavaString& data) override;
    };

    Android_EEG() = delete;

    // True when the plugin object was there to take the call.
    static bool startStopEEG(bool start);
    static void SetEEGData(const std::vector<int>& data);
    static void ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                                     const std::vector<double>& biasData);
    // "" without the plugin, or when the plugin answers null.
    static std::string GetEnvironmentData(int bandID);
    // The same line written into `text`, whose storage the caller keeps.
    static void ReadEnvironmentData(int bandID, std::string& text);
    static void SetEnvironmentThreshold(const std::string& thresholds);
    static void OTAUpload(const std::string& url, int mode);
    static void OTACheckCRC(int mode);
    static void FirmwareAutoUpdate(const std::string& url, int mode);
};

}  // namespace HBX_SDK_ANDROID
