#pragma once

#include "platform/common/DeviceProfile.h"
#include "platform/common/ScreenMetrics.h"

namespace platform {

// The screen of a device profile, used by the desktop and the headless hosts.
// The profile's resolution is the landscape one; asking for a portrait
// orientation swaps width and height, as a rotating device would.
class DeviceScreen final : public ScreenMetrics {
public:
    explicit DeviceScreen(DeviceProfile profile);

    int Width() const override;
    int Height() const override;
    float Dpi() const override;
    ScreenOrientation RequestedOrientation() const override { return requested_; }
    ScreenOrientation CurrentOrientation() const override { return current_; }
    void SetOrientation(ScreenOrientation orientation) override;
    AutorotateSettings Autorotate() const override { return autorotate_; }
    void SetAutorotate(const AutorotateSettings& settings) override;

    const DeviceProfile& Profile() const { return profile_; }

private:
    bool IsPortrait() const;
    // With automatic rotation the desk "sensor" keeps the device as it is when
    // that orientation is allowed, else it takes the first allowed one.
    void ResolveAutoRotation();

    DeviceProfile profile_;
    ScreenOrientation requested_{ScreenOrientation::LandscapeLeft};
    ScreenOrientation current_{ScreenOrientation::LandscapeLeft};
    AutorotateSettings autorotate_{};
};

}  // namespace platform
