#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "recording/SessionFileFormat.h"
#include "recording/SessionFileReader.h"
#include "runtime/Result.h"

// The values of one session over its time, for the sessions page's plots: one point per row of the session
// file, the three mental-state values and, per band, the mean of the four channels.
struct SessionSeries {
    std::vector<float> timeSeconds;
    std::vector<float> attention;
    std::vector<float> relaxation;
    std::vector<float> mentalWorkload;
    // Band 0 delta to 4 gamma.
    std::array<std::vector<float>, SessionFileFormat::kBands> bands;
    std::optional<SessionFileSummary> summary;

    static SessionSeries FromContent(const SessionFileContent& content);
    static runtime::Result<SessionSeries> Read(const std::filesystem::path& sessionFile);
};
