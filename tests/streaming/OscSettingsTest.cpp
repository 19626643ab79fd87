/*
 * Feeds tables of values to Problem() and of target texts to ParseTarget(), neither of which needs
 * an engine here. The store tests then run on the engine fixture: they write through Save() or
 * straight into PlayerPrefs and read back with Load(). Failures are identified by the text keys
 * that OscSettings declares, not by displayed text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/PlayerPrefs.h"
#include "streaming/OscSettings.h"
#include "tests/support/EngineTest.h"

namespace {

using streaming::OscSettings;

// A refused row breaks one field and keeps the other two usable, so the expected key can come from
// that field alone. Ports 1 and 65535 pass while 0 and 65536 are refused, which pins both ends of
// the range.
TEST(OscSettingsTest, ProblemNamesTheFirstThingWrong) {
    static const struct {
        const char* name;
        std::string host;
        int port;
        int thresholdMilliG;
        const char* problem;  // nullptr: usable
    } cases[]{
        {"defaults", "127.0.0.1", 9000, 250, nullptr},
        {"host name", "studio-pc.local", 57120, 250, nullptr},
        {"IPv6", "::1", 1, 250, nullptr},
        {"highest port", "localhost", 65535, 1, nullptr},
        {"empty host", "", 9000, 250, OscSettings::kHostEmptyKey},
        {"space in host", "studio pc", 9000, 250, OscSettings::kHostInvalidKey},
        {"empty label", "studio..local", 9000, 250, OscSettings::kHostInvalidKey},
        {"label starting with a hyphen", "-studio", 9000, 250, OscSettings::kHostInvalidKey},
        {"port 0", "127.0.0.1", 0, 250, OscSettings::kPortOutOfRangeKey},
        {"port past 65535", "127.0.0.1", 65536, 250, OscSettings::kPortOutOfRangeKey},
        {"negative port", "127.0.0.1", -1, 250, OscSettings::kPortOutOfRangeKey},
        {"no threshold", "127.0.0.1", 9000, 0, OscSettings::kThresholdOutOfRangeKey},
        {"threshold past 4 g", "127.0.0.1", 9000, 4001, OscSettings::kThresholdOutOfRangeKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OscSettings settings;
        settings.host = c.host;
        settings.port = c.port;
        settings.motionThresholdMilliG = c.thresholdMilliG;
        const auto problem = settings.Problem();
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem.has_value()) << problem.value_or("");
        } else {
            // The assertion ends the test here when there is no problem, because the next line
            // dereferences the optional.
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(*problem, c.problem);
        }
    }
}

// An IPv6 host needs its brackets, since in "::1:7000" nothing marks which colon starts the port.
// A missing colon is an error of form, but "localhost:" has the form and fails on its empty port
// instead.
TEST(OscSettingsTest, ParseTargetReadsHostAndPortAndTurnsTheStreamOn) {
    static const struct {
        const char* text;
        const char* host;  // nullptr: refused with `error`
        int port;
        const char* error;
    } cases[]{
        {"127.0.0.1:9000", "127.0.0.1", 9000, nullptr},
        {"studio.local:57120", "studio.local", 57120, nullptr},
        {"[::1]:7000", "::1", 7000, nullptr},
        {"localhost", nullptr, 0, OscSettings::kAddressFormKey},
        {"::1:7000", nullptr, 0, OscSettings::kAddressFormKey},
        {"[::1]7000", nullptr, 0, OscSettings::kAddressFormKey},
        {"localhost:", nullptr, 0, OscSettings::kPortOutOfRangeKey},
        {"localhost:90x", nullptr, 0, OscSettings::kPortOutOfRangeKey},
        {"localhost:70000", nullptr, 0, OscSettings::kPortOutOfRangeKey},
        {":9000", nullptr, 0, OscSettings::kHostEmptyKey},
        {"bad host:9000", nullptr, 0, OscSettings::kHostInvalidKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OscSettings base;
        // The text carries no threshold, so finding 400 in the result shows that fields it doesn't
        // name are taken from the base settings.
        base.motionThresholdMilliG = 400;
        const auto parsed = OscSettings::ParseTarget(c.text, base);
        if (c.host == nullptr) {
            ASSERT_FALSE(parsed.has_value());
            EXPECT_EQ(parsed.error(), c.error);
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
        EXPECT_TRUE(parsed->enabled);
        EXPECT_EQ(parsed->motionThresholdMilliG, 400);
    }
}

class OscSettingsStoreTest : public testsupport::EngineTest {};

TEST_F(OscSettingsStoreTest, SettingsAreStoredOnlyWhenTheyPassAndReadBackAfterARestart) {
    EXPECT_FALSE(OscSettings::Load().enabled) << "the stream is off until someone turns it on";
    OscSettings settings;
    settings.enabled = true;
    settings.host = "studio.local";
    settings.port = 57120;
    settings.motionThresholdMilliG = 300;
    ASSERT_TRUE(settings.Save().has_value());

    OscSettings bad{settings};
    bad.port = 70000;
    // The refused call must leave the store alone: the load after the restart still finds port
    // 57120.
    const auto refused = bad.Save();
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), OscSettings::kPortOutOfRangeKey);

    // Preferences are written out explicitly, so the check does not depend on the engine saving
    // them when it is destroyed.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    RestartEngine();
    const OscSettings loaded{OscSettings::Load()};
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.host, "studio.local");
    EXPECT_EQ(loaded.port, 57120);
    EXPECT_EQ(loaded.motionThresholdMilliG, 300);
}

// Writing the preferences directly gets past Save(), which refuses such values. The host has a
// space, port 0 is below 1 and 9000 milli-g is above the 4 g limit.
TEST_F(OscSettingsStoreTest, AStoredValueThatDoesNotPassFallsBackToItsDefaultWithALogLine) {
    engine::PlayerPrefs::SetString(OscSettings::kHostKey, "no host");
    engine::PlayerPrefs::SetInt(OscSettings::kPortKey, 0);
    engine::PlayerPrefs::SetInt(OscSettings::kMotionThresholdKey, 9000);
    engine::PlayerPrefs::SetInt(OscSettings::kEnabledKey, 1);
    const OscSettings loaded{OscSettings::Load()};
    const OscSettings defaults;
    // The fallback works field by field: the stream stays enabled although the three other stored
    // values are replaced.
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.host, defaults.host);
    EXPECT_EQ(loaded.port, defaults.port);
    EXPECT_EQ(loaded.motionThresholdMilliG, defaults.motionThresholdMilliG);
    // The 9000 in this message is the default port, not the threshold stored above with the same
    // number.
    EXPECT_TRUE(log().Has(engine::LogLevel::Warning, "OSC: the stored port 0 is out of range; using 9000"));
}

}  // namespace
