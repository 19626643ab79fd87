// Every pop-up text of the app in the dialog, in the fourteen languages on tablet and phone: with one button and
// with two, each message fits the dialog (nothing cut, overflowing or past its lines). The app runs from its first
// scene in-process, so the language changes in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/automation/LayoutCheck.h"
#include "localization/Language.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "tests/scenes/ShellHostFixture.h"
#include "ui/PopUpPanel.h"

namespace {

using shelltest::ShellHostTest;

constexpr const char* kDialog{"PersistentSystemsParent/DialogCanvas/PopUp"};

// The keys of every pop-up collection, from their English tables.
std::vector<std::string> PopUpKeys() {
    std::vector<std::string> keys;
    for (const auto& folder : std::filesystem::directory_iterator{TextListManifestPath().parent_path()}) {
        if (!folder.is_directory() || folder.path().filename().string().find("Popup") == std::string::npos) {
            continue;
        }
        std::ifstream in{folder.path() / "EN.csv", std::ios::binary};
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            if (const auto comma{line.find(',')}; comma != std::string::npos && comma > 0) {
                keys.push_back(line.substr(0, comma));
            }
        }
    }
    return keys;
}

class PopUpTextsTest : public ShellHostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PopUpTextsTest, EveryMessageFitsTheDialogInEveryLanguage) {
    Open(std::string{GetParam()} == "phone" ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet());
    Advance(2.5);
    const std::vector<std::string> keys{PopUpKeys()};
    ASSERT_GE(keys.size(), 10U);
    for (int value{1}; value <= LanguageCount; ++value) {
        const auto language{static_cast<Language>(value)};
        SCOPED_TRACE(ToString(language));
        TextHandler::instance()->SetLanguage(language);
        for (const std::string& key : keys) {
            for (const bool two : {false, true}) {
                PopUpPanel* dialog{PopUpPanel::instance()};
                ASSERT_NE(dialog, nullptr);
                if (two) {
                    dialog->ShowPopUp_TwoButtons({}, key);
                } else {
                    dialog->ShowPopUp_OneButton({}, key);
                }
                Advance(1.0);
                ASSERT_TRUE(dialog->GetPopupStatus()) << key;
                for (const engine::LayoutCheck::Issue& issue : engine::LayoutCheck::Run()) {
                    if (issue.path.find(kDialog) != std::string::npos) {
                        ADD_FAILURE() << key << (two ? " (two buttons): " : ": ") << issue.reason << " \"" << issue.text
                                      << "\" rect " << issue.rect.width << "x" << issue.rect.height << " needs "
                                      << issue.neededWidth << "x" << issue.neededHeight;
                    }
                }
                dialog->HidePopUp();
                Advance(0.4);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PopUpTextsTest, ::testing::Values("tablet", "phone"));

}  // namespace
