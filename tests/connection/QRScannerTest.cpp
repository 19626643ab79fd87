/*
 * Follows a scanned code from its text to the connection of a band. Two table tests check the
 * payload rules alone; the others run the whole add-device screen. There a test puts a picture
 * into its own camera, taps the opener and lets frames pass, and then reads the panel, the
 * feedback, the log and the manager's connecting address. StartScanner has to come before the
 * opener or the scanner is used, since both pointers are null until then.
 */
#include <gtest/gtest.h>

#include <string>

#include "connection/QRScanner.h"
#include "connection/QRScannerButton.h"
#include "connection/QRScannerPayload.h"
#include "engine/core/PlayerPrefs.h"
#include "platform/common/CameraPng.h"
#include "platform/common/CameraService.h"
#include "sim/QrCodeImage.h"
#include "tests/connection/DevicesScreenFixture.h"

namespace {

using devicestest::Band;
using devicestest::World;

constexpr const char* kBandA{"C4:64:E3:5A:10:02"};
constexpr const char* kBandB{"C4:64:E3:5A:20:03"};
// The manager, the cards and the saved list know the band by this longer form, while its printed
// code carries only the address in kBandB.
constexpr const char* kCardB{"C4:64:E3:5A:20:03_TALVIK"};

// Slashes count for nothing, even inside the marker: "//TALVIK//kv/02//C4:64:E3:5A:20:03/" reads
// as "TALVIKkv02C4:64:E3:5A:20:03", and what follows kv02 is the address. With two markers the
// last one wins, so "OLD" is dropped. The marker is case-sensitive, and an empty or blank rest
// gives no address.
TEST(QRScannerPayloadTest, TheAddressIsWhatFollowsTheLastMarkerWithoutSlashes) {
    static const struct {
        const char* text;
        std::optional<std::string> address;
    } cases[] = {
        {"kv02C4:64:E3:5A:20:03", "C4:64:E3:5A:20:03"},
        {"TALVIK/kv02/C4:64:E3:5A:20:03", "C4:64:E3:5A:20:03"},
        {"//TALVIK//kv/02//C4:64:E3:5A:20:03/", "C4:64:E3:5A:20:03"},
        {"kv02OLD/kv02C4:64:E3:5A:20:03", "C4:64:E3:5A:20:03"},
        {"TALVIK/kv02/", std::nullopt},
        {"TALVIK/kv02/   ", std::nullopt},
        {"https://example.com/product/12345", std::nullopt},
        {"KV02C4:64:E3:5A:20:03", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QRScannerPayload::AddressOf(c.text), c.address);
    }
}

// A code matches the full name or the complete part before the underscore. A piece from the
// middle, an address one character short and an empty code all fail, because a looser match could
// pick the wrong band. Case matters as well.
TEST(QRScannerPayloadTest, ABandMatchesOnlyItsWholeAddress) {
    static const struct {
        const char* scanned;
        const char* code;
        bool matches;
    } cases[] = {
        {"C4:64:E3:5A:20:03", "C4:64:E3:5A:20:03", true},
        {"C4:64:E3:5A:20:03_TALVIK", "C4:64:E3:5A:20:03", true},
        {"C4:64:E3:5A:20:03_TALVIK", "C4:64:E3:5A:20:03_TALVIK", true},
        {"C4:64:E3:5A:20:03_TALVIK", "5A:20", false},
        {"C4:64:E3:5A:20:03_TALVIK", "C4:64:E3:5A:20:0", false},
        {"C4:64:E3:5A:20:03_TALVIK", "", false},
        {"c4:64:e3:5a:20:03_TALVIK", "C4:64:E3:5A:20:03", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.scanned} + " / " + c.code);
        EXPECT_EQ(QRScannerPayload::Matches(c.scanned, c.code), c.matches);
    }
}

// A camera whose picture the test sets.
class TestCamera final : public platform::Camera {
public:
    std::string Name() const override { return "test camera"; }
    void Play() override { playing = true; }
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    // Hands out the member itself, so a picture the test changes between two frames is what the
    // scanner gets at its next call.
    const platform::CameraFrame& Frame() override { return frame; }
    int videoRotationAngle() const override { return rotation; }
    bool videoVerticallyMirrored() const override { return mirrored; }

    // Changed only by Play and Stop, so it tells whether the scanner switched the camera on or
    // off.
    bool playing{false};
    platform::CameraFrame frame;
    int rotation{0};
    bool mirrored{false};
};

class QRScannerTest : public devicestest::DevicesScreenTest {
protected:
    // The screen with the scanner wired as the scene builders wire it, in a world of two second-generation bands
    // in range and one out of range, on the add-device page after its first scan.
    void StartScanner() {
        sim::DeviceScenario far{Band("C4:64:E3:5A:70:07", 2)};
        // The band exists in the world but gets no card, which lets tests scan a well-formed
        // address that cannot be connected.
        far.inRange = false;
        StartScreen(World({Band(kBandA, 2), Band(kBandB, 2), far}));
        const engine::BuildScope build;
        engine::GameObject* holder{&Child(*add->gameObject().parent(), "QRScanner")};
        scanner = holder->AddComponent<QRScanner>();
        engine::GameObject* panel{&Child(*holder, "mainPanel")};
        scanner->mainPanel = panel;
        scanner->noQRDetected = &Child(*panel, "noQRDetected");
        scanner->qrDetected = &Child(*panel, "qrDetected");
        // ShownFeedback returns these object names, so the expectations in the tests have to use
        // the same spelling.
        for (const char* name : {"Feedback!", "FeedbackIncorrect", "FeedbackUnavailable"}) {
            scanner->qrDetectedFeedbacks.emplace_back(&Child(*panel, name));
        }
        engine::GameObject* preview{&Child(*panel, "camPreview")};
        scanner->camPreview = preview->AddComponent<engine::RawImage>();
        scanner->camPreviewARF = preview->AddComponent<engine::AspectRatioFitter>();
        // The scanner works on the add page's own list, so it finds the cards that the page's scan
        // has made.
        scanner->kvParent = add->scannedDeviceListParent;
        scanner->scannedCardTemplate = menu->scannedCardTemplate;
        // Closed at the start, so ScannerOpen turns true only through a tap on the opener.
        panel->SetActive(false);
        opener = holder->AddComponent<QRScannerButton>();
        opener->qrScannerScript = scanner;
        menu->AddNewDevice();
        // Gives the first scan time to fill the list; without cards, even a band in range could
        // not be matched.
        FramesFor(1.5);
    }
    // The camera films the code of `text`.
    void Show(const std::string& text) {
        const std::filesystem::path file{dataDir() / "code.png"};
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with
        // the camera's previous picture.
        ASSERT_TRUE(sim::QrCodeImage::WritePng(text, file));
        auto frame = platform::CameraPng::Read(file);
        ASSERT_TRUE(frame);
        camera->frame = *frame;
    }
    void ShowBlank() {
        camera->frame.width = 320;
        camera->frame.height = 240;
        // One even colour holds no code, and the pixel count fits the size, so this is a valid
        // picture and not a broken one.
        camera->frame.pixels.assign(320U * 240U, 0xFFC0C0C0U);
    }
    bool ScannerOpen() const { return Shown(scanner->mainPanel); }
    std::string ShownFeedback() const {
        std::string shown;
        // Names are joined without a separator: two feedbacks shown at once give a text that
        // equals none of the expected names.
        for (const auto& feedback : scanner->qrDetectedFeedbacks) {
            if (Shown(feedback)) {
                shown += feedback->name();
            }
        }
        return shown;
    }

    std::shared_ptr<TestCamera> camera{std::make_shared<TestCamera>()};
    // Declared after camera, which it needs when it is initialised.
    platform::ScopedCamera installed{camera};
    QRScanner* scanner{nullptr};
    QRScannerButton* opener{nullptr};
};

TEST_F(QRScannerTest, TheScannedCodeConnectsItsBandNotTheFirstInTheList) {
    StartScanner();
    // Two cards for three bands: the one out of range is not listed.
    ASSERT_EQ(Scanned().size(), 2U);
    opener->TryOpenScanner();
    EXPECT_TRUE(ScannerOpen());
    EXPECT_TRUE(camera->playing);
    EXPECT_TRUE(log().Has(QRScanner::kOpenLog));
    EXPECT_TRUE(log().Has(QRScanner::kActivateLog));
    // The second band's code is shown, so a scanner that simply took the first card would connect
    // kBandA and fail below.
    Show(sim::QrCodeImage::Payload(kBandB));
    FramesFor(1.5);
    EXPECT_FALSE(ScannerOpen());
    EXPECT_FALSE(camera->playing);
    EXPECT_FALSE(scanner->isScanning);
    // The code held the bare address; the connection runs under the full name of the matching
    // card.
    EXPECT_EQ(manager->GetConnectingKVAddress(), kCardB);
    EXPECT_EQ(menu->currentButton->gameObject().name(), std::string{"DeviceButton_"} + kCardB);
    EXPECT_EQ(menu->currentButton->kvType, QRScannerPayload::kVersion);
    FramesFor(6.0);
    EXPECT_EQ(manager->GetConnectedKVAddress(), kCardB);
    EXPECT_TRUE(Shown(add->page2)) << "the flow goes on as a tap on the card would";
    ASSERT_EQ(savedList().GetConnectedKelvaraDevicesList().savedDevices.size(), 1U);
    // The band is also saved under its full name, and only once.
    EXPECT_EQ(savedList().GetConnectedKelvaraDevicesList().savedDevices[0]->address, kCardB);
}

TEST_F(QRScannerTest, OtherCodesAndEmptyPicturesConnectNothingAndScanningGoesOn) {
    static const struct {
        const char* name;
        const char* text;  // nullptr: a picture without a code
        const char* feedback;
        bool noCodeStatus;
    } cases[] = {
        {"web address", "https://example.com/kelvara", "FeedbackIncorrect", false},
        {"another product", "ACME-SCALE/v3/serial/0042", "FeedbackIncorrect", false},
        {"empty address", "TALVIK/kv02/", "FeedbackIncorrect", false},
        {"fragment of an address", "TALVIK/kv02/5A:20", "FeedbackUnavailable", false},
        {"band out of range", "TALVIK/kv02/C4:64:E3:5A:70:07", "FeedbackUnavailable", false},
        {"no code", nullptr, "Feedback!", true},
    };
    // The two refusals differ in how far the text gets. "TALVIK/kv02/" yields no address, so the
    // code is incorrect. "TALVIK/kv02/5A:20" yields "5A:20", which matches no whole card address,
    // so the band is unavailable. Each case restarts the app so that no feedback is left over from
    // the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartScanner();
        opener->TryOpenScanner();
        if (c.text != nullptr) {
            Show(c.text);
        } else {
            ShowBlank();
        }
        // Longer than the 1.5 seconds in which a good code closes the scanner, so a wrong
        // connection would have shown by now.
        FramesFor(2.5);
        EXPECT_EQ(ShownFeedback(), c.feedback);
        EXPECT_EQ(Shown(scanner->noQRDetected), c.noCodeStatus);
        EXPECT_FALSE(Shown(scanner->qrDetected));
        EXPECT_TRUE(ScannerOpen());
        EXPECT_TRUE(scanner->isScanning);
        EXPECT_EQ(manager->GetConnectingKVAddress(), "");
        EXPECT_FALSE(menu->IsCurrentlyConnecting());
    }
}

TEST_F(QRScannerTest, AForgottenBandsCardShowsItsOldShortIdBeforeConnecting) {
    StartApp(World({}));
    // Remembered while no band is in the world and before the restart, so the short ID can reach
    // the new card only through the saved data.
    Remember(kCardB, "OLDSHORT", false, false);
    Restart();
    StartScanner();
    opener->TryOpenScanner();
    Show(sim::QrCodeImage::Payload(kBandB));
    FramesFor(1.5);
    // Stops the test here if no card was chosen, as the lines below go through this pointer.
    ASSERT_TRUE(menu->currentButton);
    EXPECT_EQ(menu->currentButton->GetShortID(), "OLDSHORT");
    EXPECT_NE(menu->currentButton->deviceName->text().find("OLDSHORT"), std::string::npos)
        << menu->currentButton->deviceName->text();
    EXPECT_EQ(add->connectedDeviceTexts[0]->text(), "TALVIK KELVARA OLDSHORT");
    EXPECT_EQ(manager->GetConnectingKVAddress(), kCardB);
}

// Every permission granted but the camera's until the test grants it; counts the camera's requests.
class CameraPermission final : public platform::AndroidPermissions {
public:
    bool HasUserAuthorizedPermission(std::string_view permission) const override {
        return granted || permission != kCamera;
    }
    int CheckSelfPermission(std::string_view permission) const override {
        return HasUserAuthorizedPermission(permission) ? PermissionGranted : PermissionDenied;
    }
    // Only counts and never grants, so each request acts like a refusal until the test sets
    // granted.
    void RequestUserPermission(std::string_view permission) override { requests += permission == kCamera ? 1 : 0; }

    static constexpr std::string_view kCamera{"android.permission.CAMERA"};
    bool granted{false};
    int requests{0};
};

TEST_F(QRScannerTest, ThePermissionIsAskedTwicePerInstallationThenExplained) {
    auto cameraPermission = std::make_shared<CameraPermission>();
    // Installed before the screen starts and kept for the whole test, so the restarted app meets
    // the same permission object and its running count.
    const platform::ScopedPlatformServices refusing{[&] {
        platform::PlatformServices s;
        s.permissions = cameraPermission;
        s.apiLevel = apiLevel;
        return s;
    }()};
    StartScanner();
    // After tap 1 both the system's count and the stored one are 1, after tap 2 both are 2.
    // Neither tap opens the scanner or the explanation.
    for (int tap{1}; tap <= 2; ++tap) {
        opener->TryOpenScanner();
        EXPECT_EQ(cameraPermission->requests, tap);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(QRScannerButton::REQUEST_COUNT_KEY), tap);
        EXPECT_FALSE(ScannerOpen());
        EXPECT_FALSE(PopUpPanel::instance()->GetPopupStatus());
    }
    // The third tap finds two requests stored, so it asks no more and explains instead.
    opener->TryOpenScanner();
    EXPECT_EQ(cameraPermission->requests, 2);
    FramesFor(0.5);
    EXPECT_EQ(PopUpPanel::instance()->popUpText->text(), QRScannerButton::PermissionPopupText());
    // The text must hold real line breaks, not the escaped characters.
    EXPECT_NE(QRScannerButton::PermissionPopupText().find("\n\n"), std::string::npos);

    // The count is stored: after a restart the explanation comes at once; a granted permission opens the scanner.
    Restart();
    StartScanner();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(QRScannerButton::REQUEST_COUNT_KEY), 2);
    opener->TryOpenScanner();
    EXPECT_EQ(cameraPermission->requests, 2);
    EXPECT_FALSE(ScannerOpen());
    // A grant counts for more than the used-up requests: the stored count is still 2 and the
    // scanner opens.
    cameraPermission->granted = true;
    opener->TryOpenScanner();
    EXPECT_TRUE(ScannerOpen());
    EXPECT_TRUE(camera->playing);
}

TEST_F(QRScannerTest, WithoutACameraATapOnlyExplains) {
    StartScanner();
    // Replaces the fixture's camera only after the screen is built, so the tap itself has to
    // notice that there is none.
    const platform::ScopedCamera none{nullptr};
    opener->TryOpenScanner();
    FramesFor(0.5);
    EXPECT_TRUE(PopUpShows(QRScannerButton::kNoCameraKey));
    EXPECT_FALSE(ScannerOpen());
    // No camera means no request, so neither of the two allowed requests is used up by this tap.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(QRScannerButton::REQUEST_COUNT_KEY));
}

TEST_F(QRScannerTest, BadPicturesAreLoggedAndTheScannerStaysUsable) {
    StartScanner();
    opener->TryOpenScanner();
    // A picture without size or pixels is treated like one without a code, not as an error.
    camera->frame = {};
    FramesFor(1.5);
    EXPECT_TRUE(Shown(scanner->noQRDetected));
    camera->frame.width = 10000;
    camera->frame.height = 10000;
    // The size claims 100,000,000 pixels but only 16 are there. The scanner has to compare the two
    // before it decodes, since reading by the claimed size would run past the end of the buffer.
    camera->frame.pixels.assign(16, 0U);
    FramesFor(1.5);
    EXPECT_TRUE(log().Has(std::string{QRScanner::kErrorPrefix} + "a camera picture of 16 pixels for its size 10000 x "
                                                                 "10000"));
    EXPECT_TRUE(scanner->isScanning);
    // This band is out of range, so reading its code gives a visible feedback without connecting
    // or closing the scanner.
    Show(sim::QrCodeImage::Payload("C4:64:E3:5A:70:07"));
    FramesFor(1.5);
    EXPECT_EQ(ShownFeedback(), "FeedbackUnavailable") << "scanning goes on after a bad picture";
    scanner->CloseScanner();
    EXPECT_FALSE(ScannerOpen());
    EXPECT_FALSE(camera->playing);
}

TEST_F(QRScannerTest, ThePreviewFollowsTheCamerasTurnAndMirror) {
    StartScanner();
    opener->TryOpenScanner();
    // With this small picture in place the waiting message is logged; the preview's values are
    // checked only after the 320 x 240 picture has come.
    camera->frame.width = 64;
    camera->frame.height = 48;
    camera->frame.pixels.assign(64U * 48U, 0U);
    Frame();
    EXPECT_TRUE(log().Has(QRScanner::kWaitingLog));
    ShowBlank();
    camera->rotation = 90;
    camera->mirrored = true;
    Frame();
    auto* rect = scanner->camPreview->gameObject().GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rect->localEulerAngles.z, 90.0F);
    // The ratio stays that of the unturned picture, 320 / 240 or about 1.33, even at 90 degrees,
    // because the turn is applied to the transform.
    EXPECT_FLOAT_EQ(scanner->camPreviewARF->aspectRatio, 320.0F / 240.0F);
    // Starting at 1 with a width of -1 makes the texture run from its right edge to its left,
    // which mirrors the picture.
    EXPECT_FLOAT_EQ(scanner->camPreview->uvRect.x, 1.0F);
    EXPECT_FLOAT_EQ(scanner->camPreview->uvRect.width, -1.0F);
    EXPECT_EQ(scanner->camPreview->texture, platform::Camera::kLivePictureName);
}

}  // namespace
