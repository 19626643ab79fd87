#pragma once

// The fitting check of the main scenes: the contact stage (the head from above with the four electrode marks and
// the pulse sensor's, heart rate and SpO2, the legend, next, back), the impedance stage (the head with a mark per
// electrode, a gradient bar and the value in kilohms per electrode, the warning line, done, back) and the check's
// own pop-ups (please wait, contact check, contact us, the signal-quality advice), laid out for the device
// profile. Everything starts hidden; the check opens it. Built inside a scene builder on the screen's canvas, over
// the pages built before it. Main thread only.

#include "engine/core/GameObject.h"

class KelvaraAddDevice;
class SignalQualityCheck;

class FitCheckScreen {
public:
    struct Options {
        // The phone's larger type and touch targets.
        bool phone{false};
    };

    // Builds the check under `canvas` and returns it.
    static SignalQualityCheck& Build(engine::GameObject& canvas, const Options& options);
    // The add-device page enters the check after pairing (and the devices menu for a remembered band).
    static void Connect(KelvaraAddDevice& page, SignalQualityCheck& check);

    // Pictures drawn for the check (below the assets folder).
    static constexpr const char* kHeadPicture{"pictures/fitcheck/head_top.svg"};
    static constexpr const char* kGoodMarkPicture{"pictures/fitcheck/mark_good.svg"};
    static constexpr const char* kBadMarkPicture{"pictures/fitcheck/mark_bad.svg"};
    static constexpr const char* kIdleMarkPicture{"pictures/fitcheck/mark_idle.svg"};
    static constexpr const char* kHeartPicture{"pictures/fitcheck/heart.svg"};
    static constexpr const char* kOxygenPicture{"pictures/fitcheck/oxygen.svg"};
    static constexpr const char* kWarningPicture{"pictures/fitcheck/warning.svg"};
    static constexpr const char* kBackPicture{"pictures/fitcheck/back.svg"};
    static constexpr const char* kPleaseWaitPicture{"pictures/fitcheck/please_wait.svg"};
    static constexpr const char* kAdjustBandPicture{"pictures/fitcheck/adjust_band.svg"};
    static constexpr const char* kContactUsPicture{"pictures/fitcheck/contact_us.svg"};
    static constexpr const char* kWeakSignalPicture{"pictures/fitcheck/weak_signal.svg"};
};
