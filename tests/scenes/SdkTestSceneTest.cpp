/*
 * Runs the app headless in the SDK test scene, as a tablet and as a phone, and steers it with JSON
 * commands. Send submits a command, runs frames until the driver is idle and returns the latest
 * answer; State, Tap and Choose build on it. One test sends samples to the virtual headband and
 * compares the saved file with what Answers computes directly from the same sample and model
 * files. The other looks for layout issues in five languages. Link, log folder and system language
 * are set through static calls, so both SetUp and TearDown reset them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/automation/LayoutCheck.h"
#include "engine/core/SceneManager.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "localization/Language.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "main/DesktopPlugins.h"
#include "manager/HandleEEGTest.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "runtime/NumberParse.h"
#include "runtime/WholeFile.h"
#include "scenes/SceneRegistry.h"
#include "scenes/SdkTestScene.h"
#include "sim/AttentionModelFiles.h"
#include "sim/signal/EegProcessor.h"
#include "tests/platform/QtTestApp.h"
#include "tests/scenes/OwnTextCollections.h"
#include "tests/support/LinkReset.h"
#include "tests/support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
// State and Tap put this before their paths, so callers name objects relative to the page.
constexpr const char* kPage{"Canvas/sdkTestPage"};

// The virtual headband's own answer for each sample line of a text, with a model's files.
std::vector<float> Answers(const fs::path& sampleFile, const fs::path& modelFolder) {
    auto model = sim::LoadAttentionModel(modelFolder);
    EXPECT_TRUE(model);
    sim::EegProcessor processor{};
    processor.SetModel(*model);
    std::vector<float> answers;
    const std::string text{*runtime::WholeFile::Read(sampleFile, 1u << 24)};
    std::vector<int> values;
    std::size_t start{0};
    while (start < text.size()) {
        std::size_t end{text.find('\n', start)};
        // A last line without a newline ends at the end of the text. For a text of "1", newline,
        // "2" the first end is 1 and start becomes 2; then nothing is found, end becomes 3, and
        // start 4 ends the loop.
        end = end == std::string::npos ? text.size() : end;
        HandleEEGTest::ReadSampleLine(std::string_view{text}.substr(start, end - start), values);
        start = end + 1;
        // A shorter line gives no answer, and values past the first 1000 are left out: a line of
        // 1200 values gives one answer, from its first 1000.
        if (values.size() >= 1000) {
            std::vector<float> block(values.begin(), values.begin() + 1000);
            answers.push_back(processor.AttentionOf(block));
        }
    }
    return answers;
}

std::vector<float> ReadCsv(const fs::path& file) {
    std::vector<float> values;
    const std::string text{*runtime::WholeFile::Read(file, 1u << 20)};
    std::size_t start{0};
    while (start < text.size()) {
        std::size_t end{text.find(',', start)};
        end = end == std::string::npos ? text.size() : end;
        // Pieces that ParseFloat does not accept are skipped. A trailing comma adds no empty
        // piece: in "1,2," the last comma is at 3, so start becomes 4, the size of the text, and
        // the loop ends.
        if (const auto v = runtime::ParseFloat(std::string_view{text}.substr(start, end - start))) {
            values.push_back(*v);
        }
        start = end + 1;
    }
    return values;
}

struct Profile {
    const char* name;
    bool phone;
};

// The app as it runs, started in the SDK test scene, with the virtual headband behind the link.
class SdkTestSceneTest : public ::testing::TestWithParam<Profile> {
protected:
    void SetUp() override {
        platform::testing::QtTestApp();
        dataDir_ = fs::temp_directory_path() / ("kelvara-sdk-" + std::to_string(getpid()));
        fs::remove_all(dataDir_);
        // The link outlives a single test, so what an earlier one left in it has to go before this
        // app starts.
        testsupport::ResetLink();
        // The lambda carries its own copy of the path, so calling it does not depend on this
        // fixture.
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir_.string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir_);
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        platform::HostCore::Setup setup;
        setup.options.device = GetParam().phone ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet();
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.permissions = platform::PermissionMode::Grant;
        setup.options.dataDir = dataDir_;
        setup.options.scene = SdkTestScene::Name;
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.installExtensions = DesktopPlugins::Install;
        setup.registerScenes = [] {
            RegisterAllScenes();
            engine::SceneManager::RegisterBuilder(SdkTestScene::Name, SdkTestScene::Build);
        };
        setup.defaultScene = SceneRegistry::StartScene();
        // Each output line must be a whole JSON document, since parse throws on anything else.
        // Send reads its answer from the end of this list.
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(nlohmann::json::parse(line)); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
        // Comes after the start because it works on the running app's text handler. The manifest
        // it writes lies below dataDir_ and goes away with it.
        owntexts::Add(*TextHandler::instance(), dataDir_ / "texts", {"SdkText"});
        Send({{"cmd", "advance"}, {"seconds", 1.0}});
    }
    void TearDown() override {
        // A test that stops early on a failed assertion can leave a run under way; it has to
        // finish before the host is destroyed.
        HandleEEGTest::instance().Wait();
        host_.reset();
        testsupport::ResetLink();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
        SystemLanguage::SetProvider({});
        fs::remove_all(dataDir_);
    }
    // Relies on the driver giving a command's answer line before Busy() turns false. Otherwise
    // back() would return the answer to an earlier command, or have nothing to return.
    nlohmann::json Send(const nlohmann::json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        return answers_.back();
    }
    // An empty path asks for the page itself; no slash is added then.
    nlohmann::json State(const std::string& path = "") {
        return Send({{"cmd", "state"}, {"path", std::string{kPage} + (path.empty() ? "" : "/" + path)}});
    }
    void Tap(const std::string& path) {
        const auto answer = Send({{"cmd", "tap"}, {"path", std::string{kPage} + "/" + path}});
        // An answer without an "ok" field counts as a failure. The assertion returns from Tap
        // only, so the caller carries on.
        ASSERT_EQ(answer.value("ok", false), true) << path << ": " << answer.dump();
    }
    // Opens the menu, reads its options and taps the entry by its object name, which holds both
    // index and text. For eegSampleMenu, Samples and 2 the last part of the path is "Item 2:
    // relaxed". The index is checked against the options before it is used, and the menu's value
    // is read back at the end.
    void Choose(const std::string& menu, const std::string& list, int index) {
        Tap("Controls/" + menu);
        const auto options = State("Controls/" + menu)["options"];
        ASSERT_LT(index, static_cast<int>(options.size()));
        Tap("Lists/" + list + "/" + menu + "List/Viewport/Content/Item " + std::to_string(index) + ": " +
            options[static_cast<std::size_t>(index)].get<std::string>());
        EXPECT_EQ(State("Controls/" + menu)["value"], index);
    }
    // Runs frames (the headband answers as it is pumped) until the run has ended and the screen saved its file.
    std::string RunToTheEnd() {
        // Real time, not the app's time, limits the wait, so a stuck run cannot hang the test.
        // Reaching the limit is no failure here; it has to show in the checks the caller makes on
        // the file.
        const auto start{std::chrono::steady_clock::now()};
        while (HandleEEGTest::instance().IsRunning() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds{60}) {
            host_->RunFrame();
        }
        // The run can end between two frames of the screen, which needs frames of its own to
        // notice that and save the file before its name is read.
        Send({{"cmd", "frames"}, {"count", 2}});
        return State()["outputFile"].get<std::string>();
    }
    fs::path Shot(const std::string& name) {
        const char* kept{std::getenv("KELVARA_SCREENSHOTS_DIR")};
        const fs::path file{(kept != nullptr ? fs::path{kept} : dataDir_ / "shots") /
                            (std::string{GetParam().name} + "-sdk-" + name + ".png")};
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(host_->core().SaveScreenshot(file));
        // Looked for after the picture is saved, so a screen with issues can still be viewed.
        for (const auto& issue : engine::LayoutCheck::Run()) {
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\"";
        }
        return file;
    }

    fs::path dataDir_;
    std::vector<nlohmann::json> answers_;
    // Declared after answers_ and so destroyed before it, as the host's output callback writes
    // into that list.
    std::unique_ptr<platform::HeadlessHost> host_;
};

TEST_P(SdkTestSceneTest, SamplesAndModelsReachTheVirtualHeadbandAndItsAnswersAreSaved) {
    const fs::path assets{testsupport::AssetsDir()};
    const auto samples = State("Controls/eegSampleMenu")["options"];
    // The order matters as well as the names, because Choose picks by index: 2 is relaxed, 0 is
    // focused-to-relaxed.
    ASSERT_EQ(samples, (nlohmann::json{"focused-to-relaxed", "focused", "relaxed"}));
    EXPECT_EQ(State("Controls/attentionModelMenu")["options"], (nlohmann::json{"shipped", "short-model"}));

    Choose("eegSampleMenu", "Samples", 2);
    Tap("Controls/sendEEGButton");
    EXPECT_TRUE(State()["sending"].get<bool>());
    // Pressing send again while the run is under way does nothing (the button is not even pressable).
    while (State()["lineCount"].get<int>() == 0) {
        // The line count stays at 0 until the sample has been taken up, so frames run until it
        // shows.
        host_->RunFrame();
    }
    const int lines{State()["lineCount"].get<int>()};
    EXPECT_EQ(lines, 12);
    // Choosing another sample during the run must not affect it: the saved file is compared with
    // the answers for relaxed.txt below.
    Choose("eegSampleMenu", "Samples", 0);
    // Sent directly instead of through Tap, which would fail the test if the driver refuses to
    // press the button.
    Send({{"cmd", "tap"}, {"path", std::string{kPage} + "/Controls/sendEEGButton"}});
    EXPECT_EQ(State()["lineCount"].get<int>(), lines);
    const fs::path first{RunToTheEnd()};
    ASSERT_TRUE(fs::exists(first)) << first;
    EXPECT_EQ(first.parent_path(), dataDir_ / "App");
    EXPECT_TRUE(first.filename().string().starts_with("attention_out_shipped_"));
    // One value per sample, each the virtual headband's own answer for that sample with the shipped model.
    const std::vector<float> shipped{Answers(assets / "eeg-samples" / "relaxed.txt", assets / "models")};
    ASSERT_EQ(shipped.size(), 12U);
    // Floats are compared exactly, so the file must hold enough digits for each value to read back
    // unchanged.
    EXPECT_EQ(ReadCsv(first), shipped);

    // Another model: the headband answers with it from now on.
    Choose("attentionModelMenu", "Models", 1);
    // The menu was left on index 0 during the first run. Going back to the same sample leaves the
    // model as the one difference between the two files.
    Choose("eegSampleMenu", "Samples", 2);
    Tap("Controls/sendEEGButton");
    const fs::path second{RunToTheEnd()};
    EXPECT_TRUE(fs::path{second}.filename().string().starts_with("attention_out_short-model_"));
    const std::vector<float> shortModel{
        Answers(assets / "eeg-samples" / "relaxed.txt", assets / "eeg-samples" / "short-model")};
    EXPECT_EQ(ReadCsv(second), shortModel);
    // If both models gave equal answers, the comparison above could not tell which of them the
    // headband had used.
    EXPECT_NE(shortModel, shipped);
}

TEST_P(SdkTestSceneTest, ScreensInFiveLanguages) {
    const struct {
        Language language;
        const char* code;
    } languages[] = {
        {Language::EN, "EN"}, {Language::DE, "DE"}, {Language::TH, "TH"}, {Language::JP, "JP"}, {Language::VN, "VN"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        TextHandler::instance()->SetLanguage(l.language);
        Send({{"cmd", "frames"}, {"count", 3}});
        Shot(std::string{l.code} + "-1-idle");
        Tap("Controls/eegSampleMenu");
        Send({{"cmd", "frames"}, {"count", 3}});
        Shot(std::string{l.code} + "-2-list");
        // A second tap closes the list again, so the next language starts from the idle page.
        Tap("Controls/eegSampleMenu");
    }
    Tap("Controls/sendEEGButton");
    Send({{"cmd", "frames"}, {"count", 2}});
    Shot("EN-3-sending");
    RunToTheEnd();
    Shot("EN-4-saved");
}

// The generator puts the profile's name into the test name in place of a bare index, so a failure
// shows which device it belongs to.
INSTANTIATE_TEST_SUITE_P(Profiles, SdkTestSceneTest,
                         ::testing::Values(Profile{"tablet", false}, Profile{"phone", true}),
                         [](const auto& param) { return std::string{param.param.name}; });

}  // namespace
