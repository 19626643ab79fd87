/*
 * Writes made-up raw EEG recordings into a temporary folder, exports them to EDF+ and reads the
 * result back through EDFlib, so that values, labels, times and notes are checked as a reader gets
 * them. ReadEdf loads an exported file whole, and Snapshot compares the folder before and after,
 * since a refused or failed export must leave it byte for byte as it was. Failures come from bad
 * input, from a FailingSink handed over in the options and from a limit on file size. The last
 * test has a second reader, MNE for Python, open the export.
 */
#include <edflib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "recording/EdfExport.h"
#include "recording/EdfSink.h"
#include "tests/recording/SessionFolderFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace {

namespace fs = std::filesystem;
using sessionfixture::RawValue;

// Begins the names of the session's files and also gives the start date and time expected in the
// EDF header.
constexpr const char* kStamp = "20261225T093005";
// In the order attention, relaxation, mental workload, delta, theta, alpha, beta, gamma. The last
// is above 1000 so that the thousands separator shows in the note: "1,234.50".
constexpr std::array<float, 8> kAverages{0.52F, 0.31F, 0.67F, 41.5F, 22.25F, 13.0F, 7.75F, 1234.5F};
// The size of one stored step in microvolts: 16-bit samples have 65535 steps from lowest to
// highest. Rounding to the nearest step loses at most half of one, so comparisons allow a whole
// one.
constexpr double kStep = (EdfExport::kPhysicalMaximum - EdfExport::kPhysicalMinimum) / 65535.0;

// A file copied into memory: the signals hold physical values, not stored integers. The handle in
// the header is already closed when ReadEdf returns, so only the other header fields are of use.
struct EdfContent {
    edf_hdr_struct header{};
    std::vector<std::vector<double>> signals;
    std::vector<edf_annotation_struct> annotations;
};

// Checks with EXPECT because a fatal assertion can stand only in a function that returns void.
EdfContent ReadEdf(const fs::path& file) {
    EdfContent c;
    EXPECT_EQ(edfopen_file_readonly(file.c_str(), &c.header, EDFLIB_READ_ALL_ANNOTATIONS), 0) << file;
    // EDFlib leaves the annotation channel out of this count, so an export of four channels gives
    // 4.
    for (int s = 0; s < c.header.edfsignals; ++s) {
        std::vector<double> samples(static_cast<std::size_t>(c.header.signalparam[s].smp_in_file));
        EXPECT_EQ(edfread_physical_samples(c.header.handle, s, static_cast<int>(samples.size()), samples.data()),
                  static_cast<int>(samples.size()));
        c.signals.push_back(std::move(samples));
    }
    for (long long i = 0; i < c.header.annotations_in_file; ++i) {
        edf_annotation_struct a{};
        edf_get_annotation(c.header.handle, static_cast<int>(i), &a);
        c.annotations.push_back(a);
    }
    edfclose_file(c.header.handle);
    return c;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // The map sorts by name, so two snapshots compare equal whatever order the directory is listed
    // in.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator{folder}) {
        files[e.path().filename().string()] = e.is_regular_file() ? testsupport::ReadFile(e.path()) : "<folder>";
    }
    return files;
}

// Writes through EDFlib and fails at one step.
class FailingSink final : public EdfSink {
public:
    // The call that reports the failure; the other steps go through to EDFlib.
    enum class Step { Open, Record, Annotation, Close };
    // `record` is the zero-based number of the record that fails and matters for Step::Record
    // only.
    FailingSink(Step step, std::size_t record = 0) : step_{step}, record_{record} {}

    runtime::Result<void> Open(const fs::path& file, const EdfHeader& header) override {
        // The real file is opened even when the step is to fail, so the exporter has something on
        // disk to clear away.
        auto r = real_.Open(file, header);
        return step_ == Step::Open ? runtime::Error{"injected: the disk is full"} : r;
    }
    runtime::Result<void> WriteRecord(std::span<const std::int16_t> samples) override {
        // Counts only when records are to fail. With record_ 11, records 0 to 10 reach the file
        // and the twelfth call fails.
        if (step_ == Step::Record && written_++ == record_) {
            return runtime::Error{"injected: the disk is full"};
        }
        return real_.WriteRecord(samples);
    }
    runtime::Result<void> WriteAnnotation(const EdfAnnotation& a) override {
        return step_ == Step::Annotation ? runtime::Error{"injected: annotation refused"} : real_.WriteAnnotation(a);
    }
    runtime::Result<void> Close() override {
        // EDFlib closes first in any case, so no handle stays open behind the injected error. Only
        // the first Close reports it; a further call, as in a cleanup, gets the real result.
        auto r = real_.Close();
        return step_ == Step::Close && !closedOnce_++ ? runtime::Error{"injected: cannot finish"} : r;
    }

private:
    EdfLibSink real_;
    Step step_;
    std::size_t record_;
    std::size_t written_{0};
    int closedOnce_{0};
};

// The second row of a recording whose values are all 1 but the one at `index`.
std::string OneValue(std::size_t index, const char* text) {
    // `index` counts from zero, while the exporter's messages count values from one: index 10 is
    // reported as value 11.
    std::string line = sessionfixture::TimeField(1);
    for (std::size_t i = 0; i < SessionFileFormat::kBlockValues; ++i) {
        line += i == index ? std::string{","} + text : std::string{",1"};
    }
    return line + "\n";
}

class EdfExportTest : public ::testing::Test {
protected:
    // Has to stay the first member: folder_ and target_ are built from it, and members are
    // initialised in the order of declaration.
    testsupport::TempDir dir_;
    fs::path folder_{dir_.path() / "Sessions"};
    // Lies beside the raw files, so a snapshot of folder_ also shows the export itself and
    // anything left over there.
    fs::path target_{folder_ / (std::string{kStamp} + ".edf")};
};

TEST_F(EdfExportTest, TwoMinuteRecordingReadsBackAsFourSignalsOfRawTimesMicrovolts) {
    const auto raw = sessionfixture::WriteRawFiles(folder_, kStamp, 120);
    sessionfixture::WriteSessionFile(folder_, kStamp, 120, &kAverages);
    const auto before = Snapshot(folder_);

    EdfExportOptions options;
    options.fitCheckResult = "passed";
    auto result = EdfExport::Export(raw[0], target_, options);
    ASSERT_TRUE(result) << result.error();
    // Each row of the raw file holds one second and becomes one data record.
    EXPECT_EQ(result->dataRecords, 120u);
    EXPECT_TRUE(result->summaryNote.empty()) << result->summaryNote;

    const EdfContent edf = ReadEdf(target_);
    EXPECT_EQ(edf.header.filetype, EDFLIB_FILETYPE_EDFPLUS);
    ASSERT_EQ(edf.header.edfsignals, 4);
    // EDFlib counts time in units of 100 nanoseconds; EDFLIB_TIME_DIMENSION is the number of them
    // in a second.
    EXPECT_EQ(edf.header.datarecord_duration, EDFLIB_TIME_DIMENSION);
    EXPECT_EQ(edf.header.startdate_year, 2026);
    EXPECT_EQ(edf.header.startdate_month, 12);
    EXPECT_EQ(edf.header.startdate_day, 25);
    EXPECT_EQ(edf.header.starttime_hour, 9);
    EXPECT_EQ(edf.header.starttime_minute, 30);
    EXPECT_EQ(edf.header.starttime_second, 5);
    // The patient field (bytes 8 to 88 of the header) holds no personal data.
    EXPECT_EQ(testsupport::ReadFile(target_).substr(8, 80).substr(0, 8), "X X X X ");

    const char* labels[] = {"EEG L", "EEG CL", "EEG CR", "EEG R"};
    const std::size_t managerChannel[] = {3, 2, 1, 0};  // a first-generation band numbers Right as 0
    double worst = 0.0;
    for (std::size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(labels[s]);
        // The header's text fields have a fixed width and are filled up with spaces: "EEG L" is
        // followed by 11 of them to make 16.
        EXPECT_STREQ(edf.header.signalparam[s].label,
                     (std::string{labels[s]} + std::string(16 - std::strlen(labels[s]), ' ')).c_str());
        EXPECT_STREQ(edf.header.signalparam[s].physdimension, "uV      ");
        EXPECT_EQ(edf.header.signalparam[s].smp_in_datarecord, 250);
        // 120 rows of 250 samples per channel.
        ASSERT_EQ(edf.signals[s].size(), 30000u);
        for (std::size_t k = 0; k < 30000; ++k) {
            // A row holds the channels one after another, 250 values each. For EEG L, manager
            // channel 3, sample 257 is in row 1 at value 3 * 250 + 7 = 757. The factor 0.61 turns
            // a raw value into microvolts.
            const double expected = RawValue(k / 250, managerChannel[s] * 250 + k % 250) * 0.61;
            // Keeps the largest error for one check at the end instead of 120000 separate ones.
            worst = std::max(worst, std::abs(edf.signals[s][k] - expected));
        }
    }
    EXPECT_LE(worst, kStep);
    // The extremes of the converter do not clip.
    EXPECT_NEAR(edf.signals[0][250 + 7], -32768 * 0.61, kStep);  // manager channel 3 at row 1
    // 32767 * 0.61 is 19987.87 microvolts, and the lowest value gives -19988.48; the physical
    // range has to hold both.
    EXPECT_NEAR(edf.signals[3][250 + 7], 32767 * 0.61, kStep);

    std::vector<std::string> texts;
    for (const auto& a : edf.annotations) {
        // Dividing by the time unit gives whole seconds. The duration is text and empty for a note
        // without one, which leaves the two spaces in "0  Live feed on".
        texts.push_back(std::to_string(a.onset / EDFLIB_TIME_DIMENSION) + " " + a.duration + " " + a.annotation);
    }
    // The averages span the whole recording, from 0 for 120 seconds; "Live feed off" stands at its
    // end.
    const std::vector<std::string> expected{
        "0  Live feed on",
        "0  Fit check: passed",
        "0 120 Average Attention: 0.52",
        "0 120 Average Relaxation: 0.31",
        "0 120 Average Mental Workload: 0.67",
        "0 120 Average Delta: 41.50",
        "0 120 Average Theta: 22.25",
        "0 120 Average Alpha: 13.00",
        "0 120 Average Beta: 7.75",
        "0 120 Average Gamma: 1,234.50",
        "120  Live feed off",
    };
    EXPECT_EQ(texts, expected);
    // Nothing of the session changed; the EDF file is the only new one.
    auto after = Snapshot(folder_);
    // Takes out the export so that the rest can be compared; a leftover temporary file would still
    // show.
    after.erase(target_.filename().string());
    EXPECT_EQ(after, before);
}

// Between the generations EEG CL and EEG R swap their manager channels, 2 and 0; EEG L stays at 3
// and EEG CR at 1.
TEST_F(EdfExportTest, ChannelsFollowTheHeadbandGeneration) {
    static const struct {
        const char* name;
        bool secondGeneration;
        std::array<std::size_t, 4> managerChannel;  // for EEG L, CL, CR, R
    } cases[] = {
        {"first generation", false, {3, 2, 1, 0}},
        {"second generation", true, {3, 0, 1, 2}},
    };
    // Each channel carries its own constant, so the signal says where it came from.
    const auto raw = sessionfixture::WriteRawFiles(
        folder_, kStamp, 3, [](std::size_t, std::size_t i) { return 100.0F * static_cast<float>(i / 250 + 1); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EdfExportOptions options;
        options.secondGeneration = c.secondGeneration;
        // The second case exports onto the file of the first, so an existing export has to be
        // replaced.
        auto result = EdfExport::Export(raw[0], target_, options);
        ASSERT_TRUE(result) << result.error();
        const EdfContent edf = ReadEdf(target_);
        for (std::size_t s = 0; s < 4; ++s) {
            // Manager channel 3 carries 400, which is 400 * 0.61 = 244 microvolts, or 61 * (3 +
            // 1).
            EXPECT_NEAR(edf.signals[s][100], 61.0 * static_cast<double>(c.managerChannel[s] + 1), kStep) << s;
        }
    }
}

TEST_F(EdfExportTest, NumberedRawFilesExportAsOneContinuousRecording) {
    // Short files stand for the recorder's 3600 rows each; the exporter takes the rows wherever they lie.
    const auto raw = sessionfixture::WriteRawFiles(folder_, kStamp, 130, RawValue, 50);
    // 130 rows at 50 to a file make files of 50, 50 and 30 rows.
    ASSERT_EQ(raw.size(), 3u);
    // Foreign files beside them: another session, other tools' files, near-miss names, a folder.
    sessionfixture::WriteRawFiles(folder_, "20261224T080000", 2);
    std::ofstream{folder_ / "notes.txt"} << "hello";
    std::ofstream{folder_ / (std::string{kStamp} + "_RawEEG_File2.csv.bak")} << "junk";
    // Read as number 4 in spite of its leading zero, this would follow file 3 and bring junk into
    // the recording.
    std::ofstream{folder_ / (std::string{kStamp} + "_RawEEG_File04.csv")} << "junk";
    std::ofstream{folder_ / (std::string{kStamp} + "_RawEEG_Filex.csv")} << "junk";
    // Taken for a numbered file, it would look like a gap after file 3.
    fs::create_directory(folder_ / (std::string{kStamp} + "_RawEEG_File9"));

    // Any of the recording's files names the whole recording.
    for (const fs::path& given : {raw[0], raw[2]}) {
        SCOPED_TRACE(given.filename().string());
        auto result = EdfExport::Export(given, target_);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(result->rawFiles, raw);
        EXPECT_FALSE(result->summaryNote.empty());  // no session file here
        const EdfContent edf = ReadEdf(target_);
        ASSERT_EQ(edf.signals[3].size(), 130u * 250u);
        // The very first sample, the last one of file 1, the first one of file 2 and one in the
        // last row: a row lost or doubled where files meet would shift the later ones. EEG R is
        // manager channel 0, so no channel offset is added.
        for (const std::size_t k : {0ul, 49ul * 250 + 249, 50ul * 250, 129ul * 250 + 3}) {
            EXPECT_NEAR(edf.signals[3][k], RawValue(k / 250, k % 250) * 0.61, kStep) << k;
        }
        // Without a session file there are no averages to note, which leaves the live feed's start
        // and end.
        ASSERT_EQ(edf.annotations.size(), 2u);
        // The end is counted over all three files, not over the last one.
        EXPECT_EQ(edf.annotations[1].onset, 130 * EDFLIB_TIME_DIMENSION);
    }
}

TEST_F(EdfExportTest, BadInputStopsTheExportAndLeavesNoEdfFile) {
    const auto row = [](std::size_t r) { return sessionfixture::RawRow(r, RawValue); };
    const std::string header = std::string{SessionFileFormat::kRawHeader} + "\n";
    std::string shortRow = row(1);
    // Cuts from the last comma up to the line break but keeps the break, so the row is one value
    // short and the next row still starts on its own line.
    shortRow.erase(shortRow.rfind(','), shortRow.size() - 1 - shortRow.rfind(','));
    std::string word = row(1);
    // Searching from character 40 on spoils a value and leaves the time field readable, so the
    // error is about the value.
    word.replace(word.find(',', 40) + 1, 3, "abc");
    static const struct Case {
        const char* name;
        std::string file1;
        std::string file2;  // empty: a single raw file
        const char* reason;
    } cases[] = {
        {"short row", header + row(0) + shortRow + row(2), "", ":3: the row has 999 values"},
        {"long row", header + row(0) + row(1).substr(0, row(1).size() - 1) + ",5\n", "", ":3: the row has more than"},
        {"non-number", header + row(0) + word, "", ":3: value "},
        {"not finite", header + row(0) + OneValue(10, "NaN"), "", "value 11 \"NaN\" is not a number"},
        {"10 MB line", header + row(0) + std::string(10u << 20, '7') + "\n" + row(2), "",
         ":3: the line is longer than 65536 bytes"},
        {"rows out of order", header + row(0) + row(2) + row(1), "", ":4: the row's time is not after"},
        {"rows out of order across files", header + row(0) + row(5), header + row(3), "File2.csv:2: the row's time"},
        {"bad time", header + "1:2:3" + row(1).substr(row(1).find(',')), "", ":2: the time \"1:2:3\""},
        {"outside the headband's range", header + row(0) + OneValue(0, "40000"), "", "outside the headband's range"},
        {"not a raw file", "Time,Something else\n" + row(0), "", ":1: not a raw EEG file"},
        {"header only", header, "", "the recording has no rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw files of an earlier case would otherwise be taken as part of this recording.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const std::string stamp{kStamp};
        fs::path given;
        if (c.file2.empty()) {
            given = folder_ / (stamp + "_RawEEG.csv");
            std::ofstream{given, std::ios::binary} << c.file1;
        } else {
            given = folder_ / (stamp + "_RawEEG_File1.csv");
            std::ofstream{given, std::ios::binary} << c.file1;
            std::ofstream{folder_ / (stamp + "_RawEEG_File2.csv"), std::ios::binary} << c.file2;
        }
        // The session file is in order, so only the raw data can stop the export.
        sessionfixture::WriteSessionFile(folder_, kStamp, 3, &kAverages);
        const auto before = Snapshot(folder_);
        auto result = EdfExport::Export(given, target_);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
        // rfind with position 0 matches at the start only, so the message has to begin with this
        // text.
        EXPECT_EQ(result.error().rfind("EDF+ export stopped, no EDF file was written: ", 0), 0u) << result.error();
        EXPECT_EQ(Snapshot(folder_), before);
    }
}

TEST_F(EdfExportTest, MissingFilesAndForbiddenTargetsAreRefused) {
    // Five rows at two to a file make three files, so there is a middle one to remove below.
    const auto raw = sessionfixture::WriteRawFiles(folder_, kStamp, 5, RawValue, 2);
    const fs::path session = sessionfixture::WriteSessionFile(folder_, kStamp, 5, &kAverages);
    const auto before = Snapshot(folder_);
    static const struct {
        const char* name;
        fs::path given;
        fs::path target;
        const char* reason;
    } cases[] = {
        {"no such raw file", folder_ / "20261225T093006_RawEEG.csv", target_, "no such file"},
        {"a name without a stamp", folder_ / "eeg.csv", target_, "not a raw EEG file name"},
        {"target is the session file", raw[0], session, "the target is a session file"},
        {"target is a raw file", raw[1], raw[0], "the target is a session file"},
        {"target in a missing folder", raw[0], folder_ / "none" / "x.edf", "no such folder"},
        {"target is a folder", raw[0], folder_, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = EdfExport::Export(c.given, c.target);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find(c.reason), std::string::npos) << result.error();
        EXPECT_EQ(Snapshot(folder_), before);
    }
    // A gap in the numbered files.
    fs::remove(raw[1]);
    // Files 1 and 3 are left. Joining them would silently drop the seconds between, so the error
    // has to name the file that is not there.
    auto gap = EdfExport::Export(raw[0], target_);
    ASSERT_FALSE(gap);
    EXPECT_NE(gap.error().find("_RawEEG_File2.csv: missing"), std::string::npos) << gap.error();
    EXPECT_FALSE(fs::exists(target_));
}

TEST_F(EdfExportTest, WriteFailureKeepsAnEarlierExportAndLeavesNoTemporaryFile) {
    const auto raw = sessionfixture::WriteRawFiles(folder_, kStamp, 20);
    // This good export is part of the snapshot, so each failing run below must leave its bytes
    // alone and add no file.
    ASSERT_TRUE(EdfExport::Export(raw[0], target_));
    const auto before = Snapshot(folder_);
    // The 20 rows make 20 records, so record 11 fails with part of the data already written.
    static const struct {
        const char* name;
        FailingSink::Step step;
        std::size_t record;
    } cases[] = {
        {"open", FailingSink::Step::Open, 0},
        {"first record", FailingSink::Step::Record, 0},
        {"a later record", FailingSink::Step::Record, 11},
        {"annotation", FailingSink::Step::Annotation, 0},
        {"close", FailingSink::Step::Close, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sink for each case, because it counts its calls. The options only point to it, so
        // it has to outlive the export.
        FailingSink sink{c.step, c.record};
        EdfExportOptions options;
        options.sink = &sink;
        auto result = EdfExport::Export(raw[0], target_, options);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().find("injected"), std::string::npos) << result.error();
        EXPECT_EQ(Snapshot(folder_), before);
    }
}

TEST_F(EdfExportTest, FullDiskDuringTheWriteIsCaught) {
    const auto raw = sessionfixture::WriteRawFiles(folder_, kStamp, 60);
    const auto before = Snapshot(folder_);
    // A file size limit makes the writes fail as a full disk does (EFBIG instead of ENOSPC).
    struct sigaction ignore {};
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
    // error that the exporter can report.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The samples alone need 60 * 4 * 250 * 2 = 120000 bytes, so the limit is met partway through.
    // Only the soft limit is lowered, since an ordinary process may raise that again up to the
    // hard one.
    small.rlim_cur = 40000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto result = EdfExport::Export(raw[0], target_);
    // Put back before the first check on the result, so that an early return cannot leave the
    // limit on for later tests. The limit goes before the signal handler, so no write can meet it
    // with the default action in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("could not be written whole"), std::string::npos) << result.error();
    EXPECT_EQ(Snapshot(folder_), before);
}

// Debian's EDF+ reader for Python opens the file as a viewer would: the signals in microvolts (it gives volts)
// and the annotations.
TEST_F(EdfExportTest, PythonMneReadsTheExport) {
    // A status other than 0 means that Python or the module is not there; the test is then
    // skipped, not failed.
    if (std::system("/usr/bin/python3 -c 'import mne' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3-mne is not installed for /usr/bin/python3";
    }
    const auto raw = sessionfixture::WriteRawFiles(folder_, kStamp, 120);
    sessionfixture::WriteSessionFile(folder_, kStamp, 120, &kAverages);
    ASSERT_TRUE(EdfExport::Export(raw[0], target_));
    const fs::path script = dir_.path() / "check.py";
    // Takes the export and the raw file as arguments and compares the two, so the expected values
    // come from the CSV text itself and not from RawValue. The time column is read as 0 and cut
    // off. The tolerance of 0.61e-6 volts is one raw unit.
    std::ofstream{script} << R"(import sys, numpy, mne
raw = mne.io.read_raw_edf(sys.argv[1], preload=True, verbose="error")
assert raw.ch_names == ["EEG L", "EEG CL", "EEG CR", "EEG R"], raw.ch_names
assert raw.info["sfreq"] == 250.0 and raw.n_times == 30000, (raw.info["sfreq"], raw.n_times)
assert str(raw.info["meas_date"]).startswith("2026-12-25 09:30:05"), raw.info["meas_date"]
rows = numpy.loadtxt(sys.argv[2], delimiter=",", skiprows=1, converters={0: lambda s: 0}, dtype=numpy.float64)[:, 1:]
expected = numpy.concatenate([rows[:, c * 250:(c + 1) * 250].reshape(-1)[None, :] for c in (3, 2, 1, 0)]) * 0.61e-6
worst = numpy.abs(raw.get_data() - expected).max()
assert worst <= 0.61e-6, worst
notes = [(a["onset"], a["description"]) for a in raw.annotations]
assert (0.0, "Live feed on") in notes and (120.0, "Live feed off") in notes, notes
assert (0.0, "Average Attention: 0.52") in notes, notes
print("ok")
)";
    // Error output is joined to the normal output, so a failed assert in the script appears in the
    // test's message.
    const std::string command =
        "/usr/bin/python3 " + script.string() + " " + target_.string() + " " + raw[0].string() + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // A line longer than the buffer arrives in pieces, which the appending joins again.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        // pclose waits for the script and gives its exit status, which is not 0 after a failed
        // assert.
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
    // Also fails when the pipe could not be opened, since the output is then empty.
    EXPECT_EQ(output, "ok\n");
}

}  // namespace
