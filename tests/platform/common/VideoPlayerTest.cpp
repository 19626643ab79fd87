#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "platform/common/VideoPlayer.h"
#include "runtime/WholeFile.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SourceTree.h"

namespace platform {
namespace {

std::filesystem::path Guide(const char* name) { return testsupport::AssetsDir() / "guides" / name; }

// Picture `index` of a clip as ffmpeg's own tool decodes it, in 0xAARRGGBB words.
std::vector<std::uint32_t> FfmpegPicture(const std::filesystem::path& clip, int index,
                                         const std::filesystem::path& out) {
    const std::string command{"ffmpeg -hide_banner -loglevel error -y -i '" + clip.string() + "' -vf \"select=eq(n\\," +
                              std::to_string(index) + ")\" -frames:v 1 -f rawvideo -pix_fmt bgra '" + out.string() +
                              "'"};
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in{out, std::ios::binary};
    std::vector<std::uint32_t> pixels(1280 * 720);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
    EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(pixels.size() * 4));
    return pixels;
}

// The mean difference of the colour channels, 0 to 255.
double MeanDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 255.0;
    }
    double sum{0.0};
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFFU) - static_cast<int>((b[i] >> shift) & 0xFFU));
        }
    }
    return sum / static_cast<double>(a.size() * 3);
}

class VideoPlayerTest : public testsupport::EngineTest {
protected:
    int VideoLines() const {
        int n{0};
        for (const std::string& line : log_.Lines()) {
            n += line.starts_with("Video player: ") ? 1 : 0;
        }
        return n;
    }
    std::string LogText() const {
        std::string text;
        for (const std::string& line : log_.Lines()) {
            text += line + "\n";
        }
        return text;
    }
    testsupport::TempDir dir_;
};

TEST_F(VideoPlayerTest, ThePictureShownIsTheClipsPictureAtTheEnginesTime) {
    VideoPlayer player;
    ASSERT_TRUE(player.SetClip(Guide("set0_guide2.mp4")));
    EXPECT_NEAR(player.length(), 4.0, 0.01);
    player.Play();
    // 12 pictures a second: picture 15 is shown from 1.25 s to 1.333 s, picture 40 from 3.333 s to 3.417 s.
    static const struct {
        double seconds;
        int picture;
    } cases[] = {{1.3, 15}, {3.38, 40}, {1.3, 15}};
    const double start{engine::Time::unscaledTimeAsDouble()};
    player.Stop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Played from the start to the time asked for (a jump back plays again from the start).
        player.Stop();
        player.Play();
        const double from{engine::Time::unscaledTimeAsDouble()};
        while (engine::Time::unscaledTimeAsDouble() - from < c.seconds - 1e-9) {
            RunFrame();
        }
        ASSERT_GE(player.time(), c.picture / 12.0);
        ASSERT_LT(player.time(), (c.picture + 1) / 12.0);
        const CameraFrame& frame{player.Frame()};
        ASSERT_EQ(frame.width, 1280);
        ASSERT_EQ(frame.height, 720);
        const auto expected{FfmpegPicture(Guide("set0_guide2.mp4"), c.picture, dir_.path() / "picture.raw")};
        EXPECT_LT(MeanDifference(frame.pixels, expected), 2.0);
        // The neighbours differ (the progress bar moved), so the comparison tells pictures apart.
        const auto next{FfmpegPicture(Guide("set0_guide2.mp4"), c.picture + 1, dir_.path() / "next.raw")};
        EXPECT_GT(MeanDifference(frame.pixels, next), MeanDifference(frame.pixels, expected));
    }
    (void)start;
}

TEST_F(VideoPlayerTest, PauseHoldsTheTimeAndStopGoesBackToTheStart) {
    VideoPlayer player;
    ASSERT_TRUE(player.SetClip(Guide("set0_guide1.mp4")));
    EXPECT_EQ(player.time(), 0.0);
    player.Play();
    AdvanceSeconds(1.0);
    const double played{player.time()};
    EXPECT_NEAR(played, 1.0, 0.05);
    player.Pause();
    AdvanceSeconds(2.0);
    EXPECT_EQ(player.time(), played);
    player.Play();
    AdvanceSeconds(1.0);
    EXPECT_NEAR(player.time(), played + 1.0, 0.05);
    // The time stops at the clip's end.
    AdvanceSeconds(5.0);
    EXPECT_EQ(player.time(), player.length());
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.time(), 0.0);
}

TEST_F(VideoPlayerTest, OnlyThePicturesAskedForAreDecoded) {
    VideoPlayer player;
    ASSERT_TRUE(player.SetClip(Guide("set0_guide1.mp4")));
    player.Play();
    AdvanceSeconds(2.0);
    // Nobody painted: nothing was decoded.
    EXPECT_EQ(player.decodedPictures(), 0U);
    player.Frame();
    // Every picture of the guide clips is a key frame: a jump decodes one picture.
    EXPECT_EQ(player.decodedPictures(), 1U);
    EXPECT_EQ(player.convertedPictures(), 1U);
    const std::uint64_t serial{player.Frame().serial};
    EXPECT_EQ(player.decodedPictures(), 1U);
    EXPECT_EQ(player.Frame().serial, serial);
    // Painted at 45 frames a second, each of the clip's 12 pictures a second is decoded and converted once.
    for (int i = 0; i < 45; ++i) {
        RunFrame();
        player.Frame();
    }
    EXPECT_LE(player.decodedPictures(), 1U + 13U);
    // A jump ahead decodes the one picture of the new time, not those between.
    const std::uint64_t before{player.decodedPictures()};
    AdvanceSeconds(0.5);
    player.Frame();
    EXPECT_EQ(player.decodedPictures(), before + 1U);
    EXPECT_LE(player.convertedPictures(), 1U + 13U);
    EXPECT_GE(player.convertedPictures(), 1U + 11U);
}

TEST_F(VideoPlayerTest, ABadClipIsLoggedAndThePlayerStaysUsable) {
    const auto good{runtime::WholeFile::Read(Guide("set0_guide1.mp4"), 1u << 20)};
    ASSERT_TRUE(good);
    {
        std::ofstream{dir_.path() / "text.mp4"} << "not a video at all\n";
        std::ofstream{dir_.path() / "truncated.mp4", std::ios::binary}.write(
            good->data(), static_cast<std::streamsize>(good->size() / 3));
        std::ofstream{dir_.path() / "empty.mp4"};
    }
    static const struct {
        const char* file;
        bool opens;
    } cases[] = {{"missing.mp4", false}, {"text.mp4", false}, {"empty.mp4", false}, {"truncated.mp4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        log().sink().Clear();
        VideoPlayer player;
        EXPECT_EQ(player.SetClip(dir_.path() / c.file), c.opens);
        player.Play();
        AdvanceSeconds(0.5);
        player.Frame();
        AdvanceSeconds(3.0);
        const CameraFrame& frame{player.Frame()};
        player.Frame();
        if (c.opens) {
            // Past what the file holds the picture shown before stays, and one line says so.
            EXPECT_EQ(frame.width, 1280);
            EXPECT_EQ(VideoLines(), 1) << LogText();
        } else {
            EXPECT_EQ(frame.width, 0);
            EXPECT_EQ(VideoLines(), 1) << LogText();
        }
        player.Stop();
        // A good clip plays again in the same player.
        ASSERT_TRUE(player.SetClip(Guide("set0_guide1.mp4")));
        player.Play();
        EXPECT_EQ(player.Frame().width, 1280);
    }
}

}  // namespace
}  // namespace platform
