#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "runtime/Result.h"

// The raw EEG dump: one line per raw block appended to "eeg.csv" in the "App"
// folder of the data folder. A line is the local time in the long time form,
// ",", then every value of the block followed by ",". Rows are appended and
// flushed one by one, so a crash loses at most the row being written.
class EEGFileDump {
public:
    static constexpr std::string_view kFolder{"/App/"};
    static constexpr std::string_view kFileName{"eeg.csv"};

    // persistentDataPath + "/App/" + "eeg.csv".
    static std::string PathFor(std::string_view persistentDataPath);

    // A local clock reading in the long time form of en-US, "1:05:09 PM".
    static std::string LongTimeText(std::chrono::system_clock::time_point local);

    // The line for one block, with its trailing "\n".
    static std::string Line(std::string_view longTimeText, std::span<const float> block);

    // Creates the folder when missing and appends the line; the failure's
    // reason otherwise.
    static runtime::Result<std::string> Append(std::string_view persistentDataPath, std::string_view longTimeText,
                                               std::span<const float> block);
};
