/*
 * Puts the fit check screen into its stages and popups by hand and fails where the layout check
 * finds an issue, in eight languages on tablet and phone. SetUp starts a headless host whose scene
 * builder calls Build, which keeps the screen's SignalQualityCheck in check_. No band takes part:
 * ContactStage and ImpedanceStage write marks, texts and panels straight onto that object. Shot
 * then runs frames, saves a picture and examines the layout. One host serves all languages of a
 * profile, so popups are closed between pictures.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/automation/LayoutCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/RectTransform.h"
#include "localization/Language.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/FitCheckScreen.h"
#include "scenes/ShellWidgets.h"
#include "signal/SignalQualityCheck.h"
#include "tests/platform/QtTestApp.h"
#include "ui/UIBuild.h"

namespace {

constexpr const char* kSceneName{"FitCheckSample"};

// The test parameter. The name goes into the picture files and the test's own name, so it has to
// consist of letters, digits or underscores.
struct Profile {
    const char* name;
    bool phone;
};

class FitCheckScreenTest : public ::testing::TestWithParam<Profile> {
protected:
    // The device comes from the parameter, so the host can be started here, once per profile.
    void SetUp() override {
        platform::testing::QtTestApp();
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        dataDir_ = std::filesystem::temp_directory_path() / ("kelvara-fitcheck-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.scene = kSceneName;
        setup.options.dataDir = dataDir_;
        setup.options.device = GetParam().phone ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet();
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.registerScenes = [this] {
            engine::SceneManager::RegisterBuilder(kSceneName, [this](engine::Scene& scene) { Build(scene); });
        };
        setup.defaultScene = kSceneName;
        // The test sends no driver commands, so any output is dropped.
        setup.driverOutput = [](const std::string&) {};
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        // A fatal failure here keeps the test body from running, so check_ is not used without a
        // scene; TearDown still cleans up.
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
        FitCheckScreen::Options options;
        options.phone = GetParam().phone;
        // Owned by the scene, so the pointer is valid only until the host is reset.
        check_ = &FitCheckScreen::Build(canvas, options);
    }
    // The method hides the enum of the same name inside the class, hence ::Language for the
    // parameter type. Language::EN still works in the test because a name before :: is not looked
    // up as a function.
    void Language(::Language language) {
        TextHandler* handler{TextHandler::instance()};
        handler->SetLanguage(language);
    }
    void Frames(int n) {
        for (int i{0}; i < n; ++i) {
            host_->RunFrame();
        }
    }
    // Thirty frames let panels and texts settle before the picture. A name of "DE-1-contact" on
    // the phone gives phone-fitcheck-DE-1-contact.png.
    void Shot(const std::string& name) {
        Frames(30);
        // Pictures are kept where KELVARA_SCREENSHOTS_DIR says, for a person to look at; otherwise they go with the
        // data folder.
        const char* kept{std::getenv("KELVARA_SCREENSHOTS_DIR")};
        // Pictures that go with the data folder are deleted by TearDown.
        const std::filesystem::path file{(kept != nullptr ? std::filesystem::path{kept} : dataDir_ / "shots") /
                                         (std::string{GetParam().name} + "-fitcheck-" + name + ".png")};
        std::filesystem::create_directories(file.parent_path());
        const auto saved = host_->core().SaveScreenshot(file);
        ASSERT_TRUE(saved);
        // Issues are added as non-fatal failures, so the remaining languages and popups are still
        // examined.
        for (const auto& issue : engine::LayoutCheck::Run()) {
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\" needs "
                          << issue.neededWidth << "x" << issue.neededHeight << " in " << issue.rect.width << "x"
                          << issue.rect.height;
        }
    }
    static void Paint(engine::Image* image, const engine::Color& color, const char* sprite) {
        image->color = color;
        image->sprite = sprite;
    }
    // The contact stage as a band with one poor electrode shows it.
    void ContactStage() {
        SignalQualityCheck& c{*check_};
        // Each stage closes the popups and switches the other stage's panel off, so the two can
        // follow one another in any order.
        c.CloseAllPopups();
        c.signalQualityCheckPanel->SetActive(false);
        c.sensorContactCheckPanel->SetActive(true);
        for (std::size_t i{0}; i < 4; ++i) {
            // Index 2, the third electrode, is the poor one. ImpedanceStage gives the same
            // electrode the high reading, so both stages tell one story.
            const bool good{i != 2};
            Paint(c.signals[i].get(), good ? c.greenColor : c.redColor,
                  good ? FitCheckScreen::kGoodMarkPicture : FitCheckScreen::kBadMarkPicture);
        }
        Paint(c.ppg.get(), c.greenColor, FitCheckScreen::kGoodMarkPicture);
        c.heartRateValue->SetText("68");
        c.oxygenLevelValue->SetText("98%");
        // Shown although one electrode is poor, so that the button's caption is measured as well.
        c.nextButton->gameObject().SetActive(true);
    }
    void ImpedanceStage() {
        SignalQualityCheck& c{*check_};
        c.CloseAllPopups();
        c.sensorContactCheckPanel->SetActive(false);
        c.signalQualityCheckPanel->SetActive(true);
        const float ohms[]{6000.0F, 5000.0F, 1250000.0F, 7500.0F};
        for (std::size_t i{0}; i < 4; ++i) {
            // The screen's own range check decides the colours, so the marks follow its limits and
            // not a copy of them. The readings are meant to mix results: 1250000 ohms stands far
            // above the other three, which lie between 5000 and 7500.
            const bool good{c.IsImpedanceInRange(ohms[i])};
            c.gradientIndicators[i]->gradient.from = good ? c.greenGradientColor1 : c.redGradientColor1;
            c.gradientIndicators[i]->gradient.to = good ? c.greenGradientColor2 : c.redGradientColor2;
            Paint(c.indicatorMarks[i].get(), good ? c.greenColor : c.redColor,
                  good ? FitCheckScreen::kGoodMarkPicture : FitCheckScreen::kBadMarkPicture);
            // Formatted by the screen's own function, so the width measured is that of the text it
            // really shows.
            c.ohmsValues[i]->SetText(SignalQualityCheck::OhmsText(ohms[i]));
        }
        c.middleIndicator->SetActive(true);
        c.doneButton->gameObject().SetActive(false);
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<platform::HeadlessHost> host_;
    SignalQualityCheck* check_{nullptr};
};

// Seven pictures per language, 56 per profile. The number in a picture's name is not the order of
// taking: 1 is followed by 3, 4 and 5, then by 2, 6 and 7.
TEST_P(FitCheckScreenTest, StagesAndPopupsInFiveLanguages) {
    const struct {
        ::Language language;
        const char* code;
    } languages[] = {{Language::EN, "EN"}, {Language::DE, "DE"}, {Language::TH, "TH"}, {Language::JP, "JP"},
                     {Language::VN, "VN"}, {Language::HU, "HU"}, {Language::PL, "PL"}, {Language::KR, "KR"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        Language(l.language);
        ContactStage();
        Shot(std::string{l.code} + "-1-contact");
        SignalQualityCheck& c{*check_};
        const struct {
            const char* name;
            engine::WeakRef<engine::GameObject> popup;
        } popups[] = {{"3-pleasewait", c.pleaseWaitPopup},
                      {"4-contactcheck", c.contactCheckPopup},
                      {"5-contactus", c.contactUsPopup}};
        for (const auto& p : popups) {
            // Closes the previous popup and gives it 15 frames to go, so each picture holds one
            // popup.
            c.CloseAllPopups();
            Frames(15);
            p.popup->SetActive(true);
            Shot(std::string{l.code} + "-" + p.name);
        }
        ImpedanceStage();
        Shot(std::string{l.code} + "-2-impedance");
        c.CloseAllPopups();
        Frames(15);
        // The advice popup has two forms: OK alone, or retry and proceed together. The buttons are
        // set by hand because no measurement runs that would choose between them.
        c.okButton->gameObject().SetActive(true);
        c.retryButton->gameObject().SetActive(false);
        c.proceedButton->gameObject().SetActive(false);
        // Fetched after the switch of language, since the text is set as a finished string for the
        // current language.
        c.signalQualityCheckDesc->SetText(TextHandler::instance()->GetLocalizedText("UI_SignalQualityCheckDesc"));
        c.signalQualityCheckPopup->SetActive(true);
        Shot(std::string{l.code} + "-6-advice");
        c.okButton->gameObject().SetActive(false);
        c.retryButton->gameObject().SetActive(true);
        c.proceedButton->gameObject().SetActive(true);
        c.signalQualityCheckDesc->SetText(TextHandler::instance()->GetLocalizedText("UI_SignalQualityCheckDesc2"));
        // The popup stays open from the picture before; only its buttons and text have changed.
        Shot(std::string{l.code} + "-7-advice-last");
        c.CloseAllPopups();
        Frames(15);
    }
}

// The last argument names each instance after its profile, so the tests end in /tablet and /phone
// and not in /0 and /1.
INSTANTIATE_TEST_SUITE_P(Profiles, FitCheckScreenTest,
                         ::testing::Values(Profile{"tablet", false}, Profile{"phone", true}),
                         [](const ::testing::TestParamInfo<Profile>& param) { return std::string{param.param.name}; });

}  // namespace
