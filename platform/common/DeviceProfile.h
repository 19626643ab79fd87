#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The screen of a device the desktop host stands in for: its native
// resolution in landscape and its diagonal. The dots per inch follow from
// both, as they would on the device itself.
struct DeviceProfile {
    std::string name;
    int widthPixels{0};
    int heightPixels{0};
    float diagonalInches{0.0F};

    float DotsPerInch() const;

    // "tablet": 1920x1200 at 10.1 inch; "phone": 2400x1080 at 6.7 inch.
    static DeviceProfile Tablet();
    static DeviceProfile Phone();
    // The profile of a command-line name, or nothing for an unknown name.
    static std::optional<DeviceProfile> ByName(std::string_view name);
};

}  // namespace platform
