#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Result.h"

namespace streaming {

// The OSC stream's settings: off or on, the host and UDP port it sends to, and the motion threshold. They are
// stored preferences ("oscEnabled", "oscHost", "oscPort", "motionThresholdMilliG"), checked before they are
// stored and again when they are read back, so a hand-edited file cannot start a stream to nowhere. Plain value;
// Load and Save are main thread only (the preferences are).
struct OscSettings {
    static constexpr const char* kEnabledKey{"oscEnabled"};
    static constexpr const char* kHostKey{"oscHost"};
    static constexpr const char* kPortKey{"oscPort"};
    static constexpr const char* kMotionThresholdKey{"motionThresholdMilliG"};
    static constexpr int kDefaultPort{9000};
    static constexpr int kDefaultMotionThresholdMilliG{250};
    static constexpr int kMaxMotionThresholdMilliG{4000};

    // The text keys of what can be wrong with them, for the settings panel.
    static constexpr const char* kHostEmptyKey{"UI_OscHostEmpty"};
    static constexpr const char* kHostInvalidKey{"UI_OscHostInvalid"};
    static constexpr const char* kPortOutOfRangeKey{"UI_OscPortOutOfRange"};
    static constexpr const char* kAddressFormKey{"UI_OscAddressForm"};
    static constexpr const char* kThresholdOutOfRangeKey{"UI_OscThresholdOutOfRange"};

    bool enabled{false};
    std::string host{"127.0.0.1"};
    int port{kDefaultPort};
    int motionThresholdMilliG{kDefaultMotionThresholdMilliG};

    // The text key of the first thing wrong with the settings, or nothing when they can be used.
    std::optional<std::string_view> Problem() const;

    // The stored settings; a stored value that does not pass is logged and its default is used.
    static OscSettings Load();
    // Stores the settings when they pass; the text key of the problem otherwise (nothing is stored then).
    runtime::Result<void> Save() const;

    // "HOST:PORT" as the command line gives it ("127.0.0.1:9000", "studio.local:8000", "[::1]:9000"); the
    // error's message is the text key of what is wrong.
    static runtime::Result<OscSettings> ParseTarget(std::string_view text, OscSettings base);

    // A host name (letters, digits and hyphens in dot-separated labels) or an IPv4 or IPv6 address.
    static bool IsValidHost(std::string_view host);
};

}  // namespace streaming
