#pragma once

// The guide page of the main scenes (opened from the devices page's "openGuideButton"): the two guide videos, the
// clip framed or full screen, the overlay controls on a tap and the replay button at the end; the clips come from
// the language's clip set. Laid out for the device profile. Built inside a scene builder on the screen's canvas,
// hidden until opened. Main thread only.

#include "app/VideoClipSet.h"
#include "engine/core/GameObject.h"

class GuideScreenPage;

class GuideScreen {
public:
    struct Options {
        // The phone's larger type and touch targets.
        bool phone{false};
    };

    // Builds the page under `canvas` and returns it; the devices page's "openGuideButton", when the canvas holds
    // one, opens it.
    static GuideScreenPage& Build(engine::GameObject& canvas, const Options& options);

    // The shipped clip sets: set 0 (captions in English, for most languages) and set 1 (Chinese captions, for
    // Simplified and Traditional Chinese), each with the two guides.
    static std::vector<VideoClipSet> ClipSets();

    static constexpr const char* kBackPicture{"pictures/devices/back.svg"};
    static constexpr const char* kPlayPicture{"guides/icons/play.svg"};
    static constexpr const char* kPausePicture{"guides/icons/pause.svg"};
    static constexpr const char* kFullScreenPicture{"guides/icons/fullscreen.svg"};
    static constexpr const char* kFramedPicture{"guides/icons/framed.svg"};
    static constexpr const char* kReplayPicture{"guides/icons/replay.svg"};
};
