#pragma once

// The text a second-generation headband's printed QR code holds, and how a scanned band is matched to it. A code
// is a headband's when its text, with every "/" removed, contains "kv02"; the band's Bluetooth address is what
// follows the last "kv02". Plain functions of the text; any thread.

#include <optional>
#include <string>
#include <string_view>

class QRScannerPayload {
public:
    static constexpr std::string_view kMarker{"kv02"};
    // The version text a band found by its code is given: second generation.
    static constexpr std::string_view kVersion{"KELVARA_V2"};

    // The address of a decoded text, or nothing when the code is not a headband's. A text whose address is empty
    // (nothing after the last marker but blanks) is not a headband's either: an empty address would match every
    // band in range.
    static std::optional<std::string> AddressOf(std::string_view text);

    // Whether a scanned band's address is the one a code names: the same address, or the address followed by "_"
    // and the band's tag. A fragment of an address ("5A:10") names no band.
    static bool Matches(std::string_view scannedAddress, std::string_view codeAddress);
};
