#pragma once

#include <array>
#include <bitset>
#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"
#include "link/Float2DArray.h"
#include "manager/BlockMailbox.h"
#include "manager/CallbackReceiver.h"
#include "manager/HandlerGate.h"
#include "recording/GraphRecording.h"

// The graphs screen's session controller: takes eight EEG data kinds straight from the EEG facade (attention,
// relaxation, mental workload, accelerometer, channel status, the band matrix, the raw block and the
// good-connection check), keeps the latest value of each in class-level buffers that the mesh graphs read on
// their own timers, writes them as text lines into its labels, starts EEG reception when a headband connects and
// shows its connected-only objects while one is. On request it records every value it receives to one plain text
// file per graph.
//
// The two display paths: registering these handlers replaces the manager's for the same kinds, so while the
// controller is open it alone receives them. When it closes (disabled or destroyed) it hands the kinds back to the
// manager, so the dashboard, the session recorder and the fit check see data again after a visit; when it opens
// again it takes them back.
//
// Threads: the link calls the handlers on the plugin's threads. Each handler carries itself to the main thread
// through this component's callback queue before it touches a text or a buffer: its values are copied once into a
// packet in a kept buffer, so the data path does not allocate once warm (the text lines do, as any text does). The
// buffers are main thread only. Handlers handed to the link are gated, so a slot that still holds one after the
// controller is gone calls nothing.
class useEEG final : public CallbackReceiver {
public:
    static constexpr int NUM_FREQTYPES{5};
    static constexpr int NUM_MENTALSTATES{3};
    static constexpr int HW_BUFFER_SIZE{1000};
    static constexpr int kChannels{4};
    static constexpr int kSamplesPerChannel{HW_BUFFER_SIZE / kChannels};

    enum class graphTypes { ATTENTION = 0, RELAXATION = 1, MENTALWORKLOAD = 2, ABDT = 3, RAWEEG = 4 };
    using graphRecorder = std::function<void(graphTypes)>;

    static constexpr const char* kRecordingFolderError{"Exception in creating recording file "};
    static constexpr const char* kDefaultFolder{"/Default/"};
    static constexpr const char* kStampFormat{"yyyy-MM-ddTHH-mm-ss"};

    // Class-level state shared by every controller and read by the mesh graphs (main thread only). The raw
    // block holds 4 channels x 250 samples, channel-major, in units of 0.61 uV; the latest block is copied in.
    static inline std::array<float, HW_BUFFER_SIZE> rawData{};
    // 0 relaxation, 1 attention, 2 mental workload.
    static inline std::array<float, NUM_MENTALSTATES> mentalStateData{};
    // [channel][band], band 0 delta ... 4 gamma.
    static inline std::array<std::array<float, NUM_FREQTYPES>, kChannels> ABDTData{};
    // The five bands of the third channel (row 2) of the latest band matrix.
    static inline std::array<float, NUM_FREQTYPES> ABDTDataGraph{};
    static inline bool eegInitialized{false};

    // Back to the state of a fresh process (zeros, not initialised): for a new engine run in one process.
    static void ResetClassState();

    // Scene data.
    engine::WeakRef<engine::Text> attentionText;
    engine::WeakRef<engine::Text> relaxationText;
    engine::WeakRef<engine::Text> mentalWLText;
    engine::WeakRef<engine::Text> accelerometerX;
    engine::WeakRef<engine::Text> accelerometerY;
    engine::WeakRef<engine::Text> accelerometerZ;
    engine::WeakRef<engine::Text> channel1;
    engine::WeakRef<engine::Text> channel2;
    engine::WeakRef<engine::Text> channel3;
    engine::WeakRef<engine::Text> channel4;
    // Shown only while a headband is connected.
    std::vector<engine::WeakRef<engine::GameObject>> activateUponConnection;

    // Recording mode: true writes into "Default" (each recording replaces the last), false into a time-stamped
    // folder.
    bool overwriteRecording{true};
    bool currentlyReceivingEEG{false};
    // The persistent data folder followed by "/", set on the first frame.
    std::string writePath;

    const std::array<std::string, NUM_MENTALSTATES> mentalGraphNames{"Graph_Relaxation", "Graph_Attention",
                                                                     "Graph_MentalWorkload"};
    const std::array<std::string, NUM_FREQTYPES> ABDTGraphNames{"Graph_Delta", "Graph_Theta", "Graph_Alpha",
                                                                "Graph_Beta", "Graph_Gamma"};
    const std::string rawGraphName{"Graph_EEGBuffer"};

    std::array<GraphRecording, NUM_MENTALSTATES> recordMentalGraph;
    std::array<GraphRecording, NUM_FREQTYPES> recordABDTGraph;
    std::array<GraphRecording, 1> recordEXGraph;
    graphRecorder writeRecordGraph;
    std::chrono::system_clock::time_point startingTime{};

    // Controls of the scene.
    // Opens the nine writers in the folder of the current mode. A recording already running is stopped first
    // (its files are complete: every line is flushed as written).
    void initRecording();
    void stopRecording();
    void toggleOverwriteRecording() { overwriteRecording = !overwriteRecording; }
    void swapEEG_StartStopReceiving();
    void EEG_StartReceiving();
    void EEG_StopReceiving();
    bool isRecording() const { return static_cast<bool>(writeRecordGraph); }
    // The folder the current (or last) recording writes into; empty before the first.
    const std::string& recordingFolder() const { return recordingFolder_; }

    // Connection.
    void initializeEEG();
    void assignDelegates();
    void connectFromDevice(const std::string& address);
    void disconnectFromDevice(const std::string& address);

    // Data handlers, registered with the EEG facade; any thread.
    void grabAttention(float a);
    void grabRelaxation(float r);
    void grabMentalWorkload(float m);
    void grabAccelerometer(std::span<const float> acc);
    void grabChannelStatus(const std::vector<bool>& s);
    void grabABDT(const HBX_SDK_ANDROID::Float2DArray& m);
    void grabRawData(std::span<const float> r);
    void grabGoodConnection(bool g);

    // Recording hook and its writers (main thread).
    void writeToGraphs(graphTypes type);
    void writeToAttentionGraph();
    void writeToRelaxationGraph();
    void writeToMentalWorkloadGraph();
    void writeToABDTGraph();
    void writeToEXGraph();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The kinds of bad payload, each logged once per controller.
    enum class BadInput { RawLength, RawValue, BandShape, BandValue, MentalValue, Accelerometer, ChannelStatus };

    // Registers for the kinds and the connection again (a controller opened after its first frame).
    void TakeOver();
    // Gives the kinds back to the manager and empties the connection slots.
    void HandBack();
    using StatusHandler = HandlerGate::Gated<engine::BoundMethod<useEEG, void (useEEG::*)(const std::string&)>>;
    StatusHandler StatusListener();
    void ListenForConnection();
    void OnLinkStatus(const std::string& status);
    // What a packet from a plugin thread carries: its kind, the matrix's rows and columns (bands only), the values.
    enum class Kind { Attention, Relaxation, MentalWorkload, Accelerometer, ChannelStatus, Bands, Raw, GoodConnection };
    void Post(Kind kind, std::span<const float> values, int rows = 0, int columns = 0);
    void TakePacket();
    void MentalState(int index, float value, const engine::WeakRef<engine::Text>& label, const char* caption,
                     graphTypes hook);
    void ShowAccelerometer(std::span<const float> acc);
    void ShowChannelStatus(std::span<const float> states);
    void StoreBands(int rows, int columns, std::span<const float> values);
    void StoreRawBlock(std::span<const float> block);
    void Hook(graphTypes type);
    bool ReportOnce(BadInput kind, const char* line);
    static void LogGoodConnection(bool g);
    // A text line: the caption and the value's default text, into a label that shows.
    static void SetLine(const engine::WeakRef<engine::Text>& label, const char* caption, float value);
    static void SetLine(const engine::WeakRef<engine::Text>& label, const char* caption, const char* value);

    HandlerGate gate;
    BlockMailbox<float> packets;
    std::bitset<8> reported_;
    bool firstFrameDone_{false};
    bool handedBack_{true};
    std::string recordingFolder_;
    // Kept texts of the raw file's lines and the band lines, so a recording block does not allocate per line.
    std::array<std::string, kChannels> lineFields_;
};
