/*
 * Builds a liblo message from the type tags and values of its kind, then serialises it into a
 * buffer kept between calls.
 */
#include "streaming/OscEncoder.h"

#include <lo/lo.h>

#include <cmath>
#include <string>

namespace streaming {

std::span<const char> OscEncoder::Encode(const OscMessage& message) {
    lo_message built{lo_message_new()};
    if (built == nullptr) {
        return {};
    }
    const std::string_view tags{OscTypeTags(message.kind)};
    bool added{true};
    for (std::size_t i{0}; i < tags.size() && added; ++i) {
        // The add calls return 0 on success; the first failure ends the loop and leads to an empty
        // packet. An "i" value is rounded to the nearest integer, so 99.6 goes out as 100.
        added = tags[i] == 'i'
                    ? lo_message_add_int32(built, static_cast<std::int32_t>(std::lround(message.values[i]))) == 0
                    : lo_message_add_float(built, message.values[i]) == 0;
    }
    // The address tables are literals, so their text ends in a terminator liblo can read.
    const char* path{OscAddress(message.kind).data()};
    std::size_t length{added ? lo_message_length(built, path) : 0};
    if (length > 0) {
        buffer_.resize(length);
        if (lo_message_serialise(built, path, buffer_.data(), &length) == nullptr) {
            length = 0;
        }
    }
    lo_message_free(built);
    return std::span<const char>{buffer_.data(), length};
}

}  // namespace streaming
