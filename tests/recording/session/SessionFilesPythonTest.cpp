#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "recording/session/EEGRecorder.h"
#include "tests/recording/session/RecorderFixture.h"
#include "tests/support/SourceTree.h"

namespace {

// An analyst's reading of the files: Python's csv module (and pandas) reads a recording of an hour and a few
// seconds of the virtual headband, split into two raw EEG files, and finds the manager's values block by block.
class SessionFilesPythonTest : public recordertest::RecorderFixture {};

TEST_F(SessionFilesPythonTest, PythonReadsEveryFileAndFindsTheManagersValuesBlockByBlock) {
    if (std::system("/usr/bin/python3 -c 'import csv' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    }
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    const std::string expected{(dataDir() / "blocks.f32").string()};
    std::ofstream blocks{expected, std::ios::binary};
    // After the recorder's row: the duration it wrote, the values it read and the raw block.
    manager->rawEegGrabbed += [&] {
        std::array<float, 24> record{};
        record[0] = r.duration();
        record[1] = manager->GetAttention();
        record[2] = manager->GetRelaxation();
        record[3] = manager->GetMentalWL();
        for (int c = 0; c < 4; ++c) {
            for (int b = 0; b < 5; ++b) {
                record[static_cast<std::size_t>(4 + c * 5 + b)] = manager->GetFrequencyBand(c, b);
            }
        }
        if (r.GetRecording()) {
            blocks.write(reinterpret_cast<const char*>(record.data()), sizeof record);
            blocks.write(reinterpret_cast<const char*>(manager->GetRawEEG().data()),
                         static_cast<std::streamsize>(manager->GetRawEEG().size() * sizeof(float)));
        }
    };
    r.StartRecording(true);
    SetFrameStep(0.25);
    AdvanceSeconds(3605.0);
    r.EndRecording(false);
    AdvanceSeconds(2.0);
    blocks.close();
    ASSERT_EQ(r.raweegSplitCount(), 1);

    const std::string command{"/usr/bin/python3 " +
                              (testsupport::SourceDir() / "scripts/check-session-files.py").string() + " " +
                              Sessions().string() + " --expected " + expected + " 2>&1"};
    std::string output;
    int status{-1};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
            output += buffer.data();
        }
        status = pclose(pipe);
    }
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("\"rawFiles\": 2"), std::string::npos) << output;
    EXPECT_NE(output.find("\"sessions\": 1"), std::string::npos) << output;
    EXPECT_NE(output.find("\"unfinished\": 0"), std::string::npos) << output;
}

}  // namespace
