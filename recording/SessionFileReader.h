#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/SessionFileFormat.h"
#include "runtime/Result.h"

// The summary block the recorder writes in front of a session's rows when the session ends.
struct SessionFileSummary {
    std::string date;
    std::string timeStarted;
    std::string timeEnded;
    std::string timeOfFirstData;
    std::string timeOfLastData;
    std::string duration;
    double durationSeconds{0.0};
    // Attention, relaxation, mental workload, then delta, theta, alpha, beta and gamma, in the summary's order.
    std::array<float, SessionFileFormat::kAverageCount> averages{};
    // The average lines as written ("Average Attention: 0.52").
    std::array<std::string, SessionFileFormat::kAverageCount> averageLines{};

    float averageAttention() const { return averages[0]; }
    float averageRelaxation() const { return averages[1]; }
    float averageMentalWorkload() const { return averages[2]; }
    // Band 0 delta to 4 gamma.
    float averageBand(std::size_t band) const { return averages[3 + band]; }
};

// One row of a session file: the values of one EEG block.
struct SessionRow {
    double timeSeconds{0.0};
    float attention{0.0F};
    float relaxation{0.0F};
    float mentalWorkload{0.0F};
    // bands[channel][band] in the manager's channel numbering (0 Right, 1 Center-Right, 2 Center-Left, 3 Left).
    std::array<std::array<float, SessionFileFormat::kBands>, SessionFileFormat::kChannels> bands{};

    // The mean of one band over the four channels.
    float BandAverage(std::size_t band) const;
};

struct SessionFileContent {
    // None when the session was never saved (a crash ended it): the file is the header and its rows.
    std::optional<SessionFileSummary> summary;
    // Filled when the reader is asked for rows.
    std::vector<SessionRow> rows;
    std::size_t rowCount{0};
    double firstRowSeconds{0.0};
    double lastRowSeconds{0.0};
    // A session without summary whose last line was cut short (the crash stopped it mid-row): that line is
    // left out.
    bool lastRowCut{false};
};

// Reads a session file of the recorder: the summary block (when there is one), the header and the rows. A
// file that is not that is an error naming the file and the line, so a list can show the session as damaged.
// Numbers are read as the recorder writes them ("N2", en-US, where a value of 1000 or more carries group
// commas inside the comma-separated row). Reads only; safe from any thread.
class SessionFileReader {
public:
    // Far more than the longest session (an hour is some 600 kB of rows).
    static constexpr std::size_t kMaxFileBytes{32u << 20};

    enum class Rows { Skip, Keep };

    static runtime::Result<SessionFileContent> Read(const std::filesystem::path& file, Rows rows);
    static runtime::Result<SessionFileContent> Parse(std::string_view text, const std::string& label, Rows rows);

    // A number of the recorder's "N2" form ("0.52", "-1,234.50").
    static std::optional<float> ParseNumber(std::string_view text);
};
