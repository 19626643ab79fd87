/*
 * Tests the codec that stores one text as a complete stream with a string at its root. Decoding
 * yields the text or an error, and encoding must reproduce the exact bytes of real streams.
 */
#include <gtest/gtest.h>

#include "runtime/nrbf/StringRootCodec.h"
#include "tests/runtime/nrbf/NrbfTestBytes.h"

namespace runtime::nrbf {
namespace {

using nrbftest::FixturePath;
using nrbftest::ReadFile;

// The real string streams decode, and encoding their text gives back the very same bytes.
TEST(StringRootCodecTest, ReproducesRealStringStreamsByteForByte) {
    static const struct {
        const char* file;
        // Sizes are UTF-8 bytes: the accented letter in the second text takes two, so 23
        // characters give 24. The 520-byte text also needs a two-byte length, 0x88 0x04.
        std::size_t textBytes;
        const char* prefix;
    } cases[] = {
        {"devexpress_string_no_machine.bin", 10, "No Machine"},
        {"sharepoint_string_short.bin", 24, "P\xC3\xA1gina de Carreira News"},
        {"sharepoint_string_long.bin", 520, "<div class=\"ms-rtestate-field\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadFile(FixturePath(c.file));
        auto text = StringRootCodec::Decode(bytes);
        ASSERT_TRUE(text.has_value()) << text.error();
        EXPECT_EQ(text->size(), c.textBytes);
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(text->rfind(c.prefix, 0), 0u);
        EXPECT_EQ(StringRootCodec::Encode(*text), bytes);
    }
}

TEST(StringRootCodecTest, PlayerDataJsonRoundTrips) {
    const std::string json =
        R"({"gameSettings":{"currentLanguage":1,"audioSettings":{"sfxVolume":1.0,"bgmVolume":1.0,"isMuted":false}},"version":"0.1"})";
    const auto bytes = StringRootCodec::Encode(json);
    // Header, record type, id, length byte, text and end record. The text has 120 bytes, below the
    // 128 at which the length would need a second byte, so the total is 144.
    EXPECT_EQ(bytes.size(), 17u + 1 + 4 + 1 + json.size() + 1);
    auto back = StringRootCodec::Decode(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, json);
}

TEST(StringRootCodecTest, InvalidUtf8IsWrittenAsReplacementCharacters) {
    // The literal is split because b is a hex digit and would otherwise be taken into the escape
    // before it.
    auto back =
        StringRootCodec::Decode(StringRootCodec::Encode("a\xFF"
                                                        "b\xC3"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back,
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST(StringRootCodecTest, RejectsAStreamWhoseRootIsNotAString) {
    NrbfError error{};
    auto text = StringRootCodec::Decode(ReadFile(FixturePath("tvarney_empty_string.dat")), &error);
    ASSERT_FALSE(text.has_value());
    EXPECT_NE(error.reason.find("not a lone string"), std::string::npos);
    EXPECT_FALSE(StringRootCodec::Decode(std::vector<std::uint8_t>{}).has_value());
}

}  // namespace
}  // namespace runtime::nrbf
