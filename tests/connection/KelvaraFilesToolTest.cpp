// The support tool, run as a program on files made by the save system.

#include <gtest/gtest.h>

#include <sys/wait.h>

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

struct Outcome {
    int status{0};
    std::string out;
};

class KelvaraFilesToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = testsupport::BinaryDir() / "kelvara-files";
        if (!fs::exists(tool_)) {
            GTEST_SKIP() << "kelvara-files is not built";
        }
    }

    Outcome RunTool(const std::string& arguments) {
        const std::string command = "'" + tool_.string() + "' " + arguments + " 2>'" + (dir_.path() / "err").string() + "'";
        Outcome outcome{};
        std::unique_ptr<FILE, int (*)(FILE*)> pipe{popen(command.c_str(), "r"), pclose};
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
            outcome.out.append(buffer, n);
        }
        const int status = pclose(pipe.release());
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return outcome;
    }

    std::string Err() const {
        std::ifstream in{dir_.path() / "err"};
        return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    }

    std::string File(const std::string& name) const { return (dir_.path() / name).string(); }

    fs::path tool_;
    testsupport::TempDir dir_;
};

TEST_F(KelvaraFilesToolTest, WritesAndPrintsADeviceList) {
    std::ofstream{File("in.json")} << R"({"savedDevices":[{"address":"AA:01","kvType":"","id":"M1",)"
                                      R"("shortenedId":"S1","remembered":true,"dateSaved":"d","timeSaved":"t"}],)"
                                      R"("recentlyConnectedItem":0})";
    ASSERT_EQ(RunTool("devices --write '" + File("in.json") + "' '" + File("devices.kvtool") + "'").status, 0) << Err();
    const Outcome printed = RunTool("devices '" + File("devices.kvtool") + "'");
    ASSERT_EQ(printed.status, 0) << Err();
    EXPECT_NE(printed.out.find("\"address\": \"AA:01\""), std::string::npos) << printed.out;
    EXPECT_NE(printed.out.find("\"recentlyConnectedItem\": 0"), std::string::npos);
    EXPECT_NE(printed.out.find("\"capacity\": 4"), std::string::npos);

    EXPECT_EQ(RunTool("devices '" + File("in.json") + "'").status, 1);
    EXPECT_NE(Err().find("not a device list: byte 0"), std::string::npos);
    EXPECT_EQ(RunTool("devices").status, 2);
    EXPECT_EQ(RunTool("frobnicate x").status, 2);
}

TEST_F(KelvaraFilesToolTest, PrintsPlayerDataAndLanguage) {
    const std::string json = R"({"gameSettings":{"currentLanguage":3},"version":"0.1"})";
    fs::create_directories(dir_.path() / "PlayerData");
    const std::string zip = (dir_.path() / "PlayerData" / "gameDB.zip").string();
    ASSERT_TRUE(runtime::archive::EncryptedZipArchive::WriteSingleEntry(
                    zip, "gameDB.kvtool", runtime::nrbf::StringRootCodec::Encode(json), "Qorvintapule")
                    .has_value());
    Outcome printed = RunTool("player-data '" + zip + "'");
    ASSERT_EQ(printed.status, 0) << Err();
    EXPECT_EQ(printed.out, json + "\n");

    EXPECT_EQ(RunTool("player-data '" + zip + "' --password wrong").status, 1);
    EXPECT_NE(Err().find("wrong password"), std::string::npos) << Err();
    std::ofstream{dir_.path() / "archive-settings.json"} << R"({"archivePassword":"other"})";
    EXPECT_EQ(RunTool("player-data '" + zip + "'").status, 1);

    const auto language = runtime::nrbf::StringRootCodec::Encode("3");
    std::ofstream{File("language.dat"), std::ios::binary}.write(reinterpret_cast<const char*>(language.data()),
                                                                 static_cast<std::streamsize>(language.size()));
    printed = RunTool("language '" + File("language.dat") + "'");
    ASSERT_EQ(printed.status, 0) << Err();
    EXPECT_EQ(printed.out, "{\"stored\":\"3\",\"language\":\"JP\",\"value\":3}\n");
}

}  // namespace
