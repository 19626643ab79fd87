#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The line of every value of a JSON text, by JSON pointer ("/devices/1/address"),
// so that a reader can say where a value it refuses stands. nlohmann's DOM keeps
// no positions; a SAX pass over the text notes, as each value has been read, the
// line of the last character that was not white space (a number is only known
// to end when the character after it, perhaps a line end, has been read).
// A text that does not parse yields the lines up to the fault, and the fault.
class JsonLineIndex {
public:
    // Where and why a text is not JSON. The reason never quotes the text: a
    // file that is not JSON at all may hold anything.
    struct Fault {
        int line{1};
        std::string reason;
    };

    explicit JsonLineIndex(std::string_view text);
    // The line of the value at `pointer`, or of its nearest ancestor; 1 at worst.
    int LineOf(const std::string& pointer) const;
    // Set when the text is not JSON.
    const std::optional<Fault>& fault() const { return fault_; }

private:
    std::map<std::string, int> lines_;
    std::optional<Fault> fault_;
};

}  // namespace sim
