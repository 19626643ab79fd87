#pragma once

// The QR scanner page: the camera's live picture, a status line (no code seen, code seen) and the feedback marks
// found by name ("!", "Incorrect", "Unavailable"). Once a second it decodes the camera's latest picture; a
// second-generation headband's code whose band the current scan has seen is connected exactly as a tap on that
// band's scanned card would, and the page closes. A capture decodes in the frame it runs in: a 1280 x 720
// picture costs a few milliseconds, and a larger one is sampled down to that size first. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/KelvaraMenu.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/AspectRatioFitter.h"
#include "engine/gui/RawImage.h"
#include "platform/common/Camera.h"
#include "platform/common/ScreenMetrics.h"

class QRScanner final : public engine::Behaviour {
public:
    static constexpr double kScanIntervalSeconds{1.0};
    // The most pixels the decoder is given (1280 x 720).
    static constexpr std::size_t kMaxDecodePixels{1280U * 720U};
    // Below this width the camera has not told its real picture yet.
    static constexpr int kMinPreviewWidth{100};
    static constexpr const char* kOpenLog{"QR OpenScanner"};
    static constexpr const char* kActivateLog{"QR ActivateCamera"};
    static constexpr const char* kWaitingLog{"Still waiting another frame for correct info..."};
    static constexpr const char* kErrorPrefix{"QR ERROR: "};
    static constexpr const char* kNoCodeFeedback{"!"};
    static constexpr const char* kIncorrectFeedback{"Incorrect"};
    static constexpr const char* kUnavailableFeedback{"Unavailable"};

    static QRScanner* instance();

    // Scene data.
    engine::WeakRef<engine::GameObject> mainPanel;
    engine::WeakRef<engine::GameObject> noQRDetected;
    engine::WeakRef<engine::GameObject> qrDetected;
    engine::WeakRef<engine::RawImage> camPreview;
    engine::WeakRef<engine::AspectRatioFitter> camPreviewARF;
    std::vector<engine::WeakRef<engine::GameObject>> qrDetectedFeedbacks;
    engine::WeakRef<engine::GameObject> kvParent;
    KelvaraMenu::CardTemplate scannedCardTemplate;

    // Run-time state.
    std::shared_ptr<platform::Camera> camTexture;
    platform::ScreenOrientation prevOrientation{platform::ScreenOrientation::LandscapeLeft};
    engine::Vector2 camPreviewSize{};
    bool isScanning{false};

    void OpenScanner();
    void ActivateCamera();
    void CloseScanner();
    void PlayCamera();
    void StopCamera();
    // Decodes the camera's current picture here and now and acts on it.
    void ScanCapture();
    void EnableQRDetectedFeedback(std::string_view feedbackname);

    // The text of the QR code in a picture, or nothing when it holds none. Refuses a picture whose pixels do not
    // match its size by throwing; any thread.
    static std::optional<std::string> Decode(const platform::CameraFrame& frame);

    // The feedback shown last, for the driver and tests.
    const std::string& lastFeedback() const { return lastFeedback_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    engine::Task ScanTask();
    // Step 1 of a capture: the statuses hidden, "!" shown; the picture to decode, or null (and the no-code
    // status) when the camera has none.
    const platform::CameraFrame* BeginCapture();
    void Act(const std::optional<std::string>& text);
    void UpdatePreview();
    static void SetShown(const engine::WeakRef<engine::GameObject>& object, bool shown);

    engine::TaskSlot scanTask_;
    std::string lastFeedback_;
    bool waitingLogged_{false};
};
