/*
 * Turns the rows of a session file into one vector per plotted value, with Read loading the file
 * and FromContent converting it.
 */
#include "recording/SessionSeries.h"

SessionSeries SessionSeries::FromContent(const SessionFileContent& content) {
    SessionSeries series;
    series.summary = content.summary;
    const std::size_t n = content.rows.size();
    series.timeSeconds.reserve(n);
    series.attention.reserve(n);
    series.relaxation.reserve(n);
    series.mentalWorkload.reserve(n);
    for (auto& band : series.bands) {
        band.reserve(n);
    }
    // Each row adds one point to every vector, so all have equal length and one index means the
    // same moment in each.
    for (const SessionRow& row : content.rows) {
        series.timeSeconds.push_back(static_cast<float>(row.timeSeconds));
        series.attention.push_back(row.attention);
        series.relaxation.push_back(row.relaxation);
        series.mentalWorkload.push_back(row.mentalWorkload);
        for (std::size_t b = 0; b < SessionFileFormat::kBands; ++b) {
            series.bands[b].push_back(row.BandAverage(b));
        }
    }
    return series;
}

runtime::Result<SessionSeries> SessionSeries::Read(const std::filesystem::path& sessionFile) {
    // Keep is required: with Skip there would be no rows to convert.
    auto content = SessionFileReader::Read(sessionFile, SessionFileReader::Rows::Keep);
    if (!content) {
        return runtime::Error{content.error()};
    }
    return FromContent(*content);
}
