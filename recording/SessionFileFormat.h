#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

// The names, headers and summary labels of the session files the recorder writes in the sessions folder, as
// other tools and users already read them. A session named by its stamp (the local start time written
// "yyyyMMddTHHmmss") has the session file stamp + "_Session.csv" and, when raw EEG was recorded, either
// stamp + "_RawEEG.csv" or, past 3600 rows, stamp + "_RawEEG_File1.csv", "_RawEEG_File2.csv", ... in order.
namespace SessionFileFormat {

inline constexpr std::string_view kSessionsFolder{"Sessions"};
inline constexpr std::size_t kStampLength{15};  // "yyyyMMddTHHmmss"
inline constexpr std::string_view kSessionSuffix{"_Session.csv"};
inline constexpr std::string_view kRawSuffix{"_RawEEG.csv"};
inline constexpr std::string_view kRawPartInfix{"_RawEEG_File"};
inline constexpr std::string_view kCsvExtension{".csv"};
inline constexpr std::string_view kEdfExtension{".edf"};

inline constexpr std::string_view kSessionHeader{
    "Time,Attention,Relaxation,Mental Workload,Delta Right,Theta Right,Alpha Right,Beta Right,Gamma Right,"
    "Delta Center-Right,Theta Center-Right,Alpha Center-Right,Beta Center-Right,Gamma Center-Right,"
    "Delta Center-Left,Theta Center-Left,Alpha Center-Left,Beta Center-Left,Gamma Center-Left,Delta Left,"
    "Theta Left,Alpha Left,Beta Left,Gamma Left"};
inline constexpr std::string_view kRawHeader{"Time,EEG data (1 = 0.61microvolt)"};

// A session row: the time, three mental-state values and five bands for each of the manager's four channels.
inline constexpr std::size_t kSessionFields{24};
inline constexpr std::size_t kChannels{4};
inline constexpr std::size_t kBands{5};
// A raw row: the time, then one block of the manager's raw EEG, four channels of 250 samples one after another.
inline constexpr std::size_t kSamplesPerChannel{250};
inline constexpr std::size_t kBlockValues{kChannels * kSamplesPerChannel};
inline constexpr int kSampleRateHz{250};
inline constexpr double kMicrovoltsPerUnit{0.61};
// Rows of one raw file before the recorder goes on to the next.
inline constexpr std::size_t kRowsPerRawFile{3600};

// The summary block the recorder writes in front of the rows when a session ends; a session a crash ended has
// none and begins with kSessionHeader.
inline constexpr std::string_view kDateLabel{"Date: "};
inline constexpr std::string_view kTimeStartedLabel{"Time Started: "};
inline constexpr std::string_view kTimeEndedLabel{"Time Ended: "};
inline constexpr std::string_view kFirstDataLabel{"Time of first data: "};
inline constexpr std::string_view kLastDataLabel{"Time of last data: "};
inline constexpr std::string_view kDurationLabel{"Duration: "};
inline constexpr std::string_view kAverageLabels[] = {
    "Average Attention: ", "Average Relaxation: ", "Average Mental Workload: ",
    "Average Delta: ",     "Average Theta: ",      "Average Alpha: ",
    "Average Beta: ",      "Average Gamma: "};
inline constexpr std::size_t kAverageCount{std::size(kAverageLabels)};
inline constexpr std::string_view kValuesLabel{"EEG Values:"};
inline constexpr std::size_t kSummaryLines{17};

}  // namespace SessionFileFormat
