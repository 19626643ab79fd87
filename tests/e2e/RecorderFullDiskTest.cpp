// A session recorded onto a full disk: the sessions folder is a small tmpfs of its own, so the raw EEG file fills
// it within a minute. The recording ends with the one-button pop-up, every row already on disk still reads, and
// the app goes on. Mounting needs the right to mount (root in a container); without it the test is skipped, and
// the recorder's unit tests show the same with an injected write failure.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/RecorderApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A tmpfs of `size` mounted at `folder` for the object's life.
class SmallDisk {
public:
    SmallDisk(const fs::path& folder, const char* size) : folder_{folder} {
        fs::create_directories(folder);
        const std::string options{std::string{"size="} + size};
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    fs::path folder_;
    bool mounted_{false};
};

TEST(RecorderFullDiskTest, AFullDiskEndsTheSessionWithAPopUpKeepsEveryRowReadableAndTheAppGoesOn) {
    const testsupport::TempDir temp;
    const fs::path data{temp.path() / "data"};
    RecordRawEEG(data);
    const SmallDisk disk{data / "Sessions", "512k"};
    if (!disk.mounted()) {
        GTEST_SKIP() << "no right to mount a tmpfs here";
    }
    DevicesApp app{data};
    ASSERT_TRUE(app.started());
    ASSERT_NO_FATAL_FAILURE(OpenDashboard(app));
    // About ten kilobytes of raw EEG a second: the disk is full within a minute.
    ASSERT_TRUE(app.AdvanceUntil([&] { return !Recorder(app).value("Recording", true); }, 90.0))
        << Recorder(app).dump();
    // The dialog opens in the frames after the failed write.
    EXPECT_TRUE(app.AdvanceUntil([&] { return app.PopUpText().has_value(); }, 3.0)) << Recorder(app).dump();
    EXPECT_EQ(app.PopUpText(), RecorderEnglish("Popup_SessionNotSavedCompletely"));
    EXPECT_NE(app.Stderr().find("The session recording stopped: Could not write"), std::string::npos);
    // The save cannot copy the rows onto the full disk: the session file stays whole, without its summary.
    ASSERT_TRUE(app.AdvanceUntil([&] { return !Recorder(app).value("saving", true); }, 3.0));
    const PythonCheck python{CheckWithPython(data / "Sessions", "--allow-unfinished")};
    EXPECT_TRUE(python.ok) << python.output;
    EXPECT_NE(python.output.find("\"cutRows\": 0"), std::string::npos) << python.output;

    // The app goes on: the pop-up closes, the dashboard answers and shows the live feed off.
    app.Tap(kPopUpOk);
    app.Advance(1.0);
    EXPECT_FALSE(app.PopUpText().has_value());
    EXPECT_EQ(app.Text(kLiveFeedButton), "OFF");
    EXPECT_EQ(app.Quit(), 0);
}

}  // namespace
}  // namespace e2e
