/*
 * Runs the setup function that attaches a text handler to a systems object, once with the real
 * assets and once with an assets folder that lacks the manifest. The language comes from the
 * fixture's locale, and a handler without tables still exists but answers with keys.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "tests/localization/LocalizationFixture.h"

namespace {

using localizationtest::LocalizationTest;

TEST_F(LocalizationTest, TheFirstScenesHandlerReadsTheShippedTablesInTheDesktopLanguage) {
    systemLocale_ = "th_TH.UTF-8";
    engine::GameObject* systems{engine::GameObject::Create("PersistentSystemsParent")};
    TextHandler* handler{AddTextHandler(*systems)};
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->gameObject().name(), "TextHandler");
    EXPECT_EQ(handler->GetLanguage(), Language::TH);
    EXPECT_EQ(handler->GetLocalizedText("UI_Connected"), "เชื่อมต่อแล้ว");
    EXPECT_NE(handler->GetLocalizedText("Popup_PleaseWait", TextHandler::MessageTextType::Other), "Popup_PleaseWait");
    EXPECT_EQ(handler->GetLocalizedFont(FontType::Bold, Language::TH), "default");
    // Picking the desktop language at start writes no file; only an explicit choice is stored.
    EXPECT_FALSE(std::filesystem::exists(LanguageFile()));
    EXPECT_EQ(AddTextHandler(*systems), nullptr) << "a second one gives way";
    EXPECT_EQ(TextHandler::instance(), handler);
}

TEST_F(LocalizationTest, AHandlerWithoutItsManifestLogsItAndShowsKeys) {
    // The path has to change before AddTextHandler runs, because the manifest is looked up during
    // that call.
    engine::Application::SetAssetsPath((dataDir() / "no-assets").string());
    TextHandler* handler{AddTextHandler(*engine::GameObject::Create("Systems"))};
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(log().HasFragment("Text list not found: "));
    EXPECT_EQ(handler->GetLocalizedText("UI_Connected"), "UI_Connected");
}

}  // namespace
