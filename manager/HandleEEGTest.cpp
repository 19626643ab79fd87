/*
 * Replays a text of EEG samples on a worker thread and pairs each sample sent with the attention
 * value that comes back. The feeder puts kWaitingMark in attention_data, sends one line's integers
 * through the manager and polls until Received, called on another thread, replaces the mark with a
 * value. Received appends that value to the CSV text first, so the feeder moves on only after it
 * is recorded. threadMutex_ guards the thread handle, while csvMutex_ guards the CSV text and the
 * appended path.
 */
#include "manager/HandleEEGTest.h"

#include <chrono>
#include <utility>

#include "engine/core/Log.h"
#include "manager/HBX_Manager.h"
#include "platform/android/JavaBridge.h"
#include "runtime/Format.h"
#include "runtime/NumberFormat.h"
#include "runtime/NumberParse.h"

HandleEEGTest& HandleEEGTest::instance() {
    static HandleEEGTest harness;
    return harness;
}

// Destroying a std::thread that is still joinable terminates the process, so the run is joined
// first.
HandleEEGTest::~HandleEEGTest() { Wait(); }

void HandleEEGTest::Wait() {
    std::thread finished;
    {
        // The handle is moved out under the lock and joined after its release, so threadMutex_ is
        // not held for the length of a run.
        const std::lock_guard<std::mutex> lock{threadMutex_};
        finished = std::move(send_thread);
    }
    if (finished.joinable()) {
        finished.join();
    }
}

void HandleEEGTest::SendEEGSampleData(std::string EEG, HBX_Manager* man) {
    if (running_.load()) {
        return;
    }
    // The thread of the run before has ended (running_ is cleared as its last step); it is joined here.
    Wait();
    // Taken only after Wait has returned, because Wait locks the same non-recursive mutex.
    const std::lock_guard<std::mutex> lock{threadMutex_};
    hbxm = man;
    {
        const std::lock_guard<std::mutex> csv{csvMutex_};
        att_csv.clear();
    }
    // Set before the thread exists: a very short run could otherwise clear the flag first and
    // leave it stuck at true.
    running_ = true;
    send_thread = std::thread{&HandleEEGTest::SendEEGSampleData_thread, this, std::move(EEG), man};
}

void HandleEEGTest::ReadSampleLine(std::string_view line, std::vector<int>& values) {
    values.clear();
    std::size_t start{0};
    // For "12,7" the fields are "12" (start 0, end 2) and "7" (start 3, end 4); start then becomes
    // 5, past the size of 4, and the loop ends.
    while (start <= line.size()) {
        std::size_t end{line.find(',', start)};
        if (end == std::string_view::npos) {
            end = line.size();
        }
        if (const auto value = runtime::ParseInt32(line.substr(start, end - start))) {
            values.push_back(*value);
        }
        start = end + 1;
    }
}

void HandleEEGTest::SendEEGSampleData_thread(std::string EEG, HBX_Manager* man) {
    const std::shared_ptr<platform::JavaBridge> bridge{platform::JavaBridge::Current()};
    bool attached{false};
    if (bridge) {
        if (const auto status = bridge->AttachCurrentThread(); status) {
            attached = true;
        } else {
            engine::Log::Error("SendEEGSampleData_thread(): " + status.error());
        }
    }
    // One more than the newlines, matching the loop below: text that ends in a newline counts a
    // last, empty line.
    int lines{1};
    for (const char c : EEG) {
        lines += c == '\n' ? 1 : 0;
    }
    line_count = lines;
    int received{0};
    std::vector<int> values;
    std::size_t start{0};
    while (start <= EEG.size()) {
        std::size_t end{EEG.find('\n', start)};
        if (end == std::string::npos) {
            end = EEG.size();
        }
        // Lines too short to send count too, so line_number can reach line_count.
        ++line_number;
        ReadSampleLine(std::string_view{EEG}.substr(start, end - start), values);
        start = end + 1;
        if (values.size() < kSampleValues) {
            continue;
        }
        // The mark must be in place before the sample goes out, or a quick answer would be dropped
        // by Received.
        attention_data = kWaitingMark;
        engine::Log::Info(std::string{kSendingLine} + kListText);
        if (man != nullptr) {
            man->SetEEGData(values);
        }
        // The wait ends when the value arrives or the setting's time has passed: a plugin that drops a value
        // would otherwise hold the feeder for good.
        const auto deadline{std::chrono::steady_clock::now() +
                            std::chrono::duration<double>{attentionWaitSeconds.load()}};
        while (attention_data.load() == kWaitingMark && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds{1});
        }
        if (attention_data.load() == kWaitingMark) {
            engine::Log::Warning(runtime::Format(kNoAnswerLine, runtime::ToString(attentionWaitSeconds.load())));
            // A late answer to this sample must not be taken for the next one's.
            attention_data = 0.0F;
            continue;
        }
        engine::Log::Info(kReceivedLine);
        ++received;
    }
    engine::Log::Info(runtime::Format(kCountLine, received));
    // The next run counts on from this value, since starting a run does not reset it.
    line_number = 0;
    running_ = false;
    if (attached) {
        bridge->DetachCurrentThread();
    }
}

void HandleEEGTest::WriteAttentionValueToFile(float att) { instance().Received(att); }

void HandleEEGTest::Received(float att) {
    if (attention_data.load() != kWaitingMark) {
        return;
    }
    const std::string text{runtime::ToString(att)};
    engine::Log::Info(std::string{kCallbackLine} + text);
    {
        const std::lock_guard<std::mutex> lock{csvMutex_};
        att_csv += text;
        if (line_number.load() < kSeparatedLines) {
            att_csv += ',';
        }
    }
    // Stored last, so the feeder sees the value only once it is in the text.
    attention_data = att;
}

std::string HandleEEGTest::GetCSV() const {
    const std::lock_guard<std::mutex> lock{csvMutex_};
    return att_csv;
}

void HandleEEGTest::EEGSampleAppended(std::string path) {
    const std::lock_guard<std::mutex> lock{csvMutex_};
    appendedPath_ = std::move(path);
}

std::string HandleEEGTest::TakeAppendedPath() {
    const std::lock_guard<std::mutex> lock{csvMutex_};
    return std::exchange(appendedPath_, std::string{});
}
