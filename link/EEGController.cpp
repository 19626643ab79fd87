/*
 * Carries headband data from plugin threads to registered listeners, and commands the other way to
 * the static Android_EEG functions. A payload enters through the receiving method of its kind, is
 * capped, parsed or copied into a matrix where that kind needs it, and leaves through the kind's
 * ListenerSlot on the calling thread. The assign methods fill those slots, which live with the
 * band matrices in one shared controller. Payload lengths are checked only where this code reads
 * elements itself; otherwise the listener has to cope with whatever length arrives.
 */
#include "link/EEGController.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/Log.h"
#include "link/Android_EEG.h"
#include "link/EEGConstants.h"
#include "link/LinkClock.h"
#include "runtime/Format.h"
#include "runtime/NumberParse.h"
#include "runtime/Strings.h"

namespace HBX_SDK_ANDROID {

namespace {

// The mutex guards the pointer alone. Calls on the controller run without it, so a slow listener
// does not hold up getInstance.
struct SharedController {
    std::mutex mutex;
    std::shared_ptr<EEGController> instance;
};

// A function-local static is built on the first call, and the language makes that initialisation
// thread-safe, so no start-up order between source files matters.
SharedController& Shared() {
    static SharedController shared;
    return shared;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

// The line of a payload that arrives every second, formatted into a buffer the calling thread keeps.
template <class... Args>
void LogEverySecond(std::string_view pattern, const Args&... args) {
    // Each set of argument types has its own instantiation, hence its own string per thread.
    // Clearing it lets the next line reuse the storage, and no lock is needed because no other
    // thread sees it.
    thread_local std::string line;
    line.clear();
    runtime::FormatTo(line, pattern, args...);
    engine::Log::Info(line);
}

constexpr std::size_t kMageneValues{4};

// Speed, distance, total distance and cadence, joined by ">"; each part is trimmed
// and read with the invariant number rules. Parts after the fourth are not read.
std::optional<std::array<float, kMageneValues>> ParseMagene(std::string_view text) {
    std::array<float, kMageneValues> values{};
    std::string_view rest{text};
    // Each pass cuts one part off the front of the text. With "30>1.5>1200>85" the first cut is at
    // 2, which reads 30 and leaves "1.5>1200>85"; the last pass finds no ">" and reads all of
    // "85".
    for (std::size_t i{0}; i < kMageneValues; ++i) {
        const std::size_t cut = rest.find('>');
        // Only the fourth part may end without a separator. For "30>1.5>1200" the third pass has i
        // = 2 and finds no ">", and since 3 is less than 4 the whole text is rejected.
        if (cut == std::string_view::npos && i + 1 < kMageneValues) {
            return std::nullopt;
        }
        if (!runtime::TryParseFloat(runtime::TrimView(rest.substr(0, cut)), values[i])) {
            return std::nullopt;
        }
        // Without the npos case, npos + 1 would wrap to 0 and leave the same text in place. Text
        // after a fourth ">" stays in rest and is dropped when the loop ends.
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    }
    return values;
}

}  // namespace

// Seeding with the current time makes the first 200 ms block report the time since creation
// instead of a huge gap counted from zero.
EEGController::EEGController() : lastCalled200msTicks{LinkClock::Local(LinkClock::Now()).Ticks()} {}

std::shared_ptr<EEGController> EEGController::getInstance() {
    SharedController& shared = Shared();
    std::shared_ptr<EEGController> controller;
    {
        std::lock_guard lock{shared.mutex};
        // The test and the creation share one lock, so two threads asking first at the same moment
        // still get the same controller.
        if (!shared.instance) {
            // The constructor is private, so std::make_shared could not call it; the new
            // expression works because it stands inside a member function.
            shared.instance = std::shared_ptr<EEGController>{new EEGController{}};
        }
        // Copied under the lock, so a concurrent resetInstance cannot clear the pointer mid-copy,
        // and the caller's share keeps the controller alive afterwards.
        controller = shared.instance;
    }
    // Runs on every call, not just at creation, so a folder emptied by EEGConstants::reset is
    // filled again here. It stands outside the block above so that the path locks are not taken
    // while the controller lock is held.
    EEGConstants::ensurePATH();
    return controller;
}

void EEGController::resetInstance() {
    SharedController& shared = Shared();
    std::lock_guard lock{shared.mutex};
    // Gives up only the shared reference. Code that still holds an earlier pointer keeps the old
    // controller and its listeners alive, while new callers of getInstance get a different one.
    shared.instance.reset();
}

// Like each assign method below, takes the callable by value and moves it into its slot, so
// ownership of whatever it captured passes to the slot.
void EEGController::assignAttentionDelegate(btFloatCallback callback) {
    btAttentionValueDelegate.Set(std::move(callback));
}
void EEGController::assignRelaxationDelegate(btFloatCallback callback) {
    btRelaxationValueDelegate.Set(std::move(callback));
}
void EEGController::assignMentalWorkloadDelegate(btFloatCallback callback) {
    btMentalWLValueDelegate.Set(std::move(callback));
}
void EEGController::assignABDTDelegate(btFloat2DArrayCallback callback) {
    btABDTValueDelegate.Set(std::move(callback));
}
void EEGController::assignABDTRawDelegate(btFloat2DArrayCallback callback) {
    btABDTRawValueDelegate.Set(std::move(callback));
}
void EEGController::assignABDTNormDelegate(btFloat2DArrayCallback callback) {
    btABDTNormValueDelegate.Set(std::move(callback));
}
void EEGController::assignRawDataDelegate(btIntArrayCallback callback) { btRawValueDelegate.Set(std::move(callback)); }
void EEGController::assignRawDataDelegateFloat(btFloatArrayCallback callback) {
    btRawValueFloatDelegate.Set(std::move(callback));
}
void EEGController::assignRawDataDelegate200ms(btFloatArrayCallback callback) {
    btRawValue200msDelegate.Set(std::move(callback));
}
void EEGController::assignFilteredDataDelegate(btFloatArrayCallback callback) {
    btFilteredValueFloatDelegate.Set(std::move(callback));
}
void EEGController::assignChannelStatusDelegate(btBoolArrayCallback callback) {
    btChannelOkDelegate.Set(std::move(callback));
}
void EEGController::assignGoodConnectionCheckDelegate(btBoolCallback callback) {
    btConnectionStatusDelegate.Set(std::move(callback));
}
void EEGController::assignSignalReadyStatusDelegate(btBoolCallback callback) {
    btSignalReadyStatusDelegate.Set(std::move(callback));
}
void EEGController::assignACCDelegate(btFloatArrayCallback callback) { btAccValueDelegate.Set(std::move(callback)); }
void EEGController::assignEEGImpedanceDelegate(btFloatArrayCallback callback) {
    btEEGImpedanceDelegate.Set(std::move(callback));
}
void EEGController::assignCalibrationParametersDelegate(btFloatArrayCallback callback) {
    btCalibrationParametersDelegate.Set(std::move(callback));
}
void EEGController::assignSPO2AndHeartRateDelegate(btIntArrayCallback callback) {
    btSPO2AndHeartRateDelegate.Set(std::move(callback));
}
void EEGController::assignPPGDataDelegate(btIntArrayCallback callback) { btPPGValueDelegate.Set(std::move(callback)); }
void EEGController::assignEEGEvokeDelegate(btIntCallback callback) { btEEGEvokeDelegate.Set(std::move(callback)); }
void EEGController::assignEnvironmentDataDelegate(EEGStringCallBack callback) {
    btEnvironmentDataDelegate.Set(std::move(callback));
}
void EEGController::assignDirectionDelegate(EEGStringCallBack callback) {
    btDirectionDelegate.Set(std::move(callback));
}
void EEGController::assignCommandACKDelegate(EEGStringCallBack callback) {
    btCommandACKDelegate.Set(std::move(callback));
}
void EEGController::assignFWVERDelegate(EEGStringCallBack callback) { btFWVERDelegate.Set(std::move(callback)); }
void EEGController::assignMCUIDCallBack(EEGStringCallBack callback) { btMCIDCallback.Set(std::move(callback)); }
void EEGController::assignKelvaraVersionCallBack(EEGStringCallBack callback) {
    btKelvaraVersionCallback.Set(std::move(callback));
}
void EEGController::assignBatteryUpdateCallBack(EEGStringCallBack callback) {
    batteryCallBack.Set(std::move(callback));
}
void EEGController::assignOTAResultDelegate(EEGStringCallBack callback) {
    btOTAResultDelegate.Set(std::move(callback));
}
void EEGController::assignOTAUploadingProgressDelegate(btIntCallback callback) {
    btOTAUploadingProgressDelegate.Set(std::move(callback));
}
void EEGController::assignMageneDataDelegate(btFloatArrayCallback callback) {
    btMageneDataDelegate.Set(std::move(callback));
}

// The log line follows unconditionally, so it records that a start was requested, not that the
// plugin began to deliver.
void EEGController::EEG_StartReceiving() {
    Android_EEG::startStopEEG(true);
    engine::Log::Info("EEG_Start Android");
}

void EEGController::EEG_StopReceiving() {
    Android_EEG::startStopEEG(false);
    engine::Log::Info("EEG_Stop Android");
}

void EEGController::SetEEGData(const std::vector<int>& data) { Android_EEG::SetEEGData(data); }

void EEGController::ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                                         const std::vector<double>& biasData) {
    Android_EEG::ChangeAttentionModel(svData, alphaData, biasData);
}

std::string EEGController::GetEnvironmentData(int bandID) { return Android_EEG::GetEnvironmentData(bandID); }

void EEGController::ReadEnvironmentData(int bandID, std::string& text) {
    Android_EEG::ReadEnvironmentData(bandID, text);
}

void EEGController::SetEnvironmentThreshold(const std::string& thresholds) {
    Android_EEG::SetEnvironmentThreshold(thresholds);
}

void EEGController::OTAUpload(const std::string& url) { Android_EEG::OTAUpload(url, 0); }

void EEGController::OTACheckCRC() { Android_EEG::OTACheckCRC(0); }

void EEGController::FirmwareAutoUpdate(const std::string& url) { Android_EEG::FirmwareAutoUpdate(url, 0); }

// Mental-state values are capped at 1; there is no lower bound.
void EEGController::EEG_GetAttention(float value) { btAttentionValueDelegate.Invoke(std::min(value, 1.0f)); }
// The argument order matters for NaN: std::min returns its first argument when the comparison is
// false, so a NaN reaches the listener as NaN. Otherwise 1.2 becomes 1 and -0.3 stays -0.3.
void EEGController::EEG_GetRelaxation(float value) { btRelaxationValueDelegate.Invoke(std::min(value, 1.0f)); }
void EEGController::EEG_GetMentalWorkload(float value) { btMentalWLValueDelegate.Invoke(std::min(value, 1.0f)); }

// The common path of the three band matrices: check the length, refill the matrix, then call the
// listener. The callback name is used only in the warning.
void EEGController::DeliverMatrix(std::string_view callbackName, ParseMatrix& matrix, std::span<const float> data,
                                  const ListenerSlot<btFloat2DArrayCallback>& slot) {
    // Held until the listener returns, so no other delivery can refill the matrix while it is
    // being read. A listener must therefore not deliver the same kind again from inside its call,
    // since this mutex is not recursive.
    std::lock_guard lock{matrix.lock};
    const std::span<float> values = matrix.values.values();
    if (data.size() < values.size()) {
        // A short payload cannot fill the matrix; the listener keeps the last full one.
        engine::Log::Warning(runtime::Format("VessaDLL: {0}() expected {1} values, got {2}; ignored", callbackName,
                                             values.size(), data.size()));
        return;
    }
    // Channel-major in both: payload index channel * columns + k is matrix [channel, k].
    std::copy_n(data.begin(), values.size(), values.begin());
    // Exactly the matrix's size was copied, so surplus values at the end of a longer payload are
    // ignored. The const reference keeps the listener from changing the controller's matrix.
    slot.Invoke(std::as_const(matrix.values));
}

// Needs 4 x 5 = 20 values: a payload of 22 delivers its first 20, one of 19 is logged and dropped.
// With 5 columns, payload index 7 lands in channel 1, column 2.
void EEGController::EEG_GetABDT(std::span<const float> data) {
    DeliverMatrix("EEG_GetABDT", parseABDT, data, btABDTValueDelegate);
}

// Needs 4 x 9 = 36 values, as the Norm variant does. Each kind has its own matrix and lock, so
// different kinds can be delivered at the same time.
void EEGController::EEG_GetABDTRaw(std::span<const float> data) {
    DeliverMatrix("EEG_GetABDTRaw", parseABDTRaw, data, btABDTRawValueDelegate);
}

void EEGController::EEG_GetABDTNorm(std::span<const float> data) {
    DeliverMatrix("EEG_GetABDTNorm", parseABDTNorm, data, btABDTNormValueDelegate);
}

// The view is passed on as it came, with no length check, so the listener must handle an empty or
// short block itself.
void EEGController::EEG_GetRawData(std::span<const int> data) {
    btRawValueDelegate.Invoke(data);
    engine::Log::Info("VessaDLL: EEG_GetData()");
}

void EEGController::EEG_GetRawDataFloat(std::span<const float> data) {
    btRawValueFloatDelegate.Invoke(data);
    engine::Log::Info("VessaDLL: EEG_GetDataFloat()");
}

void EEGController::EEG_GetRawData200ms(std::span<const float> data) {
    // Read before the listener is called, so the time this call's listener takes is not part of
    // the logged gap.
    const std::int64_t nowTicks = LinkClock::Local(LinkClock::Now()).Ticks();
    // The exchange reads the old time and stores the new one in a single atomic step, so two
    // threads arriving together never measure from the same predecessor.
    const std::int64_t previousTicks = lastCalled200msTicks.exchange(nowTicks);
    // Converting to double before dividing keeps the fraction: a gap of 2,005,000 ticks is logged
    // as 200.5.
    const double diff = static_cast<double>(nowTicks - previousTicks) / 10000.0;
    btRawValue200msDelegate.Invoke(data);
    // Five blocks a second: the line is written into a buffer each plugin thread keeps.
    thread_local std::string line;
    line.clear();
    runtime::FormatTo(line, "VessaDLL: EEG_GetData200ms() diff={0}", diff);
    engine::Log::Info(line);
}

void EEGController::EEG_GetFilteredData(std::span<const float> data) {
    btFilteredValueFloatDelegate.Invoke(data);
    engine::Log::Info("VessaDLL: EEG_GetFilteredData()");
}

void EEGController::EEG_ChannelStatus(const std::vector<bool>& data) {
    // The line needs four values; a shorter payload goes on without it and the
    // listener, which checks the length, decides.
    if (data.size() >= 4) {
        // The casts hand the formatter plain bools, whatever type the library's vector<bool>
        // returns from its index operator.
        LogEverySecond("EEG_ChannelStatus = {0} {1} {2} {3}", static_cast<bool>(data[0]), static_cast<bool>(data[1]),
                       static_cast<bool>(data[2]), static_cast<bool>(data[3]));
    }
    btChannelOkDelegate.Invoke(data);
}

void EEGController::EEG_GetImpedance(std::span<const float> data) {
    // A snapshot for the log only: a listener may be assigned or cleared between this test and the
    // call below, so the delivery does not depend on it.
    LogEverySecond("btEEGImpedanceDelegate == null:{0}", std::string_view{BoolText(btEEGImpedanceDelegate.IsEmpty())});
    btEEGImpedanceDelegate.Invoke(data);
    engine::Log::Info("VessaDLL: btEEGImpedanceDelegate()");
}

void EEGController::EEG_GetCalibrationParameters(std::span<const float> data) {
    btCalibrationParametersDelegate.Invoke(data);
    // The listener has already run, whatever the length; this test only protects the three reads
    // for the log line.
    if (data.size() >= 3) {
        LogEverySecond("VessaDLL: EEG_GetCalibrationParameters() Xgain={0} Ygain={1} Zgain={2}", data[0], data[1],
                       data[2]);
    }
}

void EEGController::GetSPO2AndHeartRate(std::span<const int> data) {
    btSPO2AndHeartRateDelegate.Invoke(data);
    // A payload with a single value still reached the listener above and merely leaves no log
    // line.
    if (data.size() >= 2) {
        LogEverySecond("VessaDLL: GetSPO2AndHeartRate() SPO2={0} HeartRate={1}", data[0], data[1]);
    }
}

void EEGController::PPG_GetRawData(std::span<const int> data) {
    btPPGValueDelegate.Invoke(data);
    engine::Log::Info("VessaDLL: PPG_GetData()");
}

void EEGController::EEG_GetAccXYZ(std::span<const float> data) { btAccValueDelegate.Invoke(data); }

void EEGController::EEG_GetEnvironmentData(const std::string& text) { btEnvironmentDataDelegate.Invoke(text); }

void EEGController::EEG_GetDirection(const std::string& text) {
    btDirectionDelegate.Invoke(text);
    engine::Log::Info("VessaDLL: EEG_GetDirection() direction=" + text);
}

void EEGController::commandACK(const std::string& text) {
    btCommandACKDelegate.Invoke(text);
    engine::Log::Info("VessaDLL: commandACK() result=" + text + "%");
}

void EEGController::OTA_GetResult(const std::string& text) {
    btOTAResultDelegate.Invoke(text);
    engine::Log::Info("VessaDLL: OTA_GetResult() result=" + text + "%");
}

// The percentage is not limited to 0..100 here; the listener gets the plugin's number unchanged.
void EEGController::OTA_GetUploadingProgress(int percent) {
    btOTAUploadingProgressDelegate.Invoke(percent);
    engine::Log::Info(runtime::Format("VessaDLL: OTA_GetUploadingProgress() percentage={0}%", percent));
}

// This delivery and the four after it pass their value on unchanged and write no log line of their
// own.
void EEGController::EEG_GetConnectionStatus(bool good) { btConnectionStatusDelegate.Invoke(good); }

void EEGController::EEG_GetSignalReadyStatus(bool ready) { btSignalReadyStatusDelegate.Invoke(ready); }

void EEGController::EEG_GetFirmWareVersion(const std::string& text) { btFWVERDelegate.Invoke(text); }

void EEGController::EEG_GetMCUID(const std::string& text) { btMCIDCallback.Invoke(text); }

void EEGController::EEG_GetBattery(const std::string& text) { batteryCallBack.Invoke(text); }

void EEGController::GetKelvaraVersion(const std::string& text) {
    // Logged ahead of the call, so the version shows up in the log even when no listener is
    // assigned.
    engine::Log::Info("KelvaraDLL GetKelvaraVersion version=" + text);
    btKelvaraVersionCallback.Invoke(text);
}

void EEGController::MAG_Data(const std::string& text) {
    LogEverySecond("HBX DLL: Received Magene data: {0}", text);
    // The whole text is parsed before anything is delivered, so the listener gets either all four
    // numbers or no call at all. One unreadable part is enough to drop the payload.
    const auto values = ParseMagene(text);
    if (!values) {
        engine::Log::Warning("HBX DLL: Magene data does not hold four numbers, ignored: " + text);
        return;
    }
    // The span views the local array in values, which ends with this method, so a listener that
    // keeps the numbers must copy them.
    btMageneDataDelegate.Invoke(std::span<const float>{*values});
}

}  // namespace HBX_SDK_ANDROID
