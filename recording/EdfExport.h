#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Result.h"

class EdfSink;

struct EdfExportOptions {
    // The headband generation decides which of the manager's channels lies where on the head.
    bool secondGeneration{false};
    // The fit check's result, when one ran before the recording, kept as an annotation at the start.
    std::optional<std::string> fitCheckResult;
    // Where the file is written; null: EDFlib. A test hands in a sink that fails.
    EdfSink* sink{nullptr};
};

struct EdfExportResult {
    std::filesystem::path target;
    std::vector<std::filesystem::path> rawFiles;
    std::size_t dataRecords{0};
    std::size_t annotations{0};
    // Why the summary averages are missing, when the session file has none or cannot be read.
    std::string summaryNote;
};

// Writes one EDF+C file from a recording's raw EEG files: the signals "EEG L", "EEG CL", "EEG CR" and "EEG R"
// (left to right on the head) at 250 Hz in microvolts, one data record per EEG block, starting at the time of
// the recording's stamp, with no personal data in the patient field, and annotations for the live feed going
// on and off, the fit check's result and the summary averages of the session file. The raw files are read
// whole and checked before the EDF file is begun; the file is written beside the target under a temporary
// name, checked, flushed and renamed, so a failure (a bad row, a full disk) leaves no EDF file and says why.
// The session's own files are only read. Runs on any thread (the app runs it off the main thread).
class EdfExport {
public:
    EdfExport() = delete;

    // The headband's converter: raw values are 16-bit, one unit 0.61 uV.
    static constexpr int kDigitalMinimum{-32768};
    static constexpr int kDigitalMaximum{32767};
    // The physical range a little wider than the converter's (-19988.48 to 19987.87 uV) so it fits the eight
    // characters of the header exactly; one digital step stays 0.61 uV within a millionth.
    static constexpr double kPhysicalMinimum{-19988.5};
    static constexpr double kPhysicalMaximum{19987.9};
    static constexpr const char* kLiveFeedOn{"Live feed on"};
    static constexpr const char* kLiveFeedOff{"Live feed off"};
    static constexpr const char* kFitCheckPrefix{"Fit check: "};

    // `rawFile` is any raw EEG file of the recording; its numbered siblings are found in its folder.
    static runtime::Result<EdfExportResult> Export(const std::filesystem::path& rawFile,
                                                   const std::filesystem::path& target,
                                                   const EdfExportOptions& options = {});
    // The EDF file of a recording beside its session files: stamp + ".edf".
    static std::filesystem::path DefaultTarget(const std::filesystem::path& rawFile);
    // The manager's channel shown at EDF signal `signal` (0 Left, 1 Center-Left, 2 Center-Right, 3 Right).
    static std::size_t ManagerChannelOf(std::size_t signal, bool secondGeneration);
};
