/*
 * Checks that scenario text is turned into settings, and that what cannot be a scenario is refused
 * with a message a user can act on. Cases go either through Parse, which takes the text and a
 * label, or through LoadFile, which takes a path. Both return a result that holds a scenario or an
 * error text, so the tests look at success first and read the error or the value after that. Parse
 * errors start with label and line, file errors with the path alone. The shipped scenario files
 * are loaded too, and the default one is held against the built-in default.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim/scenario/ScenarioParser.h"
#include "tests/sim/SimTestPaths.h"
#include "tests/support/EngineTest.h"

namespace sim {
namespace {

TEST(ScenarioParserTest, ReportsFileLineAndReason) {
    // Several devices leave "generation" out and are still judged by the second-generation rules,
    // so that is the default. The two bad first-generation IDs fail for different reasons: "0A1F"
    // has only 4 digits, while "C4:64:E3:4B" has 11 characters and passes on length but contains
    // colons. A check of the length alone would let the second one through.
    static const struct {
        const char* name;
        const char* text;
        const char* reason;
    } cases[]{
        {"syntax", "{\n  \"devices\": [\n    { \"address\": \"C4:64:E3:5A:10:02\" },\n  ]\n}\n",
         "test.json:4: not a scenario (syntax error while parsing value - unexpected ']'; expected '[', '{', or a "
         "literal)"},
        {"generation",
         "{\n  \"devices\": [\n    {\n      \"address\": \"C4:64:E3:5A:10:02\",\n"
         "      \"generation\": 3\n    }\n  ]\n}\n",
         "test.json:5: expected a number from 1 to 2, not 3"},
        {"address", "{ \"devices\": [\n  { \"address\": \"c4:64\" }\n] }",
         "test.json:2: expected a Bluetooth address such as \"C4:64:E3:00:10:01\" (upper-case hexadecimal)"},
        {"unknown setting", "{\n  \"name\": \"x\",\n  \"colour\": \"red\"\n}",
         "test.json:3: unknown setting \"colour\""},
        {"contact list", "{\"devices\": [{\"address\": \"C4:64:E3:5A:10:02\",\n \"contact\": [true, true]}]}",
         "test.json:2: expected a list of 4 values, one per channel"},
        {"second generation name", "{\"devices\": [{\"address\": \"C4:64:E3:5A:10:02\",\n\n \"name\": \"Kelvara\"}]}",
         "test.json:3: a second-generation band's text must contain \"2\" and no \"1\""},
        {"timeline device",
         "{\"devices\": [],\n \"timeline\": [\n  {\"at\": 3,\n   \"device\": \"AA:BB:CC:DD:EE:FF\"}]}",
         "test.json:4: no device of the scenario has the address \"AA:BB:CC:DD:EE:FF\""},
        {"mains", "{\"mainsHz\": 55}", "test.json:1: expected 50 or 60"},
        {"tag", "{\"devices\": [{\"kind\": \"magene\", \"address\": \"C4:64:E3:5A:10:02\",\n\"tag\": \"TALVIK\"}]}",
         "test.json:2: the tag must hold \"MAGENE\" and no \"_\""},
        {"short device ID",
         "{\"devices\": [{\"generation\": 1, \"address\": \"C4:64:E3:4B:01:01\",\n\"mcuid\": \"0A1F\"}]}",
         "test.json:2: a first-generation device ID must be at least 8 hexadecimal digits"},
        {"device ID not hexadecimal",
         "{\"devices\": [{\"generation\": 1, \"address\": \"C4:64:E3:4B:01:01\",\n\"mcuid\": \"C4:64:E3:4B\"}]}",
         "test.json:2: a first-generation device ID must be at least 8 hexadecimal digits"},
        {"second generation device ID",
         "{\"devices\": [{\"address\": \"C4:64:E3:5A:10:02\",\n\"mcuid\": \"ABCDEF0123\"}]}",
         "test.json:2: a second-generation band's device ID is its identifier; leave \"mcuid\" out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scenario{ScenarioParser::Parse(c.text, "test.json")};
        // The error may be read only when parsing failed, so this has to be an ASSERT. It leaves
        // the whole test, and the cases after it do not run; a wrong message below lets the loop
        // go on.
        ASSERT_FALSE(scenario);
        EXPECT_EQ(scenario.error(), c.reason);
    }
}

TEST(ScenarioParserTest, WhatIsNotAScenarioIsSaidWithFileAndLineAndNeverQuoted) {
    static const struct {
        const char* name;
        // A std::string and not a plain pointer, since the program case contains a zero byte at
        // which a C string would end. In that case the literal is also split after \x7f, because
        // the E that follows is a hexadecimal digit and would become part of the escape.
        std::string text;
        const char* reason;
    } cases[]{
        {"a number past a double", "{\n  \"mainsHz\": 1e999\n}\n",
         "test.json:2: not a scenario (a number too large to hold)"},
        {"a negative one", "{\"devices\": [\n\n-1e999]}", "test.json:3: not a scenario (a number too large to hold)"},
        {"a program",
         std::string{"\x7f"
                     "ELF\x02\x01\x01\0secret",
                     13},
         "test.json:1: not a scenario (syntax error while parsing value - invalid literal)"},
        {"a text file", "root:x:0:0:secret:/root:/bin/sh\n",
         "test.json:1: not a scenario (syntax error while parsing value - invalid literal)"},
        {"a control character in a text", "{\"name\": \"sec\x01ret\"}",
         "test.json:1: not a scenario (syntax error while parsing value - invalid string: control character U+0001 "
         "(SOH) must be escaped to \\u0001)"},
        {"more after the scenario", "{}\nsecret",
         "test.json:2: not a scenario (syntax error while parsing value - "
         "invalid literal; expected end of input)"},
        {"empty", "",
         "test.json:1: not a scenario (syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal)"},
        {"a list", "[\"secret\"]", "test.json:1: not a scenario (a scenario is a JSON object)"},
        {"another program's settings", "{\n\"secret\": 1, \"dependencies\": {}}",
         "test.json:1: not a scenario (none of its settings is one of a scenario's)"},
        {"a long unknown setting", "{\"name\": \"x\",\n\"" + std::string(60, 'k') + "\": 1}",
         "test.json:2: unknown setting \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scenario{ScenarioParser::Parse(c.text, "test.json")};
        ASSERT_FALSE(scenario);
        EXPECT_EQ(scenario.error(), c.reason);
        // Holds apart from the exact comparison above: if an expected message is ever edited to
        // include a piece of the input, this line still fails.
        EXPECT_EQ(scenario.error().find("secret"), std::string::npos);
    }
}

// The file's kind and size must be settled before its content is touched. Reading /dev/zero to its
// end would never finish, so a check made after reading would come too late.
TEST(ScenarioParserTest, FilesThatCannotBeAScenarioAreRefusedBeforeReading) {
    const testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder.json");
    // The temporary stream creates an empty file and closes it at the end of the statement. The
    // file has to exist before it can be resized.
    std::ofstream{dir.path() / "huge.json"};
    // One byte past the limit is the smallest size that must be refused: 1048577 bytes against the
    // 1048576 named in the message. Resizing gives the file that length without the test writing a
    // megabyte.
    std::filesystem::resize_file(dir.path() / "huge.json", ScenarioParser::kMaxFileBytes + 1);
    // Not static like the other tables, because the paths depend on this run's temporary folder.
    const struct {
        const char* name;
        std::filesystem::path file;
        std::string reason;
    } cases[]{
        {"missing", dir.path() / "none.json", "does not exist"},
        {"a folder", dir.path() / "folder.json", "is a folder, not a file"},
        {"an endless device", "/dev/zero", "is not a regular file (a device, a pipe or a socket)"},
        {"too large", dir.path() / "huge.json", "is larger than the 1048576 bytes such a file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scenario{ScenarioParser::LoadFile(c.file)};
        ASSERT_FALSE(scenario);
        EXPECT_EQ(scenario.error(), c.file.string() + ": " + c.reason);
    }
}

// The default exists twice, as a file and in code, and this test keeps the two in step: a change
// to one needs the same change in the other. Settings are compared one by one, so a newly added
// setting takes part only once it has its own line here.
TEST(ScenarioParserTest, DefaultFileIsTheBuiltInDefault) {
    const auto file{ScenarioParser::LoadFile(test::AssetsFolder() / "scenarios" / "default.json")};
    ASSERT_TRUE(file) << file.error();
    const Scenario builtIn{Scenario::BuiltInDefault()};
    EXPECT_EQ(file->name, builtIn.name);
    EXPECT_EQ(file->phoneBluetoothVersion, builtIn.phoneBluetoothVersion);
    EXPECT_EQ(file->mainsHz, builtIn.mainsHz);
    EXPECT_EQ(file->advertiseIntervalSeconds, builtIn.advertiseIntervalSeconds);
    EXPECT_EQ(file->timeline.size(), builtIn.timeline.size());
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(file->devices.size(), builtIn.devices.size());
    for (std::size_t i{0}; i < builtIn.devices.size(); ++i) {
        SCOPED_TRACE(i);
        const DeviceScenario& a{file->devices[i]};
        const DeviceScenario& b{builtIn.devices[i]};
        EXPECT_EQ(a.Identifier(), b.Identifier());
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.generation, b.generation);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.version, b.version);
        EXPECT_EQ(a.firmware, b.firmware);
        EXPECT_EQ(a.mcuid, b.mcuid);
        EXPECT_EQ(a.connectLatencySeconds, b.connectLatencySeconds);
        EXPECT_EQ(a.batteryPercent, b.batteryPercent);
        EXPECT_EQ(a.seed, b.seed);
    }
    // One headband of each generation and a Magene sensor.
    EXPECT_EQ(builtIn.devices[0].generation, 2);
    EXPECT_EQ(builtIn.devices[1].generation, 1);
    EXPECT_EQ(builtIn.devices[2].kind, DeviceKind::Magene);
}

// Walks the folder, so a new scenario is covered without touching the test. Everything in the
// folder is loaded, which means that a subfolder or a file of another sort placed there fails the
// test.
TEST(ScenarioParserTest, EveryShippedScenarioParses) {
    for (const auto& entry : std::filesystem::directory_iterator{test::AssetsFolder() / "scenarios"}) {
        SCOPED_TRACE(entry.path().string());
        const auto scenario{ScenarioParser::LoadFile(entry.path())};
        EXPECT_TRUE(scenario) << scenario.error();
    }
}

// Parses one text twice. The first pass fails on the tag alone, and after that tag is mended the
// same text must be accepted with all its other settings.
TEST(ScenarioParserTest, ReadsEverySetting) {
    const char* text{R"({
  "name": "all", "phoneBluetoothVersion": "4.2", "bluetoothPermission": false, "mainsHz": 60,
  "advertiseIntervalSeconds": 0.5,
  "devices": [{
    "kind": "headband", "generation": 1, "address": "C4:64:E3:4B:01:01", "tag": "TALVIK_KV",
    "name": "Band1", "version": "V1.0", "firmware": "FW 1.0", "mcuid": "ABCDEF01", "battery": 12,
    "inRange": false, "connectLatencySeconds": 0.5, "connectFailure": "busy", "lossAfterSeconds": 30,
    "goodLink": false, "contact": [true, false, true, false], "impedanceOhms": [1, 2, 3, 4],
    "withoutContact": "flat", "upsideDown": true, "mind": {"attention": 0.7},
    "ppgContact": false, "heartRate": 90, "spo2": 95, "replay": "/tmp/x.csv", "seed": 9,
    "updateFirmware": "FW 1.1", "updateFails": true
  }],
  "timeline": [{"at": 5, "device": "C4:64:E3:4B:01:01", "drop": true}, {"at": 6, "bluetooth": false}]
})"};
    const auto parsed{ScenarioParser::Parse(text, "all.json")};
    ASSERT_FALSE(parsed) << "a tag with \"_\" would break the identifier";
    EXPECT_EQ(parsed.error(), "all.json:5: the tag must hold \"TALVIK\" and no \"_\"");

    std::string fixed{text};
    // The 9 is the length of "TALVIK_KV". The replacement drops only the underscore and still
    // contains "TALVIK", which the tag rule for headbands asks for.
    fixed.replace(fixed.find("TALVIK_KV"), 9, "TALVIKKV");
    const auto scenario{ScenarioParser::Parse(fixed, "all.json")};
    ASSERT_TRUE(scenario) << scenario.error();
    const DeviceScenario& d{scenario->devices.at(0)};
    EXPECT_EQ(scenario->phoneBluetoothVersion, "4.2");
    EXPECT_FALSE(scenario->bluetoothPermission);
    EXPECT_EQ(scenario->mainsHz, 60.0);
    // The identifier is the address, an underscore and the tag. A tag with its own underscore
    // would leave two of them, and the place where the address ends would no longer be clear.
    EXPECT_EQ(d.Identifier(), "C4:64:E3:4B:01:01_TALVIKKV");
    EXPECT_EQ(d.connectFailure, std::optional<std::string>{"busy"});
    EXPECT_EQ(d.lossAfterSeconds, std::optional<double>{30.0});
    // The text value "flat" for "withoutContact" ends up as a false flag here.
    EXPECT_FALSE(d.railWithoutContact);
    EXPECT_FLOAT_EQ(d.mind.attention, 0.7F);
    EXPECT_FLOAT_EQ(d.mind.relaxation, 0.5F) << "unset values keep their defaults";
    EXPECT_EQ(d.impedanceOhms[3], 4.0);
    ASSERT_EQ(scenario->timeline.size(), 2U);
    EXPECT_TRUE(scenario->timeline[0].drop);
    // The value is optional so that an event which does not mention Bluetooth can be told from one
    // that switches it off. This event also shows that "device" may be left out.
    EXPECT_EQ(scenario->timeline[1].bluetooth, std::optional<bool>{false});
}

}  // namespace
}  // namespace sim
