/*
 * Finds a picture's size from the first bytes of its file, without decoding the image, and
 * remembers the answer per asset path. PictureSize looks in the cache, then reads a short head of
 * the file and hands it to SvgSize or PngSize by extension. Both parsers work on plain bytes and
 * return nothing when they find no usable size.
 */
#include "engine/render/FilePictureCatalog.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {

namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
// Only the start of an SVG file is read: the root element comes first.
constexpr std::size_t kSvgHeadBytes{4096};

// The caller must make sure that at + 4 bytes exist. The cast to an unsigned byte matters where
// char is signed: 0x80 would otherwise extend to 0xFFFFFF80 and overwrite the higher bytes. The
// bytes 00 00 01 00 give 256.
std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value{0};
    for (std::size_t i{0}; i < 4; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// The value of `name="..."` (or single quotes) inside the element text.
std::optional<std::string_view> Attribute(std::string_view element, std::string_view name) {
    std::size_t pos{0};
    while ((pos = element.find(name, pos)) != std::string_view::npos) {
        // The name has to start a word, so asking for "width" passes over the hit inside
        // "stroke-width" and the search goes on behind it.
        const bool startsWord{pos == 0 || element[pos - 1] == ' ' || element[pos - 1] == '\n' ||
                              element[pos - 1] == '\t' || element[pos - 1] == '\r'};
        std::size_t at{pos + name.size()};
        while (at < element.size() && element[at] == ' ') {
            ++at;
        }
        if (startsWord && at + 1 < element.size() && element[at] == '=') {
            ++at;
            while (at < element.size() && element[at] == ' ') {
                ++at;
            }
            if (at < element.size() && (element[at] == '"' || element[at] == '\'')) {
                const char quote{element[at]};
                const std::size_t end{element.find(quote, at + 1)};
                if (end != std::string_view::npos) {
                    return element.substr(at + 1, end - at - 1);
                }
            }
        }
        pos += name.size();
    }
    return std::nullopt;
}

// A length such as "24", "24px" or "24.5": percentages and other units are
// not absolute sizes and yield nothing.
std::optional<float> Length(std::string_view text) {
    // strtof needs a terminated string, which a view does not promise. end points into this copy,
    // so the copy must outlive unit.
    const std::string owned{text};
    char* end{nullptr};
    const float value{std::strtof(owned.c_str(), &end)};
    const std::string_view unit{end};
    // "24px" leaves "px" and passes, "50%" leaves "%" and fails, and text without a leading number
    // leaves end at the start.
    if (end == owned.c_str() || !(unit.empty() || unit == "px") || value <= 0.0F) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

FilePictureCatalog::FilePictureCatalog(std::filesystem::path assetsRoot) : root_{std::move(assetsRoot)} {}

std::optional<Vector2> FilePictureCatalog::PngSize(std::string_view bytes) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kPngSignature || bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    const std::uint32_t width{ReadBigEndian32(bytes, 16)};
    const std::uint32_t height{ReadBigEndian32(bytes, 20)};
    if (width == 0 || height == 0) {
        return std::nullopt;
    }
    return Vector2{static_cast<float>(width), static_cast<float>(height)};
}

std::optional<Vector2> FilePictureCatalog::SvgSize(std::string_view text) {
    const std::size_t start{text.find("<svg")};
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t end{text.find('>', start)};
    // If the head was cut off before the closing bracket, the rest of the text serves as the
    // element.
    const std::string_view element{text.substr(start, end == std::string_view::npos ? end : end - start)};
    const auto width{Attribute(element, "width")};
    const auto height{Attribute(element, "height")};
    // Both must be absolute lengths, otherwise the viewBox decides: width "100%", height "50" and
    // viewBox "0 0 24 12" give 24 by 12.
    if (width && height) {
        const auto w{Length(*width)};
        const auto h{Length(*height)};
        if (w && h) {
            return Vector2{*w, *h};
        }
    }
    if (const auto viewBox{Attribute(element, "viewBox")}) {
        const std::string owned{*viewBox};
        const char* cursor{owned.c_str()};
        float values[4]{};
        // Reads four numbers separated by commas or blanks; the last two are width and height.
        // strtof not advancing means a number is missing, and the whole value is rejected.
        for (float& value : values) {
            char* next{nullptr};
            value = std::strtof(cursor, &next);
            if (next == cursor) {
                return std::nullopt;
            }
            cursor = next;
            while (*cursor == ',' || *cursor == ' ') {
                ++cursor;
            }
        }
        if (values[2] > 0.0F && values[3] > 0.0F) {
            return Vector2{values[2], values[3]};
        }
    }
    return std::nullopt;
}

std::optional<Vector2> FilePictureCatalog::PictureSize(std::string_view assetPath) {
    // A cached empty result counts as found, so a missing or unreadable picture does not reach the
    // disk again while its entry stays.
    if (const auto found{cache_.find(assetPath)}; found != cache_.end()) {
        return found->second;
    }
    std::optional<Vector2> size;
    const std::filesystem::path file{root_ / std::filesystem::path{std::string{assetPath}}};
    // Binary mode keeps line-end translation away from the PNG signature, which contains both CR
    // LF and LF.
    std::ifstream in{file, std::ios::binary};
    if (in) {
        const bool isSvg{file.extension() == ".svg"};
        std::string head(isSvg ? kSvgHeadBytes : 24, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // A file shorter than the buffer ends the read early. Cutting the head to the bytes
        // received keeps the zero padding from the parsers and lets PngSize notice a truncated
        // header.
        head.resize(static_cast<std::size_t>(in.gcount()));
        size = isSvg ? SvgSize(head) : PngSize(head);
    }
    cache_.emplace(std::string{assetPath}, size);
    return size;
}

}  // namespace engine
