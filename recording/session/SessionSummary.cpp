/*
 * Writes the summary block line by line, choosing each line's content by its number from 1. Calls
 * for adjoining ranges therefore join into the same text as one call for the whole: the save asks
 * for 1 to 6, 7 to 10 and 11 to 17, while Text asks for all at once.
 */
#include "recording/session/SessionSummary.h"

#include <string_view>

#include "recording/session/SessionFormat.h"
#include "runtime/NumberFormat.h"

namespace {

// Paired with the averages by position, so the order here must match the order in which the
// averages are filled.
constexpr std::array<std::string_view, SessionSummary::kAverages> kAverageLabels{
    "Average Attention: ", "Average Relaxation: ", "Average Mental Workload: ",
    "Average Delta: ",     "Average Theta: ",      "Average Alpha: ",
    "Average Beta: ",      "Average Gamma: "};

}  // namespace

void SessionSummary::AppendLines(std::string& out, int first, int last) const {
    const std::string_view timePattern{oneFrame ? "HH:mm:ss.fff" : "HH:mm:ss.f"};
    for (int line = first; line <= last; ++line) {
        switch (line) {
            case 1:
                out += "Date: ";
                saveDate.AppendTo(out, "yyyy-MM-dd");
                break;
            case 2:
                out += "Time Started: ";
                timeStarted.AppendTo(out, timePattern);
                break;
            case 3:
                out += "Time Ended: ";
                timeEnded.AppendTo(out, timePattern);
                break;
            case 4:
                out += "Time of first data: ";
                firstData.AppendTo(out, timePattern);
                break;
            case 5:
                out += "Time of last data: ";
                lastData.AppendTo(out, timePattern);
                break;
            case 6:
                out += "Duration: ";
                SessionFormat::AppendTimeElapsed(out, duration, oneFrame ? 3 : 1);
                break;
            case 16:
            case 7:
                break;
            case 17:
                out += "EEG Values:";
                break;
            default:
                if (line >= 8 && line <= 15) {
                    const auto index = static_cast<std::size_t>(line - 8);
                    out += kAverageLabels[index];
                    runtime::AppendNumber(out, averages[index], "N2");
                }
                break;
        }
        // Added for every number in the range, blank lines included, so the block keeps its fixed
        // count of lines.
        out += '\n';
    }
}

std::string SessionSummary::Text() const {
    std::string out;
    AppendLines(out, 1, static_cast<int>(SessionFormat::kSummaryLines));
    return out;
}
