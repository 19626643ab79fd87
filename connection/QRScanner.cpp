#include "connection/QRScanner.h"

// The decoder's text comes as UTF-8 only with this set before its headers.
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <chrono>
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
    if (panel != nullptr && preview != nullptr) {
        const engine::Rect own{panel->GetComponent<engine::RectTransform>()->rect()};
        const float width{own.width};
        const float height{std::fabs(own.height)};
        auto* rect = preview->gameObject().GetComponent<engine::RectTransform>();
        rect->anchorMin = engine::Vector2{0.5F, 0.5F};
        rect->anchorMax = engine::Vector2{0.5F, 0.5F};
        camPreviewSize = engine::Vector2{std::max(width, height), std::min(width, height)};
        rect->sizeDelta = camPreviewSize;
    }
    PlayCamera();
    scanTask_.Start(*this, ScanTask());
}

void QRScanner::CloseScanner() {
    StopCamera();
    isScanning = false;
    SetShown(mainPanel, false);
}

void QRScanner::PlayCamera() {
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
    if (frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height)) {
        throw std::invalid_argument{"a camera picture of " + std::to_string(frame.pixels.size()) +
                                    " pixels for its size " + std::to_string(frame.width) + " x " +
                                    std::to_string(frame.height)};
    }
    // 0xAARRGGBB words lie in memory as B, G, R, A on the machines this runs on.
    const ZXing::ImageView view{reinterpret_cast<const std::uint8_t*>(frame.pixels.data()), frame.width, frame.height,
                                ZXing::ImageFormat::BGRX};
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

std::optional<platform::CameraFrame> QRScanner::BeginCapture() {
    SetShown(noQRDetected, false);
    SetShown(qrDetected, false);
    EnableQRDetectedFeedback(kNoCodeFeedback);
    if (!camTexture) {
        SetShown(noQRDetected, true);
        return std::nullopt;
    }
    const platform::CameraFrame& frame{camTexture->Frame()};
    if (frame.width <= 0 || frame.height <= 0) {
        engine::Log::Warning("QR: the camera has no picture yet");
        SetShown(noQRDetected, true);
        return std::nullopt;
    }
    return frame;
}

void QRScanner::ScanCapture() {
    try {
        std::optional<platform::CameraFrame> frame{BeginCapture()};
        if (frame) {
            Act(Decode(*frame));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string{kErrorPrefix} + e.what());
    }
}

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
        try {
            if (std::optional<platform::CameraFrame> frame{BeginCapture()}) {
                // The picture is decoded on a worker; the frames go on meanwhile.
                decoding_ = std::async(std::launch::async, [picture = std::move(*frame)] { return Decode(picture); });
            }
        } catch (const std::exception& e) {
            engine::Log::Error(std::string{kErrorPrefix} + e.what());
        }
        if (decoding_.valid()) {
            co_await engine::Until(
                [this] { return decoding_.wait_for(std::chrono::seconds{0}) == std::future_status::ready; });
            try {
                const std::optional<std::string> text{decoding_.get()};
                if (isScanning) {
                    Act(text);
                }
            } catch (const std::exception& e) {
                engine::Log::Error(std::string{kErrorPrefix} + e.what());
            }
        }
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
        if (!waitingLogged_) {
            waitingLogged_ = true;
            engine::Log::Info(kWaitingLog);
        }
        return;
    }
    waitingLogged_ = false;
    const bool mirrored{camTexture->videoVerticallyMirrored()};
    auto* rect = preview->gameObject().GetComponent<engine::RectTransform>();
    rect->localEulerAngles =
        engine::Vector3{0.0F, 0.0F, (mirrored ? 180.0F : 0.0F) - static_cast<float>(camTexture->videoRotationAngle())};
    if (engine::AspectRatioFitter* fitter = camPreviewARF.get()) {
        fitter->aspectRatio = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    }
    preview->uvRect = mirrored ? engine::Rect{1.0F, 0.0F, -1.0F, 1.0F} : engine::Rect{0.0F, 0.0F, 1.0F, 1.0F};
    const platform::ScreenOrientation orientation{platform::PlatformServices::Screen().CurrentOrientation()};
    if (orientation != prevOrientation) {
        preview->texture = platform::Camera::kLivePictureName;
        prevOrientation = orientation;
    }
}
