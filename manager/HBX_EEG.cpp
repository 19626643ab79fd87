/*
 * Forwards EEG, firmware and listener calls to the link's EEG controller, which is looked up again
 * for each call. The component's own state is just ownsInstance; the listeners live in the
 * controller, so destroying this component does not remove them. Whoever assigns a listener must
 * therefore replace or clear it before the things it captures go away. unloadDelegates does this
 * for part of the slots.
 */
#include "manager/HBX_EEG.h"

#include <utility>

#include "engine/core/Log.h"

namespace {

// The returned shared pointer keeps the controller alive until the forwarded call has finished,
// even when used as a temporary.
std::shared_ptr<HBX_SDK_ANDROID::EEGController> Controller() { return HBX_SDK_ANDROID::EEGController::getInstance(); }

}  // namespace

// Remembers whether this component obtained the singleton, since OnDestroy must not release one
// that another component holds.
void HBX_EEG::Awake() { ownsInstance = engine::PersistentSingleton<HBX_EEG>::Claim(this); }

void HBX_EEG::OnDestroy() {
    if (ownsInstance) {
        engine::PersistentSingleton<HBX_EEG>::Release(this);
    }
}

void HBX_EEG::EEG_Start() { Controller()->EEG_StartReceiving(); }
void HBX_EEG::EEG_Stop() { Controller()->EEG_StopReceiving(); }
void HBX_EEG::FirmwareAutoUpdate(const std::string& url) { Controller()->FirmwareAutoUpdate(url); }
void HBX_EEG::OTAUpload(const std::string& url) { Controller()->OTAUpload(url); }
void HBX_EEG::OTACheckCRC() { Controller()->OTACheckCRC(); }
std::string HBX_EEG::GetEnvironmentData() { return ReadEnvironmentData(); }
std::string HBX_EEG::ReadEnvironmentData() { return Controller()->GetEnvironmentData(0); }

// Static like ChangeAttentionModel below, so both work without a facade object.
void HBX_EEG::SetEEGData(const std::vector<int>& data) { Controller()->SetEEGData(data); }

void HBX_EEG::ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                                   const std::vector<double>& biasData) {
    // The three vectors share one type, so the compiler will not catch a swapped order, and their
    // sizes are not compared here.
    Controller()->ChangeAttentionModel(svData, alphaData, biasData);
}

// Like the other assign methods, this takes the callable by value and moves it on, so a caller
// that passes a temporary pays for no extra copy here.
void HBX_EEG::assignAttentionDelegate(HBX_SDK_ANDROID::btFloatCallback cb) {
    Controller()->assignAttentionDelegate(std::move(cb));
}
void HBX_EEG::assignRelaxationDelegate(HBX_SDK_ANDROID::btFloatCallback cb) {
    Controller()->assignRelaxationDelegate(std::move(cb));
}
void HBX_EEG::assignMentalWorkloadDelegate(HBX_SDK_ANDROID::btFloatCallback cb) {
    Controller()->assignMentalWorkloadDelegate(std::move(cb));
}
void HBX_EEG::assignABDTDelegate(HBX_SDK_ANDROID::btFloat2DArrayCallback cb) {
    Controller()->assignABDTDelegate(std::move(cb));
}
// The raw and normalised forms have slots of their own beside assignABDTDelegate. unloadDelegates
// clears only that first one, so listeners set through these two stay.
void HBX_EEG::assignABDTRawDelegate(HBX_SDK_ANDROID::btFloat2DArrayCallback cb) {
    Controller()->assignABDTRawDelegate(std::move(cb));
}
void HBX_EEG::assignABDTNormDelegate(HBX_SDK_ANDROID::btFloat2DArrayCallback cb) {
    Controller()->assignABDTNormDelegate(std::move(cb));
}
void HBX_EEG::assignRawDataDelegate(HBX_SDK_ANDROID::btIntArrayCallback cb) {
    Controller()->assignRawDataDelegate(std::move(cb));
}
// A separate slot from the integer form above: both can be assigned at once, and unloadDelegates
// leaves this one set.
void HBX_EEG::assignRawDataDelegateFloat(HBX_SDK_ANDROID::btFloatArrayCallback cb) {
    Controller()->assignRawDataDelegateFloat(std::move(cb));
}
void HBX_EEG::assignFilteredDataDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb) {
    Controller()->assignFilteredDataDelegate(std::move(cb));
}
// Ends in the controller's assignChannelStatusDelegate, the slot that unloadDelegates clears under
// that name.
void HBX_EEG::assignChannelDelegate(HBX_SDK_ANDROID::btBoolArrayCallback cb) {
    Controller()->assignChannelStatusDelegate(std::move(cb));
}
void HBX_EEG::assignGoodConnectionCheckDelegate(HBX_SDK_ANDROID::btBoolCallback cb) {
    Controller()->assignGoodConnectionCheckDelegate(std::move(cb));
}
void HBX_EEG::assignSignalReadyStatusDelegate(HBX_SDK_ANDROID::btBoolCallback cb) {
    Controller()->assignSignalReadyStatusDelegate(std::move(cb));
}
void HBX_EEG::assignAccDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb) {
    Controller()->assignACCDelegate(std::move(cb));
}
void HBX_EEG::assignEEGImpedanceDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb) {
    engine::Log::Info("assignEEGImpedanceDelegate");
    Controller()->assignEEGImpedanceDelegate(std::move(cb));
}
void HBX_EEG::assignCalibrationParametersDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb) {
    Controller()->assignCalibrationParametersDelegate(std::move(cb));
}
void HBX_EEG::assignSPO2AndHeartRateDelegate(HBX_SDK_ANDROID::btIntArrayCallback cb) {
    Controller()->assignSPO2AndHeartRateDelegate(std::move(cb));
}
void HBX_EEG::assignPPGDataDelegate(HBX_SDK_ANDROID::btIntArrayCallback cb) {
    Controller()->assignPPGDataDelegate(std::move(cb));
}
// Delivers environment text as the controller reports it, whereas ReadEnvironmentData asks for it
// on demand; clearing this slot does not affect that call.
void HBX_EEG::assignEnvironmentDataDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb) {
    Controller()->assignEnvironmentDataDelegate(std::move(cb));
}
void HBX_EEG::assignDirectionDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb) {
    Controller()->assignDirectionDelegate(std::move(cb));
}
void HBX_EEG::assignCommandACKDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb) {
    Controller()->assignCommandACKDelegate(std::move(cb));
}
void HBX_EEG::assignFWVERDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb) {
    Controller()->assignFWVERDelegate(std::move(cb));
}
void HBX_EEG::assignMCUIDDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb) {
    Controller()->assignMCUIDCallBack(std::move(cb));
}
void HBX_EEG::assignKelvaraVersionDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb) {
    Controller()->assignKelvaraVersionCallBack(std::move(cb));
}
void HBX_EEG::assignBatteryStatus(HBX_SDK_ANDROID::EEGStringCallBack cb) {
    Controller()->assignBatteryUpdateCallBack(std::move(cb));
}
// The result arrives as text and the progress below as an integer, each through its own slot.
// unloadDelegates touches neither, so an upload can still report after the other listeners are
// cleared.
void HBX_EEG::assignOTAResultDelegate(HBX_SDK_ANDROID::EEGStringCallBack cb) {
    Controller()->assignOTAResultDelegate(std::move(cb));
}
void HBX_EEG::assignOTAUploadingProgressDelegate(HBX_SDK_ANDROID::btIntCallback cb) {
    Controller()->assignOTAUploadingProgressDelegate(std::move(cb));
}
// Not cleared by unloadDelegates; a listener that must stop has to be replaced or cleared through
// this method.
void HBX_EEG::assignMageneDataDelegate(HBX_SDK_ANDROID::btFloatArrayCallback cb) {
    Controller()->assignMageneDataDelegate(std::move(cb));
}

// Clears the slots no matter who assigned them. Besides those the header names as staying, the
// float raw data, raw and normalised ABDT, calibration, SPO2, PPG, direction, firmware version,
// battery, OTA and Magene listeners remain too. A new assign method is not covered until its slot
// is added here.
void HBX_EEG::unloadDelegates() {
    // One lookup serves the whole run of calls. They are separate steps, so a listener further
    // down the list may still be called while the earlier ones are already cleared.
    const auto controller = Controller();
    controller->assignRawDataDelegate({});
    controller->assignEnvironmentDataDelegate({});
    controller->assignAttentionDelegate({});
    controller->assignRelaxationDelegate({});
    controller->assignMentalWorkloadDelegate({});
    controller->assignABDTDelegate({});
    controller->assignACCDelegate({});
    controller->assignChannelStatusDelegate({});
    controller->assignGoodConnectionCheckDelegate({});
    controller->assignMCUIDCallBack({});
    controller->assignKelvaraVersionCallBack({});
    controller->assignSignalReadyStatusDelegate({});
}
