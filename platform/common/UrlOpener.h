#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Opens a web address in the device's browser. Only http and https addresses
// are opened: anything else (file:, javascript:, intent:, a bare path) could
// make the device run or reveal something, so it is refused with a log line.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the address was handed to the browser.
    virtual bool OpenUrl(std::string_view address) = 0;

    // http:// or https:// (any letter case) followed by a host, and no
    // whitespace or control characters anywhere.
    static bool IsWebAddress(std::string_view address);
    // Logs the refusal of an address; shared by the implementations so the
    // line reads the same everywhere.
    static void LogRefused(std::string_view address);
};

// The headless and test implementation: keeps every address it would have
// opened, in order, and logs it.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool OpenUrl(std::string_view address) override;
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace platform
