#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

namespace sim {

// The QR code printed on a second-generation headband, as a picture the camera
// stand-in can be shown. The code holds "TALVIK/kv02/" and the band's Bluetooth
// address: the part after the last "kv02" (slashes removed) is the address.
class QrCodeImage {
public:
    static constexpr std::string_view kPayloadPrefix{"TALVIK/kv02/"};

    static std::string Payload(std::string_view bluetoothAddress);

    // Encodes `text` as a QR code with a quiet zone, `pixelsPerModule` pixels a
    // module, as an 8-bit grey PNG file written atomically to `path`.
    static runtime::Result<void> WritePng(std::string_view text, const std::filesystem::path& path,
                                          int pixelsPerModule = 8);

    // The PNG bytes of a grey image (row-major, one byte per pixel).
    static std::vector<std::uint8_t> EncodeGreyPng(const std::vector<std::uint8_t>& pixels, int width, int height);
};

}  // namespace sim
