#pragma once

#include <string>

// A scanned headband: the identifier the plugin reports (the part after a
// first "_" is a device tag) and, in `version`, the advertised name.
struct StringPair {
    std::string address;
    std::string version;

    bool operator==(const StringPair&) const = default;
};
