#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "recording/MathHelper.h"
#include "recording/SessionFileFormat.h"
#include "runtime/NumberFormat.h"

namespace sessionfixture {

namespace fs = std::filesystem;

// The raw value a fixture recording holds at a row and an index of the block (channel-major). Distinct per
// channel, fractional, and reaching both ends of the converter's range.
inline float RawValue(std::size_t row, std::size_t index) {
    const std::size_t channel = index / SessionFileFormat::kSamplesPerChannel;
    const std::size_t sample = index % SessionFileFormat::kSamplesPerChannel;
    if (row == 1 && sample == 7) {
        return channel % 2 == 0 ? 32767.0F : -32768.0F;
    }
    const auto mix = static_cast<float>((row * 7919 + sample * 104729 + channel * 1299709) % 20001);
    return (mix - 10000.0F) * 0.73F + static_cast<float>(channel) * 1000.0F + 0.25F;
}

using RawValueFn = std::function<float(std::size_t row, std::size_t index)>;

// The time field of a row, as the recorder writes it: elapsed seconds with one decimal.
inline std::string TimeField(std::size_t row) {
    return MathHelper::FormatTimeElapsed(1.02F + static_cast<float>(row), 1);
}

inline std::string RawRow(std::size_t row, const RawValueFn& value) {
    std::string line = TimeField(row);
    for (std::size_t i = 0; i < SessionFileFormat::kBlockValues; ++i) {
        line += ',';
        runtime::AppendNumber(line, value(row, i));
    }
    line += '\n';
    return line;
}

// Writes the raw EEG files of a recording of `rows` blocks the way the recorder leaves them: a new file every
// `rowsPerFile` rows, numbered from 1, and a recording that never reached a second file renamed to
// stamp + "_RawEEG.csv". Returns the files in order.
inline std::vector<fs::path> WriteRawFiles(const fs::path& folder, const std::string& stamp, std::size_t rows,
                                           const RawValueFn& value = RawValue,
                                           std::size_t rowsPerFile = SessionFileFormat::kRowsPerRawFile) {
    fs::create_directories(folder);
    std::vector<fs::path> files;
    std::ofstream out;
    const auto open = [&] {
        files.push_back(folder / (stamp + "_RawEEG_File" + std::to_string(files.size() + 1) + ".csv"));
        out.close();
        out.open(files.back(), std::ios::binary);
        out << SessionFileFormat::kRawHeader << '\n';
    };
    open();
    std::size_t inFile = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        out << RawRow(r, value);
        if (++inFile == rowsPerFile) {
            inFile = 0;
            open();
        }
    }
    out.close();
    if (files.size() == 1) {
        const fs::path single = folder / (stamp + "_RawEEG.csv");
        fs::rename(files[0], single);
        files[0] = single;
    }
    return files;
}

inline std::string N2(float value) { return runtime::ToString(value, "N2"); }

// The session row of block `row`: mental-state values that follow the row, bands per channel and band.
inline std::string SessionRowText(std::size_t row) {
    const float t = static_cast<float>(row);
    std::string line = TimeField(row) + "," + N2(0.5F + 0.01F * static_cast<float>(row % 40)) + "," +
                       N2(0.3F + 0.005F * static_cast<float>(row % 60)) + "," + N2(0.2F);
    for (std::size_t c = 0; c < SessionFileFormat::kChannels; ++c) {
        for (std::size_t b = 0; b < SessionFileFormat::kBands; ++b) {
            line += "," + N2(static_cast<float>(b + 1) * 10.0F + static_cast<float>(c) + t * 0.5F);
        }
    }
    return line + "\n";
}

// Writes stamp + "_Session.csv" with `rows` rows, and the summary block in front of them when `averages` is
// given (a session a crash ended has none).
inline fs::path WriteSessionFile(const fs::path& folder, const std::string& stamp, std::size_t rows,
                                 const std::array<float, 8>* averages, const std::string& duration = "00:02:00.0") {
    fs::create_directories(folder);
    const fs::path file = folder / (stamp + "_Session.csv");
    std::ofstream out{file, std::ios::binary};
    if (averages != nullptr) {
        out << "Date: " << stamp.substr(0, 4) << "-" << stamp.substr(4, 2) << "-" << stamp.substr(6, 2) << "\n"
            << "Time Started: " << stamp.substr(9, 2) << ":" << stamp.substr(11, 2) << ":" << stamp.substr(13, 2)
            << ".0\n"
            << "Time Ended: 10:00:00.0\n"
            << "Time of first data: 09:00:01.0\n"
            << "Time of last data: 09:02:00.0\n"
            << "Duration: " << duration << "\n\n";
        for (std::size_t i = 0; i < 8; ++i) {
            out << SessionFileFormat::kAverageLabels[i] << N2((*averages)[i]) << "\n";
        }
        out << "\nEEG Values:\n";
    }
    out << SessionFileFormat::kSessionHeader << "\n";
    for (std::size_t r = 0; r < rows; ++r) {
        out << SessionRowText(r);
    }
    return file;
}

}  // namespace sessionfixture
