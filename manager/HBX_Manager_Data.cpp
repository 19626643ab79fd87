// The data cache of HBX_Manager: the handlers that store what the headband
// sends, the getters the screens poll and the data commands.
#include <algorithm>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "link/EEGController.h"
#include "manager/EEGFileDump.h"
#include "manager/EnvironmentData.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "runtime/NumberFormat.h"

namespace {

template <std::size_t N, class T>
void StoreAll(std::array<std::atomic<T>, N>& target, const std::vector<T>& values) {
    for (std::size_t i{0}; i < N && i < values.size(); ++i) {
        target[i].store(values[i]);
    }
}

template <std::size_t N>
std::vector<float> LoadAll(const std::array<std::atomic<float>, N>& source) {
    std::vector<float> values(N);
    for (std::size_t i{0}; i < N; ++i) {
        values[i] = source[i].load();
    }
    return values;
}

}  // namespace

float HBX_Manager::GetMentalWL() const {
    return std::clamp(mentalStateData[2].load(), 0.0F, 1.0F);
}

float HBX_Manager::GetAccel(int dimension) const {
    if (dimension < 0 || dimension >= static_cast<int>(accelerometerData.size())) {
        return 999.0F;
    }
    return accelerometerData[static_cast<std::size_t>(dimension)].load();
}

bool HBX_Manager::GetChannelStatus(int channel) const {
    return channel >= 0 && channel < kChannels && channelStatus[static_cast<std::size_t>(channel)].load();
}

bool HBX_Manager::GetAllChannelStatus() const {
    return std::all_of(channelStatus.begin(), channelStatus.end(), [](const auto& c) { return c.load(); });
}

bool HBX_Manager::IsChannelValid(bool checkConnectionState) {
    if (checkConnectionState && GetConnectionState() != 4) {
        return false;
    }
    if (!signalReady || !goodBTConnection) {
        return false;
    }
    const auto contacts = std::count_if(channelStatus.begin(), channelStatus.end(), [](const auto& c) { return c.load(); });
    // A negative acceleration Y means the headband is upside down.
    return contacts >= 2 && GetAccel(1) >= 0.0F;
}

bool HBX_Manager::IsPPGValid(bool checkConnectionState) {
    if (checkConnectionState) {
        return GetConnectionState() == 4 && goodBTConnection;
    }
    return goodBTConnection;
}

HBX_SDK_ANDROID::Float2DArray HBX_Manager::Snapshot(const std::atomic<float>* source, int rows, int columns) const {
    HBX_SDK_ANDROID::Float2DArray matrix{rows, columns};
    auto values = matrix.values();
    for (std::size_t i{0}; i < values.size(); ++i) {
        values[i] = source[i].load();
    }
    return matrix;
}

HBX_SDK_ANDROID::Float2DArray HBX_Manager::GetFrequencyBand() const {
    return Snapshot(frequencyBandData.data(), kChannels, kBands);
}

HBX_SDK_ANDROID::Float2DArray HBX_Manager::GetFrequencyBandRaw() const {
    return Snapshot(frequencyBandDataRaw.data(), kChannels, kBandValues);
}

HBX_SDK_ANDROID::Float2DArray HBX_Manager::GetFrequencyBandNorm() const {
    return Snapshot(frequencyBandDataNorm.data(), kChannels, kBandValues);
}

float HBX_Manager::GetFrequencyBand(int channel, int band) const {
    if (channel < 0 || channel >= kChannels || band < 0 || band >= kBands) {
        return 0.0F;
    }
    return frequencyBandData[static_cast<std::size_t>(channel * kBands + band)].load();
}

std::vector<float> HBX_Manager::GetEEGImpedance() const {
    return LoadAll(eegImpedanceValues);
}

std::vector<float> HBX_Manager::GetCalibrationParameters() const {
    return LoadAll(calibrationParametersData);
}

std::vector<std::vector<int>> HBX_Manager::GetRawPPG() {
    std::vector<std::vector<int>> blocks;
    blocks.swap(rawPPGData);
    return blocks;
}

void HBX_Manager::SetReceiveEEG(bool send) {
    engine::Log::Info("HBX Set receive EEG " + runtime::ToString(send));
    HBX_EEG* eeg{HBX_EEG::instance()};
    if (send) {
        if (eeg != nullptr) {
            eeg->EEG_Start();
        }
        bEegStarted = true;
    } else {
        if (eeg != nullptr) {
            eeg->EEG_Stop();
        }
        bEegStarted = false;
    }
}

void HBX_Manager::SetReceivePPG(bool send) {
    engine::Log::Info("HBX Set receive PPG " + runtime::ToString(send));
    bPpgStarted = send;
}

void HBX_Manager::SetGammaThreshold(float value) {
    GT = value;
    SendThresholds();
}

void HBX_Manager::Set5060Threshold(float value) {
    FST = value;
    SendThresholds();
}

void HBX_Manager::SendThresholds() {
    HBX_SDK_ANDROID::EEGController::getInstance()->SetEnvironmentThreshold(runtime::ToString(GT) + "," +
                                                                           runtime::ToString(FST));
}

void HBX_Manager::ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                                       const std::vector<double>& biasData) {
    HBX_EEG::ChangeAttentionModel(svData, alphaData, biasData);
}

void HBX_Manager::SetEEGData(const std::vector<int>& eeg) {
    HBX_EEG::SetEEGData(eeg);
}

// --- Handlers that store on the plugin's thread -------------------------------

void HBX_Manager::grabAttention(float a) { mentalStateData[1].store(a); }
void HBX_Manager::grabRelaxation(float r) { mentalStateData[0].store(r); }
void HBX_Manager::grabMentalWorkload(float w) { mentalStateData[2].store(w); }

void HBX_Manager::grabAccelerometer(std::vector<float> acc) {
    engine::Log::Info("grabAccelerometer acc.length=" + runtime::ToString(acc.size()));
    if (acc.size() != accelerometerData.size()) {
        engine::Log::Warning("HBX accelerometer has incorrect data");
        return;
    }
    StoreAll(accelerometerData, acc);
}

void HBX_Manager::grabChannelStatus(std::vector<bool> ch) {
    if (ch.size() == channelStatus.size()) {
        for (std::size_t i{0}; i < channelStatus.size(); ++i) {
            channelStatus[i].store(ch[i]);
        }
    } else {
        engine::Log::Warning("HBX channelStatus has incorrect data");
    }
    ParseEnvironmentData(HBX_EEG::ReadEnvironmentData());
}

void HBX_Manager::grabEnvironmentData(const std::string& text) {
    ParseEnvironmentData(text);
}

void HBX_Manager::ParseEnvironmentData(const std::string& text) {
    const auto data = EnvironmentData::Parse(text);
    if (!data) {
        // Fewer than 15 fields, or a reading that is not a number: the last
        // readings stay.
        return;
    }
    for (std::size_t i{0}; i < 4; ++i) {
        gammaReading[i].store(data->gamma[i]);
        meanReading[i].store(data->mean[i]);
        fiftysixtyReading[i].store(data->fiftySixty[i]);
    }
}

void HBX_Manager::grabGoodConnection(bool b) { goodBTConnection.store(b); }
void HBX_Manager::grabSignalReady(bool b) { signalReady.store(b); }
void HBX_Manager::grabMCUID(const std::string& text) { mcuid.Store(text); }

void HBX_Manager::grabKelvaraVersion(const std::string& text) {
    engine::Log::Info("grabKelvaraVersion version=" + text);
    version.Store(text);
}

void HBX_Manager::CopyMatrix(const HBX_SDK_ANDROID::Float2DArray& m, std::atomic<float>* target, std::size_t count) {
    const auto values = m.values();
    if (values.size() != count) {
        return;
    }
    for (std::size_t i{0}; i < count; ++i) {
        target[i].store(values[i]);
    }
}

void HBX_Manager::grabFrequencyBand(const HBX_SDK_ANDROID::Float2DArray& m) {
    CopyMatrix(m, frequencyBandData.data(), frequencyBandData.size());
}

void HBX_Manager::grabFrequencyBandRaw(const HBX_SDK_ANDROID::Float2DArray& m) {
    CopyMatrix(m, frequencyBandDataRaw.data(), frequencyBandDataRaw.size());
}

void HBX_Manager::grabFrequencyBandNorm(const HBX_SDK_ANDROID::Float2DArray& m) {
    CopyMatrix(m, frequencyBandDataNorm.data(), frequencyBandDataNorm.size());
}

void HBX_Manager::grabEEGImpedance(std::vector<float> v) {
    StoreAll(eegImpedanceValues, v);
}

void HBX_Manager::grabCalibrationParameters(std::vector<float> v) {
    if (v.size() == calibrationParametersData.size()) {
        StoreAll(calibrationParametersData, v);
    }
}

void HBX_Manager::grabSPO2AndHeartRate(std::vector<int> v) {
    if (v.size() < 3) {
        return;
    }
    const bool valid{v[2] != 0};
    ppgStatus.store(valid);
    if (!valid) {
        SPO2.store(0);
        heartRate.store(0);
    } else if (v.size() == 5) {
        SPO2.store(v[3]);
        heartRate.store(v[4]);
    } else {
        SPO2.store(v[0]);
        heartRate.store(v[1]);
    }
}

void HBX_Manager::grabDirection(const std::string& text) { directionData.Store(text); }

void HBX_Manager::grabFWVER(const std::string& text) {
    engine::Log::Info("grabFWVER result=" + text);
    FWVER.Store(text);
}

void HBX_Manager::grabOTAResult(const std::string& text) {
    engine::Log::Info("grabOTAResult result=" + text);
    OTAResult.Store(text);
}

void HBX_Manager::grabOTAUploadingProgress(int p) {
    engine::Log::Info("grabOTAUploadingProgress data=" + runtime::ToString(p));
    OTAUploadingProgress.store(p);
}

void HBX_Manager::grabMageneData(std::vector<float> v) {
    if (v.size() < 4) {
        // The link hands on what it could read; a short payload would leave
        // the record half filled, so the last values stay.
        return;
    }
    mageneData.Store(MageneData{v[0], v[1], v[2], v[3]});
}

void HBX_Manager::GetBattery(const std::string& text) { batteryLevel.Store(text); }

void HBX_Manager::grabEEGEvoke(int ms) {
    engine::Log::Info("grabEEGEvoke miliseconds=" + runtime::ToString(ms));
}

// --- Handlers that run on the main thread --------------------------------------

void HBX_Manager::grabCommandACK(const std::string& ack) {
    if (SeparateThread()) {
        QueueInvoke(CallbackEvent::Of([this](std::string a) { grabCommandACK(a); }, ack));
        return;
    }
    engine::Log::Info("grabCommandACK ack=" + ack);
    lastAcknowledgedCommand = ack;
    if (ack.find("DC") != std::string::npos) {
        isDCLeadOff = true;
    } else if (ack.find("AC") != std::string::npos) {
        isDCLeadOff = false;
    }
    onCommandAcknowledged.Invoke(ack);
}

void HBX_Manager::grabRawEEG(std::vector<float> block) {
    if (SeparateThread()) {
        QueueInvoke(CallbackEvent::Of([this](std::vector<float> b) { grabRawEEG(std::move(b)); }, std::move(block)));
        return;
    }
    if (block.size() == kBlockLength) {
        std::copy(block.begin(), block.end(), rawEEGData.begin());
    }
    if (WriteEEGToFile) {
        AppendRawBlockToFile(block);
    }
    if (bEegStarted) {
        rawEegGrabbed.Invoke();
    }
}

void HBX_Manager::AppendRawBlockToFile(const std::vector<float>& block) {
    const auto result = EEGFileDump::Append(engine::Application::persistentDataPath(),
                                            EEGFileDump::LongTimeText(engine::Time::LocalNow()), block);
    if (!result) {
        // Logged once per run of failures, not once per block.
        if (!eegFileFailing) {
            engine::Log::Error("HBX raw EEG dump failed: " + result.error());
        }
        eegFileFailing = true;
        return;
    }
    eegFileFailing = false;
}

void HBX_Manager::grabFilteredEEG(std::vector<float> block) {
    if (SeparateThread()) {
        QueueInvoke(
            CallbackEvent::Of([this](std::vector<float> b) { grabFilteredEEG(std::move(b)); }, std::move(block)));
        return;
    }
    if (block.size() == kBlockLength) {
        std::copy(block.begin(), block.end(), filteredEEGData.begin());
    }
    if (bEegStarted) {
        if (filteredEegGrabbed.empty()) {
            engine::Log::Info("filteredEegGrabbed not assigned");
        } else {
            filteredEegGrabbed.Invoke();
        }
    }
}

void HBX_Manager::grabRawPPG(std::vector<int> block) {
    if (SeparateThread()) {
        QueueInvoke(CallbackEvent::Of([this](std::vector<int> b) { grabRawPPG(std::move(b)); }, std::move(block)));
        return;
    }
    // Only the newest block is kept until a screen collects it.
    rawPPGData.clear();
    rawPPGData.push_back(std::move(block));
    if (bPpgStarted) {
        if (rawPpgGrabbed.empty()) {
            engine::Log::Info("rawPpgGrabbed not assigned");
        } else {
            rawPpgGrabbed.Invoke();
        }
    }
}
