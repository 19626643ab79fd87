/*
 * Carries EEG traffic both ways between the application and the Java plugin. Outgoing commands
 * fetch the plugin object, and for the environment calls also its class, from Android_BLE at each
 * call, so they have no effect until Android_BLE::init has found them. Incoming callbacks unwrap
 * their Java payload through Text or ReadData and pass it to the shared EEGController on the
 * calling thread. The only mutable data kept here is one string buffer per thread.
 */
#include "link/Android_EEG.h"

#include "engine/core/Log.h"
#include "link/Android_BLE.h"
#include "link/EEGController.h"

namespace HBX_SDK_ANDROID {

namespace {

// The text inside a Java string, without a copy; a null string reads as "".
const std::string& Text(const platform::JavaString& text) {
    // Static because the function returns a reference, so the empty text must outlive the call.
    // The other branch refers into the argument, so the result is usable only while that Java
    // string lives.
    static const std::string empty;
    return text ? *text : empty;
}

// Reads the payload's "data" field. A null payload or a null field cannot be read:
// it is logged and the callback ends, so the listener keeps its last good values.
template <typename T>
const std::vector<T>* ReadData(const std::shared_ptr<const platform::JavaArrayObject<T>>& payload,
                               std::string_view callbackName) {
    // The pointer is tested before the field it leads to. An empty array is not null: it passes
    // and reaches the controller as a vector of size 0.
    if (!payload || !payload->data) {
        engine::Log::Warning("VessaDLL: " + std::string{callbackName} + "() payload without data ignored");
        return nullptr;
    }
    // Points into the payload, so the caller must hold the payload for as long as it uses the
    // result; the callbacks below do so through their parameter.
    return &*payload->data;
}

}  // namespace

bool Android_EEG::startStopEEG(bool start) {
    // The local shared pointer keeps the plugin object alive until the call returns, even if
    // Android_BLE::reset() drops its own handle meanwhile on another thread. The other commands
    // use the same pattern.
    if (auto plugin = Android_BLE::blePlugin()) {
        plugin->startStopEEG(start);
        // Says only that the call was made, not that the plugin carried it out.
        return true;
    }
    return false;
}

void Android_EEG::SetEEGData(const std::vector<int>& data) {
    if (auto plugin = Android_BLE::blePlugin()) {
        plugin->SetEEGData(data);
    }
}

void Android_EEG::ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                                       const std::vector<double>& biasData) {
    // No length is checked here, so any agreement in size the plugin expects among the three
    // arrays is for the caller to keep.
    if (auto plugin = Android_BLE::blePlugin()) {
        plugin->ChangeAttentionModel(svData, alphaData, biasData);
    }
}

std::string Android_EEG::GetEnvironmentData(int bandID) {
    // A static of the plugin class, but like every EEG command it needs the plugin started.
    auto javaClass = Android_BLE::pluginClass();
    if (!Android_BLE::blePlugin() || !javaClass) {
        return {};
    }
    // Text gives a reference, but the std::string result is copied from it within this statement,
    // while the Java string still exists.
    return Text(javaClass->GetEnvironmentData(bandID));
}

void Android_EEG::ReadEnvironmentData(int bandID, std::string& text) {
    // The plugin writes into a Java string this thread keeps, which lends its storage to `text` and back.
    thread_local platform::JavaString answer;
    auto javaClass = Android_BLE::pluginClass();
    if (!Android_BLE::blePlugin() || !javaClass) {
        // Cleared so that the caller cannot take the line of an earlier call for a new answer.
        text.clear();
        return;
    }
    // The kept string is null on the thread's first call and after a call in which the plugin left
    // it null; it must hold a string before it can be swapped.
    if (!answer) {
        answer.emplace();
    }
    // With "old" in `text` and an empty kept string, this hands the plugin a string that starts as
    // "old". If the plugin writes "new", the swap back leaves "new" in `text` and the empty string
    // in `answer`, ready for the next call.
    answer->swap(text);
    javaClass->ReadEnvironmentData(bandID, answer);
    // The plugin may have set the string to null, and then there is nothing to swap back; the
    // caller gets "" as it does from GetEnvironmentData.
    if (answer) {
        answer->swap(text);
    } else {
        text.clear();
    }
}

void Android_EEG::SetEnvironmentThreshold(const std::string& thresholds) {
    auto javaClass = Android_BLE::pluginClass();
    // Needs both handles, as the two reads above do. The thresholds are dropped without a log line
    // when either is missing, and the caller is not told.
    if (!Android_BLE::blePlugin() || !javaClass) {
        return;
    }
    javaClass->SetEnvironmentThreshold(thresholds);
}

void Android_EEG::OTAUpload(const std::string& url, int mode) {
    // The address and mode go to the plugin unchecked, and a missing plugin is not reported to the
    // caller.
    if (auto plugin = Android_BLE::blePlugin()) {
        plugin->OTAUpload(url, mode);
    }
}

void Android_EEG::OTACheckCRC(int mode) {
    if (auto plugin = Android_BLE::blePlugin()) {
        plugin->OTACheckCRC(mode);
    }
}

void Android_EEG::FirmwareAutoUpdate(const std::string& url, int mode) {
    if (auto plugin = Android_BLE::blePlugin()) {
        plugin->FirmwareAutoUpdate(url, mode);
    }
}

// The number and flag callbacks have no null case, so they pass their value on unchanged, with no
// clamping or range check. The controller is looked up at each call and not stored in the proxy.
void Android_EEG::EEGDelegateInterface::EEG_GetAttention(float value) {
    EEGController::getInstance()->EEG_GetAttention(value);
}

void Android_EEG::EEGDelegateInterface::EEG_GetRelaxation(float value) {
    EEGController::getInstance()->EEG_GetRelaxation(value);
}

void Android_EEG::EEGDelegateInterface::EEG_GetMentalWorkload(float value) {
    EEGController::getInstance()->EEG_GetMentalWorkload(value);
}

void Android_EEG::EEGDelegateInterface::OTA_GetUploadingProgress(int percent) {
    EEGController::getInstance()->OTA_GetUploadingProgress(percent);
}

void Android_EEG::EEGDelegateInterface::EEG_GetConnectionStatus(bool good) {
    EEGController::getInstance()->EEG_GetConnectionStatus(good);
}

void Android_EEG::EEGDelegateInterface::EEG_GetSignalReadyStatus(bool ready) {
    EEGController::getInstance()->EEG_GetSignalReadyStatus(ready);
}

// The text handed on belongs to `direction`, so code that needs it after this call must copy it.
// As null is delivered as "", the controller cannot tell a null answer from an empty one; this
// holds for each text callback.
void Android_EEG::EEGDelegateInterface::EEG_GetDirection(const platform::JavaString& direction) {
    EEGController::getInstance()->EEG_GetDirection(Text(direction));
}

void Android_EEG::EEGDelegateInterface::commandACK(const platform::JavaString& ack) {
    EEGController::getInstance()->commandACK(Text(ack));
}

void Android_EEG::EEGDelegateInterface::OTA_GetResult(const platform::JavaString& result) {
    EEGController::getInstance()->OTA_GetResult(Text(result));
}

void Android_EEG::EEGDelegateInterface::EEG_GetEnvironmentData(const platform::JavaString& data) {
    EEGController::getInstance()->EEG_GetEnvironmentData(Text(data));
}

void Android_EEG::EEGDelegateInterface::EEG_GetFirmWareVersion(const platform::JavaString& version) {
    EEGController::getInstance()->EEG_GetFirmWareVersion(Text(version));
}

void Android_EEG::EEGDelegateInterface::EEG_GetMCUID(const platform::JavaString& mcuid) {
    EEGController::getInstance()->EEG_GetMCUID(Text(mcuid));
}

void Android_EEG::EEGDelegateInterface::GetKelvaraVersion(const platform::JavaString& version) {
    EEGController::getInstance()->GetKelvaraVersion(Text(version));
}

void Android_EEG::EEGDelegateInterface::EEG_GetBattery(const platform::JavaString& battery) {
    EEGController::getInstance()->EEG_GetBattery(Text(battery));
}

// Every array is read in place and handed on as a view for the call: the band
// payloads are copied into the controller's own matrices, and a listener that
// keeps any other array copies it.
void Android_EEG::EEGDelegateInterface::EEG_GetABDT(FloatArray payload) {
    // An unreadable array skips the controller call altogether, unlike a null text, which is still
    // delivered as "".
    if (const auto* data = ReadData(payload, "EEG_GetABDT")) {
        EEGController::getInstance()->EEG_GetABDT(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetABDTRaw(FloatArray payload) {
    // ReadData cannot know its caller, so the name is passed in for the warning; keep it in step
    // with the method's name.
    if (const auto* data = ReadData(payload, "EEG_GetABDTRaw")) {
        EEGController::getInstance()->EEG_GetABDTRaw(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetABDTNorm(FloatArray payload) {
    if (const auto* data = ReadData(payload, "EEG_GetABDTNorm")) {
        EEGController::getInstance()->EEG_GetABDTNorm(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetRawDataFloat(FloatArray payload) {
    if (const auto* data = ReadData(payload, "EEG_GetRawDataFloat")) {
        EEGController::getInstance()->EEG_GetRawDataFloat(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetRawData200ms(FloatArray payload) {
    if (const auto* data = ReadData(payload, "EEG_GetRawData200ms")) {
        EEGController::getInstance()->EEG_GetRawData200ms(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetFilteredData(FloatArray payload) {
    if (const auto* data = ReadData(payload, "EEG_GetFilteredData")) {
        EEGController::getInstance()->EEG_GetFilteredData(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetCalibrationParameters(FloatArray payload) {
    if (const auto* data = ReadData(payload, "EEG_GetCalibrationParameters")) {
        EEGController::getInstance()->EEG_GetCalibrationParameters(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetImpedance(FloatArray payload) {
    if (const auto* data = ReadData(payload, "EEG_GetImpedance")) {
        EEGController::getInstance()->EEG_GetImpedance(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetAccXYZ(FloatArray payload) {
    if (const auto* data = ReadData(payload, "EEG_GetAccXYZ")) {
        EEGController::getInstance()->EEG_GetAccXYZ(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_GetRawData(IntArray payload) {
    // The element type is deduced from the payload, so the integer and flag arrays go through the
    // same null checks as the float ones.
    if (const auto* data = ReadData(payload, "EEG_GetRawData")) {
        EEGController::getInstance()->EEG_GetRawData(*data);
    }
}

void Android_EEG::EEGDelegateInterface::PPG_GetRawData(IntArray payload) {
    if (const auto* data = ReadData(payload, "PPG_GetRawData")) {
        EEGController::getInstance()->PPG_GetRawData(*data);
    }
}

void Android_EEG::EEGDelegateInterface::GetSPO2AndHeartRate(IntArray payload) {
    if (const auto* data = ReadData(payload, "GetSPO2AndHeartRate")) {
        EEGController::getInstance()->GetSPO2AndHeartRate(*data);
    }
}

void Android_EEG::EEGDelegateInterface::EEG_ChannelStatus(BoolArray payload) {
    if (const auto* data = ReadData(payload, "EEG_ChannelStatus")) {
        EEGController::getInstance()->EEG_ChannelStatus(*data);
    }
}

// Arrives through a callback interface of its own but ends in the same shared controller as the
// EEG callbacks.
void Android_EEG::MageneDelegateInterface::MAG_Data(const platform::JavaString& data) {
    EEGController::getInstance()->MAG_Data(Text(data));
}

}  // namespace HBX_SDK_ANDROID
