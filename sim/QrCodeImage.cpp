/*
 * Turns a text into a QR code and the code into a grey PNG file, building the PNG by hand on top
 * of zlib. WritePng gets the module matrix from ZXing, paints it into a white pixel buffer, has
 * EncodeGreyPng wrap the pixels in PNG chunks and hands the bytes to AtomicFile. Payload is a
 * separate step: WritePng encodes whatever text it is given.
 */
#include "sim/QrCodeImage.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <zlib.h>

#include "engine/core/AtomicFile.h"

namespace sim {

namespace {

// PNG stores its integers most significant byte first, so 232 is written as 0, 0, 0, 232 whatever
// the machine's byte order.
void PutUint32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts the data alone, while the CRC covers the type and the data but not the length;
// typeStart marks where that span begins.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    PutUint32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart{out.size()};
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc{crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart))};
    PutUint32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string QrCodeImage::Payload(std::string_view bluetoothAddress) {
    return std::string{kPayloadPrefix} + std::string{bluetoothAddress};
}

std::vector<std::uint8_t> QrCodeImage::EncodeGreyPng(const std::vector<std::uint8_t>& pixels, int width, int height) {
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutUint32(header, static_cast<std::uint32_t>(width));
    PutUint32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);

    // Each row starts with its filter type (0, none).
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>((width + 1) * height));
    for (int y{0}; y < height; ++y) {
        raw.push_back(0);
        const auto row{pixels.begin() + static_cast<std::ptrdiff_t>(y) * width};
        raw.insert(raw.end(), row, row + width);
    }
    // compressedSize goes in as the buffer's capacity, zlib's worst case, and comes out as the
    // length written, to which the buffer is then cut.
    uLongf compressedSize{compressBound(static_cast<uLong>(raw.size()))};
    std::vector<std::uint8_t> compressed(compressedSize);
    compress2(compressed.data(), &compressedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    compressed.resize(compressedSize);
    PutChunk(png, "IDAT", compressed);
    PutChunk(png, "IEND", {});
    return png;
}

runtime::Result<void> QrCodeImage::WritePng(std::string_view text, const std::filesystem::path& path,
                                            int pixelsPerModule) {
    ZXing::BitMatrix modules;
    try {
        // With no margin and a size of 0 by 0 asked for, ZXing gives one cell per module; scale
        // and border are added below.
        modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                      .setMargin(0)
                      .setEccLevel(4)
                      .encode(std::string{text}, 0, 0);
    } catch (const std::exception& e) {
        return runtime::Error{std::string{"cannot encode the QR code: "} + e.what()};
    }
    constexpr int kQuietModules{4};
    // A code 21 modules wide at 8 pixels a module gives (21 + 2 * 4) * 8 = 232 pixels a side.
    const int side{(modules.width() + 2 * kQuietModules) * pixelsPerModule};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 255);
    for (int y{0}; y < modules.height(); ++y) {
        for (int x{0}; x < modules.width(); ++x) {
            if (!modules.get(x, y)) {
                continue;
            }
            // A dark module becomes a square of pixels: at 8 pixels a module, module (0, 0) covers
            // pixels 32 to 39 both ways.
            for (int dy{0}; dy < pixelsPerModule; ++dy) {
                const int py{(y + kQuietModules) * pixelsPerModule + dy};
                for (int dx{0}; dx < pixelsPerModule; ++dx) {
                    const int px{(x + kQuietModules) * pixelsPerModule + dx};
                    pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(side) +
                           static_cast<std::size_t>(px)] = 0;
                }
            }
        }
    }
    const std::vector<std::uint8_t> png{EncodeGreyPng(pixels, side, side)};

    return engine::AtomicFile::Write(
        path, std::span<const std::byte>{reinterpret_cast<const std::byte*>(png.data()), png.size()});
}

}  // namespace sim
