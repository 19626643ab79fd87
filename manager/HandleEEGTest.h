#pragma once

#include <atomic>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class HBX_Manager;

// The SDK test harness's feeder: it sends recorded EEG samples, one line of a sample text at a time, through the
// manager to the plugin's attention computation, waits for the attention value that answers each, and collects
// the values as CSV text. One shared instance; one run at a time, on a thread of its own (attached to the Java side
// for its calls into the plugin). The manager's attention handler hands every value to WriteAttentionValueToFile on
// the plugin's thread; the screen reads line_number, line_count and GetCSV on the main thread.
class HandleEEGTest {
public:
    // attention_data while a sample waits for its answer: the lowest finite float.
    static constexpr float kWaitingMark{std::numeric_limits<float>::lowest()};
    // The integers a line needs to be sent.
    static constexpr std::size_t kSampleValues{1000};
    // How long a sample waits for its attention value before the run goes on with the next (a setting).
    static constexpr double kDefaultAttentionWaitSeconds{5.0};
    // The values of a run are separated by "," while fewer lines than this have been taken.
    static constexpr int kSeparatedLines{1000};

    static constexpr const char* kSendingLine{"SendEEGSampleData_thread(): Sending eeg sample "};
    // The text the class library gives a list of integers.
    static constexpr const char* kListText{"System.Collections.Generic.List`1[System.Int32]"};
    static constexpr const char* kReceivedLine{"SendEEGSampleData_thread(): Received attention output"};
    static constexpr const char* kNoAnswerLine{"SendEEGSampleData_thread(): No attention output within {0} s"};
    static constexpr const char* kCountLine{"{0} attention values from EEG samples received"};
    static constexpr const char* kCallbackLine{"WriteAttentionValueToFile(): Received attention callback value: "};

    static HandleEEGTest& instance();

    HandleEEGTest() = default;
    ~HandleEEGTest();
    HandleEEGTest(const HandleEEGTest&) = delete;
    HandleEEGTest& operator=(const HandleEEGTest&) = delete;

    // Lines in the text being sent, and lines taken so far (0 when idle). Written by the feeder, read anywhere.
    std::atomic<int> line_count{0};
    std::atomic<int> line_number{0};
    // The feeder's wait for each attention value, in seconds of real time.
    std::atomic<double> attentionWaitSeconds{kDefaultAttentionWaitSeconds};

    // Starts a run over `EEG` through `man`, unless one is running (then nothing happens). `man` must outlive the
    // run (the screen's manager is persistent; Wait ends a run early enough for tests).
    void SendEEGSampleData(std::string EEG, HBX_Manager* man);
    // Called by the manager for every attention value, on the plugin's thread.
    static void WriteAttentionValueToFile(float att);
    // The values collected in the current or last run.
    std::string GetCSV() const;
    bool IsRunning() const { return running_.load(); }
    // Blocks until the running feeder (if any) has ended.
    void Wait();

    // The raw EEG dump appended a block to `path` (main thread); the screen shows it once.
    void EEGSampleAppended(std::string path);
    // The path of the last block appended since the last call, or "".
    std::string TakeAppendedPath();

    // The integers of one line: its fields split at "," that read as 32-bit integers, others dropped.
    static void ReadSampleLine(std::string_view line, std::vector<int>& values);

private:
    void SendEEGSampleData_thread(std::string EEG, HBX_Manager* man);
    void Received(float att);

    std::mutex threadMutex_;
    std::thread send_thread;
    std::atomic<bool> running_{false};
    HBX_Manager* hbxm{nullptr};
    std::atomic<float> attention_data{0.0F};
    mutable std::mutex csvMutex_;
    std::string att_csv;
    std::string appendedPath_;
};
