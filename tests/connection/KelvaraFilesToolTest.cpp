// The support tool, run as a program on files made by the save system.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/archive/EncryptedZipArchive.h"
#include "runtime/nrbf/StringRootCodec.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

// The status is the exit code, or -1 when the command did not exit normally; out holds standard
// output only.
struct Outcome {
    int status{0};
    std::string out;
};

// Runs the built program through a shell, once for each RunTool call. Standard output comes back
// in the Outcome, while standard error goes to a file that Err reads afterwards. GoogleTest makes
// a new fixture object for each test, so files in the temporary folder are not carried from one
// test to the next.
class KelvaraFilesToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = testsupport::BinaryDir() / "kelvara-files";
        // A skip in SetUp also keeps the test body from running, so a build without the tool
        // reports skipped tests, not failed ones.
        if (!fs::exists(tool_)) {
            GTEST_SKIP() << "kelvara-files is not built";
        }
    }

    // The arguments reach the shell as they stand, so callers put single quotes around each path
    // themselves.
    Outcome RunTool(const std::string& arguments) {
        const std::string command =
            "'" + tool_.string() + "' " + arguments + " 2>'" + (dir_.path() / "err").string() + "'";
        Outcome outcome{};
        // The pointer closes the pipe if appending to the string throws; on the normal path the
        // handle is released below.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe{popen(command.c_str(), "r"), pclose};
        char buffer[4096];
        std::size_t n = 0;
        // Output is read to its end before the pipe is closed; closing early could stop a tool
        // that is still writing.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
            outcome.out.append(buffer, n);
        }
        // Releasing the handle keeps the deleter from closing it a second time, and calling pclose
        // by hand gives the wait status that the deleter would drop.
        const int status = pclose(pipe.release());
        // The exit code has a meaning only after a normal exit. The value -1 matches none of the
        // codes 0, 1 and 2 that the tests expect.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    // Returns the errors of the latest run only, because the shell empties the file at each
    // redirection. Before the first run there is no file and the result is an empty string.
    std::string Err() const {
        std::ifstream in{dir_.path() / "err"};
        return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    }

    std::string File(const std::string& name) const { return (dir_.path() / name).string(); }

    fs::path tool_;
    testsupport::TempDir dir_;
};

TEST_F(KelvaraFilesToolTest, WritesAndPrintsADeviceList) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool opens it.
    std::ofstream{File("in.json")} << R"({"savedDevices":[{"address":"AA:01","kvType":"","id":"M1",)"
                                      R"("shortenedId":"S1","remembered":true,"dateSaved":"d","timeSaved":"t"}],)"
                                      R"("recentlyConnectedItem":0})";
    ASSERT_EQ(RunTool("devices --write '" + File("in.json") + "' '" + File("devices.kvtool") + "'").status, 0) << Err();
    const Outcome printed = RunTool("devices '" + File("devices.kvtool") + "'");
    ASSERT_EQ(printed.status, 0) << Err();
    EXPECT_NE(printed.out.find("\"address\": \"AA:01\""), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find("\"recentlyConnectedItem\": 0"), std::string::npos);
    // The JSON names no capacity, yet 4 is expected for a list of one device, so the writer has to
    // supply the value.
    EXPECT_NE(printed.out.find("\"capacity\": 4"), std::string::npos);

    // The JSON source is not in the stored format, so reading it as a list fails at its first byte
    // with status 1. A missing path or an unknown command gives status 2 instead.
    EXPECT_EQ(RunTool("devices '" + File("in.json") + "'").status, 1);
    EXPECT_NE(Err().find("not a device list: byte 0"), std::string::npos);
    EXPECT_EQ(RunTool("devices").status, 2);
    EXPECT_EQ(RunTool("frobnicate x").status, 2);
}

TEST_F(KelvaraFilesToolTest, PrintsPlayerDataAndLanguage) {
    const std::string json = R"({"gameSettings":{"currentLanguage":3},"version":"0.1"})";
    fs::create_directories(dir_.path() / "PlayerData");
    const std::string zip = (dir_.path() / "PlayerData" / "gameDB.zip").string();
    // The archive is locked with the password the tool uses when none is given, which is why the
    // first run below succeeds without the option.
    ASSERT_TRUE(runtime::archive::EncryptedZipArchive::WriteSingleEntry(
                    zip, "gameDB.kvtool", runtime::nrbf::StringRootCodec::Encode(json), "Qorvintapule")
                    .has_value());
    Outcome printed = RunTool("player-data '" + zip + "'");
    ASSERT_EQ(printed.status, 0) << Err();
    EXPECT_EQ(printed.out, json + "\n");

    EXPECT_EQ(RunTool("player-data '" + zip + "' --password wrong").status, 1);
    EXPECT_NE(Err().find("wrong password"), std::string::npos) << Err();
    // The settings file lies one level above the PlayerData folder, and its password takes the
    // place of the default: the command that worked above now fails. The plain read therefore has
    // to come first.
    std::ofstream{dir_.path() / "archive-settings.json"} << R"({"archivePassword":"other"})";
    EXPECT_EQ(RunTool("player-data '" + zip + "'").status, 1);

    const auto language = runtime::nrbf::StringRootCodec::Encode("3");
    std::ofstream{File("language.dat"), std::ios::binary}.write(reinterpret_cast<const char*>(language.data()),
                                                                static_cast<std::streamsize>(language.size()));
    printed = RunTool("language '" + File("language.dat") + "'");
    ASSERT_EQ(printed.status, 0) << Err();
    EXPECT_EQ(printed.out, "{\"stored\":\"3\",\"language\":\"JP\",\"value\":3}\n");
}

TEST_F(KelvaraFilesToolTest, TellsAMissingFileAFolderAndADeviceApart) {
    fs::create_directory(dir_.path() / "folder");
    const std::string folder{File("folder")};
    const std::string missing{File("missing")};
    // Each error is kept without the program name and the newline, which the loop adds. The
    // comparison is exact, so one extra line on standard error fails the case. The device case
    // also needs the type to be checked before reading, since /dev/zero has no end.
    const struct {
        const char* name;
        std::string arguments;
        std::string error;
    } cases[] = {
        {"devices, missing", "devices '" + missing + "'", missing + ": does not exist"},
        {"devices, a folder", "devices '" + folder + "'", folder + ": is a folder, not a file"},
        {"devices, a device", "devices /dev/zero", "/dev/zero: is not a regular file (a device, a pipe or a socket)"},
        {"write, missing JSON", "devices --write '" + missing + "' '" + File("out") + "'",
         missing + ": does not exist"},
        {"write, a folder as JSON", "devices --write '" + folder + "' '" + File("out") + "'",
         folder + ": is a folder, not a file"},
        {"language, a folder", "language '" + folder + "'", folder + ": is a folder, not a file"},
        {"player data, missing", "player-data '" + missing + "' -p x", missing + ": does not exist"},
        {"player data, a folder", "player-data '" + folder + "' -p x", folder + ": is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunTool(c.arguments).status, 1);
        EXPECT_EQ(Err(), "kelvara-files: " + c.error + "\n");
    }
    // Two of the cases name this file as their output; a write that fails on its input must not
    // leave it behind.
    EXPECT_FALSE(fs::exists(File("out")));
}

TEST_F(KelvaraFilesToolTest, AFileWithoutReadPermissionIsUnreadable) {
    // Permission bits do not stop the superuser, so the open would succeed and the expected error
    // would not appear.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every file";
    }
    std::ofstream{File("secret")} << "x";
    fs::permissions(File("secret"), fs::perms::none);
    EXPECT_EQ(RunTool("devices '" + File("secret") + "'").status, 1);
    EXPECT_EQ(Err(), "kelvara-files: " + File("secret") + ": cannot be opened (Permission denied)\n");
}

TEST_F(KelvaraFilesToolTest, WriteRefusesWhatItsReaderWouldRefuse) {
    const std::string device{R"({"address":"AA:01","remembered":true})"};
    // The pair around the limit fixes it exactly: 1048576 slots are written and read back, 1048577
    // are refused. The count matters as well, as two devices with a capacity of 1 are refused.
    const struct {
        const char* name;
        std::string json;
        std::string error;  // empty: written, and read back
    } cases[] = {
        {"capacity past the reader's slots", R"({"savedDevices":[)" + device + R"(],"capacity":2147483647})",
         "the capacity 2147483647 is more than the 1048576 list slots a device list may have"},
        {"one slot past", R"({"savedDevices":[],"capacity":1048577})",
         "the capacity 1048577 is more than the 1048576 list slots a device list may have"},
        {"capacity below the devices", R"({"savedDevices":[)" + device + "," + device + R"(],"capacity":1})",
         "\"capacity\" is below the number of devices"},
        {"capacity of a null list", R"({"savedDevices":null,"capacity":4})",
         "a list that is null has no items and no capacity"},
        {"the reader's last slot", R"({"savedDevices":[)" + device + R"(],"capacity":1048576})", ""},
        {"the largest version", R"({"savedDevices":[],"version":2147483647})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the output first means that a file found after a refusal can only come from
        // this run, whatever the order of the cases.
        fs::remove(File("out.kvtool"));
        std::ofstream{File("in.json"), std::ios::trunc} << c.json;
        const Outcome written = RunTool("devices --write '" + File("in.json") + "' '" + File("out.kvtool") + "'");
        if (!c.error.empty()) {
            EXPECT_EQ(written.status, 1);
            EXPECT_EQ(Err(), "kelvara-files: " + File("in.json") + ": " + c.error + "\n");
            EXPECT_FALSE(fs::exists(File("out.kvtool")));
            continue;
        }
        ASSERT_EQ(written.status, 0) << Err();
        // Reading the file back shows that the reader accepts what the writer let through, even at
        // the last allowed slot.
        EXPECT_EQ(RunTool("devices '" + File("out.kvtool") + "'").status, 0) << Err();
    }
}

TEST_F(KelvaraFilesToolTest, HelpSaysWhatTheDeviceListJsonHoldsWithAnExampleThatWrites) {
    const Outcome help = RunTool("--help");
    ASSERT_EQ(help.status, 0);
    for (const char* field : {"savedDevices", "recentlyConnectedItem", "recentlyConnectedDevice", "capacity", "version",
                              "address", "kvType", "shortenedId", "remembered", "dateSaved", "timeSaved"}) {
        EXPECT_NE(help.out.find(field), std::string::npos) << field;
    }
    // The example, as printed, is a list the tool writes and reads back.
    const std::size_t start = help.out.find("Example:\n");
    ASSERT_NE(start, std::string::npos);
    // The example runs from its first brace to a closing brace followed by a blank line. If no
    // opening brace is found, the next search starts past the end and fails too, so the single
    // check on close covers both.
    const std::size_t open = help.out.find('{', start);
    const std::size_t close = help.out.find("}\n\n", open);
    ASSERT_NE(close, std::string::npos);
    // The extra 1 keeps the closing brace: with open at 10 and close at 20, 11 characters are
    // copied, 10 to 20 inclusive.
    std::ofstream{File("example.json")} << help.out.substr(open, close + 1 - open);
    ASSERT_EQ(RunTool("devices --write '" + File("example.json") + "' '" + File("example.kvtool") + "'").status, 0)
        << Err();
    const Outcome printed = RunTool("devices '" + File("example.kvtool") + "'");
    EXPECT_NE(printed.out.find("\"address\": \"C4:64:E3:5A:10:02\""), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find("\"recentlyConnectedItem\": 0"), std::string::npos) << printed.out;
}

}  // namespace
