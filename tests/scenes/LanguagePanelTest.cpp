// The language panel in the running app, on tablet and phone: opened from the devices page's title bar, it shows
// the fourteen languages each in its own name, the one in use marked and not pressable; a choice relabels the
// devices page and its cards at once, is stored and kept by the next start; back returns to the devices page.
// Pictures of the panel in the languages that run long, tall or in other scripts fit their screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/automation/LayoutCheck.h"
#include "localization/Language.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "scenes/LanguagePanel.h"
#include "tests/scenes/ShellHostFixture.h"

namespace {

using nlohmann::json;
using shelltest::ShellHostTest;

// Slash-separated object paths from the canvas root down. State and Tap find objects by them, so
// an object renamed or moved in the scene has to be followed here.
constexpr const char* kDevicesPage{"Canvas/devicesPage"};
constexpr const char* kOpen{"Canvas/devicesPage/TitleBar/openLanguageButton"};
constexpr const char* kDevicesTitle{"Canvas/devicesPage/TitleBar/Title"};
constexpr const char* kPanel{"Canvas/languagePanel"};
constexpr const char* kBack{"Canvas/languagePanel/TitleBar/languageBackButton"};
constexpr const char* kHint{"Canvas/languagePanel/Hint"};
// A first-generation band: its pairing ends with Done on the add page.
constexpr const char* kBand{"C4:64:E3:4B:01:01_TALVIK"};

// The last part of the path is whatever ToString gives for the language, the same text that names
// the csv assets in AddPanelTexts.
std::string ButtonOf(Language language) {
    return std::string{kPanel} + "/languageButtons/language_" + ToString(language);
}

class LanguagePanelTest : public ShellHostTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Only the exact text "phone" selects the phone; another parameter value runs as a tablet.
    bool Phone() const { return std::string{GetParam()} == "phone"; }
    // An answer without the field counts as inactive, so a wait can poll for an object that has
    // not reported it yet.
    bool Active(const std::string& path) { return State(path).value("active", false); }
    // Looks before it advances, so a condition that already holds costs no app time. Otherwise it
    // steps 0.1 s at a time, and the check after the loop catches a condition that came true in
    // the last step.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (double waited = 0.0; waited < seconds; waited += 0.1) {
            if (done()) {
                return true;
            }
            Advance(0.1);
        }
        return done();
    }
    // A failed ASSERT leaves only this helper, not the calling test, so the path in the message is
    // what tells which tap went wrong.
    void Tap(const std::string& path) {
        ASSERT_EQ(Send(json{{"cmd", "tap"}, {"path", path}}).value("ok", false), true) << path;
    }

    // The order matters: Open brings up the app whose TextHandler AddPanelTexts needs, and the
    // texts are in place before a test reaches the panel.
    void OpenDevicesPage() {
        Open(Phone() ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet());
        AddPanelTexts();
        // Both parts count: the start button has to be active and the loading overlay gone before
        // the tap is sent.
        ASSERT_TRUE(
            Until([&] { return Active("Canvas/StartButton") && !Active("LoadingCanvas/LoadingOverlay"); }, 5.0));
        Tap("Canvas/StartButton");
        // Waits on the page's own pageShown value rather than on the object being active.
        ASSERT_TRUE(Until([&] { return State(kDevicesPage).value("pageShown", false); }, 3.0));
        Advance(0.5);
    }
    void OpenPanel() {
        Tap(kOpen);
        // The panel replaces the devices page, so a moment in which both are active does not count
        // as open.
        ASSERT_TRUE(Until([&] { return Active(kPanel) && !Active(kDevicesPage); }, 2.0));
        Advance(0.5);
    }

    // The panel's own collection, read beside the shipped ones until the shipped list names it.
    static void AddPanelTexts() {
        TextHandler* handler{TextHandler::instance()};
        ASSERT_NE(handler, nullptr);
        // With the collection already in the list there is nothing to add, which also keeps a
        // repeated call from adding it twice.
        if (handler->TextList != nullptr && handler->TextList->HasEntry("LanguageText")) {
            return;
        }
        const std::filesystem::path folder{TextListManifestPath().parent_path()};
        // The process id in the name keeps test processes that run at the same time from
        // overwriting each other's manifest.
        const std::filesystem::path manifest{std::filesystem::temp_directory_path() /
                                             ("kelvara-language-text-" + std::to_string(::getpid()) + ".json")};
        json assets = json::array();
        // The loop casts plain numbers to Language, so it relies on the languages being numbered
        // from 1 to LanguageCount without gaps.
        for (int value = 1; value <= LanguageCount; ++value) {
            assets.push_back((folder / "LanguageText" / (ToString(static_cast<Language>(value)) + ".csv")).string());
        }
        // The stream is a temporary: it is closed at the end of this statement, so the whole text
        // is on disk before LoadManifest opens the file.
        std::ofstream{manifest} << json{{"collections",
                                         json::array({json{
                                             {"name", "LanguageText"}, {"classification", "UI"}, {"assets", assets}}})}}
                                       .dump();
        auto extra{TextListObject::LoadManifest(manifest)};
        // Removed before the result is checked, because a failing ASSERT returns at once and would
        // leave the file behind.
        std::filesystem::remove(manifest);
        ASSERT_TRUE(extra) << extra.error();
        // The additions go into a copy that then replaces the handler's list, so the list object
        // in use until now stays as it was.
        auto list = std::make_shared<TextListObject>(*handler->TextList);
        for (const auto& collection : (*extra)->csvList) {
            list->AddEntry(collection);
        }
        handler->TextList = list;
        // Has to follow the swap, so that it works from the list that holds the added collection.
        handler->UpdateDictionary();
    }
};

// Follows one choice from English to Chinese through the panel, the stored file, the devices page
// and a second start. Each step builds on the state the one before it left.
TEST_P(LanguagePanelTest, AChoiceRelabelsTheDevicesPageIsStoredAndKeptAndBackReturns) {
    OpenDevicesPage();
    ASSERT_EQ(State(kDevicesTitle).value("text", ""), "Devices");
    OpenPanel();
    // The names are UTF-8 bytes written as hex escapes; the Chinese one is four characters of
    // three bytes each. A hex escape swallows every hex digit after it, so a name that goes on
    // with a letter from a to f needs its literal split there. Here n and t end the escapes.
    static const struct {
        Language language;
        const char* name;
    } names[] = {{Language::EN, "English"},
                 {Language::CN, "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87"},
                 {Language::TH, "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2"},
                 {Language::VN, "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t"}};
    for (const auto& n : names) {
        SCOPED_TRACE(ToString(n.language));
        EXPECT_EQ(State(ButtonOf(n.language) + "/Label").value("text", ""), n.name);
    }
    // The defaults in these checks are the opposite of what is expected, so an answer that lacks
    // the field fails instead of passing unnoticed.
    EXPECT_FALSE(State(ButtonOf(Language::EN)).value("interactable", true)) << "the language in use";
    EXPECT_TRUE(Active(ButtonOf(Language::EN) + "/Current"));
    EXPECT_TRUE(State(ButtonOf(Language::CN)).value("interactable", false));
    EXPECT_FALSE(Active(ButtonOf(Language::CN) + "/Current"));
    // Sent directly and not through Tap, because Tap demands an ok answer and this button is not
    // pressable.
    Send(json{{"cmd", "tap"}, {"path", ButtonOf(Language::EN)}});
    // The file's absence here also gives the later check its meaning: language.dat can then only
    // come from the choice of CN.
    EXPECT_FALSE(std::filesystem::exists(dataDir_ / "language.dat")) << "pressing the language in use does nothing";

    Tap(ButtonOf(Language::CN));
    // One frame is all the change gets: the language, the panel's title, the marks and the file
    // have to follow within it.
    Send(json{{"cmd", "frames"}, {"count", 1}});
    EXPECT_EQ(TextHandler::instance()->GetLanguage(), Language::CN);
    EXPECT_EQ(State(std::string{kPanel} + "/TitleBar/Title").value("text", ""), "\xE8\xAF\xAD\xE8\xA8\x80");
    EXPECT_FALSE(State(ButtonOf(Language::CN)).value("interactable", true));
    EXPECT_TRUE(State(ButtonOf(Language::EN)).value("interactable", false));
    EXPECT_TRUE(Active(ButtonOf(Language::CN) + "/Current"));
    EXPECT_FALSE(Active(ButtonOf(Language::EN) + "/Current"));
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "language.dat"));

    Tap(kBack);
    ASSERT_TRUE(Until([&] { return Active(kDevicesPage) && !Active(kPanel); }, 2.0));
    EXPECT_EQ(State(kDevicesTitle).value("text", ""), "\xE8\xAE\xBE\xE5\xA4\x87")
        << "hidden while the language changed, relabelled when shown";

    // The next start keeps the choice, whatever the desktop's language.
    Open(Phone() ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet(),
         platform::PermissionMode::Grant, "de_DE.UTF-8");
    // The German locale differs from both the English of the first start and the stored choice, so
    // a language taken from the desktop would not come out as CN.
    EXPECT_EQ(TextHandler::instance()->GetLanguage(), Language::CN);
}

// Pairs a band first, since a saved card exists only after that, then compares the card's texts
// before and after a change to German.
TEST_P(LanguagePanelTest, TheSavedCardsRelabelOnALanguageChange) {
    OpenDevicesPage();
    const std::string add{"Canvas/KelvaraAddDevice/addNewDevicePage/"};
    const std::string scanned{add + "page1/Search/ListArea/scannedDeviceListParent/DeviceButton_" + kBand};
    Tap("Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1");
    // The search has to report the band before the list is read; the button of the scanned band
    // appears separately and gets its own wait.
    ASSERT_TRUE(
        Until([&] { return State(add + "page1/Search/searchStatus").value("status", "") == "KelvaraDetected"; }, 8.0));
    Advance(1.2);  // the scanned list's pass after the search
    ASSERT_TRUE(Until([&] { return Active(scanned); }, 3.0));
    Tap(scanned);
    ASSERT_TRUE(Until([&] { return Active(add + "page2/ac_doneButton"); }, 20.0));
    Tap(add + "page2/ac_doneButton");
    const std::string saved{"Canvas/devicesPage/SavedSection/SavedList/Viewport/savedDeviceListParent/DeviceButton_" +
                            std::string{kBand}};
    // The card must say CONNECTED before its texts are taken, or the English status looked up
    // below would not be among them.
    ASSERT_TRUE(Until([&] { return State(saved).value("status", "") == "CONNECTED" && Active(kDevicesPage); }, 3.0));
    Advance(1.0);
    // Collects the non-empty texts of the active objects whose path starts with the card's path,
    // so the card itself and everything beneath it. Comparing rfind with 0 from position 0 is a
    // test for that prefix.
    const auto texts = [&] {
        std::vector<std::string> shown;
        // Kept in a named value because the loop runs over a reference into it.
        const json tree = Send(json{{"cmd", "tree"}});
        for (const json& node : tree["objects"]) {
            if (node.value("path", "").rfind(saved, 0) == 0 && node.value("active", false) &&
                !node.value("text", "").empty()) {
                shown.push_back(node.value("text", ""));
            }
        }
        return shown;
    };
    const std::vector<std::string> english{texts()};
    // Looked up while English is still in use and kept as a copy; the same key gives the German
    // text after the change.
    const std::string status{TextHandler::instance()->GetLocalizedText("UI_Connected")};
    ASSERT_NE(std::find(english.begin(), english.end(), status), english.end()) << "the card says it is connected";

    OpenPanel();
    Tap(ButtonOf(Language::DE));
    Tap(kBack);
    ASSERT_TRUE(Until([&] { return Active(kDevicesPage) && !Active(kPanel); }, 2.0));
    const std::vector<std::string> german{texts()};
    // This lookup runs in German. The two checks together need the new status to be present and
    // the old one gone, which works because the two words differ and whole texts are compared.
    EXPECT_NE(std::find(german.begin(), german.end(), TextHandler::instance()->GetLocalizedText("UI_Connected")),
              german.end());
    EXPECT_EQ(std::find(german.begin(), german.end(), status), german.end()) << "no English status left";
}

// Goes from one language straight to the next with the panel left open. The button of the language
// in use cannot be pressed, so the list must not begin with English or name a language twice in a
// row.
TEST_P(LanguagePanelTest, ThePanelFitsInTheLanguagesThatRunLongTallOrInOtherScripts) {
    OpenDevicesPage();
    OpenPanel();
    // Pictures are written only when this variable is set; the layout check runs either way.
    const char* kept{std::getenv("KELVARA_SCREENSHOTS_DIR")};
    for (const Language language :
         {Language::DE, Language::HU, Language::TH, Language::JP, Language::VN, Language::KR, Language::PL}) {
        SCOPED_TRACE(ToString(language));
        Tap(ButtonOf(language));
        Advance(0.5);
        // A hint that shows its own key has found no text in this language.
        EXPECT_NE(State(kHint).value("text", ""), "UI_LanguageHint");
        if (kept != nullptr) {
            const std::filesystem::path file{std::filesystem::path{kept} /
                                             (std::string{GetParam()} + "-language-" + ToString(language) + ".png")};
            // Does nothing when the folder is already there, so it can run for each language.
            std::filesystem::create_directories(file.parent_path());
            EXPECT_TRUE(host_->core().SaveScreenshot(file));
        }
        // Each issue is a non-fatal failure, so one run reports them for all the languages. A rect
        // of 200x40 that needs 260x40, for example, is too narrow for its text.
        for (const engine::LayoutCheck::Issue& issue : engine::LayoutCheck::Run()) {
            ADD_FAILURE() << issue.path << " " << issue.reason << " \"" << issue.text << "\" rect " << issue.rect.width
                          << "x" << issue.rect.height << " needs " << issue.neededWidth << "x" << issue.neededHeight;
        }
    }
}

// Runs each of the three tests on both profiles, six runs in all. The strings also begin the names
// of the pictures.
INSTANTIATE_TEST_SUITE_P(Profiles, LanguagePanelTest, ::testing::Values("tablet", "phone"));

}  // namespace
