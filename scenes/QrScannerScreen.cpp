/*
 * Builds the scanner page on a canvas and gives the QRScanner component the objects it works with:
 * preview, status lines, feedback marks, card template and list. Each scan button of the
 * add-device page gets a QRScannerButton that leads back to this scanner. The template, the list
 * and the buttons are read while Build runs, so the menu and the add-device page must have theirs
 * set before.
 */
#include "scenes/QrScannerScreen.h"

#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraMenu.h"
#include "connection/QRScanner.h"
#include "connection/QRScannerAutomation.h"
#include "connection/QRScannerButton.h"
#include "engine/gui/AspectRatioFitter.h"
#include "engine/gui/RawImage.h"
#include "ui/UIReference.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;

// A line of the status bar: an icon at the left of a text of a key, in one colour.
GameObject& IconLine(GameObject& parent, const char* name, const char* picture, const char* key,
                     const engine::Color& color, const DevicesLook& look) {
    // The line fills its parent, so several lines under one parent lie on top of each other and
    // should be shown one at a time.
    GameObject& line{W::Child(parent, name)};
    line.GetComponent<RectTransform>()->StretchToParent();
    GameObject& icon{W::Child(line, "Icon")};
    DevicesLook::Pin(icon, 0.0F, 0.5F, look.S(56.0F), look.S(56.0F), look.S(32.0F), 0.0F);
    DevicesLook::Picture(icon, picture, color);
    GameObject& text{W::Child(line, "Text")};
    DevicesLook::Anchor(text, 0.0F, 0.0F, 1.0F, 1.0F, look.S(112.0F), look.S(32.0F));
    look.Label(text, key, 26, color);
    return line;
}

}  // namespace

QRScanner& QrScannerScreen::Build(GameObject& canvas, KelvaraMenu& menu, KelvaraAddDevice& add,
                                  const DevicesLook& look) {
    QRScannerAutomation::Install();
    GameObject& holder{W::Child(canvas, "QRScanner")};
    holder.GetComponent<RectTransform>()->StretchToParent();
    // The component sits on the holder and not on the page, so hiding the page at the end leaves
    // the scanner's own object active.
    auto& scanner{*holder.AddComponent<QRScanner>()};

    GameObject& page{W::Child(holder, "mainPanel")};
    page.GetComponent<RectTransform>()->StretchToParent();
    // The opaque black also fills the strips beside or above the preview when the screen has
    // another shape than the camera's picture.
    W::AddImage(page, engine::Color{0.0F, 0.0F, 0.0F, 1.0F});
    scanner.mainPanel = &page;

    // The camera's picture, kept at its own shape inside the page.
    GameObject& previewArea{W::Child(page, "PreviewArea")};
    previewArea.GetComponent<RectTransform>()->StretchToParent();
    GameObject& preview{W::Child(previewArea, "camPreview")};
    DevicesLook::Pin(preview, 0.5F, 0.5F, look.S(1600.0F), look.S(900.0F));
    auto* picture = preview.AddComponent<engine::RawImage>();
    picture->raycastTarget = false;
    scanner.camPreview = picture;
    // The fitter takes over the preview's size and keeps the largest rectangle of its ratio that
    // fits the area: at 16:9, an area of 1920 by 1200 gives 1920 by 1080. The 1600 by 900 set
    // above has the same ratio and serves as the starting size.
    auto* fitter = preview.AddComponent<engine::AspectRatioFitter>();
    fitter->aspectMode = engine::AspectRatioFitter::AspectMode::FitInParent;
    fitter->aspectRatio = 16.0F / 9.0F;
    scanner.camPreviewARF = fitter;

    GameObject& frame{W::Child(page, "Frame")};
    DevicesLook::Pin(frame, 0.5F, 0.5F, look.S(520.0F), look.S(520.0F), 0.0F, look.S(40.0F));
    DevicesLook::Picture(frame, kFramePicture, W::Ink).raycastTarget = false;

    // Later siblings are drawn over earlier ones, so the bar has to be made after the preview for
    // its half-transparent black to lie over the picture.
    GameObject& bar{W::Child(page, "TitleBar")};
    W::PlaceTopStretch(bar, 0.0F, 0.0F, 0.0F, look.S(136.0F));
    W::AddImage(bar, engine::Color{0.0F, 0.0F, 0.0F, 0.55F});
    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(48.0F), look.S(160.0F));
    look.Label(title, "UI_QRScanTitle", 36, W::Ink, engine::TextAnchor::MiddleLeft, true);
    engine::Button& close{look.IconButton(bar, "closeBtn", kClosePicture)};
    DevicesLook::Pin(close.gameObject(), 1.0F, 0.5F, look.S(88.0F), look.S(88.0F), -look.S(48.0F), 0.0F);
    // The close button refers to the scanner weakly, so a click after the scanner is destroyed
    // does nothing.
    const engine::WeakRef<QRScanner> weakScanner{&scanner};
    close.onClick.AddPersistentListener([weakScanner] {
        if (QRScanner* owner = weakScanner.get()) {
            owner->CloseScanner();
        }
    });

    GameObject& status{W::Child(page, "StatusBar")};
    DevicesLook::Pin(status, 0.5F, 0.0F, look.S(1240.0F), look.S(208.0F), 0.0F, look.S(40.0F));
    W::AddImage(status, W::Panel, look.S(28.0F));
    GameObject& statusLine{W::Child(status, "StatusLine")};
    DevicesLook::Anchor(statusLine, 0.0F, 0.5F, 1.0F, 1.0F);
    GameObject& none{W::Child(statusLine, "noQRDetected")};
    none.GetComponent<RectTransform>()->StretchToParent();
    GameObject& noneText{W::Child(none, "Text")};
    DevicesLook::Anchor(noneText, 0.0F, 0.0F, 1.0F, 1.0F, look.S(32.0F), look.S(32.0F));
    look.Label(noneText, "UI_QRNoCode", 28, W::Ink, engine::TextAnchor::MiddleCenter, true);
    scanner.noQRDetected = &none;
    GameObject& seen{IconLine(statusLine, "qrDetected", kSeenPicture, "UI_QRCodeSeen",
                              W::PaletteColor(UIReference::Colors::Green), look)};
    // Both status lines fill the same area, so only the one for no code in view starts visible.
    seen.SetActive(false);
    scanner.qrDetected = &seen;

    GameObject& feedbacks{W::Child(status, "qrDetectedFeedbacks")};
    DevicesLook::Anchor(feedbacks, 0.0F, 0.0F, 1.0F, 0.5F);
    const struct {
        const char* name;
        const char* picture;
        const char* key;
        UIReference::Colors color;
    } marks[] = {
        {"Feedback!", kHoldPicture, "UI_QRHoldInFrame", UIReference::Colors::YellowOrange},
        {"FeedbackIncorrect", kIncorrectPicture, "UI_QRIncorrect", UIReference::Colors::Red},
        {"FeedbackUnavailable", kUnavailablePicture, "UI_QRUnavailable", UIReference::Colors::Orange},
    };
    // The scanner's list takes the marks in the order of the array: 0 is hold in frame, 1 is
    // incorrect, 2 is unavailable. The position is all that tells them apart there, so the order
    // must not be changed on its own.
    for (const auto& mark : marks) {
        GameObject& line{IconLine(feedbacks, mark.name, mark.picture, mark.key, W::PaletteColor(mark.color), look)};
        line.SetActive(false);
        scanner.qrDetectedFeedbacks.emplace_back(&line);
    }

    scanner.kvParent = add.scannedDeviceListParent;
    scanner.scannedCardTemplate = menu.scannedCardTemplate;
    // A button that no longer exists is skipped. Those that remain must already carry an
    // engine::Button, because the listener is added to it directly.
    for (const engine::WeakRef<GameObject>& button : add.scanQRButtons) {
        GameObject* object{button.get()};
        if (object == nullptr) {
            continue;
        }
        auto* opener = object->AddComponent<QRScannerButton>();
        opener->qrScannerScript = &scanner;
        const engine::WeakRef<QRScannerButton> weakOpener{opener};
        object->GetComponent<engine::Button>()->onClick.AddPersistentListener([weakOpener] {
            if (QRScannerButton* owner = weakOpener.get()) {
                owner->TryOpenScanner();
            }
        });
    }
    page.SetActive(false);
    return scanner;
}
