#pragma once

// The QR scanner page of the main scenes: the camera's picture filling the page, the square the code is held in,
// the title and the close button, the status line (no code in view, code seen) and the feedback marks, each a
// short text with its icon (hold the code in the frame, not a headband's code, the band is not in range). It
// starts hidden; the add-device page's QR-scan buttons open it. Built on the screen's canvas over the add-device
// pages. Main thread only.

#include "engine/core/GameObject.h"
#include "scenes/DevicesScreenParts.h"

class KelvaraAddDevice;
class KelvaraMenu;
class QRScanner;

class QrScannerScreen {
public:
    // Builds the scanner under `canvas`, its scanned card made by the menu's template under the add-device page's
    // scanned list, and binds every QR-scan button of the page to it.
    static QRScanner& Build(engine::GameObject& canvas, KelvaraMenu& menu, KelvaraAddDevice& add,
                            const DevicesLook& look);

    // Pictures drawn for the scanner (below the assets folder).
    static constexpr const char* kFramePicture{"pictures/qr/frame.svg"};
    static constexpr const char* kClosePicture{"pictures/qr/close.svg"};
    static constexpr const char* kHoldPicture{"pictures/qr/hold.svg"};
    static constexpr const char* kIncorrectPicture{"pictures/qr/incorrect.svg"};
    static constexpr const char* kUnavailablePicture{"pictures/qr/unavailable.svg"};
    static constexpr const char* kSeenPicture{"pictures/qr/seen.svg"};
};
