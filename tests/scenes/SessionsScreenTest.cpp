/*
 * Runs the recorded-sessions page in the headless host, once per device profile, against a folder
 * of made-up recordings. SetUp writes the recordings before the host starts, so they are in its
 * data folder when the scene builder creates the page. The tests then use the page directly
 * through page_ or through the driver, whose JSON answers gather in answers_ while frames run. One
 * test photographs the page and checks its layout per language and kind of session; the other
 * covers selection, EDF export and leaving the page.
 */
#include <edflib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/automation/LayoutCheck.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/RectTransform.h"
#include "localization/Language.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "recording/MathHelper.h"
#include "scenes/SessionsScreen.h"
#include "scenes/SessionsScreenPage.h"
#include "scenes/ShellWidgets.h"
#include "tests/platform/QtTestApp.h"
#include "tests/recording/SessionFolderFixture.h"
#include "ui/UIBuild.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kSceneName{"SessionsSample"};

// The name becomes part of the test name and of the screenshot file names, so it must be unique
// and keep to letters, digits and underscores.
struct Profile {
    const char* name;
    bool phone;
};

// Identifies a session by day: day 1 gives 20261201T093011 and day 20 gives 20261220T093030.
// Adding 10 keeps the seconds at two digits without padding, and a later day always sorts as the
// newer session.
std::string Stamp(int day) {
    return std::string{"202612"} + (day < 10 ? "0" : "") + std::to_string(day) + "T0930" + std::to_string(10 + day);
}

// Twenty sessions in the recorder's format, as SessionListTest makes them: the newest left by a crash, the next
// recorded without raw EEG, one over several raw files, one damaged.
void MakeSessions(const fs::path& folder) {
    for (int day = 1; day <= 20; ++day) {
        const std::string stamp = Stamp(day);
        const std::array<float, 8> averages{
            0.3F + 0.02F * static_cast<float>(day), 0.45F, 0.61F, 41.5F, 22.25F, 13.0F, 7.75F, 1234.5F};
        const std::size_t rows = 30 + static_cast<std::size_t>(day) * 6;
        if (day == 20) {
            sessionfixture::WriteSessionFile(folder, stamp, rows, nullptr);
        } else {
            sessionfixture::WriteSessionFile(folder, stamp, rows, &averages,
                                             MathHelper::FormatTimeElapsed(static_cast<float>(rows) + 0.4F, 1));
        }
        if (day != 19) {
            // Day 19 is skipped to leave one session without raw EEG. Day 18 passes 5 and 2 where
            // the others pass 3 and 3600, which spreads it over several files; the 5 returns as
            // the record count of its EDF export.
            sessionfixture::WriteRawFiles(folder, stamp, day == 18 ? 5 : 3, sessionfixture::RawValue,
                                          day == 18 ? 2 : 3600);
        }
    }
    // Must come after the loop: opening the ofstream truncates day 17's good session file and
    // leaves its raw files alone. The damaged session still counts among the twenty, while
    // notes.txt must not.
    std::ofstream{folder / (Stamp(17) + "_Session.csv")} << "Date: 2026-12-17\nTime Ended: broken\n";
    std::ofstream{folder / "notes.txt"} << "mine";
}

class SessionsScreenTest : public ::testing::TestWithParam<Profile> {
protected:
    void SetUp() override {
        platform::testing::QtTestApp();
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        // The process id keeps parallel test processes apart. Tests in one process share this
        // path, so each starts by clearing it.
        dataDir_ = fs::temp_directory_path() / ("kelvara-sessions-" + std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        MakeSessions(dataDir_ / "Sessions");
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.scene = kSceneName;
        setup.options.dataDir = dataDir_;
        setup.options.device = GetParam().phone ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet();
        setup.makeGraphics = platform::QtRenderServices::Make;
        // The builder runs later, while the host brings up the scene, and it sets page_, which is
        // null until then.
        setup.registerScenes = [this] {
            engine::SceneManager::RegisterBuilder(kSceneName, [this](engine::Scene& scene) { Build(scene); });
        };
        setup.defaultScene = kSceneName;
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(nlohmann::json::parse(line)); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
    }
    void TearDown() override {
        // The host goes first because its callbacks point into this fixture and its page works on
        // the folder deleted below.
        host_.reset();
        SystemLanguage::SetProvider({});
        fs::remove_all(dataDir_);
    }
    void Build(engine::Scene& scene) {
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        engine::GameObject& canvas{ShellWidgets::Canvas(scene, "Canvas", 0)};
        SessionsScreen::Options options;
        options.phone = GetParam().phone;
        page_ = &SessionsScreen::Build(canvas, options);
    }
    void Frames(int n) {
        for (int i{0}; i < n; ++i) {
            host_->RunFrame();
        }
    }
    // Queues one command and runs frames until the driver is idle again. The newest answer is
    // taken as the reply, so this relies on the command having written its line by the time Busy
    // turns false.
    nlohmann::json Send(const nlohmann::json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        return answers_.back();
    }
    // Waits 30 frames, saves a picture and reports each visible layout issue. A failed ASSERT here
    // leaves only this helper, so the calling test still goes on to its next shot.
    void Shot(const std::string& name) {
        Frames(30);
        const char* kept{std::getenv("KELVARA_SCREENSHOTS_DIR")};
        const fs::path file{(kept != nullptr ? fs::path{kept} : dataDir_ / "shots") /
                            (std::string{GetParam().name} + "-sessions-" + name + ".png")};
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(host_->core().SaveScreenshot(file));
        // Cards scrolled out of the list's viewport are clipped by its mask, which the layout check does not know
        // yet: only a card seen in the viewport must fit.
        const engine::GameObject* viewport{engine::GameObject::Find("Canvas/sessionsPage/SessionList/Viewport", true)};
        ASSERT_NE(viewport, nullptr);
        const engine::Rect seen{viewport->GetComponent<engine::RectTransform>()->ScreenRect()};
        for (const auto& issue : engine::LayoutCheck::Run()) {
            // The tolerance is one unit. With a viewport from y 100 to 600, a card from 580 to 660
            // ends beyond 601 and is skipped, while one ending at 600.5 is still reported. Issues
            // with a different reason count even for clipped cards.
            const bool clipped{
                issue.path.find("/sessionListParent/") != std::string::npos && issue.reason == "outside the screen" &&
                (issue.rect.y < seen.y - 1.0F || issue.rect.y + issue.rect.height > seen.y + seen.height + 1.0F)};
            if (clipped) {
                continue;
            }
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\" needs "
                          << issue.neededWidth << "x" << issue.neededHeight << " in " << issue.rect.width << "x"
                          << issue.rect.height;
        }
    }

    fs::path dataDir_;
    std::vector<nlohmann::json> answers_;
    std::unique_ptr<platform::HeadlessHost> host_;
    SessionsScreenPage* page_{nullptr};
};

// Takes 28 pictures per profile: three kinds of session in each of the seven listed languages,
// then the empty list in the same seven. The page stays open throughout, so its texts must follow
// each language change.
TEST_P(SessionsScreenTest, ListAndDetailsInFiveLanguages) {
    page_->Open();
    const struct {
        ::Language language;
        const char* code;
    } languages[] = {{Language::EN, "EN"}, {Language::DE, "DE"}, {Language::TH, "TH"}, {Language::JP, "JP"},
                     {Language::VN, "VN"}, {Language::HU, "HU"}, {Language::PL, "PL"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        TextHandler::instance()->SetLanguage(l.language);
        ASSERT_TRUE(page_->Select(Stamp(16)));
        Shot(std::string{l.code} + "-1-saved");
        ASSERT_TRUE(page_->Select(Stamp(20)));
        Shot(std::string{l.code} + "-2-recovered");
        ASSERT_TRUE(page_->Select(Stamp(17)));
        Shot(std::string{l.code} + "-3-damaged");
    }
    // The files vanish while the page is open, so Refresh is needed to make it read the folder
    // again.
    fs::remove_all(dataDir_ / "Sessions");
    page_->Refresh();
    for (const auto& l : languages) {
        TextHandler::instance()->SetLanguage(l.language);
        Shot(std::string{l.code} + "-4-empty");
    }
}

TEST_P(SessionsScreenTest, DriverChoosesASessionAndExportsIt) {
    page_->Open();
    Frames(20);
    auto page = Send({{"cmd", "state"}, {"path", "Canvas/sessionsPage"}});
    EXPECT_EQ(page["pageShown"], true);
    EXPECT_EQ(page["sessions"], 20);
    EXPECT_EQ(page["selected"], Stamp(20));  // the newest is shown first
    // Only the recorder's session files are cards, newest first.
    const auto cards = Send({{"cmd", "find"}, {"component", "SessionsScreenCard"}})["paths"];
    ASSERT_EQ(cards.size(), 20u);
    // Newest first means that cards[i] belongs to day 20 - i: cards[1] is day 19 without raw EEG
    // and cards[2] is day 18 with several raw files. The later steps rely on this order.
    EXPECT_EQ(cards[0], std::string{kSceneName} +
                            "/Canvas/sessionsPage/SessionList/Viewport/sessionListParent/"
                            "SessionCard_" +
                            Stamp(20));
    auto card = Send({{"cmd", "state"}, {"path", cards[1]}});
    EXPECT_EQ(card["status"], "saved");
    EXPECT_EQ(card["rawEEG"], false);

    // A session without raw EEG says so and offers no export.
    Send({{"cmd", "tap"}, {"path", cards[1]}});
    EXPECT_EQ(Send({{"cmd", "state"}, {"path", "Canvas/sessionsPage"}})["selected"], Stamp(19));
    EXPECT_EQ(Send({{"cmd", "state"}, {"path", "Canvas/sessionsPage/sessionDetails/Inner/Notice"}})["active"], true);
    EXPECT_EQ(Send({{"cmd", "state"},
                    {"path", "Canvas/sessionsPage/sessionDetails/Inner/Buttons/exportEdfButton"}})["active"],
              false);

    // The session over several raw files exports as one EDF+ file beside them.
    Send({{"cmd", "tap"}, {"path", cards[2]}});
    ASSERT_EQ(page_->selected()->stamp.text, Stamp(18));
    // Day 18 was written with 30 + 18 * 6 = 138 rows, and each must arrive as one point in time.
    EXPECT_EQ(page_->selectedSeries().timeSeconds.size(), 30u + 18u * 6u);
    Send({{"cmd", "tap"}, {"path", "Canvas/sessionsPage/sessionDetails/Inner/Buttons/exportEdfButton"}});
    // The export runs on a thread of its own; the page takes its outcome in the first frame after it ends.
    for (int i = 0; i < 5000 && page_->exporting(); ++i) {
        // The limit of 5000 frames makes an export that never ends fail at the check below instead
        // of hanging the test run.
        Frames(1);
    }
    page = Send({{"cmd", "state"}, {"path", "Canvas/sessionsPage"}});
    ASSERT_EQ(page["lastExportSucceeded"], true) << page["lastExport"];
    const fs::path edf = dataDir_ / "Sessions" / (Stamp(18) + ".edf");
    EXPECT_EQ(page["lastExport"], edf.string());
    edf_hdr_struct header{};
    ASSERT_EQ(edfopen_file_readonly(edf.c_str(), &header, EDFLIB_DO_NOT_READ_ANNOTATIONS), 0);
    // Five records match the 5 given to WriteRawFiles for day 18, so the export has joined all its
    // raw files and not just the first.
    EXPECT_EQ(header.datarecords_in_file, 5);
    edfclose_file(header.handle);
    EXPECT_EQ(Send({{"cmd", "state"}, {"path", cards[2]}})["edf"], true);

    // The back button and the back key leave the page.
    Send({{"cmd", "tap"}, {"path", "Canvas/sessionsPage/TitleBar/sessionsBackButton"}});
    Frames(30);
    EXPECT_EQ(Send({{"cmd", "state"}, {"path", "Canvas/sessionsPage"}})["pageShown"], false);
    page_->Open();
    Frames(30);
    Send({{"cmd", "key"}, {"key", "Escape"}});
    Frames(30);
    EXPECT_EQ(Send({{"cmd", "state"}, {"path", "Canvas/sessionsPage"}})["pageShown"], false);
}

INSTANTIATE_TEST_SUITE_P(Profiles, SessionsScreenTest,
                         ::testing::Values(Profile{"tablet", false}, Profile{"phone", true}),
                         [](const ::testing::TestParamInfo<Profile>& param) { return std::string{param.param.name}; });

}  // namespace
