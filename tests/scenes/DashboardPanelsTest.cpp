/*
 * Runs the dashboard's curve panels in a headless host, once as a tablet and once as a phone, and
 * checks their pictures, their text layout and the state they report. Set-up starts the host with
 * a scene builder that creates the panels and keeps pointers to them, then fills the curves with
 * computed waves. Each test changes language or zoom and takes a screenshot, which also runs the
 * layout check, or asks the driver for a panel's state and compares it with the curves. Clean-up
 * ends the host before its data folder is deleted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "display/FrequencyBandPanel.h"
#include "display/MentalStatePanel.h"
#include "display/RawEEGPanel2.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/RectTransform.h"
#include "localization/Language.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/DashboardPanels.h"
#include "scenes/ShellWidgets.h"
#include "tests/platform/QtTestApp.h"
#include "ui/UIBuild.h"

namespace {

// The builder is registered under this name, the host is told to open it, and state queries use it
// as the first part of their path, so all of them share the one constant.
constexpr const char* kSceneName{"DashboardPanelsSample"};

struct Profile {
    // Goes into both the gtest case name and the screenshot file name, so it has to be unique and
    // limited to characters valid in both.
    const char* name;
    bool phone;
};

// The three curve panels in a 2 x 2 grid as the dashboard lays it out (title bar above, the tab rail at the side
// on a tablet and at the bottom on a phone), filled with curves as a streaming band leaves them. The panels are
// paused once filled, so each picture holds what the test put in.
class DashboardPanelsTest : public ::testing::TestWithParam<Profile> {
protected:
    void SetUp() override {
        platform::testing::QtTestApp();
        // A fixed locale keeps the language of the machine running the tests from affecting the
        // result.
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        // The process id keeps test processes running in parallel apart. Tests within one process
        // share the folder name, hence the removal of leftovers on the next line.
        dataDir_ = std::filesystem::temp_directory_path() / ("kelvara-dashpanels-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.scene = kSceneName;
        setup.options.dataDir = dataDir_;
        setup.options.device = GetParam().phone ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet();
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.registerScenes = [this] {
            // This only registers the builder. The panel pointers stay null until the host loads
            // the scene and calls it.
            engine::SceneManager::RegisterBuilder(kSceneName, [this](engine::Scene& scene) { Build(scene); });
        };
        setup.defaultScene = kSceneName;
        // Each line the driver writes is one JSON answer, collected here for the state queries to
        // pick up.
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(nlohmann::json::parse(line)); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        Frames(3);
        // Filling dereferences the pointers set by the builder, so it has to come after the host
        // has started and run some frames.
        Fill();
    }
    void TearDown() override {
        // The host goes first because its callbacks capture this fixture and its data lives in the
        // folder removed below.
        host_.reset();
        // The provider is global, so it is cleared to keep the fixed locale out of other tests.
        SystemLanguage::SetProvider({});
        std::filesystem::remove_all(dataDir_);
    }

    engine::GameObject& Cell(engine::GameObject& grid, const std::string& name, int column, int row) {
        engine::GameObject& cell{ShellWidgets::Child(grid, name)};
        auto& rect{*cell.GetComponent<engine::RectTransform>()};
        // Vertical anchors grow upwards while rows count from the top, hence 1 - row. Column 1,
        // row 0 spans (0.5, 0.5) to (1, 1), the upper right quarter.
        rect.anchorMin = engine::Vector2{0.5F * static_cast<float>(column), 0.5F * static_cast<float>(1 - row)};
        rect.anchorMax = engine::Vector2{rect.anchorMin.x + 0.5F, rect.anchorMin.y + 0.5F};
        // Eight units on every side leave a gap of 16 between neighbouring cells.
        rect.SetOffsetMin(engine::Vector2{8.0F, 8.0F});
        rect.SetOffsetMax(engine::Vector2{-8.0F, -8.0F});
        return cell;
    }

    void Build(engine::Scene& scene) {
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        // Switching the language goes through the text handler's global instance, so the scene has
        // to contain one.
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        engine::GameObject& canvas{ShellWidgets::Canvas(scene, "Canvas", 0)};
        engine::GameObject& background{ShellWidgets::Child(canvas, "Background")};
        background.GetComponent<engine::RectTransform>()->StretchToParent();
        ShellWidgets::AddImage(background, ShellWidgets::Background);
        grid_ = &ShellWidgets::Child(canvas, "Grid");
        const bool phone{GetParam().phone};
        // The wide inset follows the tab rail: 160 at the side on a tablet, 140 at the bottom on a
        // phone. The 140 that both share makes room for the title bar.
        grid_->GetComponent<engine::RectTransform>()->StretchToParent(phone ? 24.0F : 160.0F, 24.0F, 140.0F,
                                                                      phone ? 140.0F : 24.0F);
        DashboardPanels::Options options;
        options.phone = phone;
        // The builders return references into the scene, and the fixture keeps plain pointers to
        // them. They must not be used once the host is gone.
        raw_ = &DashboardPanels::BuildRawEEGPanel(Cell(*grid_, "EEGPanel", 0, 0), options);
        bands_ = &DashboardPanels::BuildFrequencyBandPanel(Cell(*grid_, "FrequencyBandPanel", 1, 0), options);
        mental_ = &DashboardPanels::BuildMentalStatePanel(Cell(*grid_, "MentalStatePanel", 0, 1), options);
        // The cell stays empty, but zooming looks up all four by name and switches each one
        // without a null check.
        Cell(*grid_, "OtherInfoPanel", 1, 1);
    }

    // Ten seconds of a calm EEG, band powers and mental state, then the panels are paused.
    void Fill() {
        RawEEGPanel2& raw{*raw_};
        // The panels are paused before any value is added, so their own updates cannot mix with
        // the test's.
        raw.SetEnabled(false);
        bands_->SetEnabled(false);
        mental_->SetEnabled(false);
        std::vector<float> samples(250);
        const auto traces{raw.TracesInScreenOrder()};
        for (int block{0}; block < 4; ++block) {
            for (std::size_t t{0}; t < traces.size(); ++t) {
                for (std::size_t i{0}; i < samples.size(); ++i) {
                    // Time runs on across blocks at 250 samples a second, so the waves join
                    // without a jump: block 2, sample 125 is at 2.5 seconds.
                    const double s{static_cast<double>(block * 250 + static_cast<int>(i)) / 250.0};
                    // The trace index shifts the phase of the 10 Hz wave so that the traces
                    // differ. The amplitudes add up to 50 at most, well inside the range of -80 to
                    // 80.
                    samples[i] = static_cast<float>(30.0 * std::sin(2.0 * M_PI * 10.0 * s + static_cast<double>(t)) +
                                                    14.0 * std::sin(2.0 * M_PI * 3.0 * s) +
                                                    6.0 * std::sin(2.0 * M_PI * 23.0 * s + 0.3));
                }
                traces[t]->InsertToQueue(samples, SampleRange{-80.0F, 80.0F, 0.5F});
                // Between blocks the traces scroll by a second.
                for (int n{0}; n < 250 && block < 3; ++n) {
                    traces[t]->AddToQueue(0.5F);
                }
            }
        }
        for (auto* trace : traces) {
            trace->UpdateGraph();
        }
        // With the panel paused, its readouts and marks are switched on by hand.
        raw.heartRateParent->SetActive(true);
        raw.oxygenLevelParent->SetActive(true);
        raw.impedanceCheck->SetActive(true);
        raw.heartRateText->SetText("68");
        raw.oxygenLevelText->SetText("98");
        // The tag and the faded trace use the same index, so the picture shows one trace
        // consistently as having no contact.
        raw.noContactTags[2]->SetActive(true);
        raw.traceGroups[2]->alpha = raw.noContactAlpha;
        // A hundred steps of a tenth of a second, from 0 to 9.9.
        for (int t{0}; t < 100; ++t) {
            const float s{static_cast<float>(t) / 10.0F};
            for (int c{0}; c < 4; ++c) {
                for (int b{0}; b < 5; ++b) {
                    const float top{FrequencyBandPanel::kBandMaximum[static_cast<std::size_t>(b)]};
                    // The two waves add at most 0.35 to either side of 0.5, so values lie between
                    // 0.15 and 0.85. Band and channel each shift the phase, which keeps the 20
                    // curves apart.
                    const float v{0.5F + 0.25F * std::sin(s + static_cast<float>(b) * 1.3F + static_cast<float>(c)) +
                                  0.1F * std::sin(3.7F * s + static_cast<float>(b))};
                    bands_->Graph(b, c)->AddToQueueThenUpdate(std::clamp(v, 0.0F, 1.0F) * top / top);
                    // The smoothed curve leaves out the fast ripple and lags by 0.2, so it can be
                    // told from the plain one in the picture.
                    bands_->SmoothedGraph(b, c)->AddToQueueThenUpdate(
                        0.5F + 0.22F * std::sin(s + static_cast<float>(b) * 1.3F + static_cast<float>(c) - 0.2F));
                }
            }
            const std::array<float, 3> mental{0.55F + 0.3F * std::sin(s * 0.7F),
                                              0.4F + 0.25F * std::sin(s * 0.5F + 2.0F),
                                              0.3F + 0.2F * std::sin(s * 0.9F + 4.0F)};
            // Both arrays list attention, relaxation and workload in the order of the values
            // above, since one index serves all three.
            std::array<MovingLineGraph*, 3> plain{mental_->attentionGraph.get(), mental_->relaxationGraph.get(),
                                                  mental_->mentalWorkloadGraph.get()};
            std::array<MovingLineGraph*, 3> smooth{mental_->smoothenedAttentionGraph.get(),
                                                   mental_->smoothenedRelaxationGraph.get(),
                                                   mental_->smoothenedMentalWorkloadGraph.get()};
            for (std::size_t i{0}; i < 3; ++i) {
                // Only the plain curve gets the ripple of 0.06. Even with it the lowest possible
                // value is 0.04 and the highest 0.91.
                plain[i]->AddToQueueThenUpdate(mental[i] + 0.06F * std::sin(5.0F * s + static_cast<float>(i)));
                smooth[i]->AddToQueueThenUpdate(mental[i]);
            }
        }
        // Fixed texts for the picture, not calculated from the curves.
        mental_->currentValues[0]->SetText("62%");
        mental_->currentValues[1]->SetText("41%");
        mental_->currentValues[2]->SetText("27%");
    }

    // The method hides the enum of the same name inside this class, so the type has to be written
    // with a leading ::.
    void Language(::Language language) { TextHandler::instance()->SetLanguage(language); }
    void Frames(int n) {
        for (int i{0}; i < n; ++i) {
            host_->RunFrame();
        }
    }
    void Shot(const std::string& name) {
        // Gives a change of language or zoom some frames to take effect before the picture and the
        // layout check.
        Frames(20);
        // With the variable set, pictures go to that folder and outlive the run. Otherwise they
        // land in the data folder, which is deleted after each test. A name looks like
        // tablet-dashpanels-grid-EN.png.
        const char* kept{std::getenv("KELVARA_SCREENSHOTS_DIR")};
        const std::filesystem::path file{(kept != nullptr ? std::filesystem::path{kept} : dataDir_ / "shots") /
                                         (std::string{GetParam().name} + "-dashpanels-" + name + ".png")};
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(host_->core().SaveScreenshot(file));
        for (const auto& issue : engine::LayoutCheck::Run()) {
            // The failure is non-fatal, so one run lists every layout issue in the picture.
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\" needs "
                          << issue.neededWidth << "x" << issue.neededHeight << " in " << issue.rect.width << "x"
                          << issue.rect.height;
        }
    }
    // One cell over the whole grid, above the others, as a zoomed panel stands.
    void Zoom(const char* name) {
        engine::GameObject* cell{grid_->FindChild(name)};
        ASSERT_NE(cell, nullptr);
        for (engine::GameObject* other : {grid_->FindChild("EEGPanel"), grid_->FindChild("FrequencyBandPanel"),
                                          grid_->FindChild("MentalStatePanel"), grid_->FindChild("OtherInfoPanel")}) {
            // This also switches the chosen cell back on, as an earlier zoom on another panel will
            // have switched it off. Lookup by name must therefore find inactive children too.
            other->SetActive(other == cell);
        }
        auto& rect{*cell->GetComponent<engine::RectTransform>()};
        rect.anchorMin = engine::Vector2{0.0F, 0.0F};
        rect.anchorMax = engine::Vector2{1.0F, 1.0F};
        // Applies to the raw panel whichever cell is zoomed, and stays in force for the rest of
        // the test. It is set before the call below so that the call meets the new answer.
        raw_->isFullSize = [] { return true; };
        raw_->ExpandOrCompressGraph();
    }

    nlohmann::json State(const std::string& cell) {
        host_->core().driver().Submit(
            nlohmann::json{{"cmd", "state"}, {"path", std::string{kSceneName} + "/Canvas/Grid/" + cell}}.dump());
        // The answer arrives through the output callback while frames run, so the host is driven
        // until the driver is idle.
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        // One object at the path: the answer's only entry.
        const nlohmann::json& answer{answers_.back()};
        // Anything but a single entry is returned whole, so that a failing check can print what
        // the driver said.
        return answer.is_array() && answer.size() == 1 ? answer[0] : answer;
    }

    std::filesystem::path dataDir_;
    std::vector<nlohmann::json> answers_;
    // Declared after the folder path and the answers its callbacks use, so it is destroyed before
    // them.
    std::unique_ptr<platform::HeadlessHost> host_;
    engine::GameObject* grid_{nullptr};
    RawEEGPanel2* raw_{nullptr};
    FrequencyBandPanel* bands_{nullptr};
    MentalStatePanel* mental_{nullptr};
};

TEST_P(DashboardPanelsTest, TheGridReadsInEveryLanguageWithoutCutText) {
    static const struct {
        ::Language language;
        const char* name;
    } languages[]{{::Language::EN, "EN"},
                  {::Language::DE, "DE"},
                  {::Language::TH, "TH"},
                  {::Language::JP, "JP"},
                  {::Language::VN, "VN"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.name);
        // All five languages run in the same scene, so this also covers switching the language
        // while the panels are on screen.
        Language(l.language);
        Shot(std::string{"grid-"} + l.name);
    }
}

TEST_P(DashboardPanelsTest, EachPanelZoomedReadsWithoutCutText) {
    for (const char* panel : {"EEGPanel", "FrequencyBandPanel", "MentalStatePanel"}) {
        SCOPED_TRACE(panel);
        for (const ::Language language : {::Language::EN, ::Language::DE}) {
            Language(language);
            Zoom(panel);
            Shot(std::string{"zoomed-"} + panel + (language == ::Language::EN ? "-EN" : "-DE"));
        }
    }
}

// The driver reads each panel's newest curve values in screen order.
TEST_P(DashboardPanelsTest, StateGivesTheNewestValueOfEveryCurveInScreenOrder) {
    const nlohmann::json raw = State("EEGPanel");
    ASSERT_TRUE(raw.contains("traces")) << raw.dump();
    const auto newest{raw_->NewestValues()};
    ASSERT_EQ(raw["traces"].size(), 4U);
    for (std::size_t t{0}; t < 4; ++t) {
        // The comparison holds although the query ran more frames, because the paused panels take
        // in no new values.
        EXPECT_FLOAT_EQ(raw["traces"][t].get<float>(), *newest[t]) << t;
    }
    // The impedance object was activated during filling, yet the flag is false: it does not follow
    // from that object being visible.
    EXPECT_FALSE(raw["impedanceOn"].get<bool>());

    const nlohmann::json bands = State("FrequencyBandPanel");
    ASSERT_EQ(bands["bandCurves"].size(), 4U) << bands.dump();
    // Screen position 0 (Left) is manager channel 3 for either generation.
    EXPECT_EQ(bands["bandCurves"][0]["channel"], 3);
    EXPECT_EQ(bands["bandCurves"][3]["channel"], 0);
    // Screen position 1 shows channel 2. The graph lookup takes the band first and then the
    // channel, so entry 2 of that position is band 2, channel 2.
    EXPECT_FLOAT_EQ(bands["bandCurves"][1]["newest"][2].get<float>(), bands_->Graph(2, 2)->values().back());
    EXPECT_FLOAT_EQ(bands["bandCurves"][1]["smoothed"][4].get<float>(), bands_->SmoothedGraph(4, 2)->values().back());
    EXPECT_EQ(bands["bandAverages"].size(), 5U);

    const nlohmann::json mental = State("MentalStatePanel");
    ASSERT_EQ(mental["mentalCurves"].size(), 3U) << mental.dump();
    EXPECT_FLOAT_EQ(mental["mentalCurves"][1].get<float>(), mental_->relaxationGraph->values().back());
    EXPECT_FLOAT_EQ(mental["mentalSmoothed"][2].get<float>(), mental_->smoothenedMentalWorkloadGraph->values().back());
}

// Runs each test above once per profile and ends its name in tablet or phone.
INSTANTIATE_TEST_SUITE_P(Profiles, DashboardPanelsTest,
                         ::testing::Values(Profile{"tablet", false}, Profile{"phone", true}),
                         [](const ::testing::TestParamInfo<Profile>& param) { return std::string{param.param.name}; });

}  // namespace
