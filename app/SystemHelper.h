#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/DateTime.h"
#include "runtime/Json.h"
#include "runtime/Result.h"

namespace engine {
class GameObject;
}

// General static helpers of the app: e-mail checks, date-time texts for stored records, elapsed-time texts,
// angles and interpolation, reparenting, file deletion, deep copies and the down-sampling of recorded curves.
// Main thread only (the mail-domain setting is plain static data).
class SystemHelper {
public:
    // The date-time pattern of stored records; T and Z are literal letters and no time-zone conversion happens.
    static constexpr const char* DateTimePattern{"yyyy-MM-dd'T'HH:mm:ss'Z'"};
    static constexpr const char* DefaultMakerMailDomainFragment{"@talvik.com"};

    // The fragment of the maker's own mail domain: addresses that contain it are accepted as they are. An empty
    // fragment accepts nothing by itself (every text contains the empty text).
    static const std::string& MakerMailDomainFragment();
    static void SetMakerMailDomainFragment(std::string fragment);

    // True for an address of the maker's domain, else whether the address is well formed: a local part of
    // letters, digits, "-", "." and "_" that starts and ends with a letter or digit, "@", one or more labels of
    // at least two letters, digits, "-" or "_" that start and end with a letter or digit, each followed by ".",
    // and a top-level name of 2 to 9 letters. Checked in one pass, so a long hostile text costs linear time.
    static bool IsValidEmail(std::string_view email);

    static std::string DateTimeToString(const runtime::DateTime& dateTime);
    // The trimmed text read with the same pattern; the zero date-time when it does not parse.
    static runtime::DateTime StringToDateTime(std::string_view text);

    // "HH:MM:SS.fff" with `decimalPlaces` digits of the second, a fraction rounded up to a second carried over.
    static std::string FormatTimeElapsed(float t, int decimalPlaces);
    // Whole seconds (truncated) as "{0:D2}:{1:D2}" minutes and seconds.
    static std::string FormatTimeElapsed_mmss(float t);

    static float LerpWithoutClamp(float a, float b, float t);
    // The floating remainder of (angle + 360) by 360.
    static float ConvertToPositiveAngle(float angle);

    // Moves `child` under `parent` unless it is there already, and resets its local scale to 1.
    static void TryChangeParent(engine::GameObject& child, engine::GameObject* parent);

    // Deletes the file; a file that is not there is no failure, any other failure is logged.
    static void DeleteFile(const std::string& filename);

    // A copy made by writing the record to JSON and reading it back.
    template <class T>
    static runtime::Result<T> DeepClone(const T& record) {
        return runtime::FromJson<T>(runtime::ToJsonCompact(record));
    }

    // Shrinks a curve to about `newSize` values: the first and last values stay, each value between is the mean
    // of a window of the input, or the value at `significantIndex` (when above 0) if it lies in that window. An
    // input no longer than `newSize` comes back unchanged, as does a two-value input; a size below 1 gives an
    // empty list.
    static std::vector<float> ResampleValues(const std::vector<float>& origArray, int newSize, int significantIndex);
};
