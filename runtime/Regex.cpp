/*
 * Collects copies of the matches by searching again from a moving position, until a search fails
 * or an empty match sits at the end.
 */
#include "runtime/Regex.h"

namespace runtime {

std::vector<std::string> RegexMatches(std::string_view text, const std::regex& pattern) {
    std::vector<std::string> matches;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* pos = begin;
    for (;;) {
        std::cmatch match;
        // Tells later searches that a character precedes `pos`, so it does not pass for the start
        // of the text.
        const auto flags = pos == begin ? std::regex_constants::match_default : std::regex_constants::match_prev_avail;
        if (!std::regex_search(pos, end, match, pattern, flags)) {
            break;
        }
        matches.emplace_back(match[0].first, match[0].second);
        pos = match[0].second;
        if (match.length(0) == 0) {
            // Without this stop `pos` would step beyond `end`; `x*` on "ab" gives three empty
            // matches.
            if (pos == end) {
                break;
            }
            // Past the whole code point, so a search never starts inside a character.
            ++pos;
            while (pos != end && (static_cast<unsigned char>(*pos) & 0xC0U) == 0x80U) {
                ++pos;
            }
        }
    }
    return matches;
}

}  // namespace runtime
