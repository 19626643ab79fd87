#pragma once

// The QR-scan buttons' handler: asks for the camera permission at most MAX_REQUEST_COUNT times per installation
// (the count is a stored preference, so it survives restarts), then only explains how to allow the camera;
// with the permission it opens the scanner and starts its camera at once. Without any camera it says so in a
// pop-up and changes nothing else. Main thread only.

#include <string>

#include "connection/QRScanner.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"

class QRScannerButton final : public engine::Behaviour {
public:
    static constexpr const char* REQUEST_COUNT_KEY{"requestCount"};
    static constexpr int MAX_REQUEST_COUNT{2};
    static constexpr const char* kPermissionPopupKeys[3]{"UI_QRPermissionPopup1", "UI_QRPermissionPopup2",
                                                         "UI_QRPermissionPopup3"};
    static constexpr const char* kNoCameraKey{"UI_QRNoCamera"};

    // Scene data.
    engine::WeakRef<QRScanner> qrScannerScript;

    // Bound to the QR-scan buttons.
    void TryOpenScanner();

    // The permission explanation: the three texts joined by blank lines, localized.
    static std::string PermissionPopupText();
};
