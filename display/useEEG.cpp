#include "display/useEEG.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "runtime/DateTime.h"
#include "runtime/NumberFormat.h"
#include "ui/GenericTextSwap.h"

namespace {

bool AllFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

void useEEG::ResetClassState() {
    rawData.fill(0.0F);
    mentalStateData.fill(0.0F);
    for (auto& row : ABDTData) {
        row.fill(0.0F);
    }
    ABDTDataGraph.fill(0.0F);
    eegInitialized = false;
}

// --- Lifecycle ---------------------------------------------------------------

void useEEG::Start() {
    CallbackReceiver::Start();
    firstFrameDone_ = true;
    handedBack_ = false;
    writePath = engine::Application::persistentDataPath() + "/";
    if (!eegInitialized) {
        initializeEEG();
        eegInitialized = true;
    }
    // Also the first controller of a run: the graphs screen is opened from screens a headband is connected on, and
    // waiting for the next connection would leave it blank.
    TakeOver();
}

void useEEG::OnEnable() {
    // The first opening is the first frame's work; a later one takes the kinds back from the manager.
    if (firstFrameDone_ && handedBack_) {
        handedBack_ = false;
        TakeOver();
    }
}

void useEEG::OnDisable() { HandBack(); }

void useEEG::OnDestroy() {
    HandBack();
    stopRecording();
    gate.Close();
}

void useEEG::TakeOver() {
    ListenForConnection();
    assignDelegates();
    HBX_BLE* ble{HBX_BLE::instance()};
    if (ble != nullptr && ble->getDeviceConnectionStatus() == ble->getConnectedString()) {
        connectFromDevice(ble->getCurrentConnectedDevice());
        return;
    }
    // The headband may have gone while the controller was closed: its connected-only objects go too.
    if (currentlyReceivingEEG) {
        disconnectFromDevice({});
    }
}

void useEEG::HandBack() {
    if (handedBack_) {
        return;
    }
    handedBack_ = true;
    if (HBX_BLE* ble = HBX_BLE::instance()) {
        ble->populateBLE_DeviceStatusUpdateCallBack(StatusListener(), true);
    }
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        manager->RegisterEEGDataHandlers();
    }
}

// --- Connection ----------------------------------------------------------------

void useEEG::initializeEEG() {
    ListenForConnection();
    assignDelegates();
}

// The BLE facade's one-shot connection callbacks have a single slot each, which the manager fills with its own
// for every connection it makes; the controller listens to the link status instead, a list with room for both.
useEEG::StatusHandler useEEG::StatusListener() { return gate.Wrap(engine::Bind(this, &useEEG::OnLinkStatus)); }

void useEEG::ListenForConnection() {
    if (HBX_BLE* ble = HBX_BLE::instance()) {
        // Removed first, so that a controller opened again is listed once.
        ble->populateBLE_DeviceStatusUpdateCallBack(StatusListener(), true);
        ble->populateBLE_DeviceStatusUpdateCallBack(StatusListener(), false);
    }
}

void useEEG::OnLinkStatus(const std::string& status) {
    if (DeferToMainThread<&useEEG::OnLinkStatus>(status)) {
        return;
    }
    HBX_BLE* ble{HBX_BLE::instance()};
    if (ble == nullptr) {
        return;
    }
    if (status == ble->getConnectedString() && !currentlyReceivingEEG) {
        connectFromDevice(ble->getCurrentConnectedDevice());
    } else if (status == ble->getNotConnectedString() && currentlyReceivingEEG) {
        disconnectFromDevice(ble->getCurrentConnectedDevice());
    }
}

void useEEG::assignDelegates() {
    HBX_EEG* eeg{HBX_EEG::instance()};
    if (eeg == nullptr) {
        return;
    }
    const auto bind = [this](auto method) { return gate.Wrap(engine::Bind(this, method)); };
    eeg->assignAttentionDelegate(bind(&useEEG::grabAttention));
    eeg->assignRelaxationDelegate(bind(&useEEG::grabRelaxation));
    eeg->assignMentalWorkloadDelegate(bind(&useEEG::grabMentalWorkload));
    eeg->assignAccDelegate(bind(&useEEG::grabAccelerometer));
    eeg->assignChannelDelegate(bind(&useEEG::grabChannelStatus));
    eeg->assignABDTDelegate(bind(&useEEG::grabABDT));
    eeg->assignRawDataDelegateFloat(bind(&useEEG::grabRawData));
    eeg->assignGoodConnectionCheckDelegate(bind(&useEEG::grabGoodConnection));
}

void useEEG::connectFromDevice(const std::string& address) {
    if (DeferToMainThread<&useEEG::connectFromDevice>(address)) {
        return;
    }
    currentlyReceivingEEG = true;
    EEG_StartReceiving();
    for (const auto& object : activateUponConnection) {
        if (engine::GameObject* o = object.get()) {
            o->SetActive(true);
        }
    }
}

void useEEG::disconnectFromDevice(const std::string& address) {
    if (DeferToMainThread<&useEEG::disconnectFromDevice>(address)) {
        return;
    }
    currentlyReceivingEEG = false;
    for (const auto& object : activateUponConnection) {
        if (engine::GameObject* o = object.get()) {
            o->SetActive(false);
            if (auto* swap = o->GetComponent<GenericTextSwap>()) {
                swap->resetText();
            }
        }
    }
    // Reception is left running: the next connection starts it again anyway.
}

void useEEG::swapEEG_StartStopReceiving() {
    if (currentlyReceivingEEG) {
        EEG_StopReceiving();
    } else {
        EEG_StartReceiving();
    }
    currentlyReceivingEEG = !currentlyReceivingEEG;
}

void useEEG::EEG_StartReceiving() {
    if (HBX_EEG* eeg = HBX_EEG::instance()) {
        eeg->EEG_Start();
    }
}

void useEEG::EEG_StopReceiving() {
    if (HBX_EEG* eeg = HBX_EEG::instance()) {
        eeg->EEG_Stop();
    }
}

// --- Data handlers ---------------------------------------------------------------

void useEEG::grabAttention(float a) {
    if (DeferToMainThread<&useEEG::grabAttention>(a)) {
        return;
    }
    MentalState(1, a, attentionText, "Attention: ", graphTypes::ATTENTION);
}

void useEEG::grabRelaxation(float r) {
    if (DeferToMainThread<&useEEG::grabRelaxation>(r)) {
        return;
    }
    MentalState(0, r, relaxationText, "Relaxation: ", graphTypes::RELAXATION);
}

void useEEG::grabMentalWorkload(float m) {
    if (DeferToMainThread<&useEEG::grabMentalWorkload>(m)) {
        return;
    }
    MentalState(2, m, mentalWLText, "Mental Workload: ", graphTypes::MENTALWORKLOAD);
}

void useEEG::MentalState(int index, float value, const engine::WeakRef<engine::Text>& label, const char* caption,
                         graphTypes hook) {
    if (!std::isfinite(value)) {
        ReportOnce(BadInput::MentalValue, "useEEG: a mental-state value that is not a number was left out");
        return;
    }
    SetText(label, caption + runtime::ToString(value));
    mentalStateData[static_cast<std::size_t>(index)] = value;
    Hook(hook);
}

void useEEG::grabAccelerometer(std::span<const float> acc) {
    if (acc.size() < 3) {
        ReportOnce(BadInput::Accelerometer, "useEEG: an accelerometer reading with fewer than three values");
        return;
    }
    if (DeferToMainThread<&useEEG::ShowAccelerometer>(acc[0], acc[1], acc[2])) {
        return;
    }
    ShowAccelerometer(acc[0], acc[1], acc[2]);
}

void useEEG::ShowAccelerometer(float x, float y, float z) {
    SetText(accelerometerX, "Accelerometer X: " + runtime::ToString(x));
    SetText(accelerometerY, "Accelerometer Y: " + runtime::ToString(y));
    SetText(accelerometerZ, "Accelerometer Z: " + runtime::ToString(z));
}

void useEEG::grabChannelStatus(const std::vector<bool>& s) {
    if (DeferToMainThread<&useEEG::grabChannelStatus>(s)) {
        return;
    }
    if (s.size() < kChannels) {
        ReportOnce(BadInput::ChannelStatus, "useEEG: a channel status with fewer than four channels");
        return;
    }
    SetText(channel1, "Channel 1: " + runtime::ToString(static_cast<bool>(s[0])));
    SetText(channel2, "Channel 2: " + runtime::ToString(static_cast<bool>(s[1])));
    SetText(channel3, "Channel 3: " + runtime::ToString(static_cast<bool>(s[2])));
    SetText(channel4, "Channel 4: " + runtime::ToString(static_cast<bool>(s[3])));
}

void useEEG::grabABDT(const HBX_SDK_ANDROID::Float2DArray& m) {
    if (DeferToMainThread<&useEEG::grabABDT>(m)) {
        return;
    }
    if (m.GetLength(0) < kChannels || m.GetLength(1) < NUM_FREQTYPES) {
        ReportOnce(BadInput::BandShape, "useEEG: a band matrix smaller than 4 x 5 was left out");
        return;
    }
    for (int i = 0; i < kChannels; ++i) {
        for (int j = 0; j < NUM_FREQTYPES; ++j) {
            if (!std::isfinite(m(i, j))) {
                ReportOnce(BadInput::BandValue, "useEEG: a band matrix with a value that is not a number was left out");
                return;
            }
        }
    }
    // Only the first four rows and five columns: a wider matrix keeps its other values to itself.
    for (int i = 0; i < kChannels; ++i) {
        for (int j = 0; j < NUM_FREQTYPES; ++j) {
            ABDTData[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = m(i, j);
        }
    }
    for (int k = 0; k < NUM_FREQTYPES; ++k) {
        ABDTDataGraph[static_cast<std::size_t>(k)] = m(2, k);
    }
    Hook(graphTypes::ABDT);
}

void useEEG::grabRawData(std::span<const float> r) {
    if (SeparateThread()) {
        // One copy into a kept buffer; the record holds only this controller, so queueing does not allocate.
        rawBlocks.Post(r);
        QueueInvoke(CallbackEvent::Of([this] { TakeRawBlock(); }));
        return;
    }
    StoreRawBlock(r);
}

void useEEG::TakeRawBlock() {
    auto block = rawBlocks.TakeOldest();
    if (!block) {
        return;
    }
    StoreRawBlock(*block);
    rawBlocks.Recycle(std::move(*block));
}

void useEEG::StoreRawBlock(std::span<const float> block) {
    if (block.size() != rawData.size()) {
        ReportOnce(BadInput::RawLength, "useEEG: a raw EEG block of the wrong length was left out");
        return;
    }
    if (!AllFinite(block)) {
        ReportOnce(BadInput::RawValue, "useEEG: a raw EEG block with a value that is not a number was left out");
        return;
    }
    std::copy(block.begin(), block.end(), rawData.begin());
    Hook(graphTypes::RAWEEG);
}

void useEEG::grabGoodConnection(bool g) {
    if (DeferToMainThread<&useEEG::grabGoodConnection>(g)) {
        return;
    }
    engine::Log::Info("Good connection is " + runtime::ToString(g));
}

void useEEG::Hook(graphTypes type) {
    if (writeRecordGraph) {
        writeRecordGraph(type);
    }
}

bool useEEG::ReportOnce(BadInput kind, const char* line) {
    const auto bit = static_cast<std::size_t>(kind);
    if (reported_.test(bit)) {
        return false;
    }
    reported_.set(bit);
    engine::Log::Warning(line);
    return true;
}

void useEEG::SetText(const engine::WeakRef<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) {
        t->SetText(std::move(text));
    }
}

// --- Graph recording ----------------------------------------------------------------

void useEEG::initRecording() {
    // The writers still open belong to the recording this one replaces; closing them first loses nothing.
    stopRecording();
    std::string folder;
    std::string suffix;
    std::error_code error;
    if (overwriteRecording) {
        folder = writePath + kDefaultFolder;
        std::filesystem::create_directories(folder, error);
    } else {
        startingTime = engine::Time::UtcNow();
        const std::string stamp{runtime::DateTime::FromUtcTimePoint(startingTime).ToString(kStampFormat)};
        std::filesystem::create_directories(writePath + stamp, error);
        folder = writePath + "/" + stamp + "/";
        suffix = " " + stamp;
    }
    if (error || !std::filesystem::is_directory(folder, error)) {
        engine::Log::Error(kRecordingFolderError + (error ? error.message() : std::string{"not a folder"}));
        return;
    }
    for (int i = 0; i < NUM_MENTALSTATES; ++i) {
        const auto index = static_cast<std::size_t>(i);
        recordMentalGraph[index].initFile(folder, mentalGraphNames[index] + suffix);
    }
    for (int i = 0; i < NUM_FREQTYPES; ++i) {
        const auto index = static_cast<std::size_t>(i);
        recordABDTGraph[index].initFile(folder, ABDTGraphNames[index] + suffix);
    }
    recordEXGraph[0].initFile(folder, rawGraphName + suffix);
    recordingFolder_ = folder;
    writeRecordGraph = [this](graphTypes type) { writeToGraphs(type); };
}

void useEEG::stopRecording() {
    if (!writeRecordGraph) {
        return;
    }
    writeRecordGraph = nullptr;
    for (auto& writer : recordMentalGraph) {
        writer.closeFile();
    }
    for (auto& writer : recordABDTGraph) {
        writer.closeFile();
    }
    recordEXGraph[0].closeFile();
}

void useEEG::writeToGraphs(graphTypes type) {
    switch (type) {
        case graphTypes::ATTENTION:
            writeToAttentionGraph();
            break;
        case graphTypes::RELAXATION:
            writeToRelaxationGraph();
            break;
        case graphTypes::MENTALWORKLOAD:
            writeToMentalWorkloadGraph();
            break;
        case graphTypes::ABDT:
            writeToABDTGraph();
            break;
        case graphTypes::RAWEEG:
            writeToEXGraph();
            break;
    }
}

void useEEG::writeToRelaxationGraph() { recordMentalGraph[0].writeToFile(runtime::ToString(mentalStateData[0])); }
void useEEG::writeToAttentionGraph() { recordMentalGraph[1].writeToFile(runtime::ToString(mentalStateData[1])); }
void useEEG::writeToMentalWorkloadGraph() { recordMentalGraph[2].writeToFile(runtime::ToString(mentalStateData[2])); }

void useEEG::writeToABDTGraph() {
    for (std::size_t band = 0; band < NUM_FREQTYPES; ++band) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            lineFields_[channel].clear();
            runtime::AppendNumber(lineFields_[channel], ABDTData[channel][band]);
        }
        recordABDTGraph[band].writeConsecutiveToFile(lineFields_);
    }
}

void useEEG::writeToEXGraph() {
    for (std::size_t i = 0; i < kSamplesPerChannel; ++i) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            lineFields_[channel].clear();
            runtime::AppendNumber(lineFields_[channel], rawData[channel * kSamplesPerChannel + i]);
        }
        recordEXGraph[0].writeConsecutiveToFile(lineFields_);
    }
}
