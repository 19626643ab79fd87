/*
 * Checks how the headband takes on scenarios, recordings, models, firmware updates and QR code
 * requests, including the ones it has to refuse. Several tests write their own input files to a
 * scratch folder, hand them to the headband, and compare the returned error or the captured log
 * with the exact message. The others change the running simulation and pump the clock until the
 * effect shows in the recorded callbacks. The QR code is verified from outside, by unpacking the
 * written PNG and decoding it with ZXing.
 */
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <numeric>

#include "sim/QrCodeImage.h"
#include "sim/RawEegRecording.h"
#include "tests/sim/VirtualHeadbandFixture.h"

namespace sim {
namespace {

using test::kFirstGeneration;
using test::kSecondGeneration;

// The folder is shared by these tests and may still hold files from an earlier run, so each test
// needs names of its own. Only the folder itself is created: for "qr/kv2.png" the qr folder is not
// made here.
std::filesystem::path Scratch(const std::string& name) {
    const std::filesystem::path folder{std::filesystem::path{::testing::TempDir()} / "sim-scenarios"};
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Binary mode keeps line ends exactly as given, which the replay test needs for its "\r\n". The
// stream closes on return, so the text is complete on disk before anything reads it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out << text;
}

// Averages the half-open range from `from` up to but not including `to`, which must not be empty.
// Callers pass size() - n and need at least n calls: with 5 calls, 5 - 10 wraps round to a huge
// index, the loop never runs and the result is 0.
double Mean(const std::vector<test::Call>& calls, std::size_t from, std::size_t to) {
    double sum{0.0};
    for (std::size_t i{from}; i < to; ++i) {
        sum += calls.at(i).number;
    }
    return sum / static_cast<double>(to - from);
}

class VirtualHeadbandScenarioTest : public test::VirtualHeadbandFixture {};

TEST_F(VirtualHeadbandScenarioTest, BrokenScenarioIsReportedAndTheDefaultRuns) {
    const std::filesystem::path broken{Scratch("broken.json")};
    // The number in place of a text stands on the fourth line of the file, which is where the
    // ":4:" in the expected message comes from.
    WriteFile(broken, "{\n  \"name\": \"broken\",\n  \"devices\": [\n    { \"address\": 7 }\n  ]\n}\n");
    Start();
    plugin->startStopScanning(true);
    const auto result{headband->SetScenarioFile(broken)};
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), broken.string() + ":4: expected a text");
    // The same message goes to the caller and to the log, and the log also says which scenario
    // runs instead.
    EXPECT_TRUE(
        log.Has("Virtual headband: scenario " + broken.string() + ":4: expected a text; using the default scenario"));
    // Scanning was switched on before the failed load and still works after it, now finding the
    // default scenario's devices.
    Advance(1.5);
    const std::vector<test::Call> found{recorder->Named("deviceFoundCB")};
    EXPECT_TRUE(
        std::any_of(found.begin(), found.end(), [](const test::Call& c) { return c.text == kFirstGeneration; }));

    const auto missing{headband->SetScenarioFile(Scratch("nowhere.json"))};
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), Scratch("nowhere.json").string() + ": does not exist");

    // A device in place of a scenario is refused before it is read.
    const auto device{headband->SetScenarioFile("/dev/zero")};
    ASSERT_FALSE(device);
    EXPECT_EQ(device.error(), "/dev/zero: is not a regular file (a device, a pipe or a socket)");
}

TEST_F(VirtualHeadbandScenarioTest, ABrokenDefaultScenarioFallsBackToTheBuiltInOne) {
    const std::filesystem::path assets{Scratch("broken-assets")};
    std::filesystem::create_directories(assets / "scenarios");
    WriteFile(assets / "scenarios" / "default.json", "{\n  \"name\": \"default\",\n  \"mainsHz\": 1e999\n}\n");
    // Has to be set before Start, which passes the folder on in the options.
    assetsFolder = assets;
    Start();
    const std::string file{(assets / "scenarios" / "default.json").string()};
    // Two fallbacks in a row: the chosen scenario is already the default file, so it fails once as
    // the scenario and again as the default before the built-in one is used.
    EXPECT_TRUE(log.Has("Virtual headband: scenario " + file +
                        ":3: not a scenario (a number too large to hold); using the default scenario"));
    EXPECT_TRUE(log.Has("Virtual headband: default scenario " + file +
                        ":3: not a scenario (a number too large to hold); using the built-in default scenario"));
    plugin->startStopScanning(true);
    Advance(1.5);
    const std::vector<test::Call> found{recorder->Named("deviceFoundCB")};
    for (const char* identifier : {kSecondGeneration, kFirstGeneration, test::kMagene}) {
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const test::Call& c) { return c.text == identifier; }))
            << identifier;
    }
}

TEST_F(VirtualHeadbandScenarioTest, ChangingTheScenarioBreaksConnectionsAndChangesTheWorld) {
    Start();
    Connect(kSecondGeneration, 1.5);
    plugin->startStopScanning(true);
    // No time is pumped between starting the scan and this change, so no device of the old
    // scenario can have been advertised in between.
    ASSERT_TRUE(headband->SetScenarioFile(test::AssetsFolder() / "scenarios" / "upside-down.json"));
    Advance(2.0);
    EXPECT_EQ(recorder->Count("connectionBroken"), 1U);
    for (const test::Call& call : recorder->Named("deviceFoundCB")) {
        EXPECT_EQ(call.text, "C4:64:E3:5A:50:06_TALVIK");
    }
    EXPECT_FALSE(headband->SetContact(kSecondGeneration, {true, true, true, true})) << "no longer in the world";
}

TEST_F(VirtualHeadbandScenarioTest, MentalStateChangeMovesAttentionAndRelaxation) {
    // focus.json: relaxed and unfocused, then focused 40 s after loading.
    Start("focus.json");
    Connect("C4:64:E3:5A:60:07_TALVIK", 1.0);
    plugin->startStopEEG(true);
    // The change of mind is timed from loading, so the time already spent in Start and Connect,
    // about 2 s, is subtracted and about 38 s remain.
    Advance(40.0 - now - 0.05);
    const std::vector<test::Call> calmAttention{recorder->Named("EEG_GetAttention")};
    const std::vector<test::Call> calmRelaxation{recorder->Named("EEG_GetRelaxation")};
    // Also guarantees the ten readings that the two averages below take from the end.
    ASSERT_GE(calmAttention.size(), 30U);
    const double attentionBefore{Mean(calmAttention, calmAttention.size() - 10, calmAttention.size())};
    const double relaxationBefore{Mean(calmRelaxation, calmRelaxation.size() - 10, calmRelaxation.size())};

    Advance(5.0);
    const std::vector<test::Call> attention{recorder->Named("EEG_GetAttention")};
    const std::vector<test::Call> relaxation{recorder->Named("EEG_GetRelaxation")};
    // Only the last two readings count, because the earlier ones of these five seconds may still
    // cover the change.
    const double attentionAfter{Mean(attention, attention.size() - 2, attention.size())};
    const double relaxationAfter{Mean(relaxation, relaxation.size() - 2, relaxation.size())};
    EXPECT_GT(attentionAfter, attentionBefore + 0.2);
    EXPECT_LT(relaxationAfter, relaxationBefore - 0.2);

    // The automation driver's mind control does the same, back the other way.
    ASSERT_TRUE(headband->SetMind("C4:64:E3:5A:60:07", 0.1F, 0.9F));
    Advance(6.0);
    const std::vector<test::Call> back{recorder->Named("EEG_GetAttention")};
    // Compared with the focused reading and not with a fixed number, since the test is about the
    // direction and size of the move.
    EXPECT_LT(Mean(back, back.size() - 2, back.size()), attentionAfter - 0.2);
}

TEST_F(VirtualHeadbandScenarioTest, ReplaysARecordedRawEegFile) {
    std::string text{std::string{RawEegRecording::kHeader} + "\n"};
    for (int row{0}; row < 3; ++row) {
        text += "00:00:0" + std::to_string(row) + ".0";
        for (int i{0}; i < 1000; ++i) {
            // The value encodes its place: row 1 runs from 1000.5 to 1999.5, so a block read back
            // tells which row it came from and whether it is whole.
            text += "," + std::to_string(row * 1000 + i) + ".5";
        }
        // The middle row ends with a spare comma and "\r\n", and the reader must accept it just
        // like the plain rows.
        text += row == 1 ? ",\r\n" : "\n";
    }
    text += "00:00:03.0,1,2,3\n";  // a damaged row is skipped
    WriteFile(Scratch("recording.csv"), text);
    // The recording is named without a folder and is found beside the scenario file, as the full
    // path in the log line shows.
    WriteFile(
        Scratch("replay.json"),
        R"({"devices": [{"address": "C4:64:E3:5A:70:08", "replay": "recording.csv", "connectLatencySeconds": 1}]})");

    // Set up by hand because the scenario is in the scratch folder, while Start takes its
    // scenarios from the assets.
    VirtualHeadband::Options options;
    options.adapter = adapter;
    options.assetsFolder = test::AssetsFolder();
    options.scenarioFile = Scratch("replay.json");
    headband = VirtualHeadband::Create(options);
    plugin = headband->plugin();
    plugin->bluetoothInitialization(recorder, recorder, recorder, recorder, recorder);
    Connect("C4:64:E3:5A:70:08_TALVIK", 1.0);
    plugin->startStopEEG(true);
    Advance(5.0);
    EXPECT_TRUE(log.Has("Virtual headband: " + Scratch("recording.csv").string() +
                        ":5: skipped, a row needs a time and 1000 numbers"));

    // Every second brings the next row, and the recording loops.
    const std::vector<test::Call> blocks{recorder->Named("EEG_GetRawDataFloat")};
    ASSERT_GE(blocks.size(), 4U);
    const float first{blocks[0].floats[0]};
    for (const test::Call& block : blocks) {
        // Recovers the row from the first sample: 2000.5 gives 2000 / 1000 = 2. The last sample
        // must then be 2999.5, which proves that one block never mixes two rows.
        const int row{static_cast<int>(block.floats[0] - 0.5F) / 1000};
        EXPECT_EQ(block.floats[999], static_cast<float>(row * 1000 + 999) + 0.5F);
    }
    const int firstRow{static_cast<int>(first - 0.5F) / 1000};
    // Which row comes first depends on when streaming begins, so the test only asks that the
    // fourth block repeats the first one's row.
    EXPECT_EQ(blocks[3].floats[0], static_cast<float>(firstRow * 1000) + 0.5F) << "three rows, then again";
}

TEST_F(VirtualHeadbandScenarioTest, RecordedSamplesAndReplacedModels) {
    Start();
    std::vector<int> samples(1000);
    for (std::size_t i{0}; i < samples.size(); ++i) {
        // The index modulo 250 gives all four channels the same second: a sine of 20 cycles with
        // an amplitude of 40.
        samples[i] = static_cast<int>(40.0 * std::sin(2.0 * 3.14159265 * 20.0 * static_cast<double>(i % 250) / 250.0));
    }
    // Recorded samples are analysed without any headband being connected.
    plugin->SetEEGData(samples);
    Advance(0.1);
    ASSERT_EQ(recorder->Count("EEG_GetAttention"), 1U);
    EXPECT_GT(recorder->Named("EEG_GetAttention")[0].number, 0.0);

    plugin->SetEEGData(std::vector<int>(999, 1));
    Advance(0.1);
    // The count stays at 1, so the short block was dropped whole and not padded or partly used.
    EXPECT_EQ(recorder->Count("EEG_GetAttention"), 1U);
    EXPECT_EQ(recorder->Named("errorLog").back().text, "SetEEGData needs 1000 samples, got 999");

    // A model that does not fit is refused and the old one stays.
    plugin->ChangeAttentionModel({0.1, 0.2}, {1.0}, {0.0});
    Advance(0.1);
    EXPECT_EQ(recorder->Named("errorLog").back().text,
              "attention model rejected: the model has 1 coefficients, so it needs 5 support-vector values, not 2");

    // A model of one bias says the same of every input: 1 / (1 + e^-2).
    plugin->ChangeAttentionModel({0, 0, 0, 0, 0}, {0.0}, {2.0});
    plugin->SetEEGData(samples);
    Advance(0.1);
    EXPECT_NEAR(recorder->Named("EEG_GetAttention").back().number, 1.0 / (1.0 + std::exp(-2.0)), 1e-6);
}

TEST_F(VirtualHeadbandScenarioTest, FirmwareUpdateReportsProgressAndResult) {
    Start();
    plugin->OTAUpload(std::string{"https://updates.example/kv2.bin"}, 0);
    Advance(0.1);
    // Without a connection the upload fails at once, before the address matters.
    EXPECT_EQ(recorder->Named("OTA_GetResult").back().text, "FAIL: no headband connected");

    Connect(kSecondGeneration, 1.5);
    plugin->OTAUpload(std::string{"file:///etc/passwd"}, 0);
    Advance(0.1);
    EXPECT_EQ(recorder->Named("OTA_GetResult").back().text, "FAIL: not a firmware address");

    // Drops the two failures above, so that the result count below covers this update alone.
    recorder->Clear();
    plugin->FirmwareAutoUpdate(std::string{"https://updates.example/kv2.bin"}, 0);
    Advance(5.0);
    std::vector<int> progress;
    for (const test::Call& call : recorder->Named("OTA_GetUploadingProgress")) {
        progress.push_back(static_cast<int>(call.number));
    }
    // Eleven reports with both ends included, in rising order and without repeats.
    EXPECT_EQ(progress, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    const std::vector<test::Call> results{recorder->Named("OTA_GetResult")};
    // The upload result comes first and the checksum result second, as separate calls.
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(results[0].text, "SUCCESS");
    EXPECT_EQ(results[1].text, "CRC OK");
}

// Reads back an 8-bit grey PNG as written by QrCodeImage (one IDAT, no filters).
std::vector<std::uint8_t> ReadGreyPng(const std::filesystem::path& path, int& width, int& height) {
    std::ifstream in{path, std::ios::binary};
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>{in}, {}};
    // PNG stores its numbers with the highest byte first: 00 00 01 02 is 258.
    const auto u32{[&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
    }};
    // The header data starts at byte 16, after the 8-byte signature and the 4-byte length and
    // 4-byte type of the first chunk; the width comes first, then the height.
    width = static_cast<int>(u32(16));
    height = static_cast<int>(u32(20));
    std::vector<std::uint8_t> compressed;
    // Walks the chunks after the signature. Each has 4 bytes of length, 4 of type, the data and 4
    // of checksum, hence the step of 12 + length; the condition makes sure that length and type
    // can be read.
    for (std::size_t at{8}; at + 8 <= bytes.size();) {
        const std::uint32_t length{u32(at)};
        if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 8)) == "IDAT") {
            compressed.insert(compressed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    // Each row is stored as one filter byte followed by its pixels, so a row takes width + 1
    // bytes.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>((width + 1) * height));
    // Goes in as the room available in raw and comes back as the number of bytes unpacked.
    uLongf rawSize{static_cast<uLongf>(raw.size())};
    EXPECT_EQ(uncompress(raw.data(), &rawSize, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
    std::vector<std::uint8_t> pixels;
    for (int y{0}; y < height; ++y) {
        const auto row{raw.begin() + static_cast<std::ptrdiff_t>(y) * (width + 1)};
        // Filter type 0 means that the pixels are stored as they are, which is why they can be
        // copied without undoing a filter.
        EXPECT_EQ(*row, 0);
        pixels.insert(pixels.end(), row + 1, row + 1 + width);
    }
    return pixels;
}

TEST_F(VirtualHeadbandScenarioTest, SecondGenerationPrintsItsQrCode) {
    Start();
    const std::filesystem::path png{Scratch("qr/kv2.png")};
    ASSERT_TRUE(headband->PrintQrCode(kSecondGeneration, png));
    int width{0};
    int height{0};
    const std::vector<std::uint8_t> pixels{ReadGreyPng(png, width, height)};
    // ZXing only looks at the pixel buffer and does not own it, so pixels has to outlive this
    // call. Limiting the formats means no other kind of barcode can pass.
    const ZXing::Result decoded{ZXing::ReadBarcode({pixels.data(), width, height, ZXing::ImageFormat::Lum},
                                                   ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode))};
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(decoded.text(), "TALVIK/kv02/C4:64:E3:5A:10:02");
    // A reader drops every "/" and takes the text after the last "kv02": the band's address.
    std::string text{decoded.text()};
    // Leaves "TALVIKkv02C4:64:E3:5A:10:02"; "kv02" is found at 6, and 4 more characters lead to
    // the address at 10.
    std::erase(text, '/');
    EXPECT_EQ(text.substr(text.rfind("kv02") + 4), "C4:64:E3:5A:10:02");

    // The first generation is refused with an error that names the identifier it was asked for.
    const auto first{headband->PrintQrCode(kFirstGeneration, Scratch("qr/kv1.png"))};
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error(),
              std::string{"only a second-generation headband carries a QR code, not "} + kFirstGeneration);
}

}  // namespace
}  // namespace sim
