/*
 * Hooks the QR scanner into the automation commands: Install registers DescribeScanner, which
 * copies the scanner's public state into a report without changing it.
 */
#include "connection/QRScannerAutomation.h"

#include <nlohmann/json.hpp>

#include "connection/QRScanner.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/StandardCommands.h"
#include "engine/core/GameObject.h"

namespace {

void DescribeScanner(engine::GameObject& object, nlohmann::json& state) {
    auto* scanner = object.GetComponent<QRScanner>();
    if (scanner == nullptr) {
        return;
    }
    state["scannerShown"] = scanner->mainPanel && scanner->mainPanel->activeInHierarchy();
    state["scanning"] = scanner->isScanning;
    state["feedback"] = scanner->lastFeedback();
    // The camera keys are absent until PlayCamera has obtained a camera, so a reader must expect
    // them to be missing.
    if (scanner->camTexture) {
        state["camera"] = scanner->camTexture->Name();
        state["cameraPlaying"] = scanner->camTexture->IsPlaying();
        state["cameraWidth"] = scanner->camTexture->width();
        state["cameraHeight"] = scanner->camTexture->height();
    }
}

}  // namespace

void QRScannerAutomation::Install() {
    // A static local is initialized once, so further calls of Install do not register the
    // extension twice.
    static const bool described{[] {
        engine::StandardCommands::AddStateExtension(&DescribeScanner);
        engine::ComponentFind::RegisterType<QRScanner>("QRScanner");
        return true;
    }()};
    (void)described;
}
