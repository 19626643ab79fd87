// Drives `kelvara --automation` as a separate process, the way a script or
// the headless demo does: one JSON command per line in, one answer per line out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/FileChecks.h"
#include "tests/e2e/KelvaraProcess.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// The path leaves out the scene's name, while the answer to find puts it in front, so the find
// check below adds "gallery/" by hand.
const std::string CountButton{"Canvas/Controls/Buttons/CountButton"};

TEST(GalleryAutomationTest, HeadlessSessionTapsReadsBackAndTakesAScreenshot) {
    const testsupport::TempDir temp;
    const std::filesystem::path& dir{temp.path()};
    KelvaraProcess app{{KelvaraProcess::Binary().string(), "--automation", "--headless", "--scene", "gallery",
                        "--data-dir", (dir / "data").string()},
                       dir / "stderr.txt"};
    ASSERT_TRUE(app.started());

    EXPECT_EQ(app.Call(json{{"cmd", "state"}, {"path", CountButton}})["text"], "Taps: 0");
    const json tap = app.Call(json{{"cmd", "tap"}, {"path", CountButton}, {"id", 1}});
    EXPECT_EQ(tap["ok"], true) << tap.dump();
    EXPECT_EQ(tap["id"], 1);
    EXPECT_EQ(app.Call(json{{"cmd", "state"}, {"path", CountButton}})["text"], "Taps: 1");
    EXPECT_EQ(app.Call(json{{"cmd", "find"}, {"text", "Taps: 1"}})["paths"],
              json::array({"gallery/" + CountButton + "/Label"}));

    // Mistakes are answered and the session goes on.
    EXPECT_EQ(app.Call(json{{"cmd", "tap"}, {"path", "Canvas/NoSuchButton"}}),
              (json{{"ok", false}, {"error", "tap: no object at path Canvas/NoSuchButton"}}));
    // Call would turn the text into a valid JSON string, so the broken line goes out through Send.
    // Its answer has to be read here: left in the pipe, it would be taken as the answer to the
    // teleport command.
    ASSERT_TRUE(app.Send("this is not json"));
    const json bad = json::parse(app.ReadLine(milliseconds{20000}).value_or("null"));
    EXPECT_EQ(bad["ok"], false);
    EXPECT_EQ(app.Call(json{{"cmd", "teleport"}})["error"], "unknown command: teleport");

    const json advanced = app.Call(json{{"cmd", "advance"}, {"seconds", 2.0}});
    // 4.0 / 45.0 is about 0.089, so times from about 2.039 to 2.139 pass; a reading of exactly 2.0
    // would fail.
    EXPECT_NEAR(advanced["time"].get<double>(), 2.0 + 4.0 / 45.0, 0.05) << "virtual time, not the wall clock";

    const json tree = app.Call(json{{"cmd", "tree"}});
    bool sawLanguage{false};
    for (const json& o : tree["objects"]) {
        sawLanguage = sawLanguage || (o["path"] == "Canvas/Languages/Lang_TH" && o.contains("text"));
    }
    EXPECT_TRUE(sawLanguage);

    // The test makes no shots folder, so the picture can only be found if the command creates it.
    const auto shot = dir / "shots" / "gallery.png";
    const json saved = app.Call(json{{"cmd", "screenshot"}, {"file", shot.string()}});
    EXPECT_EQ(saved["ok"], true) << saved.dump();
    EXPECT_EQ(PngSize(shot), (std::pair<int, int>{1920, 1200}));

    EXPECT_EQ(app.Call(json{{"cmd", "pref.set"}, {"key", "deltaFrequency"}, {"value", 1}})["ok"], true);
    EXPECT_EQ(app.Call(json{{"cmd", "quit"}}), (json{{"ok", true}}));
    EXPECT_EQ(app.Finish(milliseconds{20000}), 0);
    // Read only after Finish has returned: by then the program has ended, and whatever it writes
    // while quitting is in the file.
    EXPECT_NE(ReadFile(dir / "data" / "prefs.txt").find("deltaFrequency"), std::string::npos)
        << "preferences saved on the way out";
}

TEST(GalleryAutomationTest, EndOfInputEndsTheSessionAndAPlainRunSavesItsScreenshot) {
    const testsupport::TempDir temp;
    const std::filesystem::path& dir{temp.path()};
    {
        KelvaraProcess app{
            {KelvaraProcess::Binary().string(), "--automation", "--headless", "--data-dir", (dir / "data").string()},
            dir / "stderr.txt"};
        // No command is sent: Finish closes the input at once, and the program has to take that as
        // the end of the session and leave with 0 within the timeout.
        EXPECT_EQ(app.Finish(milliseconds{20000}), 0);
    }
    KelvaraProcess run{{KelvaraProcess::Binary().string(), "--headless", "--device", "phone", "--frames", "3",
                        "--screenshot", (dir / "phone.png").string(), "--data-dir", (dir / "data").string()},
                       dir / "stderr2.txt"};
    const auto line = run.ReadLine(milliseconds{20000});
    EXPECT_EQ(line, "Screenshot: " + (dir / "phone.png").string());
    EXPECT_EQ(run.Finish(milliseconds{20000}), 0);
    EXPECT_EQ(PngSize(dir / "phone.png"), (std::pair<int, int>{2400, 1080}));

    KelvaraProcess wrong{{KelvaraProcess::Binary().string(), "--device", "toaster"}, dir / "stderr3.txt"};
    // Exit code 2 tells a refused argument from a program that could not be launched, which would
    // give 127.
    EXPECT_EQ(wrong.Finish(milliseconds{20000}), 2);
    EXPECT_NE(ReadFile(dir / "stderr3.txt").find("unknown device: toaster"), std::string::npos);
}

// The shell's status is 0 only when it finds the command; the redirections keep its output out of
// the test log.
bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(GalleryWindowTest, ARealWindowUnderXvfbOpensDrawsAndAnswersATap) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const testsupport::TempDir temp;
    const std::filesystem::path& dir{temp.path()};
    // xvfb-run picks a free display number with -a and starts a 1600 by 1000 screen. env -u drops
    // QT_QPA_PLATFORM, so a platform set for the surrounding test run, such as offscreen, can't
    // replace the real window.
    KelvaraProcess app{{"xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", "env", "-u", "QT_QPA_PLATFORM",
                        KelvaraProcess::Binary().string(), "--automation", "--scene", "gallery", "--data-dir",
                        (dir / "data").string()},
                       dir / "stderr.txt"};
    // This shows only that the fork worked. A wrapper that fails to launch shows up at the first
    // Call, which then gets no answer.
    ASSERT_TRUE(app.started());
    // Give the window some frames; real time passes in a window.
    const json frames = app.Call(json{{"cmd", "frames"}, {"count", 10}}, milliseconds{60000});
    ASSERT_EQ(frames["ok"], true) << frames.dump() << "\n" << ReadFile(dir / "stderr.txt");

    const json tap = app.Call(json{{"cmd", "tap"}, {"path", CountButton}});
    EXPECT_EQ(tap["ok"], true) << tap.dump();
    EXPECT_EQ(app.Call(json{{"cmd", "state"}, {"path", CountButton}})["text"], "Taps: 1");

    // Frames are paced: half a second of real time at the default 60 per
    // second is about 30 frames, never the hundreds an unpaced loop runs.
    const json before = app.Call(json{{"cmd", "frames"}, {"count", 0}});
    const json after = app.Call(json{{"cmd", "advance"}, {"seconds", 0.5}}, milliseconds{60000});
    ASSERT_EQ(after["ok"], true) << after.dump();
    EXPECT_GE(after["time"].get<double>() - before["time"].get<double>(), 0.5);
    // The limit is the 30 expected frames plus a margin of 10; counting from the earlier answer
    // leaves out the frames drawn before it.
    EXPECT_LE(after["frame"].get<int>() - before["frame"].get<int>(), 40);

    // The window system's own picture of the window: scaled to fit the
    // screen, and not blank.
    const auto grab = dir / "window.png";
    const json grabbed = app.Call(json{{"cmd", "window.screenshot"}, {"file", grab.string()}});
    ASSERT_EQ(grabbed["ok"], true) << grabbed.dump();
    const auto [w, h] = PngSize(grab);
    EXPECT_GT(w, 600);
    EXPECT_LE(w, 1600);
    // The target ratio is 1.6, so a picture filling the screen's 1600 by 1000 passes; the
    // tolerance covers rounding to whole pixels, for example 1283 by 802.
    EXPECT_NEAR(static_cast<double>(w) / h, 1920.0 / 1200.0, 0.02);
    EXPECT_GT(std::filesystem::file_size(grab), 20000U) << "a drawn window compresses to more than a blank one";

    EXPECT_EQ(app.Call(json{{"cmd", "quit"}}), (json{{"ok", true}}));
    EXPECT_EQ(app.Finish(milliseconds{20000}), 0);
}

}  // namespace
}  // namespace e2e
