/*
 * Builds the names and the text lines of the session files. The session file's path comes from the
 * folder and the start stamp, and the raw file names are derived from that path, which keeps the
 * files of one recording paired by stamp. Both kinds of row begin with the same Time field. The
 * row appenders add to whatever the buffer already holds, so a caller that reuses one clears it
 * first.
 */
#include "recording/session/SessionFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "recording/session/ShortestFloat.h"
#include "runtime/Math.h"
#include "runtime/NumberFormat.h"

std::string SessionFormat::Stamp(const runtime::DateTime& localStart) { return localStart.ToString(kStampPattern); }

std::string SessionFormat::SessionFilePath(std::string_view folder, const runtime::DateTime& localStart) {
    std::string path{folder};
    localStart.AppendTo(path, kStampPattern);
    path += kSessionSuffix;
    return path;
}

std::string SessionFormat::RawFilePath(std::string_view sessionPath, int number) {
    std::string path;
    AssignRawFilePath(path, sessionPath, number);
    return path;
}

void SessionFormat::AssignRawFilePath(std::string& out, std::string_view sessionPath, int number) {
    // The last marker is the one replaced, so a folder with "_Session" in its name is left alone:
    // "a_Session/x_Session.csv" with number 2 gives "a_Session/x_RawEEG_File2.csv". A path without
    // the marker is copied unchanged. `out` must not own the text behind `sessionPath`, because
    // the tail is read after `out` has been overwritten.
    const std::size_t at{sessionPath.rfind(kSessionMarker)};
    if (at == std::string_view::npos) {
        out.assign(sessionPath);
        return;
    }
    out.assign(sessionPath.substr(0, at));
    out += number == 0 ? kRawMarker : kRawNumberedMarker;
    if (number != 0) {
        runtime::AppendNumber(out, number);
    }
    out += sessionPath.substr(at + kSessionMarker.size());
}

void SessionFormat::AppendTimeElapsed(std::string& out, float t, int decimalPlaces) {
    // The same steps as MathHelper::FormatTimeElapsed, without its temporary strings.
    const int places{std::clamp(decimalPlaces, 0, 9)};
    const double scale{std::pow(10.0, places)};
    const double fraction{runtime::Math::Round(static_cast<double>(std::fmod(t, 1.0F)), places)};
    auto digits{static_cast<std::int64_t>(std::llround(fraction * scale))};
    std::int64_t seconds{0};
    // Rounding can lift the fraction to a whole second, which must carry: 59.96 with one place
    // rounds to 1.0, so digits is 10, and the result is second 60 with digits 0, "00:01:00.0".
    // Without the carry the field would end in ".10".
    if (static_cast<double>(digits) >= scale) {
        seconds = static_cast<std::int64_t>(std::trunc(static_cast<double>(t) + 1.0));
        digits = 0;
    } else {
        seconds = static_cast<std::int64_t>(std::trunc(static_cast<double>(t)));
    }
    runtime::AppendNumber(out, seconds / 3600, "D2");
    out += ':';
    runtime::AppendNumber(out, (seconds % 3600) / 60, "D2");
    out += ':';
    runtime::AppendNumber(out, seconds % 60, "D2");
    out += '.';
    // The format is built from the number of places so that leading zeros survive: 0.05 with three
    // places is digits 50, written as "050".
    const std::array<char, 2> fractionFormat{'D', static_cast<char>('0' + places)};
    runtime::AppendNumber(out, digits, std::string_view{fractionFormat.data(), fractionFormat.size()});
}

void SessionFormat::AppendSessionRow(std::string& out, float duration, std::span<const float, kRowValues> values) {
    AppendTimeElapsed(out, duration, 1);
    for (const float value : values) {
        out += ',';
        runtime::AppendNumber(out, value, "N2");
    }
}

void SessionFormat::AppendFloatText(std::string& out, float value) {
    // A raw EEG row holds a thousand floats: the values of the usual range take the fast path.
    if (!ShortestFloat::Append(out, value)) {
        runtime::AppendNumber(out, value);
    }
}

void SessionFormat::AppendRawRow(std::string& out, float duration, std::span<const float> block) {
    AppendTimeElapsed(out, duration, 1);
    // Room for every value at once, written in place; the rare value outside the fast range goes through the
    // runtime's formatter.
    constexpr std::size_t kRoom{ShortestFloat::kMaxChars + 1};
    std::size_t used{out.size()};
    out.resize(used + block.size() * kRoom);
    for (std::size_t i = 0; i < block.size(); ++i) {
        // The pointer is taken anew for each value because a resize in the fallback below may move
        // the buffer.
        char* at{out.data() + used};
        *at++ = ',';
        if (char* end = ShortestFloat::Write(at, block[i])) {
            used = static_cast<std::size_t>(end - out.data());
            continue;
        }
        // The cut falls just behind the comma already written, so the formatter's text follows it
        // directly.
        out.resize(static_cast<std::size_t>(at - out.data()));
        runtime::AppendNumber(out, block[i]);
        used = out.size();
        // Room is made again for the values still to come only: after index 9 of 1000 that is 990
        // slots.
        out.resize(used + (block.size() - i - 1) * kRoom);
    }
    out.resize(used);
}
