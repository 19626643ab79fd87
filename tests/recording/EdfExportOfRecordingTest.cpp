// The readers and the export on what the app's own recorder writes: a session of the virtual headband, recorded
// with raw EEG and saved, is listed with its summary and exports to EDF+ with the manager's raw blocks.

#include <edflib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "recording/EdfExport.h"
#include "recording/SessionList.h"
#include "recording/SessionSeries.h"
#include "tests/recording/session/RecorderFixture.h"

namespace {

namespace fs = std::filesystem;

class EdfExportOfRecordingTest : public recordertest::RecorderFixture {};

TEST_F(EdfExportOfRecordingTest, ARecordedSessionListsAndExportsWithTheManagersBlocks) {
    StartWorld();
    EEGRecorder& r{AddRecorder()};
    std::vector<std::vector<float>> blocks;
    manager->rawEegGrabbed += [&] { blocks.push_back(manager->GetRawEEG()); };
    r.StartRecording(true);
    AdvanceSeconds(12.5);
    r.EndRecording(true);
    ASSERT_GE(blocks.size(), 10u);

    auto list = SessionList::Read(Sessions());
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->size(), 1u);
    const SessionListEntry& entry = list->front();
    EXPECT_EQ(entry.status, SessionListEntry::Status::Saved) << entry.problem;
    EXPECT_EQ(entry.rows, blocks.size());
    ASSERT_TRUE(entry.mentalStateAverages);
    ASSERT_EQ(entry.rawFiles.size(), 1u);
    auto series = SessionSeries::Read(entry.sessionFile);
    ASSERT_TRUE(series) << series.error();
    EXPECT_EQ(series->attention.size(), blocks.size());

    const fs::path target = EdfExport::DefaultTarget(entry.rawFiles[0]);
    auto exported = EdfExport::Export(entry.rawFiles[0], target);
    ASSERT_TRUE(exported) << exported.error();
    EXPECT_TRUE(exported->summaryNote.empty()) << exported->summaryNote;
    edf_hdr_struct header{};
    ASSERT_EQ(edfopen_file_readonly(target.c_str(), &header, EDFLIB_READ_ALL_ANNOTATIONS), 0);
    ASSERT_EQ(header.datarecords_in_file, static_cast<long long>(blocks.size()));
    EXPECT_EQ(header.annotations_in_file, 10);  // live feed on and off, eight averages
    const double step = (EdfExport::kPhysicalMaximum - EdfExport::kPhysicalMinimum) / 65535.0;
    // A first-generation band: EEG L is the manager's channel 3, EEG R its channel 0.
    const struct {
        int signal;
        std::size_t channel;
    } signals[] = {{0, 3}, {3, 0}};
    for (const auto& s : signals) {
        std::vector<double> samples(blocks.size() * 250);
        ASSERT_EQ(edfread_physical_samples(header.handle, s.signal, static_cast<int>(samples.size()), samples.data()),
                  static_cast<int>(samples.size()));
        double worst = 0.0;
        for (std::size_t k = 0; k < samples.size(); ++k) {
            worst = std::max(worst, std::abs(samples[k] - blocks[k / 250][s.channel * 250 + k % 250] * 0.61));
        }
        EXPECT_LE(worst, step) << s.signal;
    }
    edfclose_file(header.handle);
}

}  // namespace
