/*
 * Receives eight kinds of EEG data, brings them to the main thread, checks them and shows, stores
 * or logs them. A grab handler called off the main thread goes through Post and TakePacket; on the
 * main thread it goes straight to the same processing. Mental-state values, band matrices and raw
 * blocks are put into the class-level arrays before Hook runs, because the recording writers read
 * those arrays instead of being handed the values. TakeOver and HandBack move the handler
 * registrations between this controller and the manager, with handedBack_ telling which side holds
 * them.
 */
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

// True for an empty range too, so the length has to be checked separately, as StoreRawBlock does.
bool AllFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

// Touches only the static buffers and the flag; a live controller's registrations, labels and open
// writers stay as they are. With the flag down, the next Start runs initializeEEG again.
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
    // The flag starts out true, so a controller destroyed before its first frame hands nothing
    // back; from here on a HandBack is due.
    handedBack_ = false;
    writePath = engine::Application::persistentDataPath() + "/";
    // The flag is class-level, so later controllers skip this step and rely on TakeOver alone. For
    // the first one TakeOver registers a second time, which still leaves one listener and one
    // delegate for each kind.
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

// A running recording is left open here: its writers take lines again once the controller is
// enabled and data returns. OnDestroy closes them.
void useEEG::OnDisable() { HandBack(); }

void useEEG::OnDestroy() {
    HandBack();
    stopRecording();
    // HandBack above still wraps a listener with the gate in order to remove it, so closing comes
    // after.
    gate.Close();
}

void useEEG::TakeOver() {
    // Listening comes before the status check below, so a headband that connects in between is not
    // missed: its change arrives through OnLinkStatus.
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
    // OnDestroy calls this again after OnDisable, and the second call must do nothing: registering
    // the manager's handlers once more could take the kinds from a controller opened in the
    // meantime.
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
    // Off the main thread this queues the same call with its argument and returns true, so the
    // code below runs on the main thread only.
    if (DeferToMainThread<&useEEG::OnLinkStatus>(status)) {
        return;
    }
    HBX_BLE* ble{HBX_BLE::instance()};
    if (ble == nullptr) {
        return;
    }
    // The flag filters repeats: a connected status while receiving changes nothing, nor does a
    // not-connected one while idle. A status equal to neither text is ignored.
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
    // Takes member functions of differing signatures, hence auto. Each goes through the gate,
    // without which a slot still holding one would call into a destroyed controller.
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
    // The address only travels with the deferred call; nothing below reads it, which is why
    // TakeOver can pass an empty one.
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
    // OnLinkStatus reads the same flag, so after a stop here a repeated connected status starts
    // reception again.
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

// On a plugin thread each handler copies its values into a packet in a kept buffer and queues a record that holds
// only this controller; the packets are taken oldest first on the main thread, in the order they came. Once the
// buffers have grown, neither side allocates.
void useEEG::Post(Kind kind, std::span<const float> values, int rows, int columns) {
    // One buffer per calling thread, so several threads can build packets at once without a lock;
    // clear keeps its capacity.
    thread_local std::vector<float> packet;
    packet.clear();
    // Three floats of header, then the values: a 4 x 5 band matrix travels as 5, 4, 5 and its 20
    // values, 23 floats in all. Whole numbers this small pass through float exactly.
    packet.push_back(static_cast<float>(kind));
    packet.push_back(static_cast<float>(rows));
    packet.push_back(static_cast<float>(columns));
    packet.insert(packet.end(), values.begin(), values.end());
    // The packet goes in before its event is queued. The other way round, the main thread could
    // run TakePacket, find nothing and leave the packet waiting for a later event.
    packets.Post(packet);
    QueueInvoke(CallbackEvent::Of([this] { TakePacket(); }));
}

void useEEG::TakePacket() {
    // One event takes one packet, the oldest, which need not be the one its own Post put in when
    // several threads post.
    auto packet = packets.TakeOldest();
    if (!packet) {
        return;
    }
    const std::span<const float> all{*packet};
    // Post writes the three header floats every time, so the offset holds even for an empty
    // payload. Both spans look into the packet, so it may be recycled only after the switch.
    const std::span<const float> values{all.subspan(3)};
    const auto rows = static_cast<int>(all[1]);
    const auto columns = static_cast<int>(all[2]);
    // A new kind needs a case here, a handler that posts it and a registration in assignDelegates.
    switch (static_cast<Kind>(static_cast<int>(all[0]))) {
        case Kind::Attention:
            // The first argument is the index in mentalStateData, which differs from the
            // graphTypes value: attention is stored at 1 but is type 0, relaxation the other way
            // round.
            MentalState(1, values[0], attentionText, "Attention: ", graphTypes::ATTENTION);
            break;
        case Kind::Relaxation:
            MentalState(0, values[0], relaxationText, "Relaxation: ", graphTypes::RELAXATION);
            break;
        case Kind::MentalWorkload:
            MentalState(2, values[0], mentalWLText, "Mental Workload: ", graphTypes::MENTALWORKLOAD);
            break;
        case Kind::Accelerometer:
            ShowAccelerometer(values);
            break;
        case Kind::ChannelStatus:
            ShowChannelStatus(values);
            break;
        case Kind::Bands:
            StoreBands(rows, columns, values);
            break;
        case Kind::Raw:
            StoreRawBlock(values);
            break;
        case Kind::GoodConnection:
            LogGoodConnection(values[0] != 0.0F);
            break;
    }
    packets.Recycle(std::move(*packet));
}

void useEEG::grabAttention(float a) {
    if (SeparateThread()) {
        // The span points at the parameter itself; Post copies the value before it returns, so
        // nothing refers to this call's stack later.
        Post(Kind::Attention, std::span<const float>{&a, 1});
        return;
    }
    MentalState(1, a, attentionText, "Attention: ", graphTypes::ATTENTION);
}

void useEEG::grabRelaxation(float r) {
    if (SeparateThread()) {
        Post(Kind::Relaxation, std::span<const float>{&r, 1});
        return;
    }
    MentalState(0, r, relaxationText, "Relaxation: ", graphTypes::RELAXATION);
}

void useEEG::grabMentalWorkload(float m) {
    if (SeparateThread()) {
        Post(Kind::MentalWorkload, std::span<const float>{&m, 1});
        return;
    }
    MentalState(2, m, mentalWLText, "Mental Workload: ", graphTypes::MENTALWORKLOAD);
}

void useEEG::MentalState(int index, float value, const engine::WeakRef<engine::Text>& label, const char* caption,
                         graphTypes hook) {
    // A rejected value leaves label, buffer and recording untouched, so the last good one stays.
    // An accepted one is stored before the hook runs, since the writer reads it back from
    // mentalStateData.
    if (!std::isfinite(value)) {
        ReportOnce(BadInput::MentalValue, "useEEG: a mental-state value that is not a number was left out");
        return;
    }
    SetLine(label, caption, value);
    mentalStateData[static_cast<std::size_t>(index)] = value;
    Hook(hook);
}

void useEEG::grabAccelerometer(std::span<const float> acc) {
    if (SeparateThread()) {
        Post(Kind::Accelerometer, acc);
        return;
    }
    ShowAccelerometer(acc);
}

void useEEG::ShowAccelerometer(std::span<const float> acc) {
    // Readings are only shown, neither stored nor recorded. A short one leaves all three labels as
    // they were, and values past the third are ignored.
    if (acc.size() < 3) {
        ReportOnce(BadInput::Accelerometer, "useEEG: an accelerometer reading with fewer than three values");
        return;
    }
    SetLine(accelerometerX, "Accelerometer X: ", acc[0]);
    SetLine(accelerometerY, "Accelerometer Y: ", acc[1]);
    SetLine(accelerometerZ, "Accelerometer Z: ", acc[2]);
}

void useEEG::grabChannelStatus(const std::vector<bool>& s) {
    // As numbers, so that a packet carries them; 1 is a channel in contact.
    thread_local std::vector<float> states;
    // std::vector<bool> packs its bits and cannot be viewed as a span of values, so the states are
    // spread into floats first.
    states.assign(s.begin(), s.end());
    if (SeparateThread()) {
        Post(Kind::ChannelStatus, states);
        return;
    }
    ShowChannelStatus(states);
}

void useEEG::ShowChannelStatus(std::span<const float> s) {
    if (s.size() < kChannels) {
        ReportOnce(BadInput::ChannelStatus, "useEEG: a channel status with fewer than four channels");
        return;
    }
    const auto text = [](float state) { return state != 0.0F ? "True" : "False"; };
    SetLine(channel1, "Channel 1: ", text(s[0]));
    SetLine(channel2, "Channel 2: ", text(s[1]));
    SetLine(channel3, "Channel 3: ", text(s[2]));
    SetLine(channel4, "Channel 4: ", text(s[3]));
}

void useEEG::grabABDT(const HBX_SDK_ANDROID::Float2DArray& m) {
    if (SeparateThread()) {
        Post(Kind::Bands, m.values(), m.GetLength(0), m.GetLength(1));
        return;
    }
    StoreBands(m.GetLength(0), m.GetLength(1), m.values());
}

void useEEG::StoreBands(int rows, int columns, std::span<const float> values) {
    // The dimensions are compared first, so a negative one never reaches the unsigned product. The
    // length check uses the matrix's own width: 4 x 6 needs 24 values, though only 20 are kept.
    if (rows < kChannels || columns < NUM_FREQTYPES ||
        values.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) {
        ReportOnce(BadInput::BandShape, "useEEG: a band matrix smaller than 4 x 5 was left out");
        return;
    }
    const auto at = [&](int i, int j) {
        // Row-major, with the matrix's own width as the stride: with six columns, row 2, column 3
        // is element 2 * 6 + 3 = 15.
        return values[static_cast<std::size_t>(i) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(j)];
    };
    // The whole 4 x 5 part is checked before anything is written, so a rejected matrix cannot
    // leave ABDTData half replaced. Values outside that part are not checked, as they are not
    // used.
    for (int i = 0; i < kChannels; ++i) {
        for (int j = 0; j < NUM_FREQTYPES; ++j) {
            if (!std::isfinite(at(i, j))) {
                ReportOnce(BadInput::BandValue, "useEEG: a band matrix with a value that is not a number was left out");
                return;
            }
        }
    }
    // Only the first four rows and five columns: a wider matrix keeps its other values to itself.
    for (int i = 0; i < kChannels; ++i) {
        for (int j = 0; j < NUM_FREQTYPES; ++j) {
            ABDTData[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = at(i, j);
        }
    }
    for (int k = 0; k < NUM_FREQTYPES; ++k) {
        ABDTDataGraph[static_cast<std::size_t>(k)] = at(2, k);
    }
    Hook(graphTypes::ABDT);
}

void useEEG::grabRawData(std::span<const float> r) {
    if (SeparateThread()) {
        Post(Kind::Raw, r);
        return;
    }
    StoreRawBlock(r);
}

void useEEG::StoreRawBlock(std::span<const float> block) {
    // Exactly 1000 values, 250 for each of 4 channels. writeToEXGraph indexes by that layout, and
    // a shorter copy would leave old samples mixed with new ones.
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
    if (SeparateThread()) {
        // Carried as 1 or 0; TakePacket turns it back into a bool by comparing with zero.
        const float value{g ? 1.0F : 0.0F};
        Post(Kind::GoodConnection, std::span<const float>{&value, 1});
        return;
    }
    LogGoodConnection(g);
}

void useEEG::LogGoodConnection(bool g) {
    engine::Log::Info(g ? "Good connection is True" : "Good connection is False");
}

void useEEG::Hook(graphTypes type) {
    // Empty unless a recording runs; calling an empty std::function would throw
    // std::bad_function_call.
    if (writeRecordGraph) {
        writeRecordGraph(type);
    }
}

bool useEEG::ReportOnce(BadInput kind, const char* line) {
    // The enum value is the bit number. The set has eight bits for seven kinds; test throws
    // std::out_of_range past the last bit, so more than one further kind needs a wider set.
    const auto bit = static_cast<std::size_t>(kind);
    if (reported_.test(bit)) {
        return false;
    }
    reported_.set(bit);
    engine::Log::Warning(line);
    return true;
}

// A label that does not show is left as it is: every value comes again within a second, and a text that changes
// is a text that allocates.
void useEEG::SetLine(const engine::WeakRef<engine::Text>& label, const char* caption, float value) {
    engine::Text* text{label.get()};
    if (text == nullptr || !text->gameObject().activeInHierarchy()) {
        return;
    }
    std::string line{caption};
    runtime::AppendNumber(line, value);
    text->SetText(std::move(line));
}

void useEEG::SetLine(const engine::WeakRef<engine::Text>& label, const char* caption, const char* value) {
    if (engine::Text* text = label.get(); text != nullptr && text->gameObject().activeInHierarchy()) {
        text->SetText(std::string{caption} + value);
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
        // No suffix in this mode, so the file names are the same each time. writePath already ends
        // in a slash; the doubled one counts as a single separator.
        folder = writePath + kDefaultFolder;
        std::filesystem::create_directories(folder, error);
    } else {
        startingTime = engine::Time::UtcNow();
        const std::string stamp{runtime::DateTime::FromUtcTimePoint(startingTime).ToString(kStampFormat)};
        std::filesystem::create_directories(writePath + stamp, error);
        folder = writePath + "/" + stamp + "/";
        suffix = " " + stamp;
    }
    // If creating the folder succeeded, the path is still tested, which sets error afresh. On
    // failure the hook stays empty, so isRecording is false, and recordingFolder_ keeps the
    // previous folder.
    if (error || !std::filesystem::is_directory(folder, error)) {
        engine::Log::Error(kRecordingFolderError + (error ? error.message() : std::string{"not a folder"}));
        return;
    }
    for (int i = 0; i < NUM_MENTALSTATES; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The name tables share their order with the data: index 0 is relaxation here and in
        // mentalStateData, and delta in ABDTGraphNames and the band columns.
        recordMentalGraph[index].initFile(folder, mentalGraphNames[index] + suffix);
    }
    for (int i = 0; i < NUM_FREQTYPES; ++i) {
        const auto index = static_cast<std::size_t>(i);
        recordABDTGraph[index].initFile(folder, ABDTGraphNames[index] + suffix);
    }
    recordEXGraph[0].initFile(folder, rawGraphName + suffix);
    recordingFolder_ = folder;
    // Installed last, once every writer has been given its file; from here on isRecording is true
    // and each accepted value is passed to a writer.
    writeRecordGraph = [this](graphTypes type) { writeToGraphs(type); };
}

void useEEG::stopRecording() {
    if (!writeRecordGraph) {
        return;
    }
    // Cleared before the writers close, so no further line is sent to them. It also makes a second
    // call return at once.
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

// These three take the value from the buffer, not from the caller, and use the buffer's index for
// the file as well.
void useEEG::writeToRelaxationGraph() { recordMentalGraph[0].writeToFile(runtime::ToString(mentalStateData[0])); }
void useEEG::writeToAttentionGraph() { recordMentalGraph[1].writeToFile(runtime::ToString(mentalStateData[1])); }
void useEEG::writeToMentalWorkloadGraph() { recordMentalGraph[2].writeToFile(runtime::ToString(mentalStateData[2])); }

void useEEG::writeToABDTGraph() {
    // Turns the matrix round: storage is by channel and then band, but there is one file per band,
    // so each matrix adds one line of four channel values to each of the five files.
    for (std::size_t band = 0; band < NUM_FREQTYPES; ++band) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            lineFields_[channel].clear();
            runtime::AppendNumber(lineFields_[channel], ABDTData[channel][band]);
        }
        recordABDTGraph[band].writeConsecutiveToFile(lineFields_);
    }
}

void useEEG::writeToEXGraph() {
    // Interleaves the channel-major block: pass i = 3 takes elements 3, 253, 503 and 753, one
    // sample per channel. A block gives 250 lines.
    for (std::size_t i = 0; i < kSamplesPerChannel; ++i) {
        for (std::size_t channel = 0; channel < kChannels; ++channel) {
            lineFields_[channel].clear();
            runtime::AppendNumber(lineFields_[channel], rawData[channel * kSamplesPerChannel + i]);
        }
        recordEXGraph[0].writeConsecutiveToFile(lineFields_);
    }
}
