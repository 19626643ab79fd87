// The link-quality readout over the virtual headband on the virtual clock: its lines in the current language, the
// waiting line before the first block, the OSC line only while a stream runs, and a language change.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display/LinkQualityReadout.h"
#include "engine/core/BuildScope.h"
#include "engine/gui/RectTransform.h"
#include "localization/TextHandler.h"
#include "tests/display/DashboardFixture.h"
#include "tests/scenes/OwnTextCollections.h"

namespace {

using dashboardtest::kFirstGeneration;

class LinkQualityReadoutTest : public dashboardtest::HeadbandTest {
protected:
    void SetUp() override {
        InstallSystems();
        {
            const engine::BuildScope build;
            texts_ = engine::GameObject::Create("TextHandler")->AddComponent<TextHandler>();
        }
        // The texts are loaded before the readout is built, so its first lines can already be
        // looked up.
        owntexts::Add(*texts_, dataDir() / "texts", {"LinkQualityText"});
        engine::GameObject* panel{engine::GameObject::Create("Panel")};
        panel->AddComponent<engine::RectTransform>();
        // The callback reads drops_ each time it is called, so a test changes the count by setting
        // the member and need not rebuild the readout.
        readout_ = &BuildLinkQualityReadout(*panel, 30.0F, 20, engine::Color::white, [this] { return drops_; });
        RunFrame();
    }

    bool Shown(std::size_t line) const { return readout_->lines[line]->gameObject().activeSelf(); }

    TextHandler* texts_{nullptr};
    LinkQualityReadout* readout_{nullptr};
    // Empty stands for no running OSC stream, which differs from a stream with 0 drops.
    std::optional<std::uint64_t> drops_;
};

TEST_F(LinkQualityReadoutTest, TheLinesTellTheReadingInTheLanguageAndTheOscLineOnlyWhileStreaming) {
    EXPECT_EQ(readout_->texts()[0], "No EEG blocks yet");
    EXPECT_FALSE(Shown(1));

    ASSERT_NO_FATAL_FAILURE(Connect(kFirstGeneration));
    HBX_Manager::instance()->SetReceiveEEG(true);
    AdvanceSeconds(15.0);
    EXPECT_EQ(readout_->texts()[0], "Blocks: 1.0/s of 1/s (100 %)");
    EXPECT_EQ(readout_->texts()[1], "Missing: 0 in the last minute, 0 in all");
    // The delay itself varies, so only the start of the line is compared.
    EXPECT_TRUE(readout_->texts()[2].starts_with("Delay: median ")) << readout_->texts()[2];
    EXPECT_EQ(readout_->lines[0]->text(), readout_->texts()[0]);
    EXPECT_FALSE(Shown(3)) << "no OSC stream, no OSC line";

    drops_ = 7;
    // The lines are renewed once per refresh period, so the new count is read just after one has
    // passed.
    AdvanceSeconds(LinkQualityReadout::kRefreshSeconds + 0.1);
    EXPECT_EQ(readout_->texts()[3], "OSC dropped: 7");
    EXPECT_TRUE(Shown(3));

    ASSERT_TRUE(world().SetBlockLoss(kFirstGeneration, 0.5));
    texts_->SetLanguage(Language::DE);
    // Ten seconds at half loss cost about five blocks; the check accepts four. The rate reads 0.5
    // only because the earlier 15 good seconds no longer count; over all 25 it would be about 0.8.
    AdvanceSeconds(10.0);
    EXPECT_EQ(readout_->texts()[0], "Blöcke: 0.5/s von 1/s (50 %)");
    const int missing{readout_->reading().missingLastMinute};
    EXPECT_GE(missing, 4);
    // The whole run is shorter than a minute, so the last minute and the total give the same
    // number.
    EXPECT_EQ(readout_->texts()[1], "Fehlend: " + std::to_string(missing) + " in der letzten Minute, " +
                                        std::to_string(missing) + " insgesamt");
}

}  // namespace
