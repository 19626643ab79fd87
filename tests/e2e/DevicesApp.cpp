/*
 * Starts the app as a child process and turns each step of a test into JSON commands sent through
 * Call. State is the base of most questions, and AdvanceUntil moves the virtual clock in small
 * steps until a condition on such an answer holds. The larger steps build on these and have an
 * order: OpenDevicesPage first, then PairFromAddPage or AddBand. Most steps report trouble as
 * GoogleTest failures, which end the step but not the calling test.
 */
#include "tests/e2e/DevicesApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/e2e/FileChecks.h"
#include "tests/support/SourceTree.h"

namespace e2e {

using nlohmann::json;

namespace {

// Kept in the build folder, for people to look at.
std::filesystem::path ScreenshotDir() {
    const std::filesystem::path dir{testsupport::BinaryDir() / "screenshots" / "devices"};
    std::filesystem::create_directories(dir);
    return dir;
}

// The field after "key," of a text table's line, unquoted.
std::optional<std::string> FieldOf(const std::string& line, const std::string& key) {
    // The key counts only at the start of the line and with its comma, so "ok" does not match a
    // line for "okay".
    if (line.rfind(key + ",", 0) != 0) {
        return std::nullopt;
    }
    const std::string rest{line.substr(key.size() + 1)};
    // An unquoted field is taken to the end of the line, later commas included.
    if (rest.empty() || rest.front() != '"') {
        return rest;
    }
    std::string text;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '"') {
            // A doubled quote stands for one quote and a single one ends the field: "Say ""hi"""
            // becomes Say "hi", and whatever follows the closing quote is dropped.
            if (i + 1 < rest.size() && rest[i + 1] == '"') {
                text += '"';
                ++i;
                continue;
            }
            break;
        }
        text += rest[i];
    }
    return text;
}

}  // namespace

// Besides building the arguments this changes the environment of the test process, so it has to
// run before the child starts. The constructor calls it while initializing app_ and removes the
// variable afterwards.
std::vector<std::string> DevicesApp::Command(const std::filesystem::path& dataDir, const Options& options) {
    // The child reads the desktop's language from its environment when nothing is stored.
    setenv("LANGUAGE", options.locale.c_str(), 1);
    std::vector<std::string> command{KelvaraProcess::Binary().string(),
                                     "--automation",
                                     "--headless",
                                     "--device",
                                     options.device,
                                     "--permissions",
                                     options.permissions,
                                     "--data-dir",
                                     dataDir.string()};
    if (options.apiLevel) {
        command.emplace_back("--api-level");
        command.emplace_back(std::to_string(*options.apiLevel));
    }
    return command;
}

// app_ is the last member, so the options and the stderr path exist before the process starts. The
// stderr file lies beside the data folder, not in it: "x/app" gives "x/app-stderr.txt".
DevicesApp::DevicesApp(const std::filesystem::path& dataDir, const Options& options)
    : options_{options},
      dataDir_{dataDir},
      stderrFile_{dataDir.parent_path() / (dataDir.filename().string() + "-stderr.txt")},
      app_{Command(dataDir, options), stderrFile_} {
    unsetenv("LANGUAGE");
}

DevicesApp::~DevicesApp() = default;

json DevicesApp::State(const std::string& path) { return Call(json{{"cmd", "state"}, {"path", path}}); }

void DevicesApp::Advance(double seconds) {
    const json answer = Call(json{{"cmd", "advance"}, {"seconds", seconds}});
    ASSERT_EQ(answer.value("ok", false), true) << answer.dump();
}

void DevicesApp::Tap(const std::string& path) {
    const json answer = Call(json{{"cmd", "tap"}, {"path", path}});
    ASSERT_EQ(answer.value("ok", false), true) << answer.dump();
}

// The condition is tested before each step and once more after the last. With 3.0 seconds that
// makes at most 12 steps and 13 tests, and a condition that already holds costs no time.
bool DevicesApp::AdvanceUntil(const std::function<bool()>& done, double seconds) {
    for (double waited = 0.0; waited < seconds; waited += 0.25) {
        if (done()) {
            return true;
        }
        Call(json{{"cmd", "advance"}, {"seconds", 0.25}});
    }
    return done();
}

// Has to come first in a new app. The button may be active behind the loading overlay, so both are
// checked before the tap.
void DevicesApp::OpenDevicesPage() {
    // The loading overlay stands in front of the start screen for its first two seconds.
    ASSERT_TRUE(
        AdvanceUntil([this] { return Active("Canvas/StartButton") && !Active("LoadingCanvas/LoadingOverlay"); }, 5.0))
        << "no start screen";
    Tap("Canvas/StartButton");
    ASSERT_TRUE(AdvanceUntil([this] { return State(kDevicesPage).value("pageShown", false); }, 3.0))
        << "no devices page";
    Advance(0.5);
}

// Looks before each frame, so a dialog that is already open is returned without moving the app on.
std::optional<std::string> DevicesApp::NextPermissionDialog(int frames) {
    for (int i = 0; i < frames; ++i) {
        const json dialog = Call(json{{"cmd", "permission.dialog"}});
        if (dialog.value("open", false)) {
            return dialog["permission"].get<std::string>();
        }
        Call(json{{"cmd", "frames"}, {"count", 1}});
    }
    return std::nullopt;
}

std::string DevicesApp::CardIn(const std::string& list, const std::string& address) {
    const std::string path{list + "/DeviceButton_" + address};
    const json card = State(path);
    // A card that exists but is not active counts as missing, so callers need only test for an
    // empty path.
    return card.value("ok", false) && card.value("active", false) ? path : std::string{};
}

std::vector<std::string> DevicesApp::Cards() {
    const json found = Call(json{{"cmd", "find"}, {"component", "DeviceButton"}});
    std::vector<std::string> paths;
    for (const json& path : found.value("paths", json::array())) {
        paths.push_back(path.get<std::string>());
    }
    return paths;
}

// An empty optional means that no dialog shows, which keeps it apart from a dialog with an empty
// message.
std::optional<std::string> DevicesApp::PopUpText() {
    if (!Active(kPopUp)) {
        return std::nullopt;
    }
    return Text(kPopUpMessage);
}

// UIText is searched before PopupText and the first match wins. A key found in neither table comes
// back unchanged.
std::string DevicesApp::English(const std::string& key) {
    for (const char* table : {"UIText", "PopupText"}) {
        std::ifstream in{testsupport::AssetsDir() / "text" / table / "EN.csv"};
        std::string line;
        while (std::getline(in, line)) {
            // getline leaves the carriage return of a CRLF line in place, and it would end up in
            // an unquoted text.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (const auto text = FieldOf(line, key)) {
                return *text;
            }
        }
    }
    return key;
}

void DevicesApp::PairFromAddPage(const std::string& address) {
    Tap(kAddButton);
    ASSERT_TRUE(AdvanceUntil([this] { return State(kSearchStatus).value("status", "") == "KelvaraDetected"; }, 6.0));
    Advance(1.2);  // the scanned list's pass after the search
    std::string card{ScannedCard(address)};
    // The card is looked up again on each try, and the lambda writes it to the outer variable, so
    // the tap below uses the path that was found last.
    ASSERT_TRUE(AdvanceUntil(
        [&] {
            card = ScannedCard(address);
            return !card.empty();
        },
        3.0))
        << "no card for " << address;
    Tap(card);
    ASSERT_TRUE(AdvanceUntil([this] { return Active(kPage2); }, 20.0)) << "no second page";
}

void DevicesApp::AddBand(const std::string& address) {
    PairFromAddPage(address);
    Tap(kDoneButton);
    // SavedCard is asked anew on each try, because the path stays empty until the card is in the
    // saved list and active.
    ASSERT_TRUE(AdvanceUntil([&] { return State(SavedCard(address)).value("status", "") == "CONNECTED"; }, 3.0))
        << "no connected card for " << address;
    Advance(1.0);  // the card expands
}

std::string DevicesApp::LayoutIssues() {
    const json check = Call(json{{"cmd", "layout.check"}});
    // A check that failed to run also comes back as text, so a test that expects an empty string
    // does not mistake it for a clean layout.
    if (!check.value("ok", false)) {
        return check.dump();
    }
    return check.value("count", 0) == 0 ? std::string{} : check["issues"].dump();
}

void DevicesApp::Screenshot(const std::string& file) {
    const std::filesystem::path path{ScreenshotDir() / file};
    // An old picture has to go first, or the size check below could pass on a file from an earlier
    // run.
    std::filesystem::remove(path);
    const json shot = Call(json{{"cmd", "screenshot"}, {"file", path.string()}});
    ASSERT_EQ(shot.value("ok", false), true) << shot.dump();
    EXPECT_EQ(PngSize(path), (std::pair<int, int>{phone() ? 2400 : 1920, phone() ? 1080 : 1200})) << path;
}

// Gives JSON null when there is no list file. Otherwise the output of kelvara-files is parsed
// without exceptions, so output that is no JSON, or none at all, gives a discarded value instead
// of a throw.
json DevicesApp::StoredDevices() const {
    if (!std::filesystem::exists(DeviceListFile())) {
        return nullptr;
    }
    const std::string command{(testsupport::BinaryDir() / "kelvara-files").string() + " devices '" +
                              DeviceListFile().string() + "'"};
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        std::size_t n{0};
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
            out.append(chunk, n);
        }
        pclose(pipe);
    }
    return json::parse(out, nullptr, false);
}

std::string DevicesApp::Stderr() const { return ReadFile(stderrFile_); }

// The answer to the quit command is not looked at; the result is what Finish gives within 20
// seconds of real time.
std::optional<int> DevicesApp::Quit() {
    Call(json{{"cmd", "quit"}});
    return app_.Finish(std::chrono::milliseconds{20000});
}

}  // namespace e2e
