/*
 * Checks the number formatting of the statistics and device information panels, then the behaviour
 * of both panels over a simulated headband. The formatting tests call static functions and need no
 * engine. The fixture's Build creates the systems and one canvas with both panels wired to plain
 * widgets; a frame must run afterwards before the tests look at what the panels did on start. A
 * DisplayEvents object shares that canvas, and its stored delta preference drives the toggle on
 * one panel and a section of the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "display/DisplayEvents.h"
#include "display/LinkMonitor.h"
#include "display/OtherInfoPanelScript.h"
#include "display/StatisticsPanel.h"
#include "engine/core/BuildScope.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "tests/display/DashboardFixture.h"
#include "ui/UIReference.h"

namespace {

using dashboardtest::kFirstGeneration;
using dashboardtest::kSecondGeneration;
using engine::GuiFactory;

// Both functions share one rule: scale by 100, then round, with exact halves going to the even
// neighbour. So 12.5 becomes 12 while 37.5 becomes 38. A value that is not a number reads as 0%,
// unlike in ReadingText, which shows a dash.
TEST(StatisticsRulesTest, AveragesAndThresholdsShowWholePercentsWithHalvesToEven) {
    static const struct {
        float value;
        const char* text;
    } cases[]{{0.125F, "12%"},
              {0.375F, "38%"},
              {0.5F, "50%"},
              {0.0F, "0%"},
              {0.999F, "100%"},
              {0.005F, "0%"},
              {std::numeric_limits<float>::quiet_NaN(), "0%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StatisticsPanel::PercentText(c.value), c.text);
        EXPECT_EQ(OtherInfoPanelScript::ThresholdText(c.value), c.text);
    }
}

// Readings drop the fraction instead of rounding: 99.9 shows as 99%, where the thresholds would
// show 100%. -0.9 becomes a plain 0 without a minus sign, and values that are not finite show a
// dash.
TEST(StatisticsRulesTest, StrengthReadingsAreTruncatedTowardZero) {
    static const struct {
        float value;
        const char* text;
    } cases[]{{0.999F, "99%"},
              {-0.5F, "-50%"},
              {-0.009F, "0%"},
              {1.0F, "100%"},
              {std::numeric_limits<float>::infinity(), "-"},
              {std::numeric_limits<float>::quiet_NaN(), "-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OtherInfoPanelScript::ReadingText(c.value), c.text);
    }
}

// Holds the panels through weak references, since the engine owns them and a test may restart it.
// After a restart Build has to run again before the members are used.
class StatisticsAndDeviceInfoTest : public dashboardtest::HeadbandTest {
protected:
    // Creates the systems first and the panels after them. The tests set any stored preference
    // before calling this and run a frame after it.
    void Build() {
        InstallSystems();
        const engine::BuildScope build;
        engine::GameObject& canvas{GuiFactory::CreateCanvas("Canvas").gameObject()};
        events_ = GuiFactory::CreateObject("DisplayEvents", canvas).gameObject().AddComponent<DisplayEvents>();

        engine::GameObject& page{GuiFactory::CreateObject("StatisticsPage", canvas).gameObject()};
        statistics_ = page.AddComponent<StatisticsPanel>();
        // The page is its own main panel, so hiding the page's object is what the freeze test uses
        // to hide the statistics.
        statistics_->mainPanel = &page;
        statistics_->statisticsButton = &GuiFactory::CreateObject("statisticsButton", canvas).gameObject();
        statistics_->delta_parent = &GuiFactory::CreateObject("Delta", page).gameObject();
        statistics_->TimeStartText = &GuiFactory::CreateText(page, "TimeStart", "");
        statistics_->TimeCheckText = &GuiFactory::CreateText(page, "TimeCheck", "");
        statistics_->AttentionText = &GuiFactory::CreateText(page, "Attention", "");
        statistics_->AttentionImage = &GuiFactory::CreateImage(page, "AttentionFill");
        statistics_->ThetaText = &GuiFactory::CreateText(page, "Theta", "");
        statistics_->ThetaImage = &GuiFactory::CreateImage(page, "ThetaFill");

        engine::GameObject& info{GuiFactory::CreateObject("OtherInfoPanel", canvas).gameObject()};
        info_ = info.AddComponent<OtherInfoPanelScript>();
        info_->mcuidText = &GuiFactory::CreateText(info, "Identity", "");
        for (std::size_t i = 0; i < 3; ++i) {
            info_->accelValue[i] = &GuiFactory::CreateText(info, "Accel", "");
            info_->orientationValue[i] = &GuiFactory::CreateText(info, "Orientation", "");
        }
        info_->orientationParent = &GuiFactory::CreateObject("Orientation", info).gameObject();
        info_->directionParent = &GuiFactory::CreateObject("Direction", info).gameObject();
        info_->directionValue = &GuiFactory::CreateText(info, "DirectionValue", "");
        info_->validSignalText = &GuiFactory::CreateText(info, "Valid", "");
        for (std::size_t c = 0; c < 4; ++c) {
            // These marks are indexed by position on the screen, not by channel. The panel fills
            // channelStatus with the matching mark for each channel.
            info_->tmpChannelPositions[c] = &GuiFactory::CreateImage(info, "Mark" + std::to_string(c));
            info_->fiftysixtyReadingText[c] = &GuiFactory::CreateText(info, "Mains", "");
            info_->gammaReadingText[c] = &GuiFactory::CreateText(info, "Gamma", "");
        }
        info_->ppgChannel = &GuiFactory::CreateObject("Ppg", info).gameObject();
        info_->ppgStatus = &GuiFactory::CreateImage(*info_->ppgChannel, "PpgMark");
        info_->thresholdParent = &GuiFactory::CreateObject("Thresholds", info).gameObject();
        info_->FSTSlider = &GuiFactory::CreateSlider(*info_->thresholdParent, "FST");
        info_->GTSlider = &GuiFactory::CreateSlider(*info_->thresholdParent, "GT");
        info_->FSTText = &GuiFactory::CreateText(info, "FSTText", "");
        info_->GTText = &GuiFactory::CreateText(info, "GTText", "");
        info_->deltaFrequencyToggle = &GuiFactory::CreateToggle(info, "deltaFrequencyToggle", "");
        // Every frame, so that the numbers can be held against the manager's.
        info_->readingsRefreshSeconds = 0.0;
        // Set without notifying, so these values can reach the manager and the texts only through
        // the panel's own start. The device information test relies on that when it expects 38%
        // and 12% after one frame.
        info_->FSTSlider->SetValueWithoutNotify(0.375F);
        info_->GTSlider->SetValueWithoutNotify(0.125F);
    }

    // The colour's enumerator value doubles as its index in the default palette.
    static engine::Color Palette(UIReference::Colors color) {
        return UIReference::DefaultPalette()[static_cast<std::size_t>(color)];
    }

    engine::WeakRef<DisplayEvents> events_;
    engine::WeakRef<StatisticsPanel> statistics_;
    engine::WeakRef<OtherInfoPanelScript> info_;
};

TEST_F(StatisticsAndDeviceInfoTest, StatisticsFreezeOnlyWhileThePageIsShown) {
    Build();
    RunFrame();
    // Sets the start time and leaves the checked time at its default, which the hidden case below
    // depends on.
    statistics_->ResetPanel();
    const runtime::DateTime start{statistics_->TimeStart()};
    EXPECT_EQ(statistics_->TimeStartText->text(), start.ToString("HH:mm:ss"));

    // Hidden, nothing changes.
    statistics_->gameObject().SetActive(false);
    // Moves the wall clock alone, without running frames. If the hidden panel did take a time, it
    // would differ from the start.
    wallClock().Advance(std::chrono::seconds{5});
    statistics_->UpdateStatisticsPanel();
    // A default DateTime stands for "not checked yet".
    EXPECT_EQ(statistics_->TimeChecked().Ticks(), runtime::DateTime{}.Ticks());
    EXPECT_EQ(statistics_->TimeCheckText->text(), "");
    EXPECT_EQ(statistics_->AttentionText->text(), "");

    // Shown, without samples every average reads 0% with an empty bar.
    statistics_->gameObject().SetActive(true);
    // A leftover fill that the update has to overwrite; starting from 0 would let a skipped write
    // pass.
    statistics_->AttentionImage->fillAmount = 0.7F;
    statistics_->UpdateStatisticsPanel();
    EXPECT_GT(statistics_->TimeChecked().Ticks(), start.Ticks());
    EXPECT_EQ(statistics_->TimeCheckText->text(), statistics_->TimeChecked().ToString("HH:mm:ss"));
    EXPECT_EQ(statistics_->AttentionText->text(), "0%");
    EXPECT_EQ(statistics_->ThetaText->text(), "0%");
    EXPECT_FLOAT_EQ(statistics_->AttentionImage->fillAmount, 0.0F);

    // Switching the impedance display on hides the statistics button and restarts the times.
    wallClock().Advance(std::chrono::seconds{5});
    statistics_->OnToggleImpedance(true);
    EXPECT_FALSE(statistics_->statisticsButton->activeSelf());
    EXPECT_GT(statistics_->TimeStart().Ticks(), start.Ticks());
    statistics_->OnToggleImpedance(false);
    EXPECT_TRUE(statistics_->statisticsButton->activeSelf());
}

TEST_F(StatisticsAndDeviceInfoTest, TheDeltaToggleIsStoredAndReachesTheStatistics) {
    // Stored before Build, because the panels take the preference over when they start. Written
    // later, it would not test the start.
    engine::PlayerPrefs::SetInt(DisplayEvents::kDeltaFrequencyKey, 1);
    Build();
    RunFrame();
    EXPECT_TRUE(info_->deltaFrequencyToggle->isOn()) << "the stored preference";
    EXPECT_TRUE(statistics_->delta_parent->activeSelf());
    // Unlike SetValueWithoutNotify on the sliders, this runs the toggle's handlers, which hide the
    // statistics section and store the choice.
    info_->deltaFrequencyToggle->SetIsOn(false);
    EXPECT_FALSE(statistics_->delta_parent->activeSelf());
    // The fallback of 7 tells a stored 0 from a missing key, which would read as 7.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DisplayEvents::kDeltaFrequencyKey, 7), 0);
}

TEST_F(StatisticsAndDeviceInfoTest, DeviceInformationFollowsTheGeneration) {
    static const struct {
        const char* address;
        bool secondGeneration;
    } cases[]{{kFirstGeneration, false}, {kSecondGeneration, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Takes the previous case down in order: the headband, the platform services, the engine,
        // then the link state. It is skipped while no headband is installed.
        if (headband_) {
            headband_.reset();
            services_.reset();
            RestartEngine();
            testsupport::ResetLink();
        }
        Build();
        RunFrame();
        // Fetched in each pass, since a restart leaves the earlier manager behind.
        HBX_Manager& manager{*HBX_Manager::instance()};
        // The sliders reach the manager as soon as the panel starts.
        EXPECT_EQ(info_->FSTText->text(), "38%");
        EXPECT_EQ(info_->GTText->text(), "12%");
        EXPECT_FLOAT_EQ(manager.Get5060Threshold(), 0.375F);
        EXPECT_FLOAT_EQ(manager.GetGammaThreshold(), 0.125F);
        // This change does notify, so the manager and the text must follow at once, with no frame
        // in between.
        info_->FSTSlider->SetValue(0.5F);
        EXPECT_FLOAT_EQ(manager.Get5060Threshold(), 0.5F);
        EXPECT_EQ(info_->FSTText->text(), "50%");

        Connect(c.address);
        AdvanceSeconds(2.0);
        EXPECT_EQ(info_->isKV2, c.secondGeneration);
        // The two generations identify themselves differently: the second shows its address, the
        // first its MCUID.
        EXPECT_EQ(info_->mcuidText->text(),
                  c.secondGeneration ? manager.GetConnectedKVAddress() : manager.GetConnectedKVMCUID());
        EXPECT_EQ(info_->orientationParent->activeSelf(), c.secondGeneration);
        EXPECT_EQ(info_->directionParent->activeSelf(), c.secondGeneration);
        EXPECT_EQ(info_->ppgChannel->activeSelf(), c.secondGeneration);
        // The threshold controls are shown for the first generation, the reverse of the
        // orientation, direction and PPG parts.
        EXPECT_EQ(info_->thresholdParent->activeSelf(), !c.secondGeneration);
        EXPECT_EQ(info_->validSignalText->text(), manager.IsChannelValid(true) ? "UI_Valid" : "UI_Invalid");
        for (int channel = 0; channel < 4; ++channel) {
            SCOPED_TRACE(channel);
            // Which mark belongs to a channel depends on the generation, so the colour is looked
            // up by mapped position while the gamma text below goes by channel.
            const auto position{static_cast<std::size_t>(LinkMonitor::ScreenPosition(channel, c.secondGeneration))};
            EXPECT_EQ(info_->channelStatus[static_cast<std::size_t>(channel)].get(),
                      info_->tmpChannelPositions[position].get());
            // A mark is green when the contact is good and the second acceleration value is not
            // negative. Either condition failing turns it red, so a good contact alone is not
            // enough.
            const bool good{manager.GetChannelStatus(channel) && manager.GetAccel(1) >= 0.0F};
            EXPECT_EQ(info_->tmpChannelPositions[position]->color,
                      Palette(good ? UIReference::Colors::Green : UIReference::Colors::Red));
            std::string reading{OtherInfoPanelScript::ReadingText(manager.GetGammaReading(channel))};
            EXPECT_EQ(info_->gammaReadingText[static_cast<std::size_t>(channel)]->text(), reading);
        }

        // Upside down, every contact reads bad.
        ASSERT_TRUE(world().SetUpsideDown(c.address, true));
        AdvanceSeconds(2.0);
        // With all four marks expected red, the loop can go by position and needs no channel
        // mapping.
        for (std::size_t position = 0; position < 4; ++position) {
            EXPECT_EQ(info_->tmpChannelPositions[position]->color, Palette(UIReference::Colors::Red));
        }
        // The PPG mark is checked for the second generation alone, since its parent object is
        // hidden for the first.
        if (c.secondGeneration) {
            EXPECT_EQ(info_->ppgStatus->color, Palette(UIReference::Colors::Red));
        }
    }
}

}  // namespace
