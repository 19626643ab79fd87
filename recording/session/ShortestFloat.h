#pragma once

#include <cstddef>
#include <string>

// The shortest decimal text that reads back as the same float, for magnitudes from 0.0001 up to 10^7, written in
// plain decimal notation ("-12.375", "0.0001", "9999999"): the digits the class library's default text of a float
// shows there. A raw EEG row holds a thousand floats, and this is several times faster than the general
// formatter. It was compared with the runtime's default text for every float of the range. Stateless.
class ShortestFloat {
public:
    ShortestFloat() = delete;

    static constexpr float kMin{1e-4F};
    static constexpr float kMax{1e7F};

    // Appends the text of `value` and answers true when kMin <= |value| < kMax or value is zero; otherwise appends
    // nothing and answers false.
    static bool Append(std::string& out, float value);
    // The most characters Write writes.
    static constexpr std::size_t kMaxChars{24};
    // Writes the text at `out` and answers the end of it, or nullptr (writing nothing) outside the range.
    static char* Write(char* out, float value);
};
