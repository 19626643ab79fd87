#pragma once

namespace platform {

// The orientations a screen can be asked for. AutoRotation lets the device
// follow the sensor within the allowed orientations.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Which orientations automatic rotation may pick.
struct AutorotateSettings {
    bool portrait{true};
    bool portraitUpsideDown{true};
    bool landscapeLeft{true};
    bool landscapeRight{true};
};

// The device's screen as the application sees it: size in pixels, density and
// orientation. Main thread only.
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Dots per inch; 0 when the screen cannot tell.
    virtual float Dpi() const = 0;

    // The orientation asked for last (AutoRotation included).
    virtual ScreenOrientation RequestedOrientation() const = 0;
    // The orientation the screen shows now (never AutoRotation).
    virtual ScreenOrientation CurrentOrientation() const = 0;
    virtual void SetOrientation(ScreenOrientation orientation) = 0;
    virtual AutorotateSettings Autorotate() const = 0;
    virtual void SetAutorotate(const AutorotateSettings& settings) = 0;
};

}  // namespace platform
