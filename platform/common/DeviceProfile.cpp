/*
 * Describes the two known device screens and derives their pixel density from resolution and
 * diagonal.
 */
#include "platform/common/DeviceProfile.h"

#include <cmath>

namespace platform {

float DeviceProfile::DotsPerInch() const {
    // An unknown diagonal gives 0 instead of a division by zero.
    if (diagonalInches <= 0.0F) {
        return 0.0F;
    }
    const double diagonalPixels = std::hypot(static_cast<double>(widthPixels), static_cast<double>(heightPixels));
    // The tablet has about 2264 pixels along 10.1 inches, so about 224 dots per inch.
    return static_cast<float>(diagonalPixels / static_cast<double>(diagonalInches));
}

DeviceProfile DeviceProfile::Tablet() { return DeviceProfile{"tablet", 1920, 1200, 10.1F}; }

DeviceProfile DeviceProfile::Phone() { return DeviceProfile{"phone", 2400, 1080, 6.7F}; }

std::optional<DeviceProfile> DeviceProfile::ByName(std::string_view name) {
    if (name == "tablet") {
        return Tablet();
    }
    if (name == "phone") {
        return Phone();
    }
    return std::nullopt;
}

}  // namespace platform
