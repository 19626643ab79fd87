/*
 * Simulates a screen that can be turned. The requested orientation and the current one are kept
 * apart: the request may be automatic rotation, while the current one is always a real position,
 * from which Width and Height decide whether to swap the profile's sides.
 */
#include "platform/common/DeviceScreen.h"

#include <utility>

namespace platform {

DeviceScreen::DeviceScreen(DeviceProfile profile) : profile_{std::move(profile)} {}

bool DeviceScreen::IsPortrait() const {
    return current_ == ScreenOrientation::Portrait || current_ == ScreenOrientation::PortraitUpsideDown;
}

int DeviceScreen::Width() const { return IsPortrait() ? profile_.heightPixels : profile_.widthPixels; }

int DeviceScreen::Height() const { return IsPortrait() ? profile_.widthPixels : profile_.heightPixels; }

float DeviceScreen::Dpi() const { return profile_.DotsPerInch(); }

void DeviceScreen::SetOrientation(ScreenOrientation orientation) {
    // Remembered even when automatic, so that SetAutorotate knows whether new settings concern the
    // current position.
    requested_ = orientation;
    if (orientation == ScreenOrientation::AutoRotation) {
        ResolveAutoRotation();
    } else {
        current_ = orientation;
    }
}

void DeviceScreen::SetAutorotate(const AutorotateSettings& settings) {
    autorotate_ = settings;
    // With a fixed orientation the settings are only stored; they count from the next request for
    // automatic rotation.
    if (requested_ == ScreenOrientation::AutoRotation) {
        ResolveAutoRotation();
    }
}

void DeviceScreen::ResolveAutoRotation() {
    const auto allowed = [this](ScreenOrientation o) {
        switch (o) {
            case ScreenOrientation::Portrait:
                return autorotate_.portrait;
            case ScreenOrientation::PortraitUpsideDown:
                return autorotate_.portraitUpsideDown;
            case ScreenOrientation::LandscapeLeft:
                return autorotate_.landscapeLeft;
            case ScreenOrientation::LandscapeRight:
                return autorotate_.landscapeRight;
            case ScreenOrientation::AutoRotation:
                // Automatic is not a position, so it can never be chosen as one.
                return false;
        }
        return false;
    };
    if (allowed(current_)) {
        return;
    }
    // The order is the preference, landscape first. If nothing is allowed, the screen stays as it
    // is.
    for (const auto o : {ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight,
                         ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown}) {
        if (allowed(o)) {
            current_ = o;
            return;
        }
    }
}

}  // namespace platform
