#pragma once

#include <span>
#include <vector>

#include "streaming/OscMessage.h"

namespace streaming {

// Turns a message into the bytes of one OSC packet, through liblo. The buffer is reused from message to message;
// liblo itself allocates while it builds a message, which is why this runs on the sender's thread and never on the
// main thread. One owner, one thread.
class OscEncoder {
public:
    // The packet, valid until the next call; empty when liblo could not build it.
    std::span<const char> Encode(const OscMessage& message);

private:
    std::vector<char> buffer_;
};

}  // namespace streaming
