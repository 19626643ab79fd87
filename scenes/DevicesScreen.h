#pragma once

// The devices screen of the main scenes: the devices page (title bar, saved cards, the add panel, the Bluetooth
// status and the empty state) and the add-device pages over it (instructions, search status, scanned cards, QR
// buttons, the page after pairing with the contact marks, information panels and blockers), laid out for the
// device profile: the tablet's 1920 x 1200 canvas or the phone's wider one with larger type. Built inside a
// scene builder. Main thread only.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

class KelvaraMenu;

class DevicesScreen {
public:
    struct Options {
        // The phone's larger type and touch targets.
        bool phone{false};
        // The screen that "Open dashboard" shows; none leaves the button to the connection check.
        engine::GameObject* dashboard{nullptr};
    };

    // Builds the screen on a canvas of its own in `scene` and returns its menu.
    static KelvaraMenu& Build(engine::Scene& scene, const Options& options);
    // The main scenes the start screen opens: "main" on tablets, "main_mobile" on phones.
    static constexpr const char* Name{"main"};
    static constexpr const char* PhoneName{"main_mobile"};
    static void BuildTablet(engine::Scene& scene);
    static void BuildPhone(engine::Scene& scene);

    // Pictures drawn for these screens (below the assets folder).
    static constexpr const char* kKelvara1Picture{"pictures/devices/kelvara1.svg"};
    static constexpr const char* kKelvara2Picture{"pictures/devices/kelvara2.svg"};
    static constexpr const char* kHeadPicture{"pictures/devices/head_top.svg"};
    static constexpr const char* kSwitchOnPicture{"pictures/devices/switch_on.svg"};
    static constexpr const char* kNoBandPicture{"pictures/devices/no_band.svg"};
    static constexpr const char* kBluetoothOnPicture{"pictures/devices/bluetooth_on.svg"};
    static constexpr const char* kBluetoothOffPicture{"pictures/devices/bluetooth_off.svg"};
    static constexpr const char* kPlusPicture{"pictures/devices/plus.svg"};
    static constexpr const char* kQrPicture{"pictures/devices/qr.svg"};
    static constexpr const char* kBackPicture{"pictures/devices/back.svg"};
    static constexpr const char* kLanguagePicture{"pictures/devices/language.svg"};
    static constexpr const char* kHelpPicture{"pictures/devices/help.svg"};
    static constexpr const char* kGuidePicture{"pictures/devices/guide.svg"};
    static constexpr const char* kGoodMarkPicture{"pictures/devices/mark_good.svg"};
    static constexpr const char* kBadMarkPicture{"pictures/devices/mark_bad.svg"};
    static constexpr const char* kIdleMarkPicture{"pictures/devices/mark_idle.svg"};
    static constexpr const char* kSpinnerPicture{"pictures/devices/spinner.svg"};
    static constexpr const char* kConnectingDotsPicture{"pictures/devices/dots_connecting.svg"};
};
