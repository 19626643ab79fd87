#pragma once

#include <memory>

#include "platform/android/VessaPayload.h"

namespace platform {

// The plugin's data callbacks (Java: MainActivity$EEGDelegateInterface). Array
// payloads keep their Java form: a shared reference to an object whose "data" field
// holds the array (the reference itself may be null). Channel order is 0 Right,
// 1 Center-Right, 2 Center-Left, 3 Left; band order delta, theta, alpha, beta, gamma.
// Called on any of the plugin's threads.
class EEGDelegateInterface {
public:
    using FloatArray = std::shared_ptr<const JavaFloatArrayObject>;
    using IntArray = std::shared_ptr<const JavaIntArrayObject>;
    using BoolArray = std::shared_ptr<const JavaBoolArrayObject>;

    virtual ~EEGDelegateInterface() = default;

    // Mental-state indices.
    virtual void EEG_GetAttention(float value) = 0;
    virtual void EEG_GetRelaxation(float value) = 0;
    virtual void EEG_GetMentalWorkload(float value) = 0;

    // Firmware update upload progress in percent.
    virtual void OTA_GetUploadingProgress(int percent) = 0;

    virtual void EEG_GetConnectionStatus(bool good) = 0;
    virtual void EEG_GetSignalReadyStatus(bool ready) = 0;

    virtual void EEG_GetDirection(const JavaString& direction) = 0;
    virtual void commandACK(const JavaString& ack) = 0;
    virtual void OTA_GetResult(const JavaString& result) = 0;
    // One line of comma-separated fields: gamma, mean and mains readings per channel.
    virtual void EEG_GetEnvironmentData(const JavaString& data) = 0;
    virtual void EEG_GetFirmWareVersion(const JavaString& version) = 0;
    virtual void EEG_GetMCUID(const JavaString& mcuid) = 0;
    virtual void GetKelvaraVersion(const JavaString& version) = 0;
    virtual void EEG_GetBattery(const JavaString& battery) = 0;

    // Band powers: 20 values, index channel * 5 + band.
    virtual void EEG_GetABDT(FloatArray payload) = 0;
    // Raw and normalised band values: 36 values, index channel * 9 + k.
    virtual void EEG_GetABDTRaw(FloatArray payload) = 0;
    virtual void EEG_GetABDTNorm(FloatArray payload) = 0;
    // EEG blocks: four channels of 250 samples one after another.
    virtual void EEG_GetRawDataFloat(FloatArray payload) = 0;
    virtual void EEG_GetRawData200ms(FloatArray payload) = 0;
    virtual void EEG_GetFilteredData(FloatArray payload) = 0;
    // Accelerometer gains X, Y, Z.
    virtual void EEG_GetCalibrationParameters(FloatArray payload) = 0;
    // One impedance value per channel.
    virtual void EEG_GetImpedance(FloatArray payload) = 0;
    // 9 values: acceleration X, Y, Z, orientation (second generation), 3 unused.
    virtual void EEG_GetAccXYZ(FloatArray payload) = 0;

    virtual void EEG_GetRawData(IntArray payload) = 0;
    virtual void PPG_GetRawData(IntArray payload) = 0;
    // At least 3 values; value 2 is the PPG status. With 5 values, 3 is SpO2 and
    // 4 the heart rate, otherwise 0 and 1.
    virtual void GetSPO2AndHeartRate(IntArray payload) = 0;

    // Sensor contact per channel.
    virtual void EEG_ChannelStatus(BoolArray payload) = 0;
};

}  // namespace platform
