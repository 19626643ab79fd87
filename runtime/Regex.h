#pragma once

// Successive matches of a regular expression in the class library's way (Regex.Matches): left to right, each
// search starting where the previous match ended, and after an empty match one character further on. The
// standard library's iterator instead retries a non-empty match at the same place, which finds different
// fields: with the CSV field pattern (?:^|,)("(?:[^"]+|"")*"|[^,]*) the line ",x" gives one field here, as
// the class library gives, and two with std::sregex_iterator.
//
// The pattern uses the ECMAScript grammar of std::regex. Text is UTF-8; "one character further" skips a whole
// code point. Anchors see the whole text: ^ matches only at its start.

#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// The text of every match.
std::vector<std::string> RegexMatches(std::string_view text, const std::regex& pattern);

}  // namespace runtime
