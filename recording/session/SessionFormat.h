#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "runtime/DateTime.h"

// The names and line formats of the session files: the session file (one row of 24 fields per EEG block, a summary
// block in front once the session is saved) and the raw EEG files (the Time field and the block's 1000 values). The
// appenders write into the caller's buffer and allocate nothing once the buffer has grown, so a warm block path
// formats its rows without touching the heap. Stateless; safe from any thread.
class SessionFormat {
public:
    SessionFormat() = delete;

    static constexpr int NUM_OF_SESSIONS_TO_KEEP{20};
    static constexpr int DATACOUNT_BEFORE_RAWEEGFILE_SPLIT{3600};
    // The values of a session row after its Time field: attention, relaxation, mental workload and five bands for
    // each of the four channels.
    static constexpr std::size_t kRowValues{23};
    static constexpr std::size_t kRowFields{kRowValues + 1};
    static constexpr std::size_t kRawValues{1000};
    static constexpr std::size_t kSummaryLines{17};

    static constexpr std::string_view kSessionHeader{
        "Time,Attention,Relaxation,Mental Workload,Delta Right,Theta Right,Alpha Right,Beta Right,Gamma Right,"
        "Delta Center-Right,Theta Center-Right,Alpha Center-Right,Beta Center-Right,Gamma Center-Right,"
        "Delta Center-Left,Theta Center-Left,Alpha Center-Left,Beta Center-Left,Gamma Center-Left,"
        "Delta Left,Theta Left,Alpha Left,Beta Left,Gamma Left"};
    static constexpr std::string_view kRawHeader{"Time,EEG data (1 = 0.61microvolt)"};

    static constexpr std::string_view kSessionSuffix{"_Session.csv"};
    static constexpr std::string_view kSessionMarker{"_Session"};
    static constexpr std::string_view kRawMarker{"_RawEEG"};
    static constexpr std::string_view kRawNumberedMarker{"_RawEEG_File"};
    static constexpr std::string_view kStampPattern{"yyyyMMddTHHmmss"};
    // The summary is written to this file beside the session file and renamed over it when it is whole.
    static constexpr std::string_view kSavingSuffix{".saving"};

    // "yyyyMMddTHHmmss" of the local start time.
    static std::string Stamp(const runtime::DateTime& localStart);
    // `folder` (ending in "/") + stamp + "_Session.csv".
    static std::string SessionFilePath(std::string_view folder, const runtime::DateTime& localStart);
    // The session path with "_Session" replaced by "_RawEEG_File" + number, or by "_RawEEG" when number is 0.
    static std::string RawFilePath(std::string_view sessionPath, int number);
    // The same into the caller's buffer (replacing its content), so a split of a warm recording does not allocate.
    static void AssignRawFilePath(std::string& out, std::string_view sessionPath, int number);

    // FormatTimeElapsed(t, decimalPlaces) of the recording utilities, appended: "00:01:05.2".
    static void AppendTimeElapsed(std::string& out, float t, int decimalPlaces);
    // One session row without its line break: the Time field, then the 23 values in "N2".
    static void AppendSessionRow(std::string& out, float duration, std::span<const float, kRowValues> values);
    // The default text of a float (the shortest text that reads back as the same value, "1E-05" below 0.0001), as
    // the runtime writes it.
    static void AppendFloatText(std::string& out, float value);
    // One raw EEG row without its line break: the Time field, then "," and each value's default text.
    static void AppendRawRow(std::string& out, float duration, std::span<const float> block);
};
