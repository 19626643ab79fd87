/*
 * Checks how picture sizes are read without decoding a picture: SVG text through the static
 * SvgSize, PNG files through a catalog over a folder on disk. PngHeader builds just enough of a
 * PNG for its size to be found. The file test writes into a temporary folder and removes it before
 * the last check.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/FilePictureCatalog.h"

namespace engine {
namespace {

// Gives 24 bytes: signature, IHDR length and type, width, height. Both numbers go out high byte
// first, as PNG stores them, so 300 becomes 00 00 01 2C.
std::string PngHeader(unsigned width, unsigned height) {
    std::string bytes{"\x89PNG\r\n\x1a\n", 8};
    // The explicit length is needed because the text starts with zero bytes; without it the string
    // would end up empty.
    bytes += std::string{"\0\0\0\x0dIHDR", 8};
    for (const unsigned v : {width, height}) {
        for (int shift{24}; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((v >> shift) & 0xFFU));
        }
    }
    return bytes;
}

TEST(FilePictureCatalogTest, ReadsSvgSizes) {
    static const struct {
        const char* name;
        const char* svg;
        bool found;
        float width;
        float height;
    } cases[] = {
        {"width and height", R"(<?xml version="1.0"?><svg xmlns="x" width="24" height="12px">)", true, 24, 12},
        {"viewBox only", R"(<svg viewBox="0 0 48 32" xmlns="x">)", true, 48, 32},
        {"percent falls back to viewBox", R"(<svg width="100%" height="100%" viewBox="0,0,10,20">)", true, 10, 20},
        {"stroke-width is not width", R"(<svg stroke-width="3" viewBox="0 0 5 6">)", true, 5, 6},
        {"no size", R"(<svg xmlns="x">)", false, 0, 0},
        {"not an svg", "hello", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size{FilePictureCatalog::SvgSize(c.svg)};
        ASSERT_EQ(size.has_value(), c.found);
        if (size) {
            EXPECT_EQ(*size, (Vector2{c.width, c.height}));
        }
    }
}

TEST(FilePictureCatalogTest, ReadsPngFilesAndReportsMissingOnes) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path root{std::filesystem::temp_directory_path() /
                                     ("kelvara_picture_catalog_" + std::to_string(::getpid()))};
    std::filesystem::create_directories(root / "pictures");
    // The temporary stream closes the file at the end of the statement, before the catalog reads
    // it.
    std::ofstream{root / "pictures" / "a.png", std::ios::binary} << PngHeader(300, 70);
    // With 28 characters this is longer than the header above, so it cannot be refused for being
    // too short.
    std::ofstream{root / "pictures" / "bad.png", std::ios::binary} << "not a png at all, really not";

    FilePictureCatalog catalog{root};
    EXPECT_EQ(catalog.PictureSize("pictures/a.png"), (Vector2{300, 70}));
    EXPECT_FALSE(catalog.PictureSize("pictures/bad.png").has_value());
    EXPECT_FALSE(catalog.PictureSize("pictures/missing.png").has_value());
    std::filesystem::remove_all(root);
    EXPECT_EQ(catalog.PictureSize("pictures/a.png"), (Vector2{300, 70})) << "answers are cached";
}

}  // namespace
}  // namespace engine
