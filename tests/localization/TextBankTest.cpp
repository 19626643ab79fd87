/*
 * Checks how a TextBank loads its own assets, looks keys up and reports bad rows. A bank gets its
 * assets after it is created and reads them on its first frame, so each test runs a frame before
 * its lookups. After a language change the table is read again at the next lookup and not at the
 * change itself.
 */
#include <gtest/gtest.h>

#include "localization/TextBank.h"
#include "tests/localization/LocalizationFixture.h"

namespace {

using localizationtest::Asset;
using localizationtest::Collection;
using localizationtest::LocalizationTest;

TEST_F(LocalizationTest, TextBankLoadsOnItsFirstFrameAndReloadsAfterALanguageChange) {
    auto list = std::make_shared<TextListObject>();
    list->csvList.push_back(Collection("UIText", MessageText::UI, {"Key,Text\nK,v"}));
    TextHandler* handler{MakeHandler(list)};
    TextBank* bank{engine::GameObject::Create("Bank")->AddComponent<TextBank>()};
    // The English asset mixes line endings, quotes a text with a comma and writes out \n as two
    // characters, which the lookup returns as a real line break.
    bank->sourceTextAssets = {
        Asset("BankEN", "Key,Text\r\nTitle,\"Welcome, friend\"\nTwo,a\\nb\nLast,never read"),
        Asset("BankCN", "Key,Text\nTitle,\xE6\xAC\xA2\xE8\xBF\x8E\xEF\xBC\x8C\n"),
    };
    EXPECT_TRUE(bank->messageLookup.empty());
    RunFrame();
    EXPECT_EQ(bank->languageBeingUsed, Language::EN);
    EXPECT_EQ(bank->GetLocalizedText("Title"), "Welcome, friend");
    EXPECT_EQ(bank->GetLocalizedText("Two"), "a\nb");
    EXPECT_EQ(bank->GetLocalizedText("Last"), "Last") << "the piece after the last line break is not read";
    EXPECT_EQ(bank->lineCount, 2);

    handler->SetLanguage(Language::CN);
    EXPECT_EQ(bank->languageBeingUsed, Language::EN) << "reloads lazily";
    EXPECT_EQ(bank->GetLocalizedText("Title"), "\xE6\xAC\xA2\xE8\xBF\x8E\xEF\xBC\x8C");
    EXPECT_EQ(bank->languageBeingUsed, Language::CN);

    handler->SetLanguage(Language::JP);
    // Empties the log so that the count covers only the lookup below.
    log().sink().Clear();
    EXPECT_EQ(bank->GetLocalizedText("Title"), "Welcome, friend");
    EXPECT_EQ(log().Count("Text bank Bank has no JP texts; its EN texts are used"), 1);
}

TEST_F(LocalizationTest, TextBankRepeatedKeyErrorShowsTheTextFieldAsMatched) {
    MakeHandler(nullptr);
    TextBank* bank{engine::GameObject::Create("Bank")->AddComponent<TextBank>()};
    bank->sourceTextAssets = {Asset("Bank", "Key,Text\nK,first\nK,\"second\"\nShort\n")};
    RunFrame();
    EXPECT_TRUE(log().Has("Please fix. Bank ,\"second\" line: 3"));
    EXPECT_TRUE(log().Has("Please fix. Bank Short line: 4"));
    EXPECT_EQ(bank->GetLocalizedText("K"), "first");
}

TEST_F(LocalizationTest, TextBankWithoutAssetsKeepsItsTable) {
    MakeHandler(nullptr);
    TextBank* bank{engine::GameObject::Create("Bank")->AddComponent<TextBank>()};
    // Filled in directly; the frame below must not clear it when there is nothing to load.
    bank->messageLookup["K"] = "kept";
    RunFrame();
    EXPECT_EQ(bank->GetLocalizedText("K"), "kept");
}

}  // namespace
