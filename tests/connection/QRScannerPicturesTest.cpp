#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "connection/QRScanner.h"
#include "connection/QRScannerPayload.h"
#include "platform/common/CameraPng.h"
#include "sim/QrCodeImage.h"
#include "tests/support/EngineTest.h"

namespace {

// A band's printed code photographed badly, each flaw on its own and all of them at once, made with ImageMagick
// from the PNG the band carries: the decoder still reads the band's address.
TEST(QRScannerPicturesTest, ABadlyPhotographedCodeStillReads) {
    const testsupport::TempDir dir;
    const std::filesystem::path printed{dir.path() / "printed.png"};
    ASSERT_TRUE(sim::QrCodeImage::WritePng(sim::QrCodeImage::Payload("C4:64:E3:5A:20:03"), printed));
    // A 1280 x 720 scene of shapes, lines and a patch of squares around where the code is laid.
    const std::filesystem::path background{dir.path() / "clutter.png"};
    const std::string scene{
        "convert -size 1280x720 gradient:'#7a8a6a'-'#c8b8a0' "
        "-fill '#303a48' -draw 'rectangle 80,60 420,300' -fill '#a04040' "
        "-draw 'circle 1000,200 1100,260' -fill '#204060' -draw 'polygon 900,700 1250,420 1250,700' "
        "-stroke '#202020' -strokewidth 3 -draw 'line 0,360 1280,330' -draw 'line 640,0 610,720' "
        "\\( -size 260x160 pattern:checkerboard -negate \\) -geometry +120+480 -composite " +
        background.string()};
    ASSERT_EQ(std::system(scene.c_str()), 0) << scene;
    const std::string clutter{background.string()};
    // Taken from a little to the left and above: the far corners come closer together.
    const std::string perspective{
        "-virtual-pixel white -distort Perspective '0,0 %[fx:w*0.06],%[fx:h*0.04] "
        "%w,0 %[fx:w*0.96],0 0,%h 0,%h %w,%h %w,%[fx:h*0.94]'"};
    static const struct {
        const char* name;
        std::string command;
    } cases[] = {
        {"rotated by 20 degrees", "convert PRINTED -background white -rotate 20 OUT"},
        {"scaled to a third", "convert PRINTED -resize 33.333% OUT"},
        {"blurred by a pixel", "convert PRINTED -blur 0x1 OUT"},
        {"on a cluttered background",
         "convert " + clutter + " PRINTED -gravity center -geometry +120+40 -composite OUT"},
        {"with perspective", "convert PRINTED " + perspective + " OUT"},
        {"all at once", "convert " + clutter + " ( PRINTED " + perspective +
                            " -resize 33.333% -background white -rotate 20 ) -gravity center -geometry +120+40 "
                            "-composite -blur 0x1 OUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path out{dir.path() / (std::string{c.name} + ".png")};
        std::string command{c.command};
        command.replace(command.find("PRINTED"), 7, printed.string());
        command.replace(command.find("OUT"), 3, "'" + out.string() + "'");
        for (std::size_t at{command.find(" ( ")}; at != std::string::npos; at = command.find(" ( ")) {
            command.replace(at, 3, " \\( ");
        }
        for (std::size_t at{command.find(" ) ")}; at != std::string::npos; at = command.find(" ) ")) {
            command.replace(at, 3, " \\) ");
        }
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto frame = platform::CameraPng::Read(out);
        ASSERT_TRUE(frame) << frame.error();
        const std::optional<std::string> text{QRScanner::Decode(*frame)};
        ASSERT_TRUE(text.has_value()) << "no code found in " << out;
        EXPECT_EQ(QRScannerPayload::AddressOf(*text), "C4:64:E3:5A:20:03");
    }
}

}  // namespace
