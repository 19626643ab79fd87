// The OSC settings panel in the running app, on tablet and phone: opened from the devices page's title bar, it
// refuses a port out of range with its message and stores nothing, takes a good target, stores it and follows the
// stream's status and drops, and goes back. Its screenshots in five languages fit the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SourceTree.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kOpenSettings{"Canvas/devicesPage/TitleBar/openSettingsButton"};
constexpr const char* kPanel{"Canvas/oscSettingsPanel"};
constexpr const char* kEnabled{"Canvas/oscSettingsPanel/Form/EnabledRow/Control/oscEnabledToggle"};
constexpr const char* kHost{"Canvas/oscSettingsPanel/Form/HostRow/Control/oscHostField"};
constexpr const char* kPort{"Canvas/oscSettingsPanel/Form/PortRow/Control/oscPortField"};
constexpr const char* kApply{"Canvas/oscSettingsPanel/Form/oscApplyButton"};
constexpr const char* kMessage{"Canvas/oscSettingsPanel/Form/oscMessage"};
constexpr const char* kStatus{"Canvas/oscSettingsPanel/StatusCard/oscStatus"};
constexpr const char* kDropped{"Canvas/oscSettingsPanel/StatusCard/oscDropped"};
constexpr const char* kBack{"Canvas/oscSettingsPanel/TitleBar/oscBackButton"};

// The English text of a key of the streaming texts (plain fields only).
std::string StreamingEnglish(const std::string& key) {
    std::ifstream in{testsupport::AssetsDir() / "text" / "StreamingText" / "EN.csv"};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind(key + ",", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return key;
}

void OpenPanel(DevicesApp& app) {
    app.OpenDevicesPage();
    app.Tap(kOpenSettings);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kPanel); }, 3.0));
    app.Advance(0.5);
    EXPECT_FALSE(app.Active(kDevicesPage));
}

// Replaces a field's text as a person would: a tap, Backspace over what is there, the new text, Return.
void Retype(DevicesApp& app, const std::string& field, const std::string& text) {
    app.Tap(field);
    const std::size_t length{app.Text(field).size()};
    for (std::size_t i{0}; i < length; ++i) {
        app.Call(json{{"cmd", "key"}, {"key", "Backspace"}});
    }
    app.Call(json{{"cmd", "type"}, {"text", text}});
    app.Call(json{{"cmd", "key"}, {"key", "Return"}});
    ASSERT_EQ(app.Text(field), text);
}

json Pref(DevicesApp& app, const char* key) { return app.Call(json{{"cmd", "pref.get"}, {"key", key}}); }

class OscSettingsJourneyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OscSettingsJourneyTest, RefusesABadPortStoresAGoodTargetAndShowsTheStatus) {
    testsupport::TempDir dir;
    DevicesApp app{dir.path(), DevicesApp::Options::On(GetParam())};
    ASSERT_TRUE(app.started());
    OpenPanel(app);
    EXPECT_EQ(app.Text(kHost), "127.0.0.1");
    EXPECT_EQ(app.Text(kPort), "9000");
    EXPECT_FALSE(app.State(kEnabled).value("isOn", true));
    EXPECT_EQ(app.Text(kStatus), StreamingEnglish("UI_OscStatusOff"));

    app.Tap(kEnabled);
    Retype(app, kPort, "70000");
    app.Tap(kApply);
    EXPECT_EQ(app.Text(kMessage), StreamingEnglish("UI_OscPortOutOfRange"));
    EXPECT_EQ(app.State(kPanel).value("messageKey", ""), "UI_OscPortOutOfRange");
    EXPECT_FALSE(Pref(app, "oscPort").value("exists", true));
    EXPECT_FALSE(app.Call(json{{"cmd", "osc.state"}}).value("enabled", true));

    Retype(app, kHost, "localhost");
    Retype(app, kPort, "9123");
    app.Tap(kApply);
    EXPECT_EQ(app.Text(kMessage), StreamingEnglish("UI_OscApplied"));
    EXPECT_EQ(Pref(app, "oscPort").value("value", json{}), 9123);
    EXPECT_EQ(Pref(app, "oscEnabled").value("value", json{}), 1);
    EXPECT_EQ(Pref(app, "oscHost").value("value", json{}), "localhost");

    // The status line follows the stream about once a second; the sender's thread leaves "off" when it runs.
    const std::string off{StreamingEnglish("UI_OscStatusOff")};
    json state;
    EXPECT_TRUE(app.AdvanceUntil(
        [&] {
            state = app.Call(json{{"cmd", "osc.state"}});
            return app.Text(kStatus) != off && app.Text(kStatus) == StreamingEnglish(state.value("statusKey", ""));
        },
        10.0))
        << state.dump() << " " << app.Text(kStatus);
    EXPECT_TRUE(state.value("enabled", false)) << state.dump();
    EXPECT_EQ(app.Text(kDropped), "Dropped messages: " + std::to_string(state.value("dropped", -1)));
    EXPECT_EQ(app.LayoutIssues(), "");

    EXPECT_EQ(app.State(kPanel).value("statusKey", ""), state.value("statusKey", "?"));

    app.Tap(kBack);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kDevicesPage); }, 3.0));
    EXPECT_FALSE(app.Active(kPanel));
    // Opened again it shows what is stored; the back key closes it too.
    app.Tap(kOpenSettings);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kPanel); }, 3.0));
    EXPECT_EQ(app.Text(kPort), "9123");
    EXPECT_TRUE(app.State(kEnabled).value("isOn", false));
    EXPECT_EQ(app.Text(kMessage), "");
    app.Call(json{{"cmd", "key"}, {"key", "Escape"}});
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kDevicesPage); }, 3.0));
    EXPECT_FALSE(app.Active(kPanel));
}

INSTANTIATE_TEST_SUITE_P(Profiles, OscSettingsJourneyTest, ::testing::Values("tablet", "phone"));

struct Shot {
    const char* device;
    // A language's code; the app starts in English and switches on the language panel.
    const char* language;
};

class OscSettingsScreenshotTest : public ::testing::TestWithParam<Shot> {};

TEST_P(OscSettingsScreenshotTest, FitsTheScreen) {
    const Shot shot{GetParam()};
    testsupport::TempDir dir;
    DevicesApp app{dir.path(), DevicesApp::Options::On(shot.device)};
    ASSERT_TRUE(app.started());
    app.OpenDevicesPage();
    if (std::string{shot.language} != "EN") {
        app.Tap("Canvas/devicesPage/TitleBar/openLanguageButton");
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active("Canvas/languagePanel"); }, 3.0));
        app.Advance(0.5);
        app.Tap(std::string{"Canvas/languagePanel/languageButtons/language_"} + shot.language);
        app.Tap("Canvas/languagePanel/TitleBar/languageBackButton");
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kDevicesPage); }, 3.0));
    }
    app.Tap(kOpenSettings);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kPanel); }, 3.0));
    app.Advance(0.5);
    EXPECT_NE(app.Text("Canvas/oscSettingsPanel/TitleBar/Title") == StreamingEnglish("UI_OscTitle"),
              std::string{shot.language} != "EN");
    // A refused port shows the longest message the panel has.
    Retype(app, kPort, "0");
    app.Tap(kApply);
    app.Advance(0.5);
    EXPECT_EQ(app.LayoutIssues(), "");
    app.Screenshot(std::string{"osc_settings_"} + shot.device + "_" + shot.language + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, OscSettingsScreenshotTest,
                         ::testing::Values(Shot{"tablet", "EN"}, Shot{"tablet", "DE"}, Shot{"tablet", "TH"},
                                           Shot{"tablet", "JP"}, Shot{"tablet", "VN"}, Shot{"phone", "EN"},
                                           Shot{"phone", "DE"}, Shot{"phone", "TH"}, Shot{"phone", "JP"},
                                           Shot{"phone", "VN"}),
                         [](const ::testing::TestParamInfo<Shot>& param) {
                             return std::string{param.param.device} + "_" + param.param.language;
                         });

}  // namespace
}  // namespace e2e
