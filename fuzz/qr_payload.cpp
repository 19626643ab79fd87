// Feeds arbitrary bytes to what a camera picture goes through on its way to a connection: the QR payload
// grammar (the text a decoded code holds, any length and any bytes), the whole-address match of a scanned band,
// and the camera's PNG reader. The address of a headband code is non-empty, trimmed, free of slashes, what the
// text without slashes ends with after its last "kv02" (and blanks), and matches a band of exactly that address
// or of it with a tag; never a shorter one. A picture is a size within the camera's bounds with a pixel for each
// place, or a refusal.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "connection/QRScannerPayload.h"
#include "fuzz/FuzzSupport.h"
#include "platform/common/CameraPng.h"
#include "runtime/Strings.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const std::string text{reinterpret_cast<const char*>(data), size};

    std::string withoutSlashes;
    for (const char c : text) {
        if (c != '/') {
            withoutSlashes.push_back(c);
        }
    }
    const std::optional<std::string> address{QRScannerPayload::AddressOf(text)};
    const std::size_t marker{withoutSlashes.rfind(QRScannerPayload::kMarker)};
    Require(marker != std::string::npos || !address);
    if (address) {
        Require(!address->empty());
        Require(address->find('/') == std::string::npos);
        Require(runtime::Trim(*address) == *address);
        const std::string tail{withoutSlashes.substr(marker + QRScannerPayload::kMarker.size())};
        Require(tail.find(*address) != std::string::npos);
        Require(QRScannerPayload::Matches(*address, *address));
        Require(QRScannerPayload::Matches(*address + "_TALVIK", *address));
        Require(!QRScannerPayload::Matches(address->substr(0, address->size() - 1), *address));
        Require(!QRScannerPayload::Matches(*address + "0", *address));
    }

    const auto frame = platform::CameraPng::Decode(std::span<const std::uint8_t>{data, size});
    if (frame) {
        Require(frame->width > 0 && frame->height > 0);
        Require(frame->width <= platform::Camera::kMaxSide && frame->height <= platform::Camera::kMaxSide);
        Require(frame->pixels.size() ==
                static_cast<std::size_t>(frame->width) * static_cast<std::size_t>(frame->height));
    }
    return 0;
}
