#pragma once

// The whole app as a separate process for the QR pairing journeys: a headless run whose camera is the picture
// camera (or none), driven through the driver on the virtual clock. It writes the scenario of the journeys (two
// second-generation bands in range, a third out of range), the printed codes of its bands (sim.qr) and the other
// pictures the camera is shown, made with qrencode and ImageMagick, into the test's folder.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/KelvaraProcess.h"

namespace e2e {

constexpr const char* kBandA{"C4:64:E3:5A:10:02"};
constexpr const char* kBandB{"C4:64:E3:5A:20:03"};
constexpr const char* kFarBand{"C4:64:E3:5A:70:07"};

constexpr const char* kScanner{"Canvas/QRScanner/mainPanel"};
constexpr const char* kNoCode{"Canvas/QRScanner/mainPanel/StatusBar/StatusLine/noQRDetected"};
constexpr const char* kCodeSeen{"Canvas/QRScanner/mainPanel/StatusBar/StatusLine/qrDetected"};
constexpr const char* kFeedbacks{"Canvas/QRScanner/mainPanel/StatusBar/qrDetectedFeedbacks/"};
constexpr const char* kCloseButton{"Canvas/QRScanner/mainPanel/TitleBar/closeBtn"};
constexpr const char* kQrButtonPath{"Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/scanQRButton"};

class QrApp {
public:
    struct Options {
        // --camera-image; empty: --camera none.
        std::filesystem::path picture;
        std::string permissions{"grant"};
        std::string device{"tablet"};
    };

    // `folder` holds the data folder, the scenario and the pictures; it is kept between apps of one test.
    QrApp(const std::filesystem::path& folder, const Options& options);
    QrApp(const QrApp&) = delete;
    QrApp& operator=(const QrApp&) = delete;

    // A flat grey picture without any code, for the camera to start on.
    static std::filesystem::path Blank(const std::filesystem::path& folder);

    nlohmann::json Call(const nlohmann::json& command) { return app_.Call(command); }
    nlohmann::json State(const std::string& path);
    bool Active(const std::string& path) { return State(path).value("active", false); }
    std::string Text(const std::string& path) { return State(path).value("text", std::string{}); }
    void Advance(double seconds);
    void Tap(const std::string& path);
    bool AdvanceUntil(const std::function<bool()>& done, double seconds);

    // The journey's scenario, the start screen's button, then the devices page.
    void OpenDevicesPage();
    // The devices page, then the add-device page with both bands found and the QR button ready.
    void OpenAddPage();
    // The add button of the devices page; back when the QR button can be tapped.
    void TapAddButton();
    // Answers the open permission dialog ("allow" or "deny") and gives its permission; nothing when none is open.
    std::optional<std::string> AnswerPermission(const std::string& answer);
    // A tap on the QR button; the scanner is open after it.
    void OpenScanner();
    // The camera films `file` from now on.
    void Show(const std::filesystem::path& file);
    // The printed code of `address` (sim.qr), as a PNG in the folder.
    std::filesystem::path PrintedCode(const std::string& address);
    // The feedback marks shown, by name ("Feedback!", "FeedbackIncorrect", "FeedbackUnavailable").
    std::string ShownFeedback();
    nlohmann::json Headband() { return Call(nlohmann::json{{"cmd", "headband"}}); }
    std::optional<std::string> PopUpText();
    std::string Stderr() const;
    std::optional<int> Quit();

    // What ImageMagick's convert makes of `input` with `arguments`, at `output` in the folder.
    std::filesystem::path Convert(const std::filesystem::path& input, const std::string& arguments,
                                  const std::string& output);
    // A QR code of `text` made by qrencode.
    std::filesystem::path Encode(const std::string& text, const std::string& output);
    const std::filesystem::path& folder() const { return folder_; }

private:
    static std::vector<std::string> Command(const std::filesystem::path& folder, const Options& options);

    std::filesystem::path folder_;
    std::filesystem::path stderrFile_;
    KelvaraProcess app_;
};

}  // namespace e2e
