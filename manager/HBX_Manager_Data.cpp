// The data side of HBX_Manager: the handlers that store what the headband
// sends (into the data cache, or as the latest EEG blocks), the readiness
// questions and the data commands.
#include <algorithm>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "link/EEGController.h"
#include "manager/EEGFileDump.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "manager/HandleEEGTest.h"
#include "runtime/NumberFormat.h"

bool HBX_Manager::IsChannelValid(bool checkConnectionState) {
    if (checkConnectionState && GetConnectionState() != 4) {
        return false;
    }
    if (!data.GetSignalReady() || !data.GetGoodBTConnection()) {
        return false;
    }
    // A negative acceleration Y means the headband is upside down.
    return data.ChannelsWithContact() >= 2 && data.GetAccel(1) >= 0.0F;
}

bool HBX_Manager::IsPPGValid(bool checkConnectionState) {
    if (checkConnectionState) {
        return GetConnectionState() == 4 && data.GetGoodBTConnection();
    }
    return data.GetGoodBTConnection();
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

void HBX_Manager::SetEEGData(const std::vector<int>& eeg) { HBX_EEG::SetEEGData(eeg); }

// --- Handlers that store on the plugin's thread -------------------------------

void HBX_Manager::grabAttention(float a) {
    data.StoreAttention(a);
    // The SDK test harness takes the value when one of its samples waits for it.
    HandleEEGTest::WriteAttentionValueToFile(a);
}
void HBX_Manager::grabRelaxation(float r) { data.StoreRelaxation(r); }
void HBX_Manager::grabMentalWorkload(float w) { data.StoreMentalWorkload(w); }

void HBX_Manager::grabAccelerometer(std::span<const float> acc) {
    // Every second while connected: the line is built in a buffer the thread keeps.
    thread_local std::string line;
    line.assign("grabAccelerometer acc.length=");
    runtime::AppendNumber(line, acc.size());
    engine::Log::Info(line);
    if (!data.StoreAccelerometer(acc)) {
        engine::Log::Warning("HBX accelerometer has incorrect data");
    }
}

void HBX_Manager::grabChannelStatus(const std::vector<bool>& ch) {
    if (!data.StoreChannelStatus(ch)) {
        engine::Log::Warning("HBX channelStatus has incorrect data");
    }
    // Fewer than 15 fields, or a reading that is not a number: the last
    // readings stay.
    // The line is read into a buffer this thread keeps: every second while connected.
    thread_local std::string environment;
    HBX_SDK_ANDROID::EEGController::getInstance()->ReadEnvironmentData(0, environment);
    data.StoreEnvironment(environment);
}

void HBX_Manager::grabEnvironmentData(const std::string& text) { data.StoreEnvironment(text); }

void HBX_Manager::grabGoodConnection(bool b) { data.StoreGoodConnection(b); }
void HBX_Manager::grabSignalReady(bool b) { data.StoreSignalReady(b); }
void HBX_Manager::grabMCUID(const std::string& text) { mcuid.Store(text); }

void HBX_Manager::grabKelvaraVersion(const std::string& text) {
    engine::Log::Info("grabKelvaraVersion version=" + text);
    version.Store(text);
}

// A matrix of the wrong size is ignored; the last one stays.
void HBX_Manager::grabFrequencyBand(const HBX_SDK_ANDROID::Float2DArray& m) { data.StoreFrequencyBand(m); }
void HBX_Manager::grabFrequencyBandRaw(const HBX_SDK_ANDROID::Float2DArray& m) { data.StoreFrequencyBandRaw(m); }
void HBX_Manager::grabFrequencyBandNorm(const HBX_SDK_ANDROID::Float2DArray& m) { data.StoreFrequencyBandNorm(m); }

void HBX_Manager::grabEEGImpedance(std::span<const float> v) { data.StoreImpedance(v); }
void HBX_Manager::grabCalibrationParameters(std::span<const float> v) { data.StoreCalibration(v); }
void HBX_Manager::grabSPO2AndHeartRate(std::span<const int> v) { data.StoreSPO2AndHeartRate(v); }
void HBX_Manager::grabDirection(const std::string& text) { data.StoreDirection(text); }

void HBX_Manager::grabFWVER(const std::string& text) {
    engine::Log::Info("grabFWVER result=" + text);
    data.StoreFWVER(text);
}

void HBX_Manager::grabOTAResult(const std::string& text) {
    engine::Log::Info("grabOTAResult result=" + text);
    data.StoreOTAResult(text);
}

void HBX_Manager::grabOTAUploadingProgress(int p) {
    engine::Log::Info("grabOTAUploadingProgress data=" + runtime::ToString(p));
    data.StoreOTAUploadingProgress(p);
}

// The link hands on what it could read; a short payload leaves the last values.
void HBX_Manager::grabMageneData(std::span<const float> v) { data.StoreMagene(v); }

void HBX_Manager::GetBattery(const std::string& text) { data.StoreBattery(text); }

void HBX_Manager::grabEEGEvoke(int ms) { engine::Log::Info("grabEEGEvoke miliseconds=" + runtime::ToString(ms)); }

// --- Handlers that run on the main thread --------------------------------------

void HBX_Manager::grabCommandACK(const std::string& ack) {
    if (DeferToMainThread<&HBX_Manager::grabCommandACK>(ack)) {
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

// An EEG block from a plugin thread is copied once, into a buffer of the
// mailbox, and a record that holds nothing but the manager is queued; at the
// drain the block is swapped into place as the latest block. Neither step
// allocates once the mailbox and the queue have grown.
void HBX_Manager::grabRawEEG(std::span<const float> block) {
    linkQuality.BlockArrived();
    if (SeparateThread()) {
        rawBlocks.Post(block);
        QueueInvoke(CallbackEvent::Of([this] { TakeRawBlock(); }));
        return;
    }
    if (block.size() == kBlockLength) {
        std::copy(block.begin(), block.end(), rawEEGData.begin());
    }
    linkQuality.BlockDrawn();
    RawBlockStored(block);
}

void HBX_Manager::TakeRawBlock() {
    auto block = rawBlocks.TakeOldest();
    if (!block) {
        return;
    }
    linkQuality.BlockDrawn();
    if (block->size() == kBlockLength) {
        rawEEGData.swap(*block);
        RawBlockStored(rawEEGData);
    } else {
        RawBlockStored(*block);
    }
    rawBlocks.Recycle(std::move(*block));
}

void HBX_Manager::RawBlockStored(std::span<const float> block) {
    if (WriteEEGToFile) {
        AppendRawBlockToFile(block);
    }
    if (bEegStarted) {
        rawEegGrabbed.Invoke();
    }
}

void HBX_Manager::AppendRawBlockToFile(std::span<const float> block) {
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
    HandleEEGTest::instance().EEGSampleAppended(*result);
}

void HBX_Manager::grabFilteredEEG(std::span<const float> block) {
    if (SeparateThread()) {
        filteredBlocks.Post(block);
        QueueInvoke(CallbackEvent::Of([this] { TakeFilteredBlock(); }));
        return;
    }
    if (block.size() == kBlockLength) {
        std::copy(block.begin(), block.end(), filteredEEGData.begin());
    }
    FilteredBlockStored();
}

void HBX_Manager::TakeFilteredBlock() {
    auto block = filteredBlocks.TakeOldest();
    if (!block) {
        return;
    }
    if (block->size() == kBlockLength) {
        filteredEEGData.swap(*block);
    }
    filteredBlocks.Recycle(std::move(*block));
    FilteredBlockStored();
}

void HBX_Manager::FilteredBlockStored() {
    if (bEegStarted) {
        if (filteredEegGrabbed.empty()) {
            engine::Log::Info("filteredEegGrabbed not assigned");
        } else {
            filteredEegGrabbed.Invoke();
        }
    }
}

// A PPG block travels like an EEG block: copied once into a kept buffer of the mailbox.
void HBX_Manager::grabRawPPG(std::span<const int> block) {
    if (SeparateThread()) {
        ppgBlocks.Post(block);
        QueueInvoke(CallbackEvent::Of([this] { TakeRawPPG(); }));
        return;
    }
    StoreRawPPG(std::vector<int>(block.begin(), block.end()));
}

void HBX_Manager::TakeRawPPG() {
    auto block = ppgBlocks.TakeOldest();
    if (!block) {
        return;
    }
    StoreRawPPG(std::move(*block));
}

void HBX_Manager::StoreRawPPG(std::vector<int> block) {
    // Only the newest block is kept until a screen collects it; the block it replaces goes back to the
    // mailbox for later blocks.
    if (rawPPGData.size() == 1) {
        rawPPGData.front().swap(block);
        ppgBlocks.Recycle(std::move(block));
    } else {
        rawPPGData.clear();
        rawPPGData.push_back(std::move(block));
    }
    if (bPpgStarted) {
        if (rawPpgGrabbed.empty()) {
            engine::Log::Info("rawPpgGrabbed not assigned");
        } else {
            rawPpgGrabbed.Invoke();
        }
    }
}
