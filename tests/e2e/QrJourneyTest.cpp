// QR pairing through the driver: the picture camera films a band's printed code and the app pairs that band; other
// codes, a band out of range and an empty picture connect nothing; the camera permission is asked at most twice
// per installation; without a camera the QR button only explains.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/QrApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

// Gives C4:64:E3:5A:20:03_TALVIK for band B: the form in which the app reports and saves a band,
// while sim.qr takes the bare address.
std::string Tagged(const std::string& address) { return address + "_TALVIK"; }

// Band B is the second in the scenario, so an app that simply took the first band would report
// band A as connecting and fail here. Each device kind gets its own folder and app, so the phone
// run does not start with the band paired by the tablet run.
TEST(QrJourneyTest, TheFilmedCodePairsItsBandNotTheFirstInTheList) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        QrApp app{temp.path(), QrApp::Options{QrApp::Blank(temp.path()), "grant", device}};
        app.OpenAddPage();
        const std::filesystem::path printed{app.PrintedCode(kBandB)};
        // Photographed badly: a third of its size, at an angle, turned, on a cluttered scene, blurred.
        const std::filesystem::path photo{app.Convert(
            "-size 1280x720 gradient:'#7a8a6a'-'#c8b8a0' -fill '#303a48' -draw 'rectangle 80,60 420,300' "
            "-fill '#a04040' -draw 'circle 1000,200 1100,260' -stroke '#202020' -strokewidth 3 "
            "-draw 'line 0,360 1280,330'",
            "\\( " + printed.string() +
                " -virtual-pixel white -distort Perspective '0,0 %[fx:w*0.06],%[fx:h*0.04] %w,0 %[fx:w*0.96],0 "
                "0,%h 0,%h %w,%h %w,%[fx:h*0.94]' -resize 33.333% -background white -rotate 20 \\) "
                "-gravity center -geometry +120+40 -composite -blur 0x1",
            "photo.png")};
        // The camera starts on the blank picture, so the scanner is first seen open without a
        // code, and its later closing follows from the photo.
        app.OpenScanner();
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.Active(kNoCode); }, 2.0)) << "the blank picture holds no code";
        EXPECT_EQ(app.ShownFeedback(), "Feedback!");
        const json scanner = app.State("Canvas/QRScanner");
        EXPECT_EQ(scanner.value("scanning", false), true) << scanner.dump();
        EXPECT_EQ(scanner.value("cameraWidth", 0), 1280);
        app.Show(photo);
        ASSERT_TRUE(app.AdvanceUntil([&] { return !app.Active(kScanner); }, 2.0)) << "the code was not read";
        // The scenario's connect latency of 1.5 seconds is longer than the quarter-second steps of
        // the wait, so the connection is still under way when this is read.
        EXPECT_EQ(app.Headband().value("connecting", ""), Tagged(kBandB));
        ASSERT_TRUE(
            app.AdvanceUntil([&] { return app.Active("Canvas/KelvaraAddDevice/addNewDevicePage/page2"); }, 20.0))
            << "the flow goes on as a tap on the band's card would";
        EXPECT_EQ(app.Headband().value("connected", ""), Tagged(kBandB));
        EXPECT_NE(app.Stderr().find("QR OpenScanner"), std::string::npos);
        // An empty optional fails this comparison just as a non-zero exit code does.
        EXPECT_EQ(app.Quit(), 0);
    }
}

// The band is saved with remembered set to false, so its ID is on file although it has to be
// paired again. The list must be in the data folder before the app starts, which is why it is
// written ahead of the QrApp.
TEST(QrJourneyTest, AForgottenBandsCardShowsItsOldShortIdBeforeConnecting) {
    const testsupport::TempDir temp;
    // The device list of an earlier run that paired band B and then forgot it, written by kelvara-files.
    const json devices{{"savedDevices", json::array({json{{"address", Tagged(kBandB)},
                                                          {"kvType", "KELVARA_V2"},
                                                          {"id", "4B50382E3A"},
                                                          {"shortenedId", "4B50382E"},
                                                          {"remembered", false},
                                                          {"dateSaved", "03 | 13 | 2025"},
                                                          {"timeSaved", "08 : 00 : 00"}}})},
                       {"recentlyConnectedDevice", nullptr},
                       {"recentlyConnectedItem", 0},
                       {"capacity", 4},
                       {"version", 1}};
    std::ofstream{temp.path() / "devices.json"} << devices.dump();
    // The app has not run yet, so the data folder that QrApp passes as --data-dir has to be made
    // here under the same name.
    std::filesystem::create_directories(temp.path() / "data" / "PlayerData");
    const std::string write{(KelvaraProcess::Binary().parent_path() / "kelvara-files").string() + " devices --write " +
                            (temp.path() / "devices.json").string() + " " +
                            (temp.path() / "data" / "PlayerData" / "devices.kvtool").string()};
    ASSERT_EQ(std::system(write.c_str()), 0) << write;

    QrApp app{temp.path(), QrApp::Options{QrApp::Blank(temp.path())}};
    app.OpenAddPage();
    const std::filesystem::path printed{app.PrintedCode(kBandB)};
    app.OpenScanner();
    app.Show(printed);
    ASSERT_TRUE(app.AdvanceUntil([&] { return !app.Active(kScanner); }, 2.0));
    // The scanned card of the code carries the old short ID as its title while the connection starts.
    const std::string card{std::string{"Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/ListArea/"
                                       "scannedDeviceListParent/DeviceButton_"} +
                           Tagged(kBandB)};
    const json state = app.State(card);
    // The first eight characters of the saved ID 4B50382E3A, as stored in shortenedId.
    EXPECT_EQ(state.value("shortId", ""), "4B50382E") << state.dump();
    EXPECT_EQ(app.Text(card + "/Title"), "Talvik Kelvara 4B50382E");
    EXPECT_EQ(app.Text("Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/ListArea/connectedFeedbackTexts/"
                       "connectedDeviceText"),
              "TALVIK KELVARA 4B50382E");
    // Still connecting: the ID above was shown before the band had connected, so it comes from the
    // saved list.
    EXPECT_EQ(app.Headband().value("connecting", ""), Tagged(kBandB));
    EXPECT_EQ(app.Quit(), 0);
}

TEST(QrJourneyTest, OtherCodesAndEmptyPicturesConnectNothingAndScanningGoesOn) {
    const testsupport::TempDir temp;
    QrApp app{temp.path(), QrApp::Options{QrApp::Blank(temp.path())}};
    app.OpenAddPage();
    // The blank picture has to stay last: the refused pictures after the loop expect the no-code
    // line of the picture shown before them.
    const struct {
        const char* name;
        std::filesystem::path picture;
        const char* feedback;
    } cases[] = {
        {"web address", app.Encode("https://example.com/kelvara/support", "web.png"), "FeedbackIncorrect"},
        {"text", app.Encode("Meditate for ten minutes every morning", "text.png"), "FeedbackIncorrect"},
        {"another product", app.Encode("ACME/sleepband/kv01/00:11:22:33:44:55", "other.png"), "FeedbackIncorrect"},
        {"band out of range", app.PrintedCode(kFarBand), "FeedbackUnavailable"},
        {"no code", QrApp::Blank(temp.path() / "again"), "Feedback!"},
    };
    app.OpenScanner();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.Show(c.picture);
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.ShownFeedback() == c.feedback; }, 2.5)) << app.ShownFeedback();
        // Comparing as std::string compares the characters, where two plain pointers would compare
        // addresses. The no-code line goes only with Feedback!: a code that is read but refused
        // hides it.
        EXPECT_EQ(app.Active(kNoCode), std::string{c.feedback} == "Feedback!");
        EXPECT_FALSE(app.Active(kCodeSeen));
        EXPECT_TRUE(app.Active(kScanner));
        EXPECT_EQ(app.Headband().value("connecting", ""), "");
    }
    // A picture that is missing or not a PNG is refused and the camera keeps filming the one before.
    std::ofstream{temp.path() / "notes.png"} << "not a picture";
    for (const char* bad : {"missing.png", "notes.png"}) {
        SCOPED_TRACE(bad);
        // Called directly because Show asserts success. The default of true makes a reply without
        // ok fail the check too, instead of passing as a refusal.
        const json shown = app.Call(json{{"cmd", "camera.show"}, {"file", (temp.path() / bad).string()}});
        EXPECT_FALSE(shown.value("ok", true)) << shown.dump();
        app.Advance(1.5);
        EXPECT_TRUE(app.Active(kNoCode)) << "scanning goes on with the picture shown before";
    }
    EXPECT_NE(app.Stderr().find("not a PNG picture"), std::string::npos);
    // This address is not in the scenario, so there is no simulated band to print a code for.
    const json unknown = app.Call(json{{"cmd", "sim.qr"}, {"address", "C4:64:E3:00:00:99"}, {"file", "x.png"}});
    EXPECT_FALSE(unknown.value("ok", true)) << "no such band, no code";
    // The close button shuts the scanner; nothing was connected.
    app.Tap(kCloseButton);
    EXPECT_FALSE(app.Active(kScanner));
    app.Advance(2.0);
    EXPECT_EQ(app.Headband().value("connecting", ""), "");
    EXPECT_EQ(app.Quit(), 0);
}

// The three apps share one data folder and run one after another, each quitting before the next
// starts, so what one run stores is there for the next.
TEST(QrJourneyTest, ThePermissionIsAskedAtMostTwicePerInstallation) {
    const testsupport::TempDir temp;
    const std::filesystem::path blank{QrApp::Blank(temp.path())};
    const std::string camera{"android.permission.CAMERA"};
    // Each tap on the QR button; the camera dialog it opened, refused.
    const auto tap = [&](QrApp& app) {
        app.Tap(kQrButtonPath);
        std::optional<std::string> asked;
        // Steps one frame at a time, up to five, and stops at the first dialog. If none opens,
        // asked stays empty, which is the expected result once two refusals are stored.
        for (int frame{0}; frame < 5 && !asked; ++frame) {
            app.Call(json{{"cmd", "frames"}, {"count", 1}});
            asked = app.AnswerPermission("deny");
        }
        app.Advance(0.5);
        EXPECT_FALSE(app.Active(kScanner));
        return asked;
    };
    {
        QrApp app{temp.path(), QrApp::Options{blank, "ask"}};
        // With ask, the dialogs met on the way to the add page are allowed; only the one that the
        // QR button opens is denied.
        app.OpenAddPage();
        EXPECT_EQ(tap(app), camera);
        EXPECT_FALSE(app.PopUpText().has_value());
        EXPECT_EQ(tap(app), camera);
        EXPECT_EQ(tap(app), std::nullopt) << "asked twice, the third tap explains";
        EXPECT_TRUE(app.PopUpText().has_value());
        EXPECT_EQ(app.Quit(), 0);
    }
    {
        QrApp app{temp.path(), QrApp::Options{blank, "ask"}};
        app.OpenAddPage();
        EXPECT_EQ(tap(app), std::nullopt) << "the count survives a restart";
        EXPECT_TRUE(app.PopUpText().has_value());
        EXPECT_EQ(app.Quit(), 0);
    }
    {
        // The two stored refusals do not matter once the permission is granted: the scanner opens.
        QrApp app{temp.path(), QrApp::Options{blank, "grant"}};
        app.OpenAddPage();
        app.OpenScanner();
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(QrJourneyTest, WithoutACameraTheButtonExplainsAndNothingElseChanges) {
    const testsupport::TempDir temp;
    // The default options have an empty picture, which Command turns into --camera none.
    // Permissions are granted by default, so the pop-up is about the missing camera alone.
    QrApp app{temp.path(), QrApp::Options{}};
    app.OpenAddPage();
    // Tapped directly, because OpenScanner would assert that the scanner opens.
    app.Tap(kQrButtonPath);
    app.Advance(0.5);
    EXPECT_FALSE(app.Active(kScanner));
    const std::optional<std::string> text{app.PopUpText()};
    // Has to stop the test on failure, since the next check dereferences the optional.
    ASSERT_TRUE(text.has_value()) << app.Stderr();
    EXPECT_NE(text->find("No camera was found"), std::string::npos) << *text;
    const json shown = app.Call(json{{"cmd", "camera.show"}, {"file", "anything.png"}});
    EXPECT_FALSE(shown.value("ok", true));
    EXPECT_EQ(app.Quit(), 0);
    // Read after the app has quit, so it covers the whole run: no camera permission was asked for.
    EXPECT_EQ(app.Stderr().find("Permission requested: android.permission.CAMERA"), std::string::npos);
}

}  // namespace
}  // namespace e2e
