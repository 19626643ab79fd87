#pragma once

// What the automation driver reads of the QR scanner: `state` on the scanner's object adds whether its page shows,
// whether it scans, the feedback shown last and the camera's name and picture size; `find` knows the component
// "QRScanner". Installed once by the scene builder that places the scanner. Main thread only.
class QRScannerAutomation {
public:
    static void Install();
};
