/*
 * Checks how the command line is turned into HostOptions. Parse returns a variant that holds
 * either the options or a message for the user, so each test first asks which of the two it got.
 * Most cases are rows in tables, and the failing row is named through SCOPED_TRACE. A new option
 * needs a row in the usage table here, as the test does not find options by itself.
 */
#include <gtest/gtest.h>

#include "platform/common/HostOptions.h"

namespace platform {
namespace {

// Gives nearly every option in one call, so that one option taking another's value would show.
TEST(HostOptionsTest, ReadsEveryOption) {
    const auto parsed = HostOptions::Parse({"--device", "phone", "--headless", "--automation", "--scene", "gallery",
                                            "--data-dir", "/tmp/k", "--permissions", "deny", "--api-level", "30",
                                            "--frames", "12", "--screenshot", "shot.png", "--version"});
    // The message is built only when the assertion fails, and then the variant does hold the
    // string. Reading the string from a successful result would throw.
    ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& o = std::get<HostOptions>(parsed);
    EXPECT_EQ(o.device.name, "phone");
    // The width shows that the name was looked up and the whole device profile filled in, not only
    // the name stored.
    EXPECT_EQ(o.device.widthPixels, 2400);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.automation);
    EXPECT_EQ(o.scene, "gallery");
    EXPECT_EQ(o.dataDir, "/tmp/k");
    EXPECT_EQ(o.permissions, PermissionMode::Deny);
    EXPECT_EQ(o.apiLevel, 30);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_TRUE(o.version);
    EXPECT_FALSE(o.help);

    // With no arguments the result must still be a set of options, otherwise std::get throws and
    // the test fails. These are the defaults that the rest of the host starts from.
    const auto defaults = std::get<HostOptions>(HostOptions::Parse({}));
    EXPECT_EQ(defaults.device.name, "tablet");
    EXPECT_EQ(defaults.permissions, PermissionMode::Grant);
    // The frame count is optional, so "not given" can be told apart from any number.
    EXPECT_FALSE(defaults.frames.has_value());
}

// Naming a picture source is enough to select the picture camera, and saying so explicitly as well
// is allowed. With neither option the choice stays at Default, which is a value of its own and not
// the same as Real or None.
TEST(HostOptionsTest, APictureSourceChoosesThePictureCamera) {
    static const struct {
        std::vector<std::string> args;
        CameraChoice camera;
        const char* image;
    } cases[] = {
        {{}, CameraChoice::Default, ""},
        {{"--camera", "real"}, CameraChoice::Real, ""},
        {{"--camera", "none"}, CameraChoice::None, ""},
        {{"--camera-image", "codes"}, CameraChoice::Pictures, "codes"},
        {{"--camera-image", "qr.png", "--camera", "pictures"}, CameraChoice::Pictures, "qr.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto parsed = HostOptions::Parse(c.args);
        ASSERT_TRUE(std::holds_alternative<HostOptions>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<HostOptions>(parsed).camera, c.camera);
        EXPECT_EQ(std::get<HostOptions>(parsed).cameraImage, c.image);
    }
}

// Keeps the help text and the parser in step: each option must appear in the usage and must also
// be accepted when it is the only one given. That is why --camera is tried with "none", since
// "pictures" would need a second option beside it.
TEST(HostOptionsTest, TheUsageNamesEveryOptionTheParserReads) {
    static const struct {
        const char* option;
        const char* value;  // nullptr for a flag
    } cases[] = {
        {"--device", "phone"},    {"--headless", nullptr},      {"--automation", nullptr},   {"--scene", "gallery"},
        {"--data-dir", "/tmp/k"}, {"--permissions", "ask"},     {"--api-level", "30"},       {"--frames", "3"},
        {"--seconds", "1.5"},     {"--screenshot", "shot.png"}, {"--version", nullptr},      {"--help", nullptr},
        {"--camera", "none"},     {"--camera-image", "qr.png"}, {"--osc", "127.0.0.1:9000"},
    };
    const std::string usage{HostOptions::Usage()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_NE(usage.find(c.option), std::string::npos);
        std::vector<std::string> args{c.option};
        if (c.value != nullptr) {
            args.emplace_back(c.value);
        }
        EXPECT_TRUE(std::holds_alternative<HostOptions>(HostOptions::Parse(args)));
    }
}

// The messages are compared whole, because they are what the user sees, so rewording one in the
// parser means changing it here too.
TEST(HostOptionsTest, RejectsWhatItCannotRead) {
    static const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--device", "watch"}, "unknown device: watch (tablet or phone)"},
        {{"--device"}, "--device needs a value"},
        {{"--permissions", "maybe"}, "unknown permission mode: maybe (ask, deny or grant)"},
        {{"--frames", "-3"}, "bad frame count: -3"},
        {{"--frames", "7x"}, "bad frame count: 7x"},
        {{"--seconds", "nan"}, "bad seconds: nan"},
        {{"--api-level", "0"}, "bad API level: 0"},
        {{"--fullscreen"}, "unknown option: --fullscreen"},
        {{"--camera", "webcam"}, "unknown camera: webcam (real, pictures or none)"},
        {{"--camera", "pictures"}, "--camera pictures needs --camera-image FILE|DIR"},
        {{"--camera", "none", "--camera-image", "qr.png"}, "--camera-image goes with --camera pictures"},
        {{"--osc", "localhost"}, "--osc needs HOST:PORT"},
        {{"--osc", ""}, "--osc needs HOST:PORT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto parsed = HostOptions::Parse(c.args);
        // ASSERT ends the test here, because std::get on the wrong alternative would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.error);
    }
}

}  // namespace
}  // namespace platform
