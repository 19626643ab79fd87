/*
 * Builds the scanner page by itself in a headless host and checks its layout in each language,
 * once as a tablet and once as a phone. SetUp registers a scene whose builder calls Build, so
 * scanner_ is set when the host loads that scene and not before. The test then switches language
 * and feedback, and Check lets frames pass, turns each layout issue into a failure and saves a
 * picture if asked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraMenu.h"
#include "connection/QRScanner.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "localization/Language.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/QrScannerScreen.h"
#include "scenes/ShellWidgets.h"
#include "tests/platform/QtTestApp.h"
#include "ui/UIBuild.h"

namespace {

constexpr const char* kSceneName{"QrScannerSample"};

// The name goes into both the test name and the picture file names, so it has to stay plain
// letters, digits or underscores, which is what gtest accepts in a test name.
struct Profile {
    const char* name;
    bool phone;
};

// The scanner page alone on a canvas of the device profile, with every status and feedback in every language:
// nothing is cut or runs off the screen, and each state is pictured for a person to look at.
class QrScannerScreenTest : public ::testing::TestWithParam<Profile> {
protected:
    void SetUp() override {
        platform::testing::QtTestApp();
        // Pins the reported system language, so the outcome does not depend on the locale of the
        // machine.
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        // The process id keeps test processes that run side by side out of each other's folder. It
        // is emptied first because an earlier process may have had the same id.
        dataDir_ = std::filesystem::temp_directory_path() / ("kelvara-qrscanner-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.scene = kSceneName;
        setup.options.dataDir = dataDir_;
        setup.options.device = GetParam().phone ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet();
        setup.makeGraphics = platform::QtRenderServices::Make;
        // The builder holds a pointer to this fixture, so the scene may only be loaded while this
        // test object lives.
        setup.registerScenes = [this] {
            engine::SceneManager::RegisterBuilder(kSceneName, [this](engine::Scene& scene) { Build(scene); });
        };
        setup.defaultScene = kSceneName;
        setup.driverOutput = [](const std::string&) {};
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        // A failed start is fatal here: gtest then skips the test body, which would otherwise use
        // a null scanner_, but still runs TearDown.
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
    }
    void TearDown() override {
        host_.reset();
        SystemLanguage::SetProvider({});
        std::filesystem::remove_all(dataDir_);
    }
    void Build(engine::Scene& scene) {
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        engine::GameObject& canvas{ShellWidgets::Canvas(scene, "Canvas", 0)};
        // The menu and the add-device page only lend the scanner their card template and list; they never wake.
        engine::GameObject& dormant{ShellWidgets::Child(canvas, "Dormant")};
        // Has to come before the AddComponent calls, so the components join an object that is
        // already inactive.
        dormant.SetActive(false);
        auto* menu = dormant.AddComponent<KelvaraMenu>();
        auto* add = dormant.AddComponent<KelvaraAddDevice>();
        add->scannedDeviceListParent = &ShellWidgets::Child(dormant, "scannedDeviceListParent");
        const DevicesLook look{GetParam().phone ? 1.25F : 1.0F};
        scanner_ = &QrScannerScreen::Build(canvas, *menu, *add, look);
    }
    void Frames(int n) {
        for (int i{0}; i < n; ++i) {
            host_->RunFrame();
        }
    }
    // The frames let a new language or state reach the layout before it is measured. Issues are
    // non-fatal failures, so one run reports all of them, and a state with issues still gets its
    // picture.
    void Check(const std::string& name, bool keepPicture) {
        Frames(20);
        for (const auto& issue : engine::LayoutCheck::Run()) {
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\" needs "
                          << issue.neededWidth << "x" << issue.neededHeight << " in " << issue.rect.width << "x"
                          << issue.rect.height;
        }
        if (!keepPicture) {
            return;
        }
        // With the variable set the pictures outlive the test; without it they go below dataDir_,
        // which TearDown deletes. On the phone the name 1-nocode gives
        // phone-qrscanner-1-nocode.png.
        const char* kept{std::getenv("KELVARA_SCREENSHOTS_DIR")};
        const std::filesystem::path file{(kept != nullptr ? std::filesystem::path{kept} : dataDir_ / "shots") /
                                         (std::string{GetParam().name} + "-qrscanner-" + name + ".png")};
        std::filesystem::create_directories(file.parent_path());
        // A failure returns from Check only; the test goes on with the next state.
        ASSERT_TRUE(host_->core().SaveScreenshot(file));
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<platform::HeadlessHost> host_;
    QRScanner* scanner_{nullptr};
};

TEST_P(QrScannerScreenTest, EveryStatusFitsInEveryLanguage) {
    scanner_->mainPanel->SetActive(true);
    // The cast relies on the Language values running from 1 to LanguageCount without a gap.
    for (int code{1}; code <= LanguageCount; ++code) {
        const auto language{static_cast<::Language>(code)};
        SCOPED_TRACE(code);
        TextHandler::instance()->SetLanguage(language);
        // Layout is checked in every language, but pictures are kept for four of them in two
        // states each, so eight per profile.
        const bool pictured{language == Language::EN || language == Language::DE || language == Language::TH ||
                            language == Language::JP};
        const std::string prefix{std::to_string(code) + "-"};
        // Undoes the end of the previous pass, which leaves noQRDetected off and qrDetected on.
        scanner_->noQRDetected->SetActive(true);
        scanner_->qrDetected->SetActive(false);
        scanner_->EnableQRDetectedFeedback(QRScanner::kNoCodeFeedback);
        Check(prefix + "nocode", pictured);
        scanner_->noQRDetected->SetActive(false);
        scanner_->EnableQRDetectedFeedback(QRScanner::kIncorrectFeedback);
        Check(prefix + "incorrect", false);
        scanner_->EnableQRDetectedFeedback(QRScanner::kUnavailableFeedback);
        Check(prefix + "unavailable", pictured);
        // Matches none of the three feedback constants used above, so the last state is checked
        // without asking for one of those messages.
        scanner_->EnableQRDetectedFeedback("none of them");
        scanner_->qrDetected->SetActive(true);
        Check(prefix + "seen", false);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, QrScannerScreenTest,
                         ::testing::Values(Profile{"tablet", false}, Profile{"phone", true}),
                         [](const ::testing::TestParamInfo<Profile>& p) { return std::string{p.param.name}; });

}  // namespace
