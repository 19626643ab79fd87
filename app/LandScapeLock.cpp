/*
 * Sets the screen's orientation rules once, on waking.
 */
#include "app/LandScapeLock.h"

#include "platform/common/PlatformServices.h"

void LandScapeLock::Awake() {
    platform::ScreenMetrics& screen{platform::PlatformServices::Screen()};
    screen.SetOrientation(platform::ScreenOrientation::LandscapeRight);
    platform::AutorotateSettings allowed;
    allowed.portrait = false;
    allowed.portraitUpsideDown = false;
    allowed.landscapeLeft = true;
    allowed.landscapeRight = true;
    // The allowed set is handed over before automatic rotation is switched on, so portrait is
    // already excluded when rotation starts.
    screen.SetAutorotate(allowed);
    screen.SetOrientation(platform::ScreenOrientation::AutoRotation);
}
