/*
 * Decides what a tap on a QR-scan button leads to, checking in turn for a camera, the permission
 * and the requests left. The stored count is the state that carries over from one tap to the next.
 */
#include "connection/QRScannerButton.h"

#include "connection/AndroidUtils.h"
#include "engine/core/PlayerPrefs.h"
#include "localization/TextHandler.h"
#include "platform/common/CameraService.h"
#include "platform/common/PlatformServices.h"
#include "ui/PopUpPanel.h"

namespace {

std::string Localized(const char* key) {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetLocalizedText(key);
    }
    // Without a text handler the key itself is shown, so the pop-up is not empty.
    return key;
}

void ShowOneButtonPopUp(const std::string& text) {
    if (PopUpPanel* popUp = PopUpPanel::instance()) {
        popUp->ShowPopUp_OneButton({}, text, {}, true, false);
    }
}

}  // namespace

std::string QRScannerButton::PermissionPopupText() {
    return Localized(kPermissionPopupKeys[0]) + "\n\n" + Localized(kPermissionPopupKeys[1]) + "\n\n" +
           Localized(kPermissionPopupKeys[2]);
}

void QRScannerButton::TryOpenScanner() {
    // A machine without a camera asks for no permission and counts no request.
    if (!platform::CameraService::Current()) {
        ShowOneButtonPopUp(kNoCameraKey);
        return;
    }
    if (!engine::PlayerPrefs::HasKey(REQUEST_COUNT_KEY)) {
        engine::PlayerPrefs::SetInt(REQUEST_COUNT_KEY, 0);
    }
    if (AndroidUtils::RuntimePermissionGranted(AndroidUtils::PERMISSION_CAMERA)) {
        if (QRScanner* scanner = qrScannerScript.get()) {
            // OpenScanner shows the panel first; ActivateCamera then measures its rectangle for
            // the preview.
            scanner->OpenScanner();
            scanner->ActivateCamera();
        }
        return;
    }
    const int requests{engine::PlayerPrefs::GetInt(REQUEST_COUNT_KEY)};
    // Counts 0 and 1 still ask; at 2 the explanation below is shown instead. The answer is not
    // awaited here, so a granted permission takes effect at the next tap.
    if (requests < MAX_REQUEST_COUNT) {
        platform::PlatformServices::Permissions().RequestUserPermission(AndroidUtils::PERMISSION_CAMERA);
        engine::PlayerPrefs::SetInt(REQUEST_COUNT_KEY, requests + 1);
        // Stored now: a request a person never answers still counts after a restart.
        engine::PlayerPrefs::Save();
        return;
    }
    ShowOneButtonPopUp(PermissionPopupText());
}
