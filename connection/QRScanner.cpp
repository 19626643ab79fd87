/*
 * Turns camera pictures into a headband connection. ActivateCamera starts the camera and the scan
 * task, which repeats ScanCapture: BeginCapture resets the statuses and hands over the latest
 * picture, Decode gets the text out of it, and Act looks its address up in the manager's scanned
 * list and connects the match. isScanning is the switch that the task, Act, CloseScanner and
 * OnDisable share; clearing it ends the loop. Apart from that, LateUpdate keeps the preview's
 * angle, aspect and mirroring in step with the playing camera.
 */
#include "connection/QRScanner.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "connection/QRScannerPayload.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/gui/Button.h"
#include "engine/gui/RectTransform.h"
#include "manager/HBX_Manager.h"
#include "platform/common/CameraService.h"
#include "platform/common/PlatformServices.h"
#include "runtime/Strings.h"

namespace {

using Instance = engine::Singleton<QRScanner>;

}  // namespace

QRScanner* QRScanner::instance() { return Instance::instance(); }

void QRScanner::Awake() { Instance::Set(this); }

void QRScanner::OnDestroy() {
    StopCamera();
    Instance::Release(this);
}

void QRScanner::OnDisable() {
    // The scan task ends with the component; a decode under way finishes on its own and is not looked at.
    isScanning = false;
}

void QRScanner::SetShown(const engine::WeakRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) {
        o->SetActive(shown);
    }
}

void QRScanner::OpenScanner() {
    engine::Log::Error(kOpenLog);
    SetShown(mainPanel, true);
}

void QRScanner::ActivateCamera() {
    engine::Log::Error(kActivateLog);
    engine::GameObject* panel{mainPanel.get()};
    engine::RawImage* preview{camPreview.get()};
    auto* panelRect = panel != nullptr ? panel->GetComponent<engine::RectTransform>() : nullptr;
    auto* rect = preview != nullptr ? preview->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (panelRect != nullptr && rect != nullptr) {
        const engine::Rect own{panelRect->rect()};
        const float width{own.width};
        const float height{std::fabs(own.height)};
        // Both anchors meet at the parent's centre, so sizeDelta below is the preview's own size.
        rect->anchorMin = engine::Vector2{0.5F, 0.5F};
        rect->anchorMax = engine::Vector2{0.5F, 0.5F};
        // The longer side becomes the width whichever way the panel stands: 1080 x 1920 gives a
        // preview of 1920 x 1080. UpdatePreview then turns it by the camera's angle.
        camPreviewSize = engine::Vector2{std::max(width, height), std::min(width, height)};
        rect->sizeDelta = camPreviewSize;
    }
    PlayCamera();
    scanTask_.Start(*this, ScanTask());
}

// Also reached from inside the scan task, through Act. The task is not cancelled here; it finds
// isScanning cleared at its next check and ends.
void QRScanner::CloseScanner() {
    StopCamera();
    isScanning = false;
    SetShown(mainPanel, false);
}

void QRScanner::PlayCamera() {
    // The camera is looked up once and kept across openings; after a failed lookup the next call
    // tries again.
    if (!camTexture) {
        camTexture = platform::CameraService::Current();
        if (!camTexture) {
            engine::Log::Warning("QR: this device has no camera");
            return;
        }
        engine::Log::Info("QR camera: " + camTexture->Name());
    }
    if (engine::RawImage* preview = camPreview.get()) {
        preview->texture = platform::Camera::kLivePictureName;
    }
    camTexture->Play();
}

void QRScanner::StopCamera() {
    if (camTexture) {
        camTexture->Stop();
    }
}

// Marks match by substring without regard to case: "Incorrect" shows an object named
// "Mark_incorrect". The same pass hides the marks that do not match, so a call replaces the
// previous feedback.
void QRScanner::EnableQRDetectedFeedback(std::string_view feedbackname) {
    lastFeedback_ = std::string{feedbackname};
    const std::string wanted{runtime::ToLowerInvariant(feedbackname)};
    for (const engine::WeakRef<engine::GameObject>& feedback : qrDetectedFeedbacks) {
        if (engine::GameObject* o = feedback.get()) {
            o->SetActive(runtime::Contains(runtime::ToLowerInvariant(o->name()), wanted));
        }
    }
}

std::optional<std::string> QRScanner::Decode(const platform::CameraFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0) {
        return std::nullopt;
    }
    const std::size_t width{static_cast<std::size_t>(frame.width)};
    const std::size_t height{static_cast<std::size_t>(frame.height)};
    // The sampling below computes its indexes from width and height alone, so a mismatch could
    // read outside the buffer. ScanCapture catches the exception.
    if (frame.pixels.size() != width * height) {
        throw std::invalid_argument{"a camera picture of " + std::to_string(frame.pixels.size()) +
                                    " pixels for its size " + std::to_string(frame.width) + " x " +
                                    std::to_string(frame.height)};
    }
    // A larger picture is sampled down in whole steps first (one pixel of each square of `step` x `step`), so
    // that a capture costs about the same whatever the camera delivers.
    std::size_t step{1};
    // 1280 x 720 passes at step 1. For 1920 x 1080 the 2073600 pixels exceed 921600, and step 2
    // leaves 960 x 540.
    while ((width / step) * (height / step) > kMaxDecodePixels) {
        ++step;
    }
    const std::size_t lumWidth{width / step};
    const std::size_t lumHeight{height / step};
    // Samples come from near the middle of each square: at step 3 the offset is 1, giving columns
    // 1, 4, 7. As offset is below step, the last sample stays inside the picture.
    const std::size_t offset{step / 2};
    std::vector<std::uint8_t> luminance(lumWidth * lumHeight);
    for (std::size_t y{0}; y < lumHeight; ++y) {
        const std::uint32_t* row{&frame.pixels[(y * step + offset) * width + offset]};
        for (std::size_t x{0}; x < lumWidth; ++x) {
            // The weights add up to 256, so after the shift by 8 a white pixel gives 255 * 256 /
            // 256 = 255 and the result fits a byte.
            const std::uint32_t p{row[x * step]};
            // Rec. 601 weights in fixed point.
            luminance[y * lumWidth + x] = static_cast<std::uint8_t>(
                (((p >> 16U) & 0xFFU) * 77U + ((p >> 8U) & 0xFFU) * 150U + (p & 0xFFU) * 29U) >> 8U);
        }
    }
    // The view refers to luminance without copying it, so the buffer must live until ReadBarcode
    // returns.
    const ZXing::ImageView view{luminance.data(), static_cast<int>(lumWidth), static_cast<int>(lumHeight),
                                ZXing::ImageFormat::Lum};
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result{ZXing::ReadBarcode(view, hints)};
    if (!result.isValid()) {
        return std::nullopt;
    }
    return result.text();
}

const platform::CameraFrame* QRScanner::BeginCapture() {
    SetShown(noQRDetected, false);
    SetShown(qrDetected, false);
    EnableQRDetectedFeedback(kNoCodeFeedback);
    if (!camTexture) {
        SetShown(noQRDetected, true);
        return nullptr;
    }
    const platform::CameraFrame& frame{camTexture->Frame()};
    if (frame.width <= 0 || frame.height <= 0) {
        engine::Log::Warning("QR: the camera has no picture yet");
        SetShown(noQRDetected, true);
        return nullptr;
    }
    return &frame;
}

// An exception costs one capture: it is logged here, and the task goes on with the next picture as
// long as isScanning holds.
void QRScanner::ScanCapture() {
    try {
        if (const platform::CameraFrame* frame = BeginCapture()) {
            Act(Decode(*frame));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string{kErrorPrefix} + e.what());
    }
}

// Four outcomes: no text gives the no-code status, text without an address "Incorrect", an address
// the scan has not seen "Unavailable", and a match connects and closes the page. After the first
// three the task keeps scanning, so the user can try another code.
void QRScanner::Act(const std::optional<std::string>& text) {
    if (!text) {
        SetShown(noQRDetected, true);
        SetShown(qrDetected, false);
        EnableQRDetectedFeedback(kNoCodeFeedback);
        return;
    }
    const std::optional<std::string> address{QRScannerPayload::AddressOf(*text)};
    if (!address) {
        EnableQRDetectedFeedback(kIncorrectFeedback);
        return;
    }
    SetShown(noQRDetected, false);
    SetShown(qrDetected, false);
    HBX_Manager* manager{HBX_Manager::instance()};
    std::optional<StringPair> band;
    if (manager != nullptr) {
        for (const StringPair& pair : manager->GetScannedKelvaraList()) {
            if (QRScannerPayload::Matches(pair.address, *address)) {
                band = pair;
                break;
            }
        }
    }
    if (!band) {
        EnableQRDetectedFeedback(kUnavailableFeedback);
        return;
    }
    SetShown(qrDetected, true);
    engine::GameObject* parent{kvParent.get()};
    DeviceButton* card{parent != nullptr && scannedCardTemplate ? scannedCardTemplate(*parent) : nullptr};
    KelvaraMenu* menu{KelvaraMenu::instance()};
    if (card != nullptr) {
        // Cleared before the card is set up: if a later step throws, CloseScanner is not reached,
        // yet the scan loop still ends.
        isScanning = false;
        card->gameObject().SetName(std::string{"DeviceButton_"} + band->address);
        card->ClearStatus();
        const StringPair pair{band->address, std::string{QRScannerPayload::kVersion}};
        const std::string shortId{menu != nullptr ? menu->HasShortID(pair.address, "") : std::string{}};
        if (!shortId.empty()) {
            card->UpdateStatus(shortId, pair.version, false);
            card->SetShortID(shortId);
        }
        if (engine::Button* tap = card->button.get()) {
            // The listener outlasts this call, so it holds the card weakly, copies the pair and
            // looks the menu up at tap time.
            const engine::WeakRef<DeviceButton> weakCard{card};
            tap->onClick.AddListener([weakCard, pair] {
                KelvaraMenu* owner{KelvaraMenu::instance()};
                if (owner != nullptr && weakCard) {
                    owner->OnClickConnectKV(pair, weakCard.get());
                }
            });
            tap->onClick.Invoke();
        } else if (menu != nullptr) {
            menu->OnClickConnectKV(pair, card);
        }
    }
    CloseScanner();
}

engine::Task QRScanner::ScanTask() {
    isScanning = true;
    while (isScanning) {
        ScanCapture();
        // A capture that closed the page ends the task here instead of after another wait.
        if (!isScanning) {
            break;
        }
        co_await engine::Seconds(kScanIntervalSeconds);
    }
}

void QRScanner::LateUpdate() {
    if (camTexture && camTexture->IsPlaying()) {
        UpdatePreview();
    }
}

void QRScanner::UpdatePreview() {
    engine::RawImage* preview{camPreview.get()};
    if (preview == nullptr) {
        return;
    }
    const platform::CameraFrame& frame{camTexture->Frame()};
    if (frame.width < kMinPreviewWidth || frame.height <= 0) {
        // Logged once per wait rather than every frame; the flag is reset when a usable picture
        // arrives.
        if (!waitingLogged_) {
            waitingLogged_ = true;
            engine::Log::Info(kWaitingLog);
        }
        return;
    }
    waitingLogged_ = false;
    const bool mirrored{camTexture->videoVerticallyMirrored()};
    // A camera angle of 90 gives -90 degrees, or 180 - 90 = 90 when the picture is mirrored.
    if (auto* rect = preview->gameObject().GetComponent<engine::RectTransform>()) {
        rect->localEulerAngles = engine::Vector3{
            0.0F, 0.0F, (mirrored ? 180.0F : 0.0F) - static_cast<float>(camTexture->videoRotationAngle())};
    }
    if (engine::AspectRatioFitter* fitter = camPreviewARF.get()) {
        fitter->aspectRatio = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    }
    // Starting at 1 with a width of -1 samples the picture from right to left, which flips it
    // horizontally.
    preview->uvRect = mirrored ? engine::Rect{1.0F, 0.0F, -1.0F, 1.0F} : engine::Rect{0.0F, 0.0F, 1.0F, 1.0F};
    const platform::ScreenOrientation orientation{platform::PlatformServices::Screen().CurrentOrientation()};
    if (orientation != prevOrientation) {
        preview->texture = platform::Camera::kLivePictureName;
        prevOrientation = orientation;
    }
}
