/*
 * Builds the app's command line, starts the app as a separate process and drives it with JSON
 * commands that get JSON replies. State queries, taps, clock steps and camera pictures go through
 * Call, and waiting means advancing the app's clock in small steps until its state matches. The
 * page helpers build on one another: the add page opens the devices page first, which loads the
 * scenario, and the scanner is opened from the add page.
 */
#include "tests/e2e/QrApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/ReadFile.h"

namespace e2e {

using nlohmann::json;

namespace {

// The addresses are repeated as kBandA, kBandB and kFarBand in the header; change both together,
// because the tests ask for printed codes by those constants.
constexpr const char* kScenario{R"({
  "name": "two second-generation bands and one out of range",
  "devices": [
    {"kind": "headband", "generation": 2, "address": "C4:64:E3:5A:10:02", "seed": 2, "connectLatencySeconds": 1.5},
    {"kind": "headband", "generation": 2, "address": "C4:64:E3:5A:20:03", "seed": 3, "connectLatencySeconds": 1.5},
    {"kind": "headband", "generation": 2, "address": "C4:64:E3:5A:70:07", "seed": 7, "inRange": false}
  ]
})"};

// ASSERT_EQ needs a function returning void, so the check sits here and not in the helpers that
// return a path. A failure leaves Run alone: the test is marked failed and the helper still
// returns its path.
void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

}  // namespace

std::filesystem::path QrApp::Blank(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path file{folder / "blank.png"};
    Run("convert -size 1280x720 xc:gray60 " + file.string());
    return file;
}

std::vector<std::string> QrApp::Command(const std::filesystem::path& folder, const Options& options) {
    // Runs while the constructor prepares app_'s arguments, so the variable is in place before
    // app_ is constructed; the constructor's body removes it again.
    setenv("LANGUAGE", "en_US", 1);
    std::vector<std::string> command{KelvaraProcess::Binary().string(),
                                     "--automation",
                                     "--headless",
                                     "--device",
                                     options.device,
                                     "--permissions",
                                     options.permissions,
                                     "--data-dir",
                                     (folder / "data").string()};
    if (options.picture.empty()) {
        command.insert(command.end(), {"--camera", "none"});
    } else {
        command.insert(command.end(), {"--camera-image", options.picture.string()});
    }
    return command;
}

QrApp::QrApp(const std::filesystem::path& folder, const Options& options)
    : folder_{folder}, stderrFile_{folder / "stderr.txt"}, app_{Command(folder, options), stderrFile_} {
    unsetenv("LANGUAGE");
}

json QrApp::State(const std::string& path) { return Call(json{{"cmd", "state"}, {"path", path}}); }

void QrApp::Advance(double seconds) {
    const json answer = Call(json{{"cmd", "advance"}, {"seconds", seconds}});
    ASSERT_EQ(answer.value("ok", false), true) << answer.dump();
}

void QrApp::Tap(const std::string& path) {
    const json answer = Call(json{{"cmd", "tap"}, {"path", path}});
    ASSERT_EQ(answer.value("ok", false), true) << answer.dump();
    // A hit path that contains the asked one passes, so a child of the element counts; a missing
    // hit or an unrelated element does not.
    EXPECT_NE(answer.value("hit", "").find(path), std::string::npos) << answer.dump();
}

// The condition is checked before each quarter-second step and once more at the end: 1.0 second
// gives at most four steps and five checks. With zero seconds it is checked once and the clock
// stays put.
bool QrApp::AdvanceUntil(const std::function<bool()>& done, double seconds) {
    for (double waited = 0.0; waited < seconds; waited += 0.25) {
        if (done()) {
            return true;
        }
        Call(json{{"cmd", "advance"}, {"seconds", 0.25}});
    }
    return done();
}

void QrApp::OpenDevicesPage() {
    const std::filesystem::path scenario{folder_ / "two-bands.json"};
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // app is told to load it.
    std::ofstream{scenario} << kScenario;
    const json loaded = Call(json{{"cmd", "sim.scenario"}, {"file", scenario.string()}});
    ASSERT_TRUE(loaded.value("ok", false)) << loaded.dump();
    // With --permissions ask the start-up's dialogs are allowed as they come.
    ASSERT_TRUE(AdvanceUntil(
        [this] {
            AnswerPermission("allow");
            return Active("Canvas/StartButton") && !Active("LoadingCanvas/LoadingOverlay");
        },
        10.0));
    Tap("Canvas/StartButton");
    ASSERT_TRUE(AdvanceUntil(
        [this] {
            AnswerPermission("allow");
            return State("Canvas/devicesPage").value("pageShown", false);
        },
        5.0));
    Advance(0.5);
}

void QrApp::OpenAddPage() {
    OpenDevicesPage();
    TapAddButton();
}

void QrApp::TapAddButton() {
    Tap("Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1");
    ASSERT_TRUE(AdvanceUntil(
        [this] {
            AnswerPermission("allow");
            return Active(kQrButtonPath) && !Active("Canvas/bgBlocker");
        },
        10.0))
        << "no QR button with two bands";
    // The page has finished coming in.
    Advance(1.0);
}

std::optional<std::string> QrApp::AnswerPermission(const std::string& answer) {
    const json dialog = Call(json{{"cmd", "permission.dialog"}});
    if (!dialog.value("open", false)) {
        return std::nullopt;
    }
    Call(json{{"cmd", "permission"}, {"answer", answer}});
    return dialog["permission"].get<std::string>();
}

void QrApp::OpenScanner() {
    Tap(kQrButtonPath);
    ASSERT_TRUE(AdvanceUntil([this] { return Active(kScanner); }, 1.0)) << "no scanner";
}

void QrApp::Show(const std::filesystem::path& file) {
    const json shown = Call(json{{"cmd", "camera.show"}, {"file", file.string()}});
    ASSERT_TRUE(shown.value("ok", false)) << shown.dump();
}

std::filesystem::path QrApp::PrintedCode(const std::string& address) {
    // Takes the fifth byte of the address: C4:64:E3:5A:20:03 gives 20-printed.png. The scenario's
    // bands differ there (10, 20, 70), so their pictures do not overwrite one another.
    const std::filesystem::path file{folder_ / (address.substr(address.size() - 5, 2) + "-printed.png")};
    const json printed = Call(json{{"cmd", "sim.qr"}, {"address", address}, {"file", file.string()}});
    EXPECT_TRUE(printed.value("ok", false)) << printed.dump();
    return file;
}

// Names are joined without a separator, so comparing the result with one name also proves that the
// other two are hidden; no mark gives an empty string.
std::string QrApp::ShownFeedback() {
    std::string shown;
    for (const char* name : {"Feedback!", "FeedbackIncorrect", "FeedbackUnavailable"}) {
        if (Active(std::string{kFeedbacks} + name)) {
            shown += name;
        }
    }
    return shown;
}

std::optional<std::string> QrApp::PopUpText() {
    if (!Active("PersistentSystemsParent/DialogCanvas/PopUp/Panel")) {
        return std::nullopt;
    }
    return Text("PersistentSystemsParent/DialogCanvas/PopUp/Panel/Dialog/Message");
}

std::string QrApp::Stderr() const { return testsupport::ReadFile(stderrFile_); }

std::optional<int> QrApp::Quit() {
    Call(json{{"cmd", "quit"}});
    return app_.Finish(std::chrono::milliseconds{20000});
}

// The input goes into the command unquoted, so it need not be a file name: one test passes a whole
// string of options that draws the background scene.
std::filesystem::path QrApp::Convert(const std::filesystem::path& input, const std::string& arguments,
                                     const std::string& output) {
    const std::filesystem::path file{folder_ / output};
    Run("convert " + input.string() + " " + arguments + " " + file.string());
    return file;
}

std::filesystem::path QrApp::Encode(const std::string& text, const std::string& output) {
    const std::filesystem::path file{folder_ / output};
    // The shell sees the text in single quotes, so it must not contain one itself.
    Run("qrencode -s 8 -o " + file.string() + " '" + text + "'");
    return file;
}

}  // namespace e2e
