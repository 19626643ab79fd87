/*
 * Checks the PNG reader and the camera that films pictures from a file or a folder. The fixture
 * makes the pictures by running ImageMagick's convert into a temporary folder, so that program has
 * to be installed. The reader tests compare pixels between layouts of one picture, or damage a
 * good file and expect a refusal. The camera tests give each picture its own width, so the width
 * alone tells which picture is showing, and they move time on with AdvanceSeconds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/CameraPictures.h"
#include "platform/common/CameraPng.h"
#include "runtime/WholeFile.h"
#include "tests/support/EngineTest.h"

namespace platform {
namespace {

// Pictures made by ImageMagick in every PNG layout it writes, so the reader meets files it did not write itself.
class CameraPicturesTest : public testsupport::EngineTest {
protected:
    // `prefix` is ImageMagick's output format before the file name ("PNG8:").
    std::filesystem::path Make(const std::string& name, const std::string& arguments, const std::string& prefix = "") {
        // The command goes through the shell, which is why Pattern puts its drawing instruction in
        // single quotes. A failed convert is recorded together with its command, and the path is
        // returned all the same. It is EXPECT and not ASSERT because ASSERT cannot be used in a
        // function that returns a value.
        const std::filesystem::path file{dir_.path() / name};
        const std::string command{"convert " + arguments + " " + prefix + file.string()};
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file;
    }
    // A 37 x 23 picture: a checkerboard with a red square at (3, 3)-(10, 10), in the layout `format` names.
    std::filesystem::path Pattern(const std::string& name, const std::string& format, const std::string& prefix = "") {
        return Make(name, "-size 37x23 pattern:checkerboard -fill red -draw 'rectangle 3,3 10,10' " + format, prefix);
    }
    // A failed read is recorded and yields an empty frame so that the caller can go on. Tests that
    // index into the pixels must therefore check the size with ASSERT first.
    CameraFrame Read(const std::filesystem::path& file) {
        auto frame = CameraPng::Read(file);
        EXPECT_TRUE(frame) << (frame ? "" : frame.error());
        return frame ? *frame : CameraFrame{};
    }
    void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out{file, std::ios::binary};
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    testsupport::TempDir dir_;
};

// The 8-bit RGB file is the reference, and the others hold the same picture with alpha, with a
// palette or with 16 bits a channel. After reading, no trace of the layout may remain in the
// pixels.
TEST_F(CameraPicturesTest, EveryColourLayoutReadsToTheSamePixels) {
    const CameraFrame reference{Read(Pattern("rgb.png", "-define png:color-type=2"))};
    ASSERT_EQ(reference.width, 37);
    ASSERT_EQ(reference.height, 23);
    // Pixels are stored row by row, so (5, 5) is at 5 * 37 + 5 = 190, inside the red square. The
    // value is opaque red: alpha is in the top byte, then red, green and blue.
    EXPECT_EQ(reference.pixels[5 * 37 + 5], 0xFFFF0000U);
    static const struct {
        const char* name;
        const char* format;
        const char* prefix;
    } cases[] = {
        {"rgba.png", "-alpha on -define png:color-type=6", ""},
        {"palette.png", "", "PNG8:"},
        {"rgb16.png", "-depth 16 -define png:color-type=2", ""},
        {"rgba16.png", "-alpha on -depth 16 -define png:color-type=6", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CameraFrame frame{Read(Pattern(c.name, c.format, c.prefix))};
        EXPECT_EQ(frame.width, reference.width);
        EXPECT_EQ(frame.pixels, reference.pixels);
    }
}

// The threshold leaves nothing but black and white, which every grey depth can hold exactly. That
// is why the 1-bit and the 16-bit file can be required to match the 8-bit one pixel for pixel.
TEST_F(CameraPicturesTest, GreyPicturesOfEveryDepthReadAlike) {
    const CameraFrame reference{Read(Make("grey8.png",
                                          "-size 64x16 pattern:checkerboard -threshold 50% -colorspace gray "
                                          "-define png:color-type=0 -depth 8"))};
    ASSERT_EQ(reference.width, 64);
    for (const char* depth : {"1", "2", "4", "16"}) {
        SCOPED_TRACE(depth);
        const CameraFrame frame{Read(
            Make(std::string{"grey"} + depth + ".png", std::string{"-size 64x16 pattern:checkerboard -threshold 50% "
                                                                   "-colorspace gray -define png:color-type=0 "
                                                                   "-define png:bit-depth="} +
                                                           depth))};
        EXPECT_EQ(frame.pixels, reference.pixels);
    }
}

// Each damaged file starts from the same good picture, so the change made to it is the only reason
// to refuse it.
TEST_F(CameraPicturesTest, RefusesWhatIsNotAPictureItCanShow) {
    const std::filesystem::path good{Pattern("good.png", "-define png:color-type=2")};
    const std::vector<std::uint8_t> bytes{*runtime::WholeFile::ReadBytes(good, 1u << 20)};
    std::vector<std::uint8_t> huge{bytes};
    // IHDR's width and height: 10,000 x 10,000.
    for (std::size_t offset : {16U, 20U}) {
        // PNG numbers are big-endian, and 0x00002710 is 10,000. The width starts at byte 16, after
        // the 8-byte signature and the chunk's 4-byte length and 4-byte type. The chunk's checksum
        // is not updated, yet the error must still name the size.
        huge[offset] = 0;
        huge[offset + 1] = 0;
        huge[offset + 2] = 0x27;
        huge[offset + 3] = 0x10;
    }
    ASSERT_GT(bytes.size(), 64U);
    std::vector<std::uint8_t> empty{bytes};
    empty.at(16) = empty.at(17) = empty.at(18) = empty.at(19) = 0;  // width 0
    std::vector<std::uint8_t> cut{bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)};
    std::vector<std::uint8_t> noise{bytes};
    // Changes every third byte from byte 60 on. XOR with a value other than zero always alters the
    // byte, and the loop stops short of the last 12 bytes, the size of the closing IEND chunk, so
    // the file still ends as a PNG should.
    for (std::size_t i{60}; i + 12 < noise.size(); i += 3) {
        noise[i] = static_cast<std::uint8_t>(noise[i] ^ 0x5A);
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, "not a PNG picture"},
        {"huge.png", huge, "10000 x 10000"},
        {"empty.png", empty, "no pixels"},
        {"cut.png", cut, ""},
        {"noise.png", noise, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader takes a path, so each byte sequence has to be written to disk first.
        Write(dir_.path() / c.name, c.bytes);
        const auto frame = CameraPng::Read(dir_.path() / c.name);
        ASSERT_FALSE(frame);
        EXPECT_NE(frame.error().find(c.reason), std::string::npos) << frame.error();
    }
    // This file is undamaged, but its rows are stored in interlaced passes, which the reader
    // refuses and says so.
    const auto interlaced = CameraPng::Read(Pattern("interlaced.png", "-interlace PNG"));
    ASSERT_FALSE(interlaced);
    EXPECT_NE(interlaced.error().find("interlaced"), std::string::npos);
    EXPECT_FALSE(CameraPng::Read(dir_.path() / "missing.png"));
}

// b.png is made before a.png, so filming in order of creation would show width 20 first. The text
// file must be passed over without taking a second of its own.
TEST_F(CameraPicturesTest, AFolderIsFilmedOnePictureASecondInNameOrder) {
    std::filesystem::create_directory(dir_.path() / "folder");
    Make("folder/b.png", "-size 20x10 xc:blue");
    Make("folder/a.png", "-size 10x10 xc:red");
    std::ofstream{dir_.path() / "folder" / "notes.txt"} << "not a picture";
    CameraPictures camera{dir_.path() / "folder"};
    camera.Play();
    EXPECT_EQ(camera.width(), 10);
    // The extra tenth puts each check clear of the moment of change: at 1.1 s the second picture
    // is up, and at 2.1 s the folder has started again from the first.
    AdvanceSeconds(1.1);
    EXPECT_EQ(camera.width(), 20);
    AdvanceSeconds(1.0);
    EXPECT_EQ(camera.width(), 10);
}

TEST_F(CameraPicturesTest, APictureThatCannotBeShownKeepsTheOneBefore) {
    CameraPictures camera{Make("first.png", "-size 30x10 xc:green")};
    camera.Play();
    // The serial is compared after the two failed calls. If it has not moved, the frame was left
    // alone and not replaced by another of the same width.
    const std::uint64_t serial{camera.Frame().serial};
    std::ofstream{dir_.path() / "broken.png"} << "not a picture";
    EXPECT_FALSE(camera.Show(dir_.path() / "broken.png"));
    EXPECT_FALSE(camera.Show(dir_.path() / "missing.png"));
    EXPECT_EQ(camera.width(), 30);
    EXPECT_EQ(camera.Frame().serial, serial);
    EXPECT_TRUE(camera.Show(Make("second.png", "-size 40x10 xc:green")));
    EXPECT_EQ(camera.width(), 40);
}

// A source that does not exist is no error for the caller: the camera counts as playing, but its
// width stays 0.
TEST_F(CameraPicturesTest, AMissingSourceFilmsNothing) {
    CameraPictures camera{dir_.path() / "nowhere"};
    camera.Play();
    EXPECT_EQ(camera.width(), 0);
    EXPECT_TRUE(camera.IsPlaying());
}

}  // namespace
}  // namespace platform
